#pragma once
/// TRichStringGrid: the one-column list grid of step 1, offering what the wizard needs of it:
/// a settable row count, the text of column 0 of each row, the current row, click and
/// key-down events, and taking the focus.

#include <QWidget>
#include <functional>
#include <string>

class QTableWidget;

namespace qv {

class TRichStringGrid : public QWidget {
 public:
  explicit TRichStringGrid(QWidget* parent);

  int RowCount() const;
  /// Keeps the existing rows and adds empty ones or drops the last ones.
  void SetRowCount(int rows);
  /// Column 0 of the row; empty at or beyond the row count.
  std::string Cell(int row) const;
  void SetCell(int row, const std::string& text);
  /// The current row; -1 when no row is current.
  int Row() const;
  void SetFocus();

  /// Runs when the user makes a row current with the mouse or the keyboard.
  std::function<void()> OnClick;
  /// Runs before the grid handles a key; setting the key to 0 keeps it from the grid.
  std::function<void(int& key)> OnKeyDown;

  /// The grid itself, for looking at it (tests, screenshots); the wizard does not use it.
  QTableWidget* View() const { return m_pTable; }

 private:
  QTableWidget* m_pTable;
};

}  // namespace qv
