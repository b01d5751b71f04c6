/*
 * Shows a profile results file in tables, call trees, a flame graph and a source pane, and follows
 * the file as runs are written to it. OpenResults sets the path and Reload reads it; ShowRun then
 * fills the views from one run, and ApplyFilter hides rows and builds the call tree. A chosen
 * routine ends in RoutineChosen, which brings the other views to it. The views hold pointers and
 * node indexes into m_results, so ShowRun has to follow when m_results is replaced. While
 * m_bFilling is set, changes come from code and the selection handlers ignore them.
 */
#include "viewer/results_viewer.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFileDialog>
#include <QDateTime>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QStandardItemModel>
#include <QStatusBar>
#include <QTabWidget>
#include <QTextBlock>
#include <QTimer>
#include <QTreeView>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <set>
#include <system_error>

#include "platform/file_system.h"
#include "platform/paths.h"
#include "platform/qt_text.h"
#include "platform/strings.h"
#include "results/comparison.h"
#include "results/export.h"
#include "instrument/profile_rules.h"
#include "shell/program_layout.h"
#include "viewer/flame_view.h"
#include "viewer/share_bar.h"

namespace qv {

namespace {

constexpr int kSortRole = Qt::UserRole + 1;   ///< what a column sorts by
constexpr int kNameRole = Qt::UserRole + 2;   ///< the routine's name as the results give it
constexpr int kShareRole = Qt::UserRole + 3;  ///< the length of the share bar
// Set on rows that stand for no routine: the row that AddCallees swaps for the real callees, and
// the note shown when there is nothing to list. Choosing such a row leaves the selected routine as
// it was.
constexpr int kPlaceholderRole = Qt::UserRole + 4;
constexpr int kNodeRole = Qt::UserRole + 5;  ///< the call path's node in the dump's tree

/// The name the Calls view gives the code without probes around the outermost calls, when
/// the run wrote no call paths to name it.
const char* const kMainProgram = "(main program)";

const char* const kCaption = "Quorvex Results";

// The order must match the header labels in BuildWindow and the cells FillRoutines appends: cells
// are placed by position, while these values pick the columns to sort, hide and draw.
enum TRoutineColumn { kColName, kColHits, kColOwn, kColTotal, kColPerCall, kColShare, kColSource, kColCorrection };
// The order must match the addTab calls in BuildWindow and the focus widgets in BuildMenus. The
// value also gives the shortcut, so kCallsView, which is 1, is Ctrl+2.
enum TView { kRoutinesView, kCallsView, kComparisonView, kFlameView };

QString Fixed(double value, int decimals = 3) { return QString::number(value, 'f', decimals); }
QString Signed(double value, int decimals = 3) { return (value > 0 ? "+" : "") + Fixed(value, decimals); }

// The sort key is kept apart from the text, so that 10.000 sorts after 9.000 and a mark put before
// a figure does not disturb the order. The item belongs to the caller until it is put in a model.
QStandardItem* Cell(const QString& text, const QVariant& sortKey, bool number) {
  auto* item = new QStandardItem(text);
  item->setEditable(false);
  item->setData(sortKey, kSortRole);
  if (number) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
  return item;
}

QStandardItem* NumberCell(double value, int decimals = 3) { return Cell(Fixed(value, decimals), value, true); }

QTreeView* MakeTable(QWidget* parent, const char* name, QStandardItemModel* model) {
  auto* view = new QTreeView(parent);
  view->setObjectName(name);
  view->setModel(model);
  view->setRootIsDecorated(false);
  view->setUniformRowHeights(true);
  view->setAlternatingRowColors(true);
  view->setSelectionBehavior(QAbstractItemView::SelectRows);
  view->setSelectionMode(QAbstractItemView::SingleSelection);
  view->setContextMenuPolicy(Qt::CustomContextMenu);
  model->setSortRole(kSortRole);
  return view;
}

QTreeWidget* MakeTree(QWidget* parent, const char* name, const QStringList& headers) {
  auto* tree = new QTreeWidget(parent);
  tree->setObjectName(name);
  tree->setHeaderLabels(headers);
  tree->setUniformRowHeights(true);
  tree->setAlternatingRowColors(true);
  tree->setContextMenuPolicy(Qt::CustomContextMenu);
  tree->header()->setStretchLastSection(false);  // the numbers stay beside their titles
  // Rows appear as the tree is opened: the figures' columns follow them so that none is cut.
  for (int c = 1; c < headers.size(); ++c) tree->header()->setSectionResizeMode(c, QHeaderView::ResizeToContents);
  return tree;
}

/// A row of a calls tree, sorted by its figures rather than their text.
class TCallItem : public QTreeWidgetItem {
 public:
  using QTreeWidgetItem::QTreeWidgetItem;
  // Compares by the column the tree is sorted by, or by the first when the item is in no tree. The
  // figures carry a numeric key, so 9.500 comes before 10.200, which their texts would put the
  // other way round. The routine column has no key and is compared as text, without regard to
  // case.
  bool operator<(const QTreeWidgetItem& other) const override {
    const int column = treeWidget() ? treeWidget()->sortColumn() : 0;
    const QVariant a = data(column, kSortRole), b = other.data(column, kSortRole);
    if (a.isValid() && b.isValid()) return a.toDouble() < b.toDouble();
    return text(column).toLower() < other.text(column).toLower();
  }
};

/// A row of the calls trees: the routine, then calls, own and own + callee time.
QTreeWidgetItem* CallItem(const QString& shown, const std::string& name, long long calls, double own, double total) {
  auto* item = new TCallItem(QStringList{shown, QString::number(calls), Fixed(own), Fixed(total)});
  // The name as the results give it goes with the row, since the text may be a display name or
  // carry a note such as (recursive). Rows for the main program are given an empty name.
  item->setData(0, kNameRole, ToQString(name));
  // Column c takes keys[c - 1], because column 0 has no numeric key.
  const double keys[] = {static_cast<double>(calls), own, total};
  for (int c = 1; c < 4; ++c) {
    item->setTextAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
    item->setData(c, kSortRole, keys[c - 1]);
  }
  return item;
}

/// Hands a widget's key presses to a function first; true from it takes the key.
class TKeyFilter : public QObject {
 public:
  TKeyFilter(QObject* parent, std::function<bool(QKeyEvent*)> keys) : QObject(parent), m_keys(std::move(keys)) {}
  bool eventFilter(QObject* watched, QEvent* event) override {
    // Only key presses reach m_keys, which is what makes the cast valid. When it answers false,
    // the widget handles the key as usual.
    if (event->type() == QEvent::KeyPress && m_keys(static_cast<QKeyEvent*>(event))) return true;
    return QObject::eventFilter(watched, event);
  }

