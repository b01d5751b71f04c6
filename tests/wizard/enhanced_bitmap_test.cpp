/*
 * Checks how a bitmap control with one transparent colour mixes its picture with what its parent
 * has painted. One test calls the static blend on plain images; the others put the control on a
 * patterned parent, grab the parent with its children and compare single pixels. Pattern and
 * expected values come from the same formula, so a background pixel taken from the wrong place
 * shows as a wrong colour. The parent must be shown and exposed before paints are counted.
 */
#include "wizard/enhanced_bitmap.h"

#include <gtest/gtest.h>

#include <QPainter>
#include <QTest>

namespace qv::test {
namespace {

const QColor kSilver(192, 192, 192);

/// A parent whose background differs from pixel to pixel, so that a transparent pixel shows
/// whether the right background pixel came through.
class TPatternedParent : public QWidget {
 public:
  TPatternedParent() { resize(80, 60); }
  // Blue flips between 0 and 255 from one pixel to its neighbour, so a background shifted by one
  // column or row is noticed. Example: (11, 5) gives red 77, green 55 and blue 0, while (12, 5)
  // gives 84, 55 and 255.
  static QRgb Expected(int x, int y) { return qRgb((x * 7) % 256, (y * 11) % 256, ((x + y) % 2) * 255); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QImage pattern(size(), QImage::Format_RGB32);
    for (int y = 0; y < height(); ++y)
      for (int x = 0; x < width(); ++x) pattern.setPixel(x, y, Expected(x, y));
    QPainter(this).drawImage(0, 0, pattern);
  }
};

// Counts the paint events of the widget it is installed on. It returns false for each event, so
// the widget still gets them and paints as usual.
class PaintCounter : public QObject {
 public:
  int m_iPaints = 0;

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++m_iPaints;
    return false;
  }
};

QImage Picture(int width, int height, QColor fill) {
  QImage image(width, height, QImage::Format_RGB32);
  image.fill(fill);
  return image;
}

// Converting to RGB32 gives each pixel full alpha, which lets the tests compare it directly with a
// qRgb value.
QImage Shot(QWidget& parent) { return parent.grab().toImage().convertToFormat(QImage::Format_RGB32); }

TEST(EnhancedBitmap, BlendKeepsTheBackgroundExactlyWhereTheImageHasTheTransparentColour) {
  const struct {
    QRgb background, image, transparent, expected;
  } cases[] = {
      {qRgb(0, 0, 255), qRgb(192, 192, 192), qRgb(192, 192, 192), qRgb(0, 0, 255)},
      {qRgb(0, 0, 255), qRgb(192, 192, 193), qRgb(192, 192, 192), qRgb(192, 192, 193)},  // near is not equal
      {qRgb(0, 0, 255), qRgb(255, 0, 0), qRgb(192, 192, 192), qRgb(255, 0, 0)},
      {qRgb(255, 255, 255), qRgb(0, 0, 0), qRgb(192, 192, 192), qRgb(0, 0, 0)},
      {qRgb(0, 0, 0), qRgb(255, 255, 255), qRgb(255, 255, 255), qRgb(0, 0, 0)},
      {qRgb(0, 0, 0), qRgb(255, 255, 255), qRgb(0, 0, 0), qRgb(255, 255, 255)},
      {qRgb(12, 34, 56), qRgb(12, 34, 56), qRgb(192, 192, 192), qRgb(12, 34, 56)},
  };
  for (const auto& c : cases) {
    const QImage result =
        TEnhancedBitmap::TransparentBlend(Picture(3, 2, c.background), Picture(3, 2, c.image), QColor(c.transparent));
    ASSERT_EQ(result.size(), QSize(3, 2));
    // The mask drops the alpha byte, so the comparison rests on the colour alone.
    EXPECT_EQ(result.pixel(1, 1) & 0xFFFFFF, c.expected & 0xFFFFFF)
        << std::hex << c.background << " " << c.image << " " << c.transparent;
  }
}

TEST(EnhancedBitmap, DrawsOverTheParentsPixelsAndClipsToItsBounds) {
  TPatternedParent parent;
  auto* bitmap = new TEnhancedBitmap(&parent);
  bitmap->setGeometry(10, 5, 30, 20);
  // At offset (10, 5) the picture covers x 10 to 29 and y 5 to 14 of the parent. Its last pixel
  // (19, 9) therefore lands on (29, 14).
  QImage picture = Picture(20, 10, kSilver);  // smaller than the control
  picture.setPixel(0, 0, qRgb(255, 0, 0));
  picture.setPixel(19, 9, qRgb(0, 0, 0));
  picture.setPixel(7, 3, qRgb(192, 192, 193));
  bitmap->SetBitmap(picture);
  picture.fill(Qt::green);  // the control holds its own copy
  bitmap->SetTransparentColor(kSilver);
  parent.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&parent));

  QImage shot = Shot(parent);
  EXPECT_EQ(shot.pixel(10, 5), qRgb(255, 0, 0));
  EXPECT_EQ(shot.pixel(29, 14), qRgb(0, 0, 0));
  EXPECT_EQ(shot.pixel(17, 8), qRgb(192, 192, 193));
  // The first three points lie on silver pixels of the picture. The last two are inside the
  // control but beyond the 20 by 10 picture, where the parent must show as well.
  for (const QPoint p : {QPoint(11, 5), QPoint(20, 10), QPoint(28, 14), QPoint(35, 20), QPoint(39, 24)})
    EXPECT_EQ(shot.pixel(p), TPatternedParent::Expected(p.x(), p.y())) << p.x() << "," << p.y();

  // A bitmap larger than the control is cut at the control's bounds.
  bitmap->SetBitmap(Picture(60, 40, Qt::red));
  bitmap->update();
  shot = Shot(parent);
  // The control covers x 10 to 39 and y 5 to 24, so (39, 24) is the last pixel the larger bitmap
  // may reach.
  EXPECT_EQ(shot.pixel(39, 24), qRgb(255, 0, 0));
  for (const QPoint p : {QPoint(40, 24), QPoint(39, 25), QPoint(50, 30)})
    EXPECT_EQ(shot.pixel(p), TPatternedParent::Expected(p.x(), p.y())) << p.x() << "," << p.y();

  // An empty bitmap draws nothing.
  bitmap->SetBitmap(QImage());
  bitmap->update();
  shot = Shot(parent);
  EXPECT_EQ(shot.pixel(10, 5), TPatternedParent::Expected(10, 5));
}

