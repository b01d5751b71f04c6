// The results viewer on files the real run-time wrote, headless: the table and its sorting,
// the calls tree, the comparison of two runs, the source line, reloading, and the keyboard.

#include "viewer/results_viewer.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTest>
#include <QTextBlock>
#include <QTreeView>
#include <QTreeWidget>
#include <cmath>
#include <set>

#include "platform/qt_text.h"
#include "platform/strings.h"
#include "results/comparison.h"
#include "results/layouts_fixture.h"

namespace qv::test {
namespace {

const int kNameColumn = 0, kHitsColumn = 1, kOwnColumn = 2;

class ViewerTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { s_program = new LayoutsProgram; }
  static void TearDownTestSuite() {
    delete s_program;
    s_program = nullptr;
  }

  /// Two runs appended: by own time with the breakdown and the uncalled routine, then by name.
  std::string TwoRuns() {
    const std::string file = m_dir / "results.txt";
    s_program->Write(file, {{0, true, true, false}, {3, false, true, false}});
    return file;
  }

  /// A routine map of Layouts.dpr copied into the test's directory, with its headings' lines.
  std::string WriteMap() {
    const std::string source = m_dir / "Layouts.dpr";
    CopyFileTo(std::string(QUORVEX_TEST_DATA_DIR) + "/results/layouts/Layouts.dpr", source);
    const StringList lines = SplitLines(ReadFile(source));
    const auto lineOf = [&](const std::string& heading) {
      for (size_t k = 0; k < lines.size(); ++k)
        if (Trim(lines[k]) == heading) return static_cast<int>(k + 1);
      ADD_FAILURE() << heading;
      return 0;
    };
    TRoutineMap map;
    map.Project = source;
    map.Routines = {{0, "Leaf", source, lineOf("procedure Leaf;"), ""},
                    {1, "Inner", source, lineOf("procedure Inner;"), "Outer"},
                    {2, "Outer", source, lineOf("procedure Outer;"), ""},
                    {3, "Recurse", source, lineOf("procedure Recurse(N: Integer);"), ""},
                    {4, "TShape.Area", source, lineOf("function TShape.Area: Double;"), ""},
                    {5, "Never", source, lineOf("procedure Never;"), ""},
                    {6, "TAVeryLongClassNameThatWidensTheColumn.Method", source, lineOf("procedure LongOne;"), ""}};
    WriteFile(m_dir / "map.txt", map.Text());
    return m_dir / "map.txt";
  }

  static std::vector<std::string> Column(const QStandardItemModel* model, int column) {
    std::vector<std::string> values;
    for (int row = 0; row < model->rowCount(); ++row) values.push_back(FromQString(model->item(row, column)->text()));
    return values;
  }
  static std::vector<double> Numbers(const QStandardItemModel* model, int column) {
    std::vector<double> values;
    // An own time the correction exceeds is marked before its figure.
    for (const auto& v : Column(model, column)) values.push_back(std::stod(v.substr(v.starts_with('~') ? 1 : 0)));
    return values;
  }
  static void ClickHeader(QTreeView* view, int column) {
    QHeaderView* header = view->header();
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(column) + header->sectionSize(column) / 2, header->height() / 2));
  }
  static void SaveScreenshot(QWidget* window, const std::string& name) {
    QDir().mkpath(QUORVEX_SCREENSHOT_DIR);
    EXPECT_TRUE(window->grab().save(QString(QUORVEX_SCREENSHOT_DIR) + "/" + ToQString(name) + ".png"));
  }
  static std::unique_ptr<TResultsViewer> Show(const std::string& results, const std::string& map = {}) {
    auto viewer = std::make_unique<TResultsViewer>(results, map);
    viewer->resize(1000, 700);
    viewer->show();
    // Shortcuts and focus need the window active, which a loaded machine may be slow to make it.
    viewer->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(viewer.get()));
    return viewer;
  }

  static LayoutsProgram* s_program;
  TempDir m_dir;
};
LayoutsProgram* ViewerTest::s_program = nullptr;