 private:
  std::function<bool(QKeyEvent*)> m_keys;
};

// Gives a closed row a child, so that it can be opened before its callees have been made.
// AddCallees knows it by the role and not by its text.
QTreeWidgetItem* Placeholder() {
  auto* placeholder = new QTreeWidgetItem(QStringList{"..."});
  placeholder->setData(0, kPlaceholderRole, true);
  return placeholder;
}

/// Every column as wide as its contents, the routine column no wider than about 50
/// characters, so that one long name does not push the numbers out of sight.
void FitColumns(QTreeView* view, int columns) {
  for (int c = 0; c < columns; ++c) view->resizeColumnToContents(c);
  // The limit is in pixels: with an average character width of 7, a routine column of 600 is cut
  // to 350 and one of 200 is left alone.
  const int most = view->fontMetrics().averageCharWidth() * 50;
  if (view->columnWidth(0) > most) view->setColumnWidth(0, most);
}

/// The first-column index of the table row that lists the routine; invalid when none does.
QModelIndex RowOfRoutine(const QStandardItemModel* model, const std::string& name) {
  // Compares the names as the results give them, not as shown. Rows hidden by the filter are found
  // too, since the search goes through the model and hiding is done in the view.
  const QString wanted = ToQString(name);
  for (int row = 0; row < model->rowCount(); ++row)
    if (model->item(row, 0)->data(kNameRole).toString() == wanted) return model->index(row, 0);
  return {};
}

/// The table column that shows the key of a sort order, and its direction.
std::pair<int, Qt::SortOrder> ColumnOfSortMode(int mode) {
  // The mode comes from the dump. Figures start with the largest and names with the first letter;
  // a mode not listed here, 0 among them, sorts by own time.
  switch (mode) {
    case 1: return {kColTotal, Qt::DescendingOrder};
    case 2: return {kColHits, Qt::DescendingOrder};
    case 3: return {kColName, Qt::AscendingOrder};
    case 4: return {kColPerCall, Qt::DescendingOrder};
    default: return {kColOwn, Qt::DescendingOrder};
  }
}

}  // namespace

// The window is built first because the watcher's handlers and OpenResults use its widgets. A map
// path given here is the only map LoadMap will try. With an empty results path nothing is opened
// until the user chooses a file.
TResultsViewer::TResultsViewer(std::string resultsPath, std::string mapPath, QWidget* parent)
    : QMainWindow(parent), m_strMapOverride(std::move(mapPath)) {
  setObjectName("TResultsViewer");
  BuildWindow();
  BuildMenus();
  m_watcher = new QFileSystemWatcher(this);
  m_reloadTimer = new QTimer(this);
  m_reloadTimer->setSingleShot(true);
  m_reloadTimer->setInterval(300);  // a run writes its dump in several pieces
  // Reloaded only when the file itself changed: its directory may change for other reasons.
  connect(m_reloadTimer, &QTimer::timeout, this, [this] {
    if (FileStamp() != m_fileStamp) Reload();
  });
  // Starting a running timer sets it back to the full 300 ms. Signals at 0, 100 and 200 ms thus
  // lead to one check at 500 ms, once the writing has paused.
  connect(m_watcher, &QFileSystemWatcher::fileChanged, this, [this] { m_reloadTimer->start(); });
  connect(m_watcher, &QFileSystemWatcher::directoryChanged, this, [this] { m_reloadTimer->start(); });
  resize(900, 640);
  setWindowTitle(kCaption);
  if (!resultsPath.empty()) OpenResults(resultsPath);
}

TResultsViewer::~TResultsViewer() = default;

// Makes the widgets and connects them at the end, so that no handler can meet a member that is
// still unset. Nothing is filled with results here; that waits for ShowRun. Qt's parents own the
// widgets and models, and the members only point to them.
void TResultsViewer::BuildWindow() {
  auto* central = new QWidget(this);
  auto* layout = new QVBoxLayout(central);
  layout->setContentsMargins(6, 6, 6, 6);

  auto* choices = new QHBoxLayout;
  m_cboRun = new QComboBox(central);
  m_cboRun->setObjectName("m_cboRun");
  m_cboCompare = new QComboBox(central);
  m_cboCompare->setObjectName("m_cboCompare");
  auto* runLabel = new QLabel("&Run:", central);
  runLabel->setBuddy(m_cboRun);
  auto* compareLabel = new QLabel("Compare &with:", central);
  compareLabel->setBuddy(m_cboCompare);
  choices->addWidget(runLabel);
  choices->addWidget(m_cboRun, 1);
  choices->addSpacing(12);
  choices->addWidget(compareLabel);
  choices->addWidget(m_cboCompare, 1);
  layout->addLayout(choices);

  auto* filterRow = new QHBoxLayout;
  m_edtFilter = new QLineEdit(central);
  m_edtFilter->setObjectName("m_edtFilter");
  m_edtFilter->setPlaceholderText("Routine or unit name; * and ? as wildcards");
  m_edtFilter->setClearButtonEnabled(true);
  auto* filterLabel = new QLabel("&Filter:", central);
  filterLabel->setBuddy(m_edtFilter);
  filterRow->addWidget(filterLabel);
  filterRow->addWidget(m_edtFilter, 1);
  layout->addLayout(filterRow);

  auto* splitter = new QSplitter(Qt::Vertical, central);
  m_tabViews = new QTabWidget(splitter);
  m_tabViews->setObjectName("m_tabViews");

  m_mdlRoutines = new QStandardItemModel(this);
  m_mdlRoutines->setHorizontalHeaderLabels(
      {"Routine", "Hits", "Own (us)", "Own+callees (us)", "Per call (us)", "Share (%)", "Source", "Correction (us)"});
  m_tvRoutines = MakeTable(m_tabViews, "m_tvRoutines", m_mdlRoutines);
  m_tvRoutines->setSortingEnabled(true);
  // The delegate reads the bar's length from kShareRole, where FillRoutines puts the share besides
  // using it as the sort key.
  m_tvRoutines->setItemDelegateForColumn(kColShare, new TShareBarDelegate(kShareRole, m_tvRoutines));
  m_tabViews->addTab(m_tvRoutines, "Rou&tines");

  auto* callsPage = new QSplitter(Qt::Vertical, m_tabViews);
  m_tvCalls = MakeTree(callsPage, "m_tvCalls", {"Routine / called routine", "Calls", "Own (us)", "Own+callees (us)"});
  m_tvCallers = MakeTree(callsPage, "m_tvCallers", {"Called by", "Calls", "Own (us)", "Own+callees (us)"});
  m_tvCallers->setRootIsDecorated(false);
  m_tvCalls->setSortingEnabled(true);
  m_tvCallers->setSortingEnabled(true);
  callsPage->setStretchFactor(0, 3);
  callsPage->setStretchFactor(1, 1);
  m_tabViews->addTab(callsPage, "C&alls");

  m_mdlComparison = new QStandardItemModel(this);
  m_mdlComparison->setHorizontalHeaderLabels({"Routine", "Before (us)", "Now (us)", "Change (us)",
                                              "Share before", "Share now", "Change (%)", "Hits before", "Hits now"});
  auto* comparisonPage = new QSplitter(Qt::Vertical, m_tabViews);
  m_tvComparison = MakeTable(comparisonPage, "m_tvComparison", m_mdlComparison);
  m_tvComparison->setSortingEnabled(true);
  m_tvComparison->header()->setStretchLastSection(false);
  // The selected routine in every run of the file, oldest first.
  m_tvHistory = MakeTree(comparisonPage, "m_tvHistory", {"Run", "Hits", "Own (us)", "Own+callees (us)", "Share (%)"});
  m_tvHistory->setRootIsDecorated(false);
  comparisonPage->setStretchFactor(0, 3);
  comparisonPage->setStretchFactor(1, 1);
  m_tabViews->addTab(comparisonPage, "Com&parison");

  m_pgFlame = new TFlamePage(m_tabViews);
  m_pgFlame->setObjectName("m_pgFlame");
  // A click in the graph takes the same way as a choice by name, so the tables, callers and source
  // follow it.
  m_pgFlame->m_vwFlame->OnRoutineClicked = [this](const std::string& name) { SelectRoutine(name); };
  m_tabViews->addTab(m_pgFlame, "F&lame");

  auto* sourcePane = new QWidget(splitter);
  auto* sourceLayout = new QVBoxLayout(sourcePane);
  sourceLayout->setContentsMargins(0, 0, 0, 0);
  m_lblSource = new QLabel(sourcePane);
  m_lblSource->setObjectName("m_lblSource");
  m_lblSource->setTextInteractionFlags(Qt::TextSelectableByMouse);
  m_memSource = new QPlainTextEdit(sourcePane);
  m_memSource->setObjectName("m_memSource");
  m_memSource->setReadOnly(true);
  m_memSource->setLineWrapMode(QPlainTextEdit::NoWrap);
  m_memSource->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  m_memSource->setTextInteractionFlags(Qt::TextSelectableByKeyboard | Qt::TextSelectableByMouse);
  sourceLayout->addWidget(m_lblSource);
  sourceLayout->addWidget(m_memSource);
  splitter->setStretchFactor(0, 3);
  splitter->setStretchFactor(1, 2);
  layout->addWidget(splitter, 1);
  setCentralWidget(central);

  m_lblStatus = new QLabel(this);
  m_lblStatus->setObjectName("m_lblStatus");
  statusBar()->addWidget(m_lblStatus, 1);

  // The compared run is kept when another run is chosen, except that ShowRun replaces it when the
  // two would be the same.
  connect(m_cboRun, &QComboBox::currentIndexChanged, this, [this] {
    if (!m_bFilling) ShowRun(m_cboRun->currentIndex(), ComparedRun());
  });
  // Only the comparison depends on this choice, so the other views are left alone. Choosing (none)
  // empties the table but does not bring its tab to the front.
  connect(m_cboCompare, &QComboBox::currentIndexChanged, this, [this] {
    if (m_bFilling) return;
    FillComparison();
    if (ComparedRun() >= 0) m_tabViews->setCurrentIndex(kComparisonView);
  });
  // The name is stored on the first column's cell alone, so a current cell in another column is
  // traced back to it. Without the test of m_bFilling, the row changes that RoutineChosen makes
  // itself would call it again from inside.
  const auto fromModel = [this](const QModelIndex& current) {
    if (!m_bFilling && current.isValid())
      RoutineChosen(FromQString(current.siblingAtColumn(0).data(kNameRole).toString()));
  };
  connect(m_tvRoutines->selectionModel(), &QItemSelectionModel::currentRowChanged, this, fromModel);
  connect(m_tvComparison->selectionModel(), &QItemSelectionModel::currentRowChanged, this, fromModel);
  // A row for the main program or a thread has no routine name, so choosing it clears the selected
  // routine, whereas a placeholder changes nothing.
  connect(m_tvCalls, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
    if (!m_bFilling && item && !item->data(0, kPlaceholderRole).toBool())
      RoutineChosen(FromQString(item->data(0, kNameRole).toString()));
  });
  // Callees are made when a row is first opened, since building a deep call tree in full could
  // take very many rows.
  connect(m_tvCalls, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* item) { AddCallees(item); });
  // Qt's tree view has its own use for the asterisk, which opens the whole branch. Taking the key
  // puts ExpandAllBelow in its place, which opens a routine once when only pairs are known. Other
  // keys, and the asterisk without a current row, go on to the tree.
  m_tvCalls->installEventFilter(new TKeyFilter(m_tvCalls, [this](QKeyEvent* key) {
    if (key->key() != Qt::Key_Asterisk || !m_tvCalls->currentItem()) return false;
    ExpandAllBelow(m_tvCalls->currentItem());
    return true;
  }));
  connect(m_edtFilter, &QLineEdit::textChanged, this, [this] { ApplyFilter(); });
  // Enter (or a double click) on a caller goes to it.
  connect(m_tvCallers, &QTreeWidget::itemActivated, this,
          [this](QTreeWidgetItem* item) { SelectRoutine(FromQString(item->data(0, kNameRole).toString())); });
  // The history tree is left out, as its rows are runs and not routines.
  for (QWidget* view : {static_cast<QWidget*>(m_tvRoutines), static_cast<QWidget*>(m_tvCalls),
                        static_cast<QWidget*>(m_tvCallers), static_cast<QWidget*>(m_tvComparison)})
    connect(view, &QWidget::customContextMenuRequested, this, [this, view](const QPoint& p) { ShowRowMenu(view, p); });
}

