#include "viewer/share_bar.h"

#include <QPainter>
#include <algorithm>

namespace qv {

void TShareBarDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  QStyledItemDelegate::paint(painter, option, index);
  const double share = std::clamp(index.data(m_valueRole).toDouble(), 0.0, 100.0);
  QRect bar = option.rect.adjusted(2, 3, -2, -3);
  bar.setWidth(static_cast<int>(bar.width() * share / 100.0));
  // Translucent, so that the number stays readable over it.
  if (bar.width() > 0) painter->fillRect(bar, QColor(0, 0, 160, 70));
}

}  // namespace qv