TEST_F(ViewerTest, TableSortsByEveryColumnAndStartsInTheRunsOrder) {
  const auto viewer = Show(TwoRuns(), WriteMap());
  ASSERT_EQ(viewer->m_cboRun->count(), 2);
  EXPECT_EQ(viewer->ShownRun(), 1);  // the newest
  const QStandardItemModel* model = viewer->m_mdlRoutines;
  // The newest run was written by name; the nested routine shows under its parent.
  std::vector<std::string> names = Column(model, kNameColumn);
  EXPECT_EQ(names, (std::vector<std::string>{"Leaf", "Outer", "Outer.Inner", "Recurse",
                                             "TAVeryLongClassNameThatWidensTheColumn.Method", "TShape.Area"}));

  ClickHeader(viewer->m_tvRoutines, kHitsColumn);
  std::vector<double> hits = Numbers(model, kHitsColumn);
  EXPECT_TRUE(std::is_sorted(hits.begin(), hits.end())) << "ascending after one click";
  ClickHeader(viewer->m_tvRoutines, kHitsColumn);
  hits = Numbers(model, kHitsColumn);
  EXPECT_TRUE(std::is_sorted(hits.rbegin(), hits.rend())) << "descending after the second";
  EXPECT_EQ(hits.front(), 9);

  // Every column sorts by its value, not by its text.
  for (int column = kHitsColumn; column <= 5; ++column) {
    viewer->m_tvRoutines->sortByColumn(column, Qt::AscendingOrder);
    const auto values = Numbers(model, column);
    EXPECT_TRUE(std::is_sorted(values.begin(), values.end())) << "column " << column;
  }

  // The older run, written by own time, starts in that order and lists the uncalled routine.
  viewer->m_cboRun->setCurrentIndex(0);
  EXPECT_EQ(viewer->ComparedRun(), -1) << "no run before the first to compare with";
  EXPECT_EQ(model->rowCount(), 7);
  const auto own = Numbers(model, kOwnColumn);
  EXPECT_TRUE(std::is_sorted(own.rbegin(), own.rend()));
  viewer->m_tvRoutines->sortByColumn(kOwnColumn, Qt::DescendingOrder);
  viewer->SelectRoutine("Leaf");
  SaveScreenshot(viewer.get(), "viewer_table");
}

/// The file without its call paths, as a run-time that kept only pairs wrote it.
std::string WithoutCallPaths(const std::string& text) {
  std::string out;
  bool skipping = false;
  for (const std::string& line : SplitLines(text)) {
    if (StartsWith(line, "Call paths (version")) skipping = true;
    if (!skipping) out += line + "\n";
    if (line.empty()) skipping = false;
  }
  return out;
}