void TResultsViewer::BuildMenus() {
  QMenu* file = menuBar()->addMenu("&File");
  file->addAction("&Open...", QKeySequence::Open, this, [this] { ChooseFileToOpen(); });
  file->addAction("&Reload", QKeySequence::Refresh, this, [this] { Reload(); });
  file->addSeparator();
  file->addAction("Export as &callgrind profile...", this, [this] { ExportAs(TExportFormat::Callgrind); });
  file->addAction("Export as &speedscope JSON...", this, [this] { ExportAs(TExportFormat::Speedscope); });
  file->addAction("Export as CS&V...", this, [this] { ExportAs(TExportFormat::Csv); });
  file->addAction("Export as &folded stacks...", this, [this] { ExportAs(TExportFormat::Folded); });
  file->addSeparator();
  file->addAction("&Quit", QKeySequence::Quit, this, [this] { close(); });

  QMenu* view = menuBar()->addMenu("&View");
  const std::pair<const char*, int> views[] = {{"&Routines", kRoutinesView}, {"&Calls", kCallsView},
                                               {"Com&parison", kComparisonView}, {"&Flame", kFlameView}};
  // The index serves three times: added to Key_1 it gives Ctrl+1 to Ctrl+4, and it picks both the
  // tab and the widget that takes the focus.
  for (const auto& [caption, index] : views)
    view->addAction(caption, QKeySequence(Qt::CTRL | static_cast<Qt::Key>(Qt::Key_1 + index)), this, [this, index] {
      m_tabViews->setCurrentIndex(index);
      QWidget* const focus[] = {m_tvRoutines, m_tvCalls, m_tvComparison, m_pgFlame->m_vwFlame};
      focus[index]->setFocus(Qt::ShortcutFocusReason);
    });
  view->addAction("&Source", QKeySequence(Qt::Key_F4), this, [this] { m_memSource->setFocus(); });
  view->addAction("F&ilter", QKeySequence::Find, this, [this] {
    m_edtFilter->setFocus(Qt::ShortcutFocusReason);
    // With the old pattern selected, the next character typed replaces it.
    m_edtFilter->selectAll();
  });

  // The actions on the selected routine. Others add theirs through AddRowAction.
  m_mnuRoutine = menuBar()->addMenu("R&outine");
  m_mnuRoutine->setObjectName("m_mnuRoutine");
  // The window's own actions go through AddRowAction like those added from outside. They come
  // first in the menus because they are added during construction.
  AddRowAction("Show &source", [this](const TSelectedRoutine&) { m_memSource->setFocus(); });
  AddRowAction("&Copy name", [](const TSelectedRoutine& r) { QApplication::clipboard()->setText(ToQString(r.Name)); })
      ->setShortcut(QKeySequence::Copy);
  AddRowAction("Show &callers and callees", [this](const TSelectedRoutine& r) {
    m_tabViews->setCurrentIndex(kCallsView);
    SelectRoutine(r.Name);
    m_tvCalls->setFocus();
  });
}

// Puts the action in the Routine menu and in the list ShowRowMenu uses, and returns it so that the
// caller can set a shortcut. The window owns it. The function gets the selected name, its place in
// the map, null when there is none, and the map itself. LoadMap replaces the map's contents, so
// what it gets should not be kept after the call.
QAction* TResultsViewer::AddRowAction(const QString& caption, std::function<void(const TSelectedRoutine&)> run) {
  auto* action = new QAction(caption, this);
  action->setShortcutContext(Qt::WindowShortcut);
  m_mnuRoutine->addAction(action);
  addAction(action);
  m_rowActions.emplace_back(action, run);
  connect(action, &QAction::triggered, this, [this, run] {
    if (m_strSelected.empty()) return;
    run({m_strSelected, m_map.Find(m_strSelected), &m_map});
  });
  // Brings the new action into line at once: with no routine selected yet, it starts disabled.
  UpdateRowActions();
  return action;
}

