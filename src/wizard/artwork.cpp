/*
 * Paints the introduction page's two pictures in memory with fixed pixel coordinates and plain
 * palette colours. Each starts as a canvas filled with kArtworkTransparent, so whatever is left
 * unpainted keeps that colour and can be dropped when the picture is shown. The drawing helpers
 * work back to front, later shapes covering earlier ones, so the order of calls is part of the
 * picture.
 */
#include "wizard/artwork.h"

#include <QFont>
#include <QPainter>

namespace qv {

namespace {

// The colours of the 16-colour palette that the pictures use.
const QColor kBlack(0, 0, 0);
const QColor kWhite(255, 255, 255);
const QColor kGray(128, 128, 128);
const QColor kNavy(0, 0, 128);
const QColor kTeal(0, 128, 128);
const QColor kMaroon(128, 0, 0);
const QColor kRed(255, 0, 0);
const QColor kYellow(255, 255, 0);
const QColor kOlive(128, 128, 0);
const QColor kBlue(0, 0, 255);

// RGB32 has no alpha channel: transparency rests on pixels keeping exactly the fill colour.
QImage SilverCanvas(int width, int height) {
  QImage image(width, height, QImage::Format_RGB32);
  image.fill(kArtworkTransparent);
  return image;
}

/// A page of source listing: a white sheet with a shadow and coloured lines of "code".
void DrawListing(QPainter& p, int x, int y, int w, int h, int seed) {
  p.setPen(Qt::NoPen);
  p.setBrush(kGray);
  p.drawRect(x + 3, y + 3, w, h);
  p.setBrush(kWhite);
  p.setPen(kBlack);
  // With a pen, drawRect covers one pixel more each way, hence w - 1 and h - 1 for a sheet of w by
  // h.
  p.drawRect(x, y, w - 1, h - 1);
  p.setPen(Qt::NoPen);
  const QColor inks[] = {kNavy, kBlack, kTeal, kBlack, kMaroon};
  for (int line = 0, ly = y + 6; ly < y + h - 6; ++line, ly += 6) {
    const int indent = ((line + seed) % 4 == 0) ? 6 : ((line + seed) % 4 == 1 ? 12 : 18);
    const int length = 20 + ((line * 7 + seed * 13) % (w - 40 > 0 ? w - 40 : 1));
    p.setBrush(inks[(line + seed) % 5]);
    p.drawRect(x + indent, ly, qMin(length, w - indent - 6), 2);
  }
}

void DrawStopWatch(QPainter& p, int cx, int cy, int r) {
  // Crown and buttons.
  p.setPen(kBlack);
  p.setBrush(kOlive);
  p.drawRect(cx - 4, cy - r - 10, 8, 7);
  p.drawRect(cx - 7, cy - r - 13, 14, 4);
  p.drawRect(cx + r - 6, cy - r + 2, 7, 7);
  // Case, face and rim.
  p.setBrush(kYellow);
  p.drawEllipse(QPoint(cx, cy), r, r);
  p.setBrush(kWhite);
  p.drawEllipse(QPoint(cx, cy), r - 5, r - 5);
  // Ticks every five seconds.
  for (int i = 0; i < 12; ++i) {
    p.save();
    p.translate(cx, cy);
    p.rotate(i * 30);
    p.setPen(i % 3 == 0 ? kNavy : kGray);
    p.drawLine(0, -(r - 7), 0, -(r - (i % 3 == 0 ? 13 : 10)));
    p.restore();
  }
  // A red sector for the time measured, then the hand.
  p.setPen(Qt::NoPen);
  p.setBrush(kRed);
  // Angles are in sixteenths of a degree: the sector starts at twelve o'clock and runs 110 degrees
  // clockwise, the negative direction.
  p.drawPie(QRect(cx - r + 16, cy - r + 16, 2 * (r - 16), 2 * (r - 16)), 90 * 16, -110 * 16);
  p.setPen(QPen(kNavy, 2));
  // The factors 0.94 and 0.34 are the cosine and sine of 20 degrees below the horizontal, so the
  // hand lies on the sector's end.
  p.drawLine(cx, cy, cx + static_cast<int>((r - 10) * 0.94), cy + static_cast<int>((r - 10) * 0.34));
  p.setPen(kBlack);
  p.setBrush(kBlack);
  p.drawEllipse(QPoint(cx, cy), 2, 2);
}

void DrawBarChart(QPainter& p, int x, int y, int w, int h) {
  p.setPen(kBlack);
  p.setBrush(kWhite);
  p.drawRect(x, y, w - 1, h - 1);
  p.drawLine(x + 8, y + 6, x + 8, y + h - 8);
  p.drawLine(x + 8, y + h - 8, x + w - 6, y + h - 8);
  const int values[] = {88, 52, 34, 20, 9};
  const QColor fills[] = {kRed, kBlue, kTeal, kOlive, kGray};
  // For h 50 a row is (50 - 18) / 5 = 6 pixels high, of which the bar takes 3 plus its outline.
  const int barHeight = (h - 18) / 5;
  for (int i = 0; i < 5; ++i) {
    p.setBrush(fills[i]);
    p.drawRect(x + 9, y + 7 + i * barHeight, (w - 20) * values[i] / 100, barHeight - 3);
  }
}

}  // namespace

QImage IntroductionArtwork() {
  QImage image = SilverCanvas(140, 241);
  QPainter p(&image);
  // Smoothed edges would mix with the silver into shades that no longer match the transparent
  // colour and would show as a fringe.
  p.setRenderHint(QPainter::Antialiasing, false);
  DrawListing(p, 30, 6, 96, 120, 1);
  DrawListing(p, 16, 18, 96, 120, 2);
  DrawListing(p, 4, 30, 96, 120, 3);
  DrawStopWatch(p, 84, 142, 42);
  DrawBarChart(p, 8, 186, 124, 50);
  return image;
}

QImage TitleGraphic() {
  QImage image = SilverCanvas(298, 48);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing, false);
  p.setRenderHint(QPainter::TextAntialiasing, false);

  QFont title("DejaVu Serif");
  title.setStyleHint(QFont::Serif, QFont::NoAntialias);
  title.setPixelSize(30);
  title.setBold(true);
  title.setItalic(true);
  QFont subtitle("DejaVu Sans");
  subtitle.setStyleHint(QFont::SansSerif, QFont::NoAntialias);
  subtitle.setPixelSize(15);
  subtitle.setBold(true);

  // Raised lettering: a gray shadow, then the name in navy, then the version line.
  p.setFont(title);
  p.setPen(kGray);
  p.drawText(6, 34, "Quorvex");
  p.setPen(kNavy);
  p.drawText(4, 32, "Quorvex");
  // The subtitle's place follows the measured width, as the font found may differ from the one
  // asked for.
  const int titleWidth = QFontMetrics(title).horizontalAdvance("Quorvex");
  p.setFont(subtitle);
  p.setPen(kMaroon);
  p.drawText(titleWidth + 14, 31, "for Delphi");
  // An underline that reads as a timeline.
  p.setPen(Qt::NoPen);
  p.setBrush(kNavy);
  p.drawRect(4, 40, 290, 2);
  // Ticks from 4 to 294 in steps of 29 make 11 marks with ten equal gaps.
  for (int tick = 4; tick <= 294; tick += 29) p.drawRect(tick, 38, 2, 6);
  return image;
}

}  // namespace qv
