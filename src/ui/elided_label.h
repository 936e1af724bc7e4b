// ElidedLabel: a one-line label of fixed size for a path. A text too long for the label
// is drawn with "…" in its middle, so that both the start and the end of the path stay
// in sight; text() is always the whole text.
#pragma once

#include <QLabel>

namespace quillonet::ui {

class ElidedLabel : public QLabel {
  Q_OBJECT

 public:
  explicit ElidedLabel(QWidget* parent = nullptr);

  // The text as drawn: the whole text when it fits, else shortened in its middle.
  QString shownText() const;
  // A long path asks for no room of its own: it is shortened to the room there is.
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
};

}  // namespace quillonet::ui