void TResultsViewer::UpdateRowActions() {
  for (auto& [action, run] : m_rowActions) action->setEnabled(!m_strSelected.empty());
}

// The menu acts on the selected routine, and pos only says where it opens. The actions belong to
// the window, so they outlive this menu.
void TResultsViewer::ShowRowMenu(QWidget* view, const QPoint& pos) {
  if (m_strSelected.empty()) return;
  QMenu menu(this);
  for (auto& [action, run] : m_rowActions) menu.addAction(action);
  menu.exec(view->mapToGlobal(pos));
}

// Also changes from one file to another: the selection and the old watches go first, so that the
// former file no longer starts reloads. Emptying the run list puts ShownRun at -1, which Reload
// takes to mean that the newest run is wanted.
void TResultsViewer::OpenResults(const std::string& path) {
  m_strResultsPath = ExpandFileName(path);
  m_strSelected.clear();
  // Qt prints a warning when it is given an empty list to remove, hence the tests.
  if (!m_watcher->files().isEmpty()) m_watcher->removePaths(m_watcher->files());
  if (!m_watcher->directories().isEmpty()) m_watcher->removePaths(m_watcher->directories());
  setWindowTitle(QString(kCaption) + " - " + ToQString(ExtractFileName(m_strResultsPath)));
  m_cboRun->clear();
  Reload();
}

// Runs at each reload, so that a file which has appeared or been replaced is watched again. While
// the file is missing, only its directory is watched.
void TResultsViewer::WatchFile() {
  const QString file = ToQString(m_strResultsPath);
  const QString dir = ToQString(ExtractFilePath(m_strResultsPath));
  // A file that is replaced drops out of the watch; the directory tells when it comes back.
  if (!m_watcher->files().contains(file) && QFileInfo::exists(file)) m_watcher->addPath(file);
  if (!m_watcher->directories().contains(dir) && QFileInfo::exists(dir)) m_watcher->addPath(dir);
}

// What the user chose is noted first, because replacing m_results and refilling the run list loses
// it. A user on the newest run moves on with the file: at run 3 of 3, a file that now holds 4
// shows run 4 against run 3. An older run stays shown, or gives way to the last one if the file
// got shorter. The selected routine is chosen again if the run still lists it.
void TResultsViewer::Reload() {
  if (m_strResultsPath.empty()) return;
  const int shown = ShownRun();
  const bool newestShown = shown < 0 || shown == m_cboRun->count() - 1;
  const int compared = ComparedRun();
  const std::string selected = m_strSelected;
  // What the user sorted by stays.
  const int routineSort = m_tvRoutines->header()->sortIndicatorSection();
  const Qt::SortOrder routineOrder = m_tvRoutines->header()->sortIndicatorOrder();
  // The first results read are sorted as their dump asks; later ones keep the order on screen,
  // also when another file is opened.
  const bool keepSort = !m_results.Dumps.empty();
  // Taken before the read, so that a write landing during it leaves a different stamp and the
  // timer's next check reloads.
  m_fileStamp = FileStamp();
  m_results = ReadResultsFile(m_strResultsPath);
  WatchFile();
  // The newest run decides which map is loaded first; ShowRun loads another if the run it shows
  // belongs to a different project.
  LoadMap(m_results.Dumps.empty() ? TResultsDump() : m_results.Dumps.back());
  FillRunChoices();
  const int count = static_cast<int>(m_results.Dumps.size());
  int run = newestShown ? count - 1 : std::min(shown, count - 1);
  int compare = compared;
  if (newestShown) compare = run - 1;  // the newest run against the one before it
  // Covers a file that has lost runs and a run that would be set against itself; -1 stands for
  // (none).
  if (compare >= count || compare == run) compare = -1;
  ShowRun(run, compare);
  // ShowRun has just sorted by the dump's own order, so the user's order can only be put back
  // after it.
  if (keepSort && routineSort >= 0) m_tvRoutines->sortByColumn(routineSort, routineOrder);
  if (!selected.empty()) SelectRoutine(selected);
}

// Size and time to the millisecond, or a null string for a missing file, so that a file's going
// away and its return both count as changes.
QString TResultsViewer::FileStamp() const {
  const QFileInfo info(ToQString(m_strResultsPath));
  return info.exists() ? QString::number(info.size()) + " " + info.lastModified().toString(Qt::ISODateWithMs)
                       : QString();
}

// The project is noted even when no map turns up, so that ShowRun does not search again for each
// run of the same project. A map given to the constructor shuts out the others: if it fails to
// load, m_strMapPath stays empty and ShowSource reports that there is no map.
void TResultsViewer::LoadMap(const TResultsDump& dump) {
  m_map = TRoutineMap();
  m_strMapPath.clear();
  m_strMapProject = dump.Project;
  if (!m_strMapOverride.empty()) {
    if (m_map.Load(m_strMapOverride)) m_strMapPath = m_strMapOverride;
    return;
  }
  // The map kept for the project the results name, else the last preparation's workspace:
  // beside the program, or an installed program's data directory. A map of another project
  // that was prepared since is none of these results'.
  StringList candidates = RoutineMapCandidates(dump);
  const std::string dataDir = CurrentProgramLayout().DataDir;
  if (!dump.Project.empty()) candidates.push_back(StoredRoutineMapPath(dataDir, dump.Project));
  candidates.push_back(dataDir + "QVTemp/" + kRoutineMapFileName);
  m_strMapPath = LoadRoutineMapOf(dump, candidates, m_map);
}

// Adding the first item to a combo box makes it current, which would start ShowRun halfway
// through; m_bFilling prevents that, and the caller picks the runs afterwards. Run k is entry k in
// the run list but k + 1 in the compare list, which starts with (none).
void TResultsViewer::FillRunChoices() {
  m_bFilling = true;
  m_cboRun->clear();
  m_cboCompare->clear();
  m_cboCompare->addItem("(none)");
  for (size_t k = 0; k < m_results.Dumps.size(); ++k) {
    const QString label = ToQString(m_results.Dumps[k].Label(k));
    m_cboRun->addItem(label);
    m_cboCompare->addItem(label);
  }
  m_bFilling = false;
}

int TResultsViewer::ShownRun() const { return m_cboRun->currentIndex(); }
// Takes off the shift that the (none) entry causes: entry 3 is run 2, and (none) itself gives -1.
int TResultsViewer::ComparedRun() const { return m_cboCompare->currentIndex() - 1; }

// Null when no run is shown. The pointer leads into m_results, so it must not be kept across a
// Reload.
const TResultsDump* TResultsViewer::Dump() const {
  const int run = ShownRun();
  return run >= 0 && run < static_cast<int>(m_results.Dumps.size()) ? &m_results.Dumps[static_cast<size_t>(run)]
                                                                     : nullptr;
}

