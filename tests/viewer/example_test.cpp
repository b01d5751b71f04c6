// The bundled example from start to end: prepared by quorvex-prepare, compiled and run twice
// by the IDE stand-in, its results opened in the viewer and exported for callgrind_annotate.

#include <gtest/gtest.h>

#include <QDir>
#include <QLabel>
#include <QPlainTextEdit>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTest>
#include <QTextBlock>
#include <QTreeView>
#include <cmath>
#include <filesystem>
#include <regex>

#include "e2e/profiling_support.h"
#include "platform/qt_text.h"
#include "platform/strings.h"
#include "results/results_file.h"
#include "viewer/flame_view.h"
#include "viewer/results_viewer.h"

namespace qv::test {
namespace {

namespace fs = std::filesystem;

class ExampleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Comes before any program or viewer is started, so that settings found through HOME or
    // XDG_CONFIG_HOME come from the temporary home.
    m_scopedHome.emplace(m_home.Path());
    CopyFileTo(std::string(QUORVEX_BIN_DIR) + "/quorvex-prepare", m_program / "quorvex-prepare");
    // The copy is started as a program, so its owner must be able to execute it; add leaves the
    // other permission bits as they were.
    fs::permissions(m_program / "quorvex-prepare", fs::perms::owner_all, fs::perm_options::add);
    for (const auto& f : RuntimeUnitFiles("QVCPU32")) CopyFileTo(f, m_program / fs::path(f).filename().string());
    CopyTree(std::string(QUORVEX_TEST_DATA_DIR) + "/../../examples/ShapeStats", m_user / "ShapeStats");
  }
  void TearDown() override { m_scopedHome.reset(); }

  /// Prepared for two appended runs, then compiled and run twice by the stand-in.
  void PrepareAndRunTwice() {
    const TRunResult prepared =
        RunProgram({m_program / "quorvex-prepare", "-2", "--output", Results(), "--append", "--sort", "0", "--uncalled",
                    "--breakdown", "--delphi-bin", std::string(QUORVEX_BIN_DIR) + "/ide",
                    m_user / "ShapeStats/ShapeStats.dpr"},
                   m_user.Path());
    ASSERT_EQ(prepared.exitCode, 0) << prepared.output;
    // Both runs start the same prepared program. With --append the second adds its dump after the
    // first, which gives the viewer a run to compare with.
    for (int run = 0; run < 2; ++run) {
      const TRunResult ide = RunProgram({"/usr/bin/env", std::string("FPC=") + QUORVEX_FPC,
                                         std::string(QUORVEX_BIN_DIR) + "/ide/DELPHI32.EXE", "ShapeStats.dpr"},
                                        m_program / "QVTemp");
      const std::string log = ReadFile(m_program / "QVTemp/ShapeStats.log");
      ASSERT_NE(log.find("Program exit code 0."), std::string::npos) << ide.output << log;
    }
  }
  std::string Results() const { return m_user / "ShapeStats-profile.txt"; }

  // Members are destroyed in reverse order, so a ScopedHome still set restores the environment
  // before these directories are removed.
  TempDir m_program, m_user, m_home;
  // Optional because it begins in SetUp and ends in TearDown; ScopedHome cannot be copied, hence
  // the emplace.
  std::optional<ScopedHome> m_scopedHome;
};

