// quillonet-make-icon: draws the program's icon, a page of text under a magnifying
// glass, as a 64 by 64 PNG (data/quillonet.png is made with it).
//   quillonet-make-icon <output.png>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <cstdio>

int main(int argc, char** argv) {
  if (argc != 2) {
    (void)std::fprintf(stderr, "usage: quillonet-make-icon <output.png>\n");
    return 2;
  }
  QGuiApplication application(argc, argv);
  QImage image(64, 64, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);

  // A dark blue tile.
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor(0x1F, 0x3A, 0x6E));
  painter.drawRoundedRect(QRectF(2, 2, 60, 60), 10, 10);

  // The page with its lines of text.
  painter.setBrush(QColor(0xF4, 0xF1, 0xE8));
  QPainterPath page;
  page.moveTo(12, 9);
  page.lineTo(36, 9);
  page.lineTo(44, 17);
  page.lineTo(44, 54);
  page.lineTo(12, 54);
  page.closeSubpath();
  painter.drawPath(page);
  painter.setBrush(QColor(0xC9, 0xC2, 0xAE));
  painter.drawPolygon(QPolygonF({QPointF(36, 9), QPointF(36, 17), QPointF(44, 17)}));
  painter.setPen(QPen(QColor(0x5A, 0x6B, 0x8C), 2.2, Qt::SolidLine, Qt::RoundCap));
  for (int line = 0; line < 6; ++line) {
    const qreal y = 22 + line * 5.5;
    painter.drawLine(QPointF(17, y), QPointF(line % 2 == 0 ? 39 : 33, y));
  }

  // The magnifying glass over the lower right of the page.
  painter.setPen(QPen(QColor(0xF2, 0xA9, 0x00), 5, Qt::SolidLine, Qt::RoundCap));
  painter.drawLine(QPointF(45, 45), QPointF(56, 56));
  painter.setPen(QPen(QColor(0xF2, 0xA9, 0x00), 3.5));
  painter.setBrush(QColor(0xFF, 0xFF, 0xFF, 0x70));
  painter.drawEllipse(QPointF(38, 38), 10, 10);
  painter.end();

  if (!image.save(QString::fromLocal8Bit(argv[1]), "PNG")) {
    (void)std::fprintf(stderr, "quillonet-make-icon: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