// From the call paths and from pairs alone, the tree starts at the main program and ends
// every path.
TEST_F(ViewerTest, TreeFollowsCallersToCalleesAndListsTheCallers) {
  const std::string file = TwoRuns();
  const std::string pairsOnly = m_dir / "pairs.txt";
  WriteFile(pairsOnly, WithoutCallPaths(ReadFile(file)));
  ASSERT_EQ(ReadFile(pairsOnly).find("Call paths"), std::string::npos);
  for (const std::string& results : {file, pairsOnly}) {
  SCOPED_TRACE(results);
  const bool paths = results == file;
  const auto viewer = Show(results, WriteMap());
  ASSERT_EQ(viewer->Dump()->Paths.Empty(), !paths);
  viewer->m_tabViews->setCurrentIndex(1);
  QTreeWidget* tree = viewer->m_tvCalls;
  ASSERT_EQ(tree->topLevelItemCount(), 1);
  QTreeWidgetItem* main = tree->topLevelItem(0);
  EXPECT_EQ(main->text(0), "(main program)");
  std::vector<std::string> tops;
  for (int k = 0; k < main->childCount(); ++k) tops.push_back(FromQString(main->child(k)->text(0)));
  // The main program calls the routines that no probed routine called, widest first.
  std::sort(tops.begin(), tops.end());
  EXPECT_EQ(tops, (std::vector<std::string>{"Outer", "TAVeryLongClassNameThatWidensTheColumn.Method", "TShape.Area"}));
  std::vector<double> totals;
  for (int k = 0; k < main->childCount(); ++k) totals.push_back(main->child(k)->text(3).toDouble());
  EXPECT_TRUE(std::is_sorted(totals.rbegin(), totals.rend()));

  QTreeWidgetItem* outer = tree->findItems("Outer", Qt::MatchExactly | Qt::MatchRecursive)[0];
  tree->setCurrentItem(outer);
  tree->setFocus();
  QTest::keyClick(tree, Qt::Key_Right);  // opens it
  ASSERT_TRUE(outer->isExpanded());
  std::map<std::string, QTreeWidgetItem*> callees;
  for (int k = 0; k < outer->childCount(); ++k) callees[FromQString(outer->child(k)->text(0))] = outer->child(k);
  ASSERT_EQ(callees.size(), 2u);
  ASSERT_TRUE(callees.count("Outer.Inner") && callees.count("Recurse"));
  EXPECT_EQ(callees["Outer.Inner"]->text(1), "3");
  EXPECT_EQ(callees["Recurse"]->text(1), "1");
  // Opened one level further: Inner calls Leaf; Recurse calls itself and goes no deeper.
  tree->expandItem(callees["Outer.Inner"]);
  ASSERT_EQ(callees["Outer.Inner"]->childCount(), 1);
  EXPECT_EQ(callees["Outer.Inner"]->child(0)->text(0), "Leaf");
  tree->expandItem(callees["Recurse"]);
  ASSERT_EQ(callees["Recurse"]->childCount(), 1);
  QTreeWidgetItem* self = callees["Recurse"]->child(0);
  if (paths) {
    // Each level of the recursion is a path of its own, called once.
    EXPECT_EQ(self->text(0), "Recurse");
    EXPECT_EQ(self->text(1), "1");
    int depth = 0;
    for (QTreeWidgetItem* level = self; level; ++depth) {
      tree->expandItem(level);
      level = level->childCount() > 0 ? level->child(0) : nullptr;
    }
    EXPECT_EQ(depth, 4);
  } else {
    EXPECT_EQ(self->text(0), "Recurse (recursive)");
    EXPECT_EQ(self->text(1), "4");
    EXPECT_EQ(self->childCount(), 0);
  }
  // Expanding everything ends.
  tree->setCurrentItem(main);
  QTest::keyClick(tree, Qt::Key_Asterisk);
  int items = 0;
  for (QTreeWidgetItemIterator it(tree); *it; ++it) ++items;
  EXPECT_LT(items, 40);
  // Every figure fits its column, the rows opened last too.
  QApplication::processEvents();
  for (QTreeWidgetItemIterator it(tree); *it; ++it)
    for (int c = 1; c < 4; ++c)
      EXPECT_GE(tree->columnWidth(c), tree->fontMetrics().horizontalAdvance((*it)->text(c))) << c;
  // A click on a column's title sorts by its figures, not their text.
  for (int c = 1; c < 4; ++c) {
    QTest::mouseClick(tree->header()->viewport(), Qt::LeftButton, {},
                      {tree->header()->sectionViewportPosition(c) + 5, tree->header()->height() / 2});
    std::vector<double> figures;
    for (int k = 0; k < main->childCount(); ++k) figures.push_back(main->child(k)->text(c).toDouble());
    EXPECT_TRUE(std::is_sorted(figures.begin(), figures.end()) || std::is_sorted(figures.rbegin(), figures.rend()))
        << "column " << c;
    EXPECT_EQ(tree->header()->sortIndicatorSection(), c);
  }

  // The callers of the selected routine, with the calls each made.
  tree->setCurrentItem(callees["Outer.Inner"]->child(0));
  EXPECT_EQ(viewer->SelectedRoutine(), "Leaf");
  std::map<std::string, std::string> callers;
  for (int k = 0; k < viewer->m_tvCallers->topLevelItemCount(); ++k)
    callers[FromQString(viewer->m_tvCallers->topLevelItem(k)->text(0))] =
        FromQString(viewer->m_tvCallers->topLevelItem(k)->text(1));
  EXPECT_EQ(callers, (std::map<std::string, std::string>{
                         {"Outer.Inner", "3"}, {"TShape.Area", "5"}, {"TAVeryLongClassNameThatWidensTheColumn.Method", "1"}}));
  // A routine the main block calls has the main program as its caller.
  viewer->SelectRoutine("Outer");
  ASSERT_EQ(viewer->m_tvCallers->topLevelItemCount(), 1);
  EXPECT_EQ(viewer->m_tvCallers->topLevelItem(0)->text(0), "(main program)");
  EXPECT_EQ(viewer->m_tvCallers->topLevelItem(0)->text(1), "1");
  viewer->SelectRoutine("Leaf");
  if (paths) SaveScreenshot(viewer.get(), "viewer_tree");

  // Enter on a caller goes to it.
  QTreeWidgetItem* area = viewer->m_tvCallers->findItems("TShape.Area", Qt::MatchExactly)[0];
  viewer->m_tvCallers->setCurrentItem(area);
  viewer->m_tvCallers->setFocus();
  QTest::keyClick(viewer->m_tvCallers, Qt::Key_Return);
  EXPECT_EQ(viewer->SelectedRoutine(), "TShape.Area");
  }
}

