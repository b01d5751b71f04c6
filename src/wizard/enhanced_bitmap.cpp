#include "wizard/enhanced_bitmap.h"

#include <QPainter>

namespace qv {

TEnhancedBitmap::TEnhancedBitmap(QWidget* owner) : QWidget(owner) {
  m_bStretch = false;
  // Windowless: the parent's pixels stay under the control until Paint combines them.
  setAttribute(Qt::WA_NoSystemBackground);
}

TEnhancedBitmap::~TEnhancedBitmap() = default;

void TEnhancedBitmap::SetTransparentColor(const QColor& color) {
  m_clrTransparent = color;
  repaint();
}

void TEnhancedBitmap::SetBitmap(const QImage& picture) { m_bitmap = picture.copy(); }

void TEnhancedBitmap::paintEvent(QPaintEvent*) { Paint(); }

QImage TEnhancedBitmap::TransparentBlend(const QImage& background, const QImage& image, const QColor& transparent) {
  const QSize size = image.size();
  const QImage picture = image.convertToFormat(QImage::Format_RGB32);

  // The mask: white exactly where the image has the transparent colour, black elsewhere.
  QImage mask = picture.createMaskFromColor(transparent.rgb(), Qt::MaskInColor);
  mask.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
  mask = mask.convertToFormat(QImage::Format_RGB32);

  QImage result(size, QImage::Format_RGB32);
  result.fill(Qt::black);
  QPainter painter(&result);
  painter.drawImage(0, 0, background);
  // Where the mask is white the two XORs cancel and the background stays; elsewhere the AND
  // clears it and the second XOR leaves the image pixel.
  painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
  painter.drawImage(0, 0, picture);
  painter.setCompositionMode(QPainter::RasterOp_SourceAndDestination);
  painter.drawImage(0, 0, mask);
  painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
  painter.drawImage(0, 0, picture);
  painter.end();
  return result;
}

QImage TEnhancedBitmap::CanvasPixels(const QSize& size) const {
  QImage pixels(size, QImage::Format_RGB32);
  pixels.fill(palette().color(QPalette::Window));
  if (QWidget* parent = parentWidget()) {
    // Only the parent's own drawing: rendering its children would paint this control again.
    const QRect area(pos(), size);
    parent->render(&pixels, QPoint(), QRegion(area), QWidget::DrawWindowBackground);
  }
  return pixels;
}

void TEnhancedBitmap::Paint() {
  if (m_bitmap.isNull()) return;
  const QSize size = m_bStretch ? this->size() : m_bitmap.size();
  if (size.isEmpty()) return;
  const QImage image =
      m_bStretch ? m_bitmap.scaled(size, Qt::IgnoreAspectRatio, Qt::FastTransformation) : m_bitmap;
  const QImage result = TransparentBlend(CanvasPixels(size), image, m_clrTransparent);
  QPainter canvas(this);
  canvas.drawImage(0, 0, result);
}

}  // namespace qv
