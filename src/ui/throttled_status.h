// ThrottledStatus: a status bar that work writes far more often than the eye reads it (a
// search with many hits, the files of a build). It is painted at most every 50 ms, the
// last text always shown.
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>
#include <string>
#include <string_view>

class QStatusBar;

namespace quillonet::ui {

class ThrottledStatus : public QObject {
 public:
  static constexpr int kIntervalMs = 50;

  explicit ThrottledStatus(QStatusBar& bar);

  // The bar's text from now on, bytes of a path or of the program's own words: painted
  // now when the last painting is 50 ms old, otherwise at the latest 50 ms after it.
  // Texts that are never painted are never converted.
  void show(std::string_view text);
  // The text given last, painted or not.
  QString text() const;
  // Paints the text given last now.
  void flush();
  // New work begins: its first text is painted at once.
  void restart() { m_sincePaint.invalidate(); }

 private:
  void paint();

  QStatusBar& m_bar;
  std::string m_text;
  QElapsedTimer m_sincePaint;
  QTimer m_late;
};

}  // namespace quillonet::ui