TEST_F(ViewerTest, ComparesTwoAppendedRunsByTheSizeOfTheChange) {
  const std::string file = TwoRuns();
  const auto viewer = Show(file, WriteMap());
  // The newest run is compared with the one before it from the start.
  EXPECT_EQ(viewer->ComparedRun(), 0);
  viewer->m_tabViews->setCurrentIndex(2);
  const QStandardItemModel* model = viewer->m_mdlComparison;
  const auto& dumps = viewer->Results().Dumps;
  ASSERT_EQ(model->rowCount(), 7);  // Never only in the first run
  std::vector<double> sizes;
  for (int row = 0; row < model->rowCount(); ++row) {
    const std::string name = FromQString(model->item(row, 0)->data(Qt::UserRole + 2).toString());
    const TRoutineResult* before = nullptr;
    const TRoutineResult* now = nullptr;
    for (const auto& r : dumps[0].Routines) before = r.Name == name ? &r : before;
    for (const auto& r : dumps[1].Routines) now = r.Name == name ? &r : now;
    ASSERT_TRUE(before) << name;
    const double change = (now ? now->Own : 0) - before->Own;
    EXPECT_NEAR(std::stod(FromQString(model->item(row, 3)->text())), change, 0.0015) << name;
    EXPECT_NEAR(std::stod(FromQString(model->item(row, 6)->text())), (now ? now->Share : 0) - before->Share, 0.015);
    EXPECT_EQ(FromQString(model->item(row, 8)->text()), now ? std::to_string(now->Hits) : "-") << name;
    sizes.push_back(std::fabs(change));
  }
  EXPECT_TRUE(std::is_sorted(sizes.rbegin(), sizes.rend()));
  viewer->SelectRoutine("Leaf");
  SaveScreenshot(viewer.get(), "viewer_comparison");

  // The selected routine's history: one line per run, the shown one current.
  QTreeWidget* history = viewer->m_tvHistory;
  ASSERT_EQ(history->topLevelItemCount(), 2);
  for (int run = 0; run < 2; ++run) {
    const TRoutineResult* leaf = nullptr;
    for (const auto& r : dumps[static_cast<size_t>(run)].Routines) leaf = r.Name == "Leaf" ? &r : leaf;
    ASSERT_TRUE(leaf);
    EXPECT_EQ(FromQString(history->topLevelItem(run)->text(1)), std::to_string(leaf->Hits));
    EXPECT_NEAR(std::stod(FromQString(history->topLevelItem(run)->text(2))), leaf->Own, 0.0015);
  }
  EXPECT_EQ(history->currentItem(), history->topLevelItem(1));
  // Never, chosen in the comparison, is listed in the first run only.
  for (int row = 0; row < model->rowCount(); ++row)
    if (model->item(row, 0)->text() == "Never") viewer->m_tvComparison->setCurrentIndex(model->index(row, 0));
  ASSERT_EQ(viewer->SelectedRoutine(), "Never");
  ASSERT_EQ(history->topLevelItemCount(), 2);
  EXPECT_EQ(history->topLevelItem(0)->text(1), "0");
  EXPECT_EQ(history->topLevelItem(1)->text(1), "-");

  // Chosen the other way round, Before is still the older run.
  const double leafChange = std::stod(FromQString(model->item(0, 3)->text()));
  viewer->ShowRun(0, 1);
  EXPECT_NEAR(std::stod(FromQString(model->item(0, 3)->text())), leafChange, 0.0015);
  viewer->m_cboCompare->setCurrentIndex(0);
  EXPECT_EQ(model->rowCount(), 0);
}