// Refills the views for a run. The boxes are set first because Dump and ComparedRun read them.
// m_callees has to be ready before ApplyFilter builds the call tree from it, and the tables and
// graph have to be filled before it filters them. The selection is emptied meanwhile and restored
// at the end if this run lists the routine; otherwise RoutineChosen clears the callers, history
// and source.
void TResultsViewer::ShowRun(int index, int compareWith) {
  // A run compared with itself says nothing: the one before it instead.
  if (compareWith == index) compareWith = index - 1;
  m_bFilling = true;
  m_cboRun->setCurrentIndex(index);
  m_cboCompare->setCurrentIndex(compareWith + 1);
  m_bFilling = false;
  // A file that runs of two projects were appended to: each run joins its own project's map.
  if (const TResultsDump* d = Dump(); d && d->Project != m_strMapProject) LoadMap(*d);
  const std::string selected = m_strSelected;
  m_strSelected.clear();
  // The values point into the shown run's breakdown, so they must be dropped when the run changes.
  // Should a caller appear twice, emplace keeps the first entry.
  m_callees.clear();
  if (const TResultsDump* d = Dump())
    for (const auto& b : d->Breakdown) m_callees.emplace(b.Caller, &b);
  FillRoutines();
  FillComparison();
  FillFlame();
  ApplyFilter();
  if (!selected.empty()) SelectRoutine(selected);
  if (m_strSelected.empty()) RoutineChosen({});
  m_lblStatus->setText(StatusText());
}

// Goes through the loaded map, which is why the run's map has to be in place before the views are
// filled.
QString TResultsViewer::Shown(const std::string& name) const { return ToQString(m_map.DisplayName(name)); }

// Adds the rows in the dump's order and sorts them once at the end. The name cell carries the raw
// name, by which the other views and the filter find the row again, while its text comes from the
// map. Without a run the table is left empty.
void TResultsViewer::FillRoutines() {
  m_bFilling = true;
  m_mdlRoutines->removeRows(0, m_mdlRoutines->rowCount());
  if (const TResultsDump* d = Dump()) {
    for (const auto& r : d->Routines) {
      const QString shown = Shown(r.Name);
      // The key is in lower case so that sorting by name ignores case.
      QStandardItem* name = Cell(shown, shown.toLower(), false);
      name->setData(ToQString(r.Name), kNameRole);
      QStandardItem* share = NumberCell(r.Share, 2);
      share->setData(r.Share, kShareRole);
      QString source;
      if (const TRoutineLocation* at = m_map.Find(r.Name); at && !at->File.empty())
        source = ToQString(ExtractFileName(at->File)) + ":" + QString::number(at->Line);
      QStandardItem* own = NumberCell(r.Own);
      QStandardItem* correction = NumberCell(r.Correction);
      if (d->HasCorrection)
        correction->setToolTip(QString("Probe cost taken off the own time: %1 ns inside each call, %2 ns for "
                                       "each probed call it made, less what those calls' own times took")
                                   .arg(Fixed(d->InnerCostNs, 1), Fixed(d->CallCostNs, 1)));
      if (r.Bound) {
        // The mark goes on the text alone; the sort key is still the number, so ~3.200 keeps its
        // place among the other times.
        own->setText("~" + own->text());
        own->setToolTip(QString("The probe correction (%1 us) is larger than the time shown: treat it as a bound")
                            .arg(Fixed(r.Correction)));
      }
      m_mdlRoutines->appendRow({name, Cell(QString::number(r.Hits), static_cast<double>(r.Hits), true), own,
                                NumberCell(r.Total), NumberCell(r.PerCall), share, Cell(source, source, false),
                                correction});
    }
    const auto [column, order] = ColumnOfSortMode(d->SortMode);
    m_tvRoutines->sortByColumn(column, order);
  }
  // Without a routine map there is no place to show.
  m_tvRoutines->setColumnHidden(kColSource, m_map.Routines.empty());
  // Results written before the run-time told the correction have none to show.
  m_tvRoutines->setColumnHidden(kColCorrection, !Dump() || !Dump()->HasCorrection);
  FitColumns(m_tvRoutines, m_mdlRoutines->columnCount());
  m_bFilling = false;
}

// Null when the breakdown has no entry for the routine, in which case its row gets no placeholder
// and cannot be opened.
const TCallerBreakdown* TResultsViewer::CalleesOf(const std::string& name) const {
  const auto it = m_callees.find(name);
  return it == m_callees.end() ? nullptr : it->second;
}

// Makes the top rows; AddCallees adds the rest as rows are opened. Rows the filter rejects are
// left out rather than hidden, so a new filter means a new tree, and ApplyFilter has to set
// m_visibleNodes and m_visibleRoutines beforehand. Call paths are used when the run has them, then
// caller and callee pairs, and failing both a note is shown.
void TResultsViewer::FillCalls() {
  m_bFilling = true;
  // Off while rows are added, so that the tree is put in order once at the end and not at each
  // row.
  m_tvCalls->setSortingEnabled(false);
  m_tvCalls->clear();
  const TResultsDump* d = Dump();
  const auto routineShown = [&](const std::string& name) {
    return !m_bFiltered || m_visibleRoutines.count(name);
  };
  if (d && !d->Paths.Empty()) {
    // The call paths: each thread's root, the main program's first.
    for (int root : d->Paths.Roots) {
      if (m_bFiltered && !m_visibleNodes[static_cast<size_t>(root)]) continue;
      QTreeWidgetItem* item = PathItem(root);
      m_tvCalls->addTopLevelItem(item);
      // The callees are put in before the row is opened. Opening it signals AddCallees again,
      // which finds no placeholder left and returns.
      AddCallees(item);
      item->setExpanded(true);
    }
  } else if (d && d->HasBreakdown) {
    // Only pairs: the main program calls the routines no other routine called; whatever
    // they do not reach (a cycle entered from code without probes) hangs there as well.
    std::set<std::string> called, reached;
    // A call to itself does not count as being called, so a routine that only recurses still gets
    // its place under the main program.
    for (const auto& b : d->Breakdown)
      for (const auto& c : b.Callees)
        if (c.Callee != b.Caller) called.insert(c.Callee);
    // Follows the calls with a list of pending names instead of recursion, and the set ends it at
    // cycles: when A and B call each other, starting at A adds B and then finds A already there.
    const auto reach = [&](const std::string& from) {
      std::vector<std::string> pending{from};
      while (!pending.empty()) {
        const std::string name = pending.back();
        pending.pop_back();
        if (!reached.insert(name).second) continue;
        if (const TCallerBreakdown* b = CalleesOf(name))
          for (const auto& c : b->Callees) pending.push_back(c.Callee);
      }
    };
    std::vector<const TRoutineResult*> tops;
    for (const auto& r : d->Routines)
      if (r.Hits > 0 && !called.count(r.Name)) {
        tops.push_back(&r);
        reach(r.Name);
      }
    // When A and B call each other and nothing else calls them, the pass above takes neither. Here
    // the one that comes first in the dump is taken and reaches the other, which is then not taken
    // as well.
    for (const auto& r : d->Routines)
      if (r.Hits > 0 && !reached.count(r.Name)) {
        tops.push_back(&r);
        reach(r.Name);
      }
    double total = 0;
    // Tops that the filter leaves out below are part of the sum, so the main program's time does
    // not change with the filter.
    for (const TRoutineResult* r : tops) total += r->Total;
    QTreeWidgetItem* main = CallItem(kMainProgram, {}, 0, 0, total);
    // The pairs give no call count for the main program, so the column is blank instead of showing
    // 0.
    main->setText(1, {});
    m_tvCalls->addTopLevelItem(main);
    for (const TRoutineResult* r : tops) {
      if (!routineShown(r->Name)) continue;
      QTreeWidgetItem* item = CallItem(Shown(r->Name), r->Name, r->Hits, r->Own, r->Total);
      main->addChild(item);
      if (CalleesOf(r->Name)) item->addChild(Placeholder());
    }
    main->setExpanded(true);
  } else {
    auto* note = new QTreeWidgetItem(QStringList{d ? "This run was written without the breakdown of called routines."
                                                   : "No run to show."});
    // Marked as a placeholder so that choosing the note does not pass for choosing a routine.
    note->setData(0, kPlaceholderRole, true);
    m_tvCalls->addTopLevelItem(note);
  }
  m_tvCalls->setSortingEnabled(true);
  m_tvCalls->sortByColumn(3, Qt::DescendingOrder);
  m_tvCalls->resizeColumnToContents(0);
  m_bFilling = false;
}

