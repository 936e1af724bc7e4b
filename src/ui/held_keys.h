// HeldKeys: the keys typed while work runs on the store, held and then handed on in the
// order they came, so that what the user types meanwhile (into the query box) is not lost.
#pragma once

#include <QKeyEvent>
#include <QObject>
#include <QPointer>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <utility>

namespace quillonet::ui {

class HeldKeys {
 public:
  // Holds a copy of `event` for `receiver`; false when as many are held as are kept (a
  // key typed past them is dropped, as any input was while work ran).
  bool hold(QObject* receiver, const QKeyEvent& event);
  // Hands the held keys to their receivers, those still there, while `mayGoOn()` holds;
  // what is left stays held for the next time.
  void handOn(const std::function<bool()>& mayGoOn);
  bool empty() const { return m_keys.empty(); }

  // A few screens of typing.
  static constexpr std::size_t kKeysKept = 1024;

 private:
  std::deque<std::pair<QPointer<QObject>, std::unique_ptr<QKeyEvent>>> m_keys;
};

}  // namespace quillonet::ui
