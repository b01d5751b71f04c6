#pragma once
/// The two pictures of the introduction page, drawn in the manner of a 16-colour bitmap on a
/// silver ground (silver being their transparent colour).

#include <QColor>
#include <QImage>

namespace qv {

/// Silver, the transparent colour of both pictures.
inline const QColor kArtworkTransparent(192, 192, 192);

/// The artwork on the left: source listings, a stop-watch and a bar chart of timings.
QImage IntroductionArtwork();
/// The title graphic at the top: the product name.
QImage TitleGraphic();

}  // namespace qv