// Needs a shown run, and stores the node's index, which holds good only while that run is shown. A
// root stands for a thread or the main program and not for a routine: its name is shown as it is,
// the row carries no routine name and its call count is blank.
QTreeWidgetItem* TResultsViewer::PathItem(int node) const {
  const TPathNode& n = Dump()->Paths.Nodes[static_cast<size_t>(node)];
  const bool root = n.Parent < 0;
  QTreeWidgetItem* item = CallItem(root ? ToQString(n.Name) : Shown(n.Name), root ? std::string() : n.Name, n.Hits,
                                   n.Own, n.Total);
  if (root) item->setText(1, {});
  if (n.Folded > 0) item->setText(0, item->text(0) + QString(" (%1 deeper calls folded in)").arg(n.Folded));
  item->setData(0, kNodeRole, node);
  // Depends on the node's children alone, so under a filter a row may turn out empty when it is
  // opened.
  if (!n.Children.empty()) item->addChild(Placeholder());
  return item;
}

/// Gives item its callees in place of its placeholder, each with a placeholder of its own
/// when it has callees, so that the tree grows as it is opened. Only a placeholder is
/// replaced: expanding all opens rows without one too (a recursive call), and those must
/// stay as they are or the tree would never end. A call path has its own children; with
/// only pairs, a routine already above in the path is not opened again.
void TResultsViewer::AddCallees(QTreeWidgetItem* item) {
  if (item->childCount() != 1 || !item->child(0)->data(0, kPlaceholderRole).toBool()) return;
  // takeChild hands the placeholder over to the caller, so it has to be deleted here.
  delete item->takeChild(0);
  const TResultsDump* d = Dump();
  if (!d) return;
  QList<QTreeWidgetItem*> children;
  if (const QVariant node = item->data(0, kNodeRole); node.isValid()) {
    for (int child : d->Paths.Nodes[static_cast<size_t>(node.toInt())].Children)
      if (!m_bFiltered || m_visibleNodes[static_cast<size_t>(child)]) children.push_back(PathItem(child));
  } else if (const TCallerBreakdown* b = CalleesOf(FromQString(item->data(0, kNameRole).toString()))) {
    std::set<QString> path;
    // Collects the names from this row up to the top, itself included, so that a direct recursion
    // is caught too. In a branch A, B, a call back to A is marked (recursive) and gets no
    // placeholder, which ends the branch there.
    for (QTreeWidgetItem* p = item; p; p = p->parent()) path.insert(p->data(0, kNameRole).toString());
    for (const auto& c : b->Callees) {
      if (m_bFiltered && !m_visibleRoutines.count(c.Callee)) continue;
      QTreeWidgetItem* child = CallItem(Shown(c.Callee), c.Callee, c.Calls, c.Own, c.Total);
      children.push_back(child);
      if (path.count(ToQString(c.Callee)))
        child->setText(0, child->text(0) + " (recursive)");
      else if (CalleesOf(c.Callee))
        child->addChild(Placeholder());
    }
  }
  item->addChildren(children);
}

// Keeps its own list of rows, since opening one creates the next. With only pairs a routine is
// opened once: if B and C both call D, it is opened under one of them and left closed under the
// other, which keeps the rows from multiplying. Call path rows are nodes of a finite tree and are
// all opened; the main program's row has no name and is not held back either.
void TResultsViewer::ExpandAllBelow(QTreeWidgetItem* top) {
  std::set<QString> opened;
  std::vector<QTreeWidgetItem*> pending{top};
  // Holds back repainting until the whole branch is open; it must be turned on again at the end.
  m_tvCalls->setUpdatesEnabled(false);
  while (!pending.empty()) {
    QTreeWidgetItem* item = pending.back();
    pending.pop_back();
    const QString name = item->data(0, kNameRole).toString();
    const bool pairsOnly = !item->data(0, kNodeRole).isValid() && !name.isEmpty();
    if (pairsOnly && !opened.insert(name).second) continue;  // left for a hand to open
    item->setExpanded(true);  // fills it through AddCallees
    for (int k = 0; k < item->childCount(); ++k) pending.push_back(item->child(k));
  }
  m_tvCalls->setUpdatesEnabled(true);
}

// Makes a row for each run and marks the one shown. A run that does not list the routine gets
// dashes, with the words not profiled if the loaded map lacks the name too.
void TResultsViewer::FillHistory() {
  m_tvHistory->clear();
  if (m_strSelected.empty()) return;
  for (size_t k = 0; k < m_results.Dumps.size(); ++k) {
    const TResultsDump& d = m_results.Dumps[k];
    const auto row = std::find_if(d.Routines.begin(), d.Routines.end(),
                                  [&](const TRoutineResult& r) { return r.Name == m_strSelected; });
    QStringList cells{ToQString(d.Label(k))};
    if (row == d.Routines.end() && IsUnprofiled(m_strSelected))
      cells << "-" << "not profiled" << "-" << "-";
    else if (row == d.Routines.end())
      cells << "-" << "-" << "-" << "-";  // not listed in that run
    else
      cells << QString::number(row->Hits) << Fixed(row->Own) << Fixed(row->Total) << Fixed(row->Share, 2);
    auto* item = new QTreeWidgetItem(cells);
    for (int c = 1; c < 5; ++c) item->setTextAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
    m_tvHistory->addTopLevelItem(item);
    if (static_cast<int>(k) == ShownRun()) m_tvHistory->setCurrentItem(item);
  }
  FitColumns(m_tvHistory, 5);
}

// Probed callers come straight from the breakdown, the routine itself among them if it is
// recursive. Calls from code without probes are worked out: from the children of the root nodes
// when there are call paths, else as what is left of the hits. With 10 hits and 7 from probed
// callers, the main program gets 3 and its times stay blank.
void TResultsViewer::FillCallers() {
  m_tvCallers->clear();
  const TResultsDump* d = Dump();
  if (!d || m_strSelected.empty()) return;
  long long fromProbed = 0;
  for (const auto& b : d->Breakdown)
    for (const auto& c : b.Callees)
      if (c.Callee == m_strSelected) {
        m_tvCallers->addTopLevelItem(CallItem(Shown(b.Caller), b.Caller, c.Calls, c.Own, c.Total));
        fromProbed += c.Calls;
      }
  // The calls from code without probes: the main program's (each thread root's, by the paths).
  if (!d->Paths.Empty()) {
    for (int root : d->Paths.Roots) {
      const TPathNode& r = d->Paths.Nodes[static_cast<size_t>(root)];
      // Adds up the root's children that carry the name, so a root gives one row at most, and none
      // if it did not call the routine.
      long long calls = 0;
      double own = 0, total = 0;
      for (int child : r.Children) {
        const TPathNode& c = d->Paths.Nodes[static_cast<size_t>(child)];
        if (c.Name != m_strSelected) continue;
        calls += c.Hits;
        own += c.Own;
        total += c.Total;
      }
      if (calls > 0) m_tvCallers->addTopLevelItem(CallItem(ToQString(r.Name), {}, calls, own, total));
    }
  } else if (d->HasBreakdown) {
    const auto row = std::find_if(d->Routines.begin(), d->Routines.end(),
                                  [&](const TRoutineResult& r) { return r.Name == m_strSelected; });
    if (row != d->Routines.end() && row->Hits > fromProbed) {
      QTreeWidgetItem* item = CallItem(kMainProgram, {}, row->Hits - fromProbed, 0, 0);
      item->setText(2, {});
      item->setText(3, {});  // not known from pairs
      m_tvCallers->addTopLevelItem(item);
    }
  }
  m_tvCallers->sortByColumn(1, Qt::DescendingOrder);
  FitColumns(m_tvCallers, 4);
}

