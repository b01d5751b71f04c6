#pragma once
/// The share column's look: a bar as long as the percentage behind the number.

#include <QStyledItemDelegate>

namespace qv {

class TShareBarDelegate : public QStyledItemDelegate {
 public:
  /// The bar's length comes from the value of valueRole (0 to 100).
  TShareBarDelegate(int valueRole, QObject* parent) : QStyledItemDelegate(parent), m_valueRole(valueRole) {}
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

 private:
  int m_valueRole;
};

}  // namespace qv
