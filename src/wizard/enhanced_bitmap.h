#pragma once
/// TEnhancedBitmap: a windowless control that draws a bitmap in which one colour is
/// transparent, so that the parent's background shows through exactly those pixels.

#include <QColor>
#include <QImage>
#include <QWidget>

namespace qv {

class TEnhancedBitmap : public QWidget {
 public:
  explicit TEnhancedBitmap(QWidget* owner);
  ~TEnhancedBitmap() override;

  QColor TransparentColor() const { return m_clrTransparent; }
  /// Stores the colour and repaints.
  void SetTransparentColor(const QColor& color);
  /// The owned bitmap.
  const QImage& Bitmap() const { return m_bitmap; }
  /// Copies the picture into the owned bitmap.
  void SetBitmap(const QImage& picture);
  bool Stretch() const { return m_bStretch; }
  /// Takes effect at the next repaint; does not repaint by itself.
  void SetStretch(bool stretch) { m_bStretch = stretch; }

  /// The pixels drawn over background (of the drawing size): image where the bitmap is not
  /// the transparent colour, background where it is, combined with masks by XOR, AND, XOR.
  static QImage TransparentBlend(const QImage& background, const QImage& image, const QColor& transparent);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void Paint();
  /// What the canvas holds under the control before it paints: the parent's own drawing.
  QImage CanvasPixels(const QSize& size) const;

  QColor m_clrTransparent = Qt::white;
  QImage m_bitmap;
  bool m_bStretch = false;
};

}  // namespace qv