// Before and Now go by the order of the runs in the file: with index 4 shown and 2 compared, or
// the reverse, Before is 2. The table stays empty without a second run. The filter is applied here
// as well, because the compare box calls this without going through ApplyFilter.
void TResultsViewer::FillComparison() {
  m_bFilling = true;
  m_mdlComparison->removeRows(0, m_mdlComparison->rowCount());
  const TResultsDump* d = Dump();
  const int other = ComparedRun();
  if (d && other >= 0 && other < static_cast<int>(m_results.Dumps.size())) {
    // Before is the older of the two runs, whichever was chosen to compare with.
    const size_t shown = static_cast<size_t>(ShownRun());
    const size_t older = std::min(shown, static_cast<size_t>(other)), newer = std::max(shown, static_cast<size_t>(other));
    // The key -1 puts routines that were not profiled below those with a time of 0.
    const auto ownCell = [this](bool listed, double own, const std::string& name) {
      return !listed && IsUnprofiled(name) ? Cell("not profiled", -1.0, true) : NumberCell(own);
    };
    for (const TRoutineChange& c : CompareDumps(m_results.Dumps[older], m_results.Dumps[newer])) {
      const QString shown = Shown(c.Name);
      QStandardItem* name = Cell(shown, shown.toLower(), false);
      name->setData(ToQString(c.Name), kNameRole);
      // The changes sort by their size, either way.
      m_mdlComparison->appendRow({name, ownCell(c.InBase, c.BaseOwn, c.Name), ownCell(c.InCurrent, c.CurrentOwn, c.Name),
                                  Cell(Signed(c.OwnChange()), std::fabs(c.OwnChange()), true),
                                  NumberCell(c.BaseShare, 2), NumberCell(c.CurrentShare, 2),
                                  Cell(Signed(c.ShareChange(), 2), std::fabs(c.ShareChange()), true),
                                  Cell(c.InBase ? QString::number(c.BaseHits) : "-", static_cast<double>(c.BaseHits), true),
                                  Cell(c.InCurrent ? QString::number(c.CurrentHits) : "-",
                                       static_cast<double>(c.CurrentHits), true)});
    }
    // Column 3 is the change in own time, where -8.000 comes ahead of +5.000.
    m_tvComparison->sortByColumn(3, Qt::DescendingOrder);
  }
  HideUnmatchedRows(m_tvComparison, m_mdlComparison);
  FitColumns(m_tvComparison, m_mdlComparison->columnCount());
  m_bFilling = false;
}

// The graph keeps the pointer to the shown run's paths and makes no copy of the tree, so this has
// to run again when the run or m_results changes.
void TResultsViewer::FillFlame() {
  const TResultsDump* d = Dump();
  m_pgFlame->m_vwFlame->SetTree(
      d ? &d->Paths : nullptr, [this](const std::string& name) { return Shown(name); },
      [this](const std::string& name) { return UnitOf(name); });
}

// Taken from the name of the source file in the map; empty when the map gives the routine no file.
// Both the filter and the graph's colours go by it.
QString TResultsViewer::UnitOf(const std::string& name) const {
  const TRoutineLocation* at = m_map.Find(name);
  return at && !at->File.empty() ? ToQString(ChangeFileExt(ExtractFileName(at->File), "")) : QString();
}

// Without a map nothing can be told, so the answer is false. The names are compared directly
// instead of through Find, so a name that several places share still counts as profiled.
bool TResultsViewer::IsUnprofiled(const std::string& name) const {
  if (m_map.Routines.empty()) return false;
  return std::none_of(m_map.Routines.begin(), m_map.Routines.end(), [&](const TRoutineLocation& r) { return r.Name == name; });
}

// Tries the name in the results and the one on screen, each with the unit, since the user may type
// either. A plain sort becomes *sort*, while sort* is used as typed. The box is read at each call,
// so the answer follows its present text.
bool TResultsViewer::Matches(const std::string& name) const {
  std::string pattern = Trim(FromQString(m_edtFilter->text()));
  if (pattern.empty()) return true;
  // A plain word is looked for anywhere in the name, as a search box does.
  if (pattern.find_first_of("*?") == std::string::npos) pattern = "*" + pattern + "*";
  const std::string unit = FromQString(UnitOf(name));
  return RuleNames(pattern, unit, name) || RuleNames(pattern, unit, m_map.DisplayName(name));
}

// Sets each row either way, so that rows an earlier filter hid come back when they match. Rows
// added later start out visible and need another call.
void TResultsViewer::HideUnmatchedRows(QTreeView* view, const QStandardItemModel* model) {
  for (int row = 0; row < model->rowCount(); ++row)
    view->setRowHidden(row, QModelIndex(), !Matches(FromQString(model->item(row, 0)->data(kNameRole).toString())));
}

// Works out which nodes and routines stay before FillCalls asks for them. ShowRun relies on this
// to build the call tree, so it does its work with an empty filter too. Spaces alone count as no
// filter.
void TResultsViewer::ApplyFilter() {
  m_bFiltered = !Trim(FromQString(m_edtFilter->text())).empty();
  m_visibleNodes.clear();
  m_visibleRoutines.clear();
  const TResultsDump* d = Dump();
  if (m_bFiltered && d) {
    // A path stays when its routine matches or one below it does.
    const auto& nodes = d->Paths.Nodes;
    m_visibleNodes.assign(nodes.size(), 0);
    // Runs from the last node to the first, which needs each parent to stand before its children
    // in Nodes. Marks then climb in one pass: with node 2 under node 1 under root 0, a match at 2
    // marks 1, which marks 0 in its turn. Roots are marked in any case.
    for (size_t k = nodes.size(); k-- > 0;) {
      if (nodes[k].Parent < 0 || Matches(nodes[k].Name)) m_visibleNodes[k] = 1;
      if (m_visibleNodes[k] && nodes[k].Parent >= 0) m_visibleNodes[static_cast<size_t>(nodes[k].Parent)] = 1;
    }
    // With pairs: the routines that match and every routine that leads to one.
    std::unordered_map<std::string, std::vector<std::string>> callers;
    for (const auto& b : d->Breakdown)
      for (const auto& c : b.Callees) callers[c.Callee].push_back(b.Caller);
    std::vector<std::string> pending;
    for (const auto& r : d->Routines)
      if (Matches(r.Name)) pending.push_back(r.Name);
    while (!pending.empty()) {
      const std::string name = pending.back();
      pending.pop_back();
      // A routine that is already in the set is not followed again, which ends the walk when
      // callers form a cycle.
      if (!m_visibleRoutines.emplace(name, true).second) continue;
      for (const auto& caller : callers[name]) pending.push_back(caller);
    }
  }
  HideUnmatchedRows(m_tvRoutines, m_mdlRoutines);
  HideUnmatchedRows(m_tvComparison, m_mdlComparison);
  FillCalls();
  if (m_bFiltered)
    m_pgFlame->m_vwFlame->SetFilter([this](const std::string& name) { return Matches(name); });
  else
    m_pgFlame->m_vwFlame->SetFilter({});
}