// With pairs alone, routines in twelve layers of four, each calling all four of the next:
// 4^12 paths. Expanding all opens each routine once and ends.
TEST_F(ViewerTest, ExpandingAllAWebOfPairsEnds) {
  const auto name = [](int layer, int k) { return "L" + std::to_string(layer) + "R" + std::to_string(k); };
  const int layers = 12;
  std::string text = "Quorvex profile results\nProgram:    /x/Web\nWritten:    2027-01-04 07:00:00\n"
                     "Sort order: Function Time Only (Minus Called Functions)\n"
                     "Total time: 48.000 us in 48 calls of 48 routines\n\n"
                     "Routine        Hits          Own (us)  Own+callees (us)     Per call (us)  Share (%)\n"
                     "-------------------------------------------------------------------------------\n";
  for (int layer = 0; layer < layers; ++layer)
    for (int k = 0; k < 4; ++k) text += name(layer, k) + "  1  1.000  1.000  1.000  2.08\n";
  text += "\nBreakdown of called routines\nRoutine / called routine  Calls  Own (us)  Own+callees (us)\n";
  for (int layer = 0; layer + 1 < layers; ++layer)
    for (int k = 0; k < 4; ++k) {
      text += name(layer, k) + "\n";
      for (int j = 0; j < 4; ++j) text += "    " + name(layer + 1, j) + "  1  1.000  1.000\n";
    }
  WriteFile(m_dir / "web.txt", text + "\n");
  const auto viewer = Show(m_dir / "web.txt");
  ASSERT_EQ(viewer->Dump()->Breakdown.size(), 44u) << FromQString(viewer->StatusText());
  viewer->m_tabViews->setCurrentIndex(1);
  QTreeWidget* tree = viewer->m_tvCalls;
  tree->setCurrentItem(tree->topLevelItem(0));
  tree->setFocus();
  QTest::keyClick(tree, Qt::Key_Asterisk);
  std::set<std::string> opened;
  int items = 0;
  for (QTreeWidgetItemIterator it(tree); *it; ++it, ++items)
    if ((*it)->isExpanded() && (*it)->childCount() > 0) opened.insert(FromQString((*it)->text(0)));
  EXPECT_LT(items, 1000);
  EXPECT_EQ(opened.size(), 1u + 4 * (layers - 1));  // the main program and every routine that calls
  // One left closed by the expansion still opens by hand.
  QTreeWidgetItem* closed = nullptr;
  for (QTreeWidgetItemIterator it(tree); *it && !closed; ++it)
    if (!(*it)->isExpanded() && (*it)->childCount() == 1) closed = *it;
  ASSERT_TRUE(closed);
  tree->expandItem(closed);
  EXPECT_EQ(closed->childCount(), 4);
}

// The filter narrows every view: the table's rows, the calls tree to the paths that lead to
// a match, the comparison; a plain word anywhere in the name, wildcards over the whole name
// or the unit.
TEST_F(ViewerTest, FilterNarrowsEveryViewByRoutineOrUnit) {
  const auto viewer = Show(TwoRuns(), WriteMap());
  const auto shownRows = [](QTreeView* view, const QStandardItemModel* model) {
    std::set<std::string> names;
    for (int row = 0; row < model->rowCount(); ++row)
      if (!view->isRowHidden(row, {})) names.insert(FromQString(model->item(row, 0)->text()));
    return names;
  };
  const std::string longName = "TAVeryLongClassNameThatWidensTheColumn.Method";
  struct Case {
    const char* filter;
    std::set<std::string> routines;
  };
  const std::vector<Case> cases = {
      {"inner", {"Outer.Inner"}},
      {"T*", {"TShape.Area", longName}},
      {"?eaf", {"Leaf"}},
      {"?ea", {}},  // a pattern covers the whole name
      {"Layouts", {"Leaf", "Outer.Inner", "Outer", "Recurse", "TShape.Area", longName}},  // the unit
      {"", {"Leaf", "Outer.Inner", "Outer", "Recurse", "TShape.Area", longName}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.filter);
    viewer->m_edtFilter->setText(c.filter);
    EXPECT_EQ(shownRows(viewer->m_tvRoutines, viewer->m_mdlRoutines), c.routines);
    // The comparison also lists Never, which ran only in the first run.
    std::set<std::string> compared = c.routines;
    if (c.filter == std::string("Layouts") || !*c.filter) compared.insert("Never");
    EXPECT_EQ(shownRows(viewer->m_tvComparison, viewer->m_mdlComparison), compared);
  }
  // In the calls tree only the paths to Leaf stay, each with its callers above it.
  viewer->m_edtFilter->setText("Leaf");
  QTreeWidget* tree = viewer->m_tvCalls;
  tree->setCurrentItem(tree->topLevelItem(0));
  tree->setFocus();
  QTest::keyClick(tree, Qt::Key_Asterisk);  // expands all below
  std::set<std::string> paths;
  for (QTreeWidgetItemIterator it(tree); *it; ++it)
    if ((*it)->childCount() == 0) {
      std::string path;
      for (QTreeWidgetItem* p = *it; p; p = p->parent()) path = FromQString(p->text(0)) + (path.empty() ? "" : ">") + path;
      paths.insert(path);
    }
  EXPECT_EQ(paths, (std::set<std::string>{"(main program)>Outer>Outer.Inner>Leaf", "(main program)>TShape.Area>Leaf",
                                          "(main program)>" + longName + ">Leaf"}));
  viewer->m_edtFilter->clear();
  EXPECT_GT(tree->topLevelItem(0)->childCount(), 2);
}