TEST_F(ExampleTest, OpensInTheViewerAndInCallgrindAnnotateWithTheSameTotals) {
  PrepareAndRunTwice();
  const TResultsFile results = ReadResultsFile(Results());
  ASSERT_TRUE(results.Ok()) << results.Error;
  ASSERT_EQ(results.Dumps.size(), 2u);
  const TResultsDump& newest = results.Dumps[1];

  // callgrind_annotate: the same total, and the user's own files named.
  const std::string out = m_user / "callgrind.out.example";
  const TRunResult exported = RunProgram({QUORVEX_VIEW_PROGRAM, "--export", "callgrind", Results(), out}, m_user.Path());
  ASSERT_EQ(exported.exitCode, 0) << exported.output;
  const TRunResult annotated = RunProgram({"callgrind_annotate", "--threshold=100", out}, m_user.Path());
  ASSERT_EQ(annotated.exitCode, 0) << annotated.output;
  std::smatch m;
  ASSERT_TRUE(std::regex_search(annotated.output, m, std::regex(R"(([0-9,]+) \([ 0-9.]+%\)(?:\s+[0-9,]+ \([ 0-9.]+%\))?\s+PROGRAM TOTALS)")))
      << annotated.output;
  EXPECT_NEAR(std::stod(ReplaceAll(m[1].str(), ",", "")), newest.TotalTime * 1000,
              static_cast<double>(newest.Routines.size()));
  const std::string shapes = m_user / "ShapeStats/Shapes.pas";
  EXPECT_NE(annotated.output.find(shapes + ":TShapeList.SortByArea.QuickSort"), std::string::npos) << annotated.output;
  EXPECT_EQ(annotated.output.find("???:"), std::string::npos) << "a routine without its file\n" << annotated.output;

  // The viewer: the newest run against the one before, nested routines under their parent,
  // the heaviest routine's heading in the user's own file.
  TResultsViewer viewer(Results());
  viewer.resize(1000, 700);
  viewer.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&viewer));
  EXPECT_EQ(viewer.ShownRun(), 1);
  EXPECT_EQ(viewer.ComparedRun(), 0);
  const QStandardItemModel* model = viewer.m_mdlRoutines;
  QStringList names;
  for (int row = 0; row < model->rowCount(); ++row) names << model->item(row, 0)->text();
  EXPECT_TRUE(names.contains("TReportForm.ShowShapes.Column")) << FromQString(names.join(", "));
  const std::string top = FromQString(model->item(0, 0)->data(Qt::UserRole + 2).toString());
  viewer.SelectRoutine(top);
  const TRoutineLocation* at = viewer.Map().Find(top);
  ASSERT_TRUE(at) << top;
  EXPECT_TRUE(StartsWith(at->File, m_user / "ShapeStats/")) << at->File;
  const std::string heading = FromQString(viewer.m_memSource->textCursor().block().text());
  EXPECT_NE(heading.find(top), std::string::npos) << heading;
  EXPECT_NE(viewer.m_lblSource->text().indexOf(ToQString(at->File)), -1);

  // The picture the README shows.
  QDir().mkpath(QUORVEX_SCREENSHOT_DIR);
  EXPECT_TRUE(viewer.grab().save(QString(QUORVEX_SCREENSHOT_DIR) + "/viewer_example.png"));

  // The Flame view (Ctrl+4): the call paths from the main program, the hot routine's nodes
  // highlighted wherever it was called from.
  viewer.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&viewer));
  QTest::keyClick(&viewer, Qt::Key_4, Qt::ControlModifier);
  ASSERT_EQ(viewer.m_tabViews->currentWidget(), viewer.m_pgFlame);
  viewer.SelectRoutine("EstimateCircleArea");
  TFlameView* flame = viewer.m_pgFlame->m_vwFlame;
  flame->repaint();
  size_t paths = 0;
  for (const auto& n : newest.Paths.Nodes) paths += n.Name == "EstimateCircleArea" ? 1 : 0;
  ASSERT_GT(paths, 0u);
  EXPECT_GE(flame->DrawnNodes(), 4);  // NextRandom's 98% leaves little else a pixel wide
  EXPECT_GE(flame->HighlightedNodes(), 1);
  EXPECT_LE(static_cast<size_t>(flame->HighlightedNodes()), paths);
  // Zoomed into the sort: QuickSort's recursion as depth, Power highlighted on every path.
  int sort = -1;
  for (size_t k = 0; k < newest.Paths.Nodes.size(); ++k)
    if (newest.Paths.Nodes[k].Name == "TShapeList.SortByArea") sort = static_cast<int>(k);
  ASSERT_GE(sort, 0);
  flame->ZoomTo(sort);
  viewer.SelectRoutine("Power");
  flame->repaint();
  EXPECT_GT(flame->DrawnNodes(), 10);
  EXPECT_GE(flame->HighlightedNodes(), 3);
  EXPECT_TRUE(viewer.grab().save(QString(QUORVEX_SCREENSHOT_DIR) + "/flame_example.png"));
  // A click in the graph selects the routine in every view.
  QTest::mouseClick(flame, Qt::LeftButton, {}, {flame->width() / 2, flame->fontMetrics().height() / 2 + 2});
  EXPECT_EQ(viewer.SelectedRoutine(), "TShapeList.SortByArea");
  const QModelIndex current = viewer.m_tvRoutines->currentIndex();
  ASSERT_TRUE(current.isValid());
  EXPECT_EQ(current.siblingAtColumn(0).data(Qt::UserRole + 2).toString(), "TShapeList.SortByArea");
}

}  // namespace
}  // namespace qv::test