// The routines table decides here: a name it does not list changes nothing. ShowRun therefore
// looks at m_strSelected afterwards to learn whether the choice succeeded.
void TResultsViewer::SelectRoutine(const std::string& name) {
  const QModelIndex row = RowOfRoutine(m_mdlRoutines, name);
  if (!row.isValid()) return;
  m_tvRoutines->setCurrentIndex(row);
  m_tvRoutines->scrollTo(row);
  RoutineChosen(name);  // also when the row was current already
}

// Choices from the tables, the trees and the graph end here. An empty name clears the callers,
// history and source. m_strSelected has to be set first, as the methods called below read it and
// are not handed the name.
void TResultsViewer::RoutineChosen(const std::string& name) {
  m_strSelected = name;
  // Keep the tables on the same routine when the choice came from elsewhere.
  if (!name.empty() && !m_bFilling) {
    m_bFilling = true;
    for (auto [view, model] : {std::pair{m_tvRoutines, m_mdlRoutines}, std::pair{m_tvComparison, m_mdlComparison}}) {
      const QModelIndex current = view->currentIndex();
      // A table already on the routine is left alone, so that the user's current column in it does
      // not jump to the first.
      if (current.isValid() && FromQString(current.siblingAtColumn(0).data(kNameRole).toString()) == name) continue;
      // A routine the table does not list leaves no other routine marked in it.
      const QModelIndex found = RowOfRoutine(model, name);
      if (found.isValid()) {
        view->setCurrentIndex(found);
      } else {
        view->selectionModel()->clear();
      }
    }
    m_bFilling = false;
  }
  m_pgFlame->m_vwFlame->SetSelected(name);
  FillCallers();
  FillHistory();
  ShowSource();
  UpdateRowActions();
}

// Shows the whole file with the routine's line marked. When that cannot be done the pane is
// emptied and the label gives the reason: nothing selected, no map, a name shared by several
// places, a name without a place in the map, or a file that cannot be read.
void TResultsViewer::ShowSource() {
  // Done before the early returns, so that the former routine's mark goes in each case.
  m_memSource->setExtraSelections({});
  if (m_strSelected.empty()) {
    m_lblSource->setText("Source: select a routine.");
    m_memSource->clear();
    return;
  }
  const TRoutineLocation* at = m_map.Find(m_strSelected);
  if (!at || at->File.empty()) {
    m_memSource->clear();
    int places = 0;
    // Counted to tell a name the map holds several times from one it lacks, as the two get
    // different messages.
    for (const auto& r : m_map.Routines) places += r.Name == m_strSelected ? 1 : 0;
    if (m_strMapPath.empty())
      m_lblSource->setText("Source: no routine map found beside the program that wrote these results.");
    else if (places > 1)
      m_lblSource->setText(QString("Source: %1 routines in different places are named %2.")
                               .arg(places)
                               .arg(ToQString(m_strSelected)));
    else
      m_lblSource->setText("Source: " + ToQString(m_strSelected) + " is not in the routine map " +
                           ToQString(m_strMapPath) + ".");
    return;
  }
  std::error_code ec;
  std::string text;
  // This form reports through ec and does not throw, so a missing file or a folder simply counts
  // as unreadable. The file can still fail to load after the test, hence the catch.
  bool read = std::filesystem::is_regular_file(at->File, ec);
  if (read) {
    try {
      text = LoadFileText(at->File);
    } catch (const EFileError&) {
      read = false;
    }
  }
  const QString where = ToQString(at->File) + ", line " + QString::number(at->Line);
  if (!read) {
    m_memSource->clear();
    m_lblSource->setText("Source: " + where + " cannot be read.");
    return;
  }
  m_lblSource->setText("Source: " + where + " (read only)");
  m_memSource->setPlainText(ToQString(text));
  const QTextBlock block = m_memSource->document()->findBlockByNumber(at->Line - 1);
  if (!block.isValid()) return;
  QTextCursor cursor(block);
  m_memSource->setTextCursor(cursor);
  QTextEdit::ExtraSelection line;
  line.format.setBackground(QColor(255, 255, 160));
  // Carries the colour across the whole width of the pane and not just behind the text.
  line.format.setProperty(QTextFormat::FullWidthSelection, true);
  line.cursor = cursor;
  m_memSource->setExtraSelections({line});
  // Scrolls to the text cursor, so the cursor has to be set before this.
  m_memSource->centerCursor();
}

// A file can have an error and still give the runs read before it, so both are told, the error
// first. Without runs there is only the error, or word that results are awaited. Runs are counted
// from 1 here: index 1 of 3 reads as run 2 of 3.
QString TResultsViewer::StatusText() const {
  if (m_strResultsPath.empty()) return "No results file open.";
  const QString file = ToQString(m_strResultsPath);
  QString status;
  if (!m_results.Ok())
    status = file + ": " + ToQString(m_results.Error) + ".";
  if (m_results.Dumps.empty()) {
    if (m_results.Ok()) status = file + ": no results yet; they appear here when the program writes them.";
    return status;
  }
  QString shown = QString("%1: run %2 of %3").arg(file).arg(ShownRun() + 1).arg(m_results.Dumps.size());
  if (const TResultsDump* d = Dump()) {
    shown += QString(", %1 us in %2 calls").arg(Fixed(d->TotalTime)).arg(d->TotalCalls);
    // What else the run says of itself (the routines the project's rules left out).
    for (const auto& note : d->Notes) shown += "; " + ToQString(note);
  }
  return status.isEmpty() ? shown + "." : status + " " + shown + " (the runs before the fault).";
}

void TResultsViewer::ChooseFileToOpen() {
  const QString path = QFileDialog::getOpenFileName(this, "Open Profile Results", ToQString(ExtractFilePath(m_strResultsPath)),
                                                    "Text files (*.txt);;All files (*)");
  // A cancelled dialog gives an empty path and leaves the open file in place.
  if (!path.isEmpty()) OpenResults(FromQString(path));
}

// Callgrind and folded stacks take the shown run alone; speedscope is given the whole file with
// the shown run's index, and CSV the whole file with -1 in that position. The text is made in full
// before the file is written, and a failed write is told in the status line.
void TResultsViewer::ExportAs(TExportFormat format) {
  if (m_results.Dumps.empty()) return;
  const QString path = QFileDialog::getSaveFileName(this, "Export", ToQString(DefaultExportPath(m_strResultsPath, format)));
  if (path.isEmpty()) return;
  // ShownRun may be -1, which as a size_t would be a huge index. The first run is taken then, and
  // it exists because an empty list returned above.
  const size_t run = static_cast<size_t>(std::max(0, ShownRun()));
  std::string text;
  switch (format) {
    case TExportFormat::Callgrind: text = ExportCallgrind(m_results.Dumps[run], m_map); break;
    case TExportFormat::Speedscope: text = ExportSpeedscope(m_results, run, m_map); break;
    case TExportFormat::Csv: text = ExportCsv(m_results, -1, m_map); break;
    case TExportFormat::Folded: text = ExportFolded(m_results.Dumps[run], m_map); break;
  }
  try {
    SaveFileText(text, FromQString(path));
    // Stays in the status line until ShowRun next writes its own text there.
    m_lblStatus->setText("Exported to " + path + ".");
  } catch (const EFileError& e) {
    m_lblStatus->setText(ToQString(e.what()) + ".");
  }
}

}  // namespace qv