TEST(EnhancedBitmap, StretchShowsAtTheNextPaintAndTransparentColourAtOnce) {
  TPatternedParent parent;
  auto* bitmap = new TEnhancedBitmap(&parent);
  bitmap->setGeometry(0, 0, 40, 20);
  QImage picture = Picture(20, 10, kSilver);
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 10; ++x) picture.setPixel(x, y, qRgb(255, 0, 0));  // left half red
  bitmap->SetBitmap(picture);
  bitmap->SetTransparentColor(kSilver);
  EXPECT_FALSE(bitmap->Stretch());
  parent.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&parent));

  QTest::qWait(20);  // the first paints are over
  PaintCounter counter;
  bitmap->installEventFilter(&counter);
  bitmap->SetStretch(true);
  // Handling pending events would deliver a repaint that SetStretch had asked for; a count of 0
  // shows that it asks for none.
  QCoreApplication::processEvents();
  EXPECT_EQ(counter.m_iPaints, 0);
  bitmap->SetTransparentColor(kSilver);
  EXPECT_EQ(counter.m_iPaints, 1);  // repainted before returning

  // Stretched, the red half covers half the control; unstretched, half the picture.
  QImage shot = Shot(parent);
  // The 20 columns are stretched to 40, so red columns 0 to 9 fill 0 to 19 and silver begins at
  // 20. Row 19 shows that the height is stretched from 10 to 20 as well.
  EXPECT_EQ(shot.pixel(19, 19), qRgb(255, 0, 0));
  EXPECT_EQ(shot.pixel(20, 0), TPatternedParent::Expected(20, 0));
  bitmap->SetStretch(false);
  shot = Shot(parent);
  EXPECT_EQ(shot.pixel(9, 9), qRgb(255, 0, 0));
  EXPECT_EQ(shot.pixel(10, 0), TPatternedParent::Expected(10, 0));
  // Row 15 is below the unstretched picture, which ends at row 9, so the red of the stretched
  // paint must be gone.
  EXPECT_EQ(shot.pixel(5, 15), TPatternedParent::Expected(5, 15));
}

}  // namespace
}  // namespace qv::test