// A routine the map no longer has was left out by the project's rules: the comparison and the
// history say so instead of showing no time.
TEST_F(ViewerTest, ARoutineTheRulesLeftOutIsNotProfiled) {
  TRoutineMap map;
  ASSERT_TRUE(map.Load(WriteMap()));
  std::erase_if(map.Routines, [](const TRoutineLocation& r) { return r.Name == "Never"; });
  WriteFile(m_dir / "map.txt", map.Text());
  const auto viewer = Show(TwoRuns(), m_dir / "map.txt");
  const QStandardItemModel* model = viewer->m_mdlComparison;
  int never = -1, leaf = -1;
  for (int row = 0; row < model->rowCount(); ++row) {
    if (model->item(row, 0)->text() == "Never") never = row;
    if (model->item(row, 0)->text() == "Leaf") leaf = row;
  }
  ASSERT_GE(never, 0);
  ASSERT_GE(leaf, 0);
  EXPECT_EQ(model->item(never, 1)->text(), "0.000");  // it was listed, uncalled, before
  EXPECT_EQ(model->item(never, 2)->text(), "not profiled");
  EXPECT_NE(model->item(leaf, 2)->text(), "not profiled");
  viewer->m_tvComparison->setCurrentIndex(model->index(never, 0));
  ASSERT_EQ(viewer->SelectedRoutine(), "Never");
  EXPECT_EQ(viewer->m_tvHistory->topLevelItem(1)->text(2), "not profiled");
}

TEST_F(ViewerTest, ShowsTheSelectedRoutinesLineInTheOriginalSource) {
  const std::string map = WriteMap();
  const auto viewer = Show(TwoRuns(), map);
  viewer->SelectRoutine("Inner");
  const TRoutineLocation* inner = viewer->Map().Find("Inner");
  ASSERT_TRUE(inner);
  EXPECT_TRUE(viewer->m_memSource->isReadOnly());
  EXPECT_EQ(viewer->m_memSource->textCursor().blockNumber(), inner->Line - 1);
  EXPECT_EQ(Trim(FromQString(viewer->m_memSource->textCursor().block().text())), "procedure Inner;");
  EXPECT_NE(viewer->m_lblSource->text().indexOf(ToQString(inner->File + ", line " + std::to_string(inner->Line))), -1);
  // The routine's place is in the table too.
  const QStandardItemModel* model = viewer->m_mdlRoutines;
  for (int row = 0; row < model->rowCount(); ++row)
    if (model->item(row, 0)->text() == "Outer.Inner") {
      EXPECT_EQ(FromQString(model->item(row, 6)->text()), "Layouts.dpr:" + std::to_string(inner->Line));
    }

  // Moving down the table with the keyboard follows with the source.
  viewer->m_tvRoutines->setFocus();
  const std::string before = viewer->SelectedRoutine();
  QTest::keyClick(viewer->m_tvRoutines, Qt::Key_Down);
  EXPECT_NE(viewer->SelectedRoutine(), before);
  EXPECT_EQ(viewer->m_memSource->textCursor().blockNumber(), viewer->Map().Find(viewer->SelectedRoutine())->Line - 1);

  // Without a map the source pane says why it is empty.
  const auto bare = Show(m_dir / "results.txt", m_dir / "none.txt");
  bare->SelectRoutine("Inner");
  EXPECT_TRUE(bare->m_memSource->toPlainText().isEmpty());
  EXPECT_NE(bare->m_lblSource->text().indexOf("no routine map"), -1);
  EXPECT_EQ(bare->m_mdlRoutines->item(0, 0)->text().indexOf("."), -1);
  EXPECT_TRUE(bare->m_tvRoutines->isColumnHidden(6));
  EXPECT_FALSE(viewer->m_tvRoutines->isColumnHidden(6));
}

