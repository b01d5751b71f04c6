#pragma once
/// TResultsViewer: the window that shows a profile results file: the routines of one run as
/// a sortable table, the breakdown as a tree of callers and callees, the comparison of two
/// runs, and the source of the selected routine from the user's original file.

#include <QMainWindow>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "results/export.h"
#include "results/results_file.h"
#include "results/routine_map.h"

class QAction;
class QComboBox;
class QFileSystemWatcher;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QStandardItemModel;
class QTabWidget;
class QTimer;
class QTreeView;
class QTreeWidget;
class QTreeWidgetItem;

namespace qv {

class TFlamePage;

/// The routine a row action works on.
struct TSelectedRoutine {
  std::string Name;                  ///< as the results name it
  const TRoutineLocation* Location;  ///< from the routine map; null when unknown
  const TRoutineMap* Map;            ///< the map in use (its Project names the user's project)
};

class TResultsViewer : public QMainWindow {
 public:
  /// resultsPath may be empty (nothing shown until a file is opened); mapPath overrides the
  /// routine map found beside the program that wrote the results.
  explicit TResultsViewer(std::string resultsPath = {}, std::string mapPath = {}, QWidget* parent = nullptr);
  ~TResultsViewer() override;

  /// Reads the file again and shows it, keeping the chosen run (the newest when that was shown).
  void Reload();
  /// Opens another results file.
  void OpenResults(const std::string& path);
  /// Shows run index (0-based) of the file; compareWith is the run to compare with, -1 for none.
  void ShowRun(int index, int compareWith = -1);

  /// An action offered on the selected routine, in the Routine menu and the rows' context
  /// menus; run gets the selection. Enabled only while a routine is selected.
  QAction* AddRowAction(const QString& caption, std::function<void(const TSelectedRoutine&)> run);

  // --- What the window shows, for its users and tests.
  const TResultsFile& Results() const { return m_results; }
  const TRoutineMap& Map() const { return m_map; }
  int ShownRun() const;
  int ComparedRun() const;
  /// The shown run; null when there is none.
  const TResultsDump* Dump() const;
  /// The selected routine's name; empty when none.
  std::string SelectedRoutine() const { return m_strSelected; }
  void SelectRoutine(const std::string& name);
  /// The status line: what was read, or what is wrong.
  QString StatusText() const;

  QTabWidget* m_tabViews;
  QTreeView* m_tvRoutines;
  QStandardItemModel* m_mdlRoutines;
  QTreeWidget* m_tvCalls;
  QTreeWidget* m_tvCallers;
  QTreeView* m_tvComparison;
  QTreeWidget* m_tvHistory;  ///< the selected routine in every run
  QStandardItemModel* m_mdlComparison;
  QLineEdit* m_edtFilter;  ///< shows only the routines whose name or unit matches
  TFlamePage* m_pgFlame;
  QComboBox* m_cboRun;
  QComboBox* m_cboCompare;
  QLabel* m_lblSource;
  QPlainTextEdit* m_memSource;
  QLabel* m_lblStatus;
  QMenu* m_mnuRoutine;

 private:
  void BuildWindow();
  void BuildMenus();
  void FillRunChoices();
  void FillRoutines();
  void FillCalls();
  void FillCallers();
  void FillComparison();
  void FillHistory();
  void FillFlame();
  void AddCallees(QTreeWidgetItem* item);
  /// Opens everything below item (the * key). With pairs alone each routine is opened once
  /// in it: the paths through a web of routines that call each other are too many to list.
  void ExpandAllBelow(QTreeWidgetItem* item);
  QTreeWidgetItem* PathItem(int node) const;
  /// Whether the filter lets the routine through (by its name, shown name or unit).
  bool Matches(const std::string& name) const;
  /// The unit of the routine's source file; empty when the map does not place it.
  QString UnitOf(const std::string& name) const;
  /// Whether the routine map names no routine of this name: the project's rules left it out.
  bool IsUnprofiled(const std::string& name) const;
  /// Works out what the filter shows and applies it to every view.
  void ApplyFilter();
  void HideUnmatchedRows(QTreeView* view, const QStandardItemModel* model);
  void ShowSource();
  /// The routine map of the project that wrote dump (or the override given).
  void LoadMap(const TResultsDump& dump);
  void WatchFile();
  void RoutineChosen(const std::string& name);
  void UpdateRowActions();
  void ShowRowMenu(QWidget* view, const QPoint& pos);
  void ExportAs(TExportFormat format);
  void ChooseFileToOpen();
  const TCallerBreakdown* CalleesOf(const std::string& name) const;
  QString Shown(const std::string& name) const;

  std::string m_strResultsPath;
  std::string m_strMapOverride;
  std::string m_strMapPath;
  std::string m_strMapProject;  ///< the project of the dump the map was looked up for
  TResultsFile m_results;
  TRoutineMap m_map;
  std::string m_strSelected;
  std::unordered_map<std::string, const TCallerBreakdown*> m_callees;  ///< of the shown run, by caller
  /// What the Calls view shows under the filter: call paths by node, routines by name (those
  /// that match or lead to one that does); empty when everything is shown.
  std::vector<char> m_visibleNodes;
  std::unordered_map<std::string, bool> m_visibleRoutines;
  bool m_bFiltered = false;
  QFileSystemWatcher* m_watcher;
  /// Size and time of the file as last read; a change of either reloads it.
  QString FileStamp() const;
  QString m_fileStamp;
  QTimer* m_reloadTimer;
  std::vector<std::pair<QAction*, std::function<void(const TSelectedRoutine&)>>> m_rowActions;
  bool m_bFilling = false;
};

}  // namespace qv
