/*
 * Paints the text shortened to the width the label has at that moment, so a resize or a new text
 * needs no stored short form. QLabel's own painting is bypassed, which is why the frame is drawn
 * here too.
 */
#include "ui/elided_label.h"

#include <QPainter>
#include <QStyle>

namespace quillonet::ui {

ElidedLabel::ElidedLabel(QWidget* parent) : QLabel(parent) { setTextFormat(Qt::PlainText); }

QString ElidedLabel::shownText() const {
  return fontMetrics().elidedText(text(), Qt::ElideMiddle, contentsRect().width());
}

QSize ElidedLabel::minimumSizeHint() const {
  const QMargins margins = contentsMargins();
  // The least width is that of a path shortened to nothing but its slashes.
  return {fontMetrics().horizontalAdvance(QStringLiteral("/\u2026/")) + margins.left() +
              margins.right(),
          QLabel::minimumSizeHint().height()};
}

void ElidedLabel::paintEvent(QPaintEvent* /*event*/) {
  QPainter painter(this);
  drawFrame(&painter);
  style()->drawItemText(&painter, contentsRect(),
                        static_cast<int>(QStyle::visualAlignment(layoutDirection(), alignment())),
                        palette(), isEnabled(), shownText(), foregroundRole());
}

}  // namespace quillonet::ui