// Under the test clock with the step alone every call measures exactly its probes, all of
// it taken off: each own time is marked. With no cost taken off, none is.
TEST_F(ViewerTest, MarksTheOwnTimesTheCorrectionExceedsAndShowsTheCorrection) {
  const std::string file = m_dir / "results.txt";
  s_program->Write(file, {{0, false, false, false}}, {"QVTESTCLOCK=1000"});
  s_program->Write(file, {{0, false, false, false}}, {"QVTESTCLOCK=1000,0,0"});
  const auto viewer = Show(file, WriteMap());
  const QStandardItemModel* model = viewer->m_mdlRoutines;
  const int correctionColumn = 7;
  EXPECT_EQ(model->headerData(correctionColumn, Qt::Horizontal).toString(), "Correction (us)");
  for (int run : {0, 1}) {
    SCOPED_TRACE("run " + std::to_string(run));
    viewer->m_cboRun->setCurrentIndex(run);
    EXPECT_FALSE(viewer->m_tvRoutines->isColumnHidden(correctionColumn));
    ASSERT_EQ(model->rowCount(), 6);
    for (int row = 0; row < model->rowCount(); ++row) {
      const QStandardItem* own = model->item(row, kOwnColumn);
      const QStandardItem* correction = model->item(row, correctionColumn);
      SCOPED_TRACE(FromQString(model->item(row, kNameColumn)->text()) + " " + FromQString(own->text()));
      EXPECT_EQ(own->text().startsWith("~"), run == 0);
      EXPECT_EQ(own->toolTip().contains("treat it as a bound"), run == 0);
      EXPECT_EQ(correction->text().toDouble() > 0, run == 0);
      EXPECT_TRUE(correction->toolTip().contains("ns inside each call")) << FromQString(correction->toolTip());
    }
  }
  // Results from before the correction was written have no such column to show.
  StringList lines = SplitLines(ReadFile(file));
  std::erase_if(lines, [](const std::string& l) { return StartsWith(l, "Probe cost:"); });
  WriteFile(file, JoinLines(lines));
  const auto old = Show(file, WriteMap());
  EXPECT_TRUE(old->m_tvRoutines->isColumnHidden(correctionColumn));
}

TEST_F(ViewerTest, ReloadsWhenTheProgramWritesAgain) {
  const std::string file = m_dir / "results.txt";
  WriteFile(file, "");  // as step 2 leaves the destination
  const auto viewer = Show(file);
  EXPECT_EQ(viewer->m_cboRun->count(), 0);
  EXPECT_NE(viewer->StatusText().indexOf("no results yet"), -1);
  s_program->Write(file, {{0, false, true, false}});
  QTRY_COMPARE_WITH_TIMEOUT(viewer->m_cboRun->count(), 1, 10000);
  viewer->SelectRoutine("Leaf");
  ClickHeader(viewer->m_tvRoutines, kNameColumn);
  const int sortedBy = viewer->m_tvRoutines->header()->sortIndicatorSection();
  const Qt::SortOrder order = viewer->m_tvRoutines->header()->sortIndicatorOrder();
  s_program->Write(file, {{2, false, true, false}});
  QTRY_COMPARE_WITH_TIMEOUT(viewer->m_cboRun->count(), 2, 10000);
  EXPECT_EQ(viewer->ShownRun(), 1);
  EXPECT_EQ(viewer->ComparedRun(), 0);
  EXPECT_EQ(viewer->SelectedRoutine(), "Leaf");
  // The user's sorting stays, whatever order the new run was written in.
  EXPECT_EQ(viewer->m_tvRoutines->header()->sortIndicatorSection(), sortedBy);
  EXPECT_EQ(viewer->m_tvRoutines->header()->sortIndicatorOrder(), order);
  std::vector<std::string> names = Column(viewer->m_mdlRoutines, kNameColumn);
  EXPECT_TRUE(order == Qt::AscendingOrder ? std::is_sorted(names.begin(), names.end())
                                          : std::is_sorted(names.rbegin(), names.rend()));
  // Overwritten: one run again.
  s_program->Write(file, {{1, false, false, true}});
  QTRY_COMPARE_WITH_TIMEOUT(viewer->m_cboRun->count(), 1, 10000);
  EXPECT_EQ(viewer->ComparedRun(), -1);
}

