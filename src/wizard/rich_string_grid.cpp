/*
 * Wraps a one-column table widget as a plain list of text rows. Keys reach the owner's OnKeyDown
 * first, and those it leaves go on to the table, which may move the current row. OnClick then
 * reports the move, as it does a mouse click on a cell. Text lives only in the table's items, so
 * the row count must be set before cells are filled.
 */
#include "wizard/rich_string_grid.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QTableWidget>
#include <QVBoxLayout>

#include "platform/qt_text.h"

namespace qv {

namespace {

constexpr int kRowHeight = 15;
constexpr int kColumnWidth = 1000;  // wide enough for any path

/// The table inside the grid: hands each key to the grid's key-down event first.
class TGridTable : public QTableWidget {
 public:
  explicit TGridTable(TRichStringGrid* grid) : QTableWidget(grid), m_pGrid(grid) {}

 protected:
  void keyPressEvent(QKeyEvent* event) override {
    int key = event->key();
    if (m_pGrid->OnKeyDown) m_pGrid->OnKeyDown(key);
    // Zero means the handler consumed the key: accepting the event keeps it from parent widgets,
    // and OnClick is skipped.
    if (key == 0) {
      event->accept();
      return;
    }
    // Moving with the keyboard makes a row current as a click does.
    const int before = m_pGrid->Row();
    QTableWidget::keyPressEvent(event);
    // Compared with the row read after OnKeyDown, so rows the handler moved itself don't count.
    // Down on the last row changes nothing and stays silent.
    if (m_pGrid->Row() != before && m_pGrid->Row() >= 0 && m_pGrid->OnClick) m_pGrid->OnClick();
  }

 private:
  TRichStringGrid* m_pGrid;
};

}  // namespace

TRichStringGrid::TRichStringGrid(QWidget* parent) : QWidget(parent), m_pTable(new TGridTable(this)) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(m_pTable);

  m_pTable->setColumnCount(1);
  m_pTable->setRowCount(0);
  m_pTable->horizontalHeader()->hide();
  m_pTable->verticalHeader()->hide();
  m_pTable->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  m_pTable->verticalHeader()->setDefaultSectionSize(kRowHeight);
  m_pTable->verticalHeader()->setMinimumSectionSize(kRowHeight);
  m_pTable->setColumnWidth(0, kColumnWidth);
  m_pTable->setShowGrid(false);
  m_pTable->setWordWrap(false);
  m_pTable->setSelectionBehavior(QAbstractItemView::SelectRows);
  m_pTable->setSelectionMode(QAbstractItemView::SingleSelection);
  m_pTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
  // Tab leaves the grid instead of stepping through cells.
  m_pTable->setTabKeyNavigation(false);
  m_pTable->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
  setFocusProxy(m_pTable);

  QObject::connect(m_pTable, &QTableWidget::cellClicked, this, [this](int, int) {
    if (OnClick) OnClick();
  });
}

int TRichStringGrid::RowCount() const { return m_pTable->rowCount(); }

// Negative counts become 0, so count - 1 on an empty grid is harmless.
void TRichStringGrid::SetRowCount(int rows) { m_pTable->setRowCount(rows < 0 ? 0 : rows); }

std::string TRichStringGrid::Cell(int row) const {
  if (row < 0 || row >= RowCount()) return {};
  const QTableWidgetItem* item = m_pTable->item(row, 0);
  return item ? FromQString(item->text()) : std::string();
}

void TRichStringGrid::SetCell(int row, const std::string& text) {
  if (row < 0 || row >= RowCount()) return;
  // Rows added by SetRowCount have no item until first written; setItem hands the new one to the
  // table, which deletes it.
  if (QTableWidgetItem* item = m_pTable->item(row, 0))
    item->setText(ToQString(text));
  else
    m_pTable->setItem(row, 0, new QTableWidgetItem(ToQString(text)));
}

int TRichStringGrid::Row() const {
  const int row = m_pTable->currentRow();
  return row >= 0 && row < RowCount() ? row : -1;
}

void TRichStringGrid::SetFocus() { m_pTable->setFocus(Qt::OtherFocusReason); }

}  // namespace qv