TEST_F(ViewerTest, ABrokenFileShowsTheRunsBeforeTheFaultAndNamesTheLine) {
  const std::string file = TwoRuns();
  StringList lines = SplitLines(ReadFile(file));
  const TResultsFile good = ReadResultsFile(file);
  const int bad = good.Dumps[1].Routines[0].Line;
  lines[static_cast<size_t>(bad - 1)] = "garbage";
  WriteFile(file, JoinLines(lines));
  const auto viewer = Show(file);
  EXPECT_EQ(viewer->m_cboRun->count(), 1);
  EXPECT_NE(viewer->StatusText().indexOf("line " + QString::number(bad) + ":"), -1) << FromQString(viewer->StatusText());
}

TEST_F(ViewerTest, KeyboardReachesEveryView) {
  const auto viewer = Show(TwoRuns(), WriteMap());
  const std::pair<Qt::Key, int> keys[] = {{Qt::Key_3, 2}, {Qt::Key_2, 1}, {Qt::Key_1, 0}};
  QWidget* const views[] = {viewer->m_tvRoutines, viewer->m_tvCalls, viewer->m_tvComparison};
  for (const auto& [key, tab] : keys) {
    QTest::keyClick(viewer.get(), key, Qt::ControlModifier);
    EXPECT_EQ(viewer->m_tabViews->currentIndex(), tab);
    EXPECT_EQ(QApplication::focusWidget(), views[tab]);
  }
  // The arrow keys move through the comparison as through the table, and both follow.
  QTest::keyClick(viewer.get(), Qt::Key_3, Qt::ControlModifier);
  QTest::keyClick(viewer->m_tvComparison, Qt::Key_Down);
  const std::string chosen = viewer->SelectedRoutine();
  EXPECT_FALSE(chosen.empty());
  const QModelIndex inTable = viewer->m_tvRoutines->currentIndex();
  if (chosen == "Never") {  // not listed in the newest run: nothing else marked instead
    EXPECT_FALSE(inTable.isValid());
  } else {
    EXPECT_EQ(FromQString(inTable.siblingAtColumn(0).data(Qt::UserRole + 2).toString()), chosen);
  }
  // Alt+T, Alt+A and Alt+P are the views' own keys.
  QTest::keyClick(viewer.get(), Qt::Key_A, Qt::AltModifier);
  EXPECT_EQ(viewer->m_tabViews->currentIndex(), 1);
  QTest::keyClick(viewer.get(), Qt::Key_T, Qt::AltModifier);
  EXPECT_EQ(viewer->m_tabViews->currentIndex(), 0);
  // Alt+R goes to the run choice, and the arrow keys choose the run.
  QTest::keyClick(viewer.get(), Qt::Key_R, Qt::AltModifier);
  EXPECT_EQ(QApplication::focusWidget(), viewer->m_cboRun);
  QTest::keyClick(viewer->m_cboRun, Qt::Key_Up);
  EXPECT_EQ(viewer->ShownRun(), 0);
}

TEST_F(ViewerTest, RowActionsWorkOnTheSelectedRoutine) {
  const auto viewer = Show(TwoRuns(), WriteMap());
  std::vector<std::string> seen;
  QAction* action = viewer->AddRowAction("Remember", [&](const TSelectedRoutine& r) {
    seen.push_back(r.Name + "@" + (r.Location ? std::to_string(r.Location->Line) : "?"));
  });
  EXPECT_TRUE(viewer->m_mnuRoutine->actions().contains(action));
  viewer->ShowRun(1, -1);
  viewer->m_tvRoutines->clearSelection();
  viewer->SelectRoutine("Recurse");
  action->trigger();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0], "Recurse@" + std::to_string(viewer->Map().Find("Recurse")->Line));
}

}  // namespace
}  // namespace qv::test
