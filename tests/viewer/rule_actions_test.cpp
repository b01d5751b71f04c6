// The viewer's rule actions, headless: a selected row changes the rules remembered for the
// project that wrote the results, found through the routine map or the recent projects.

#include "viewer/rule_actions.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QTest>

#include "instrument/profile_rules.h"
#include "platform/qt_text.h"
#include "preparation/choices.h"
#include "results/layouts_fixture.h"
#include "viewer/results_viewer.h"
#include "platform/paths.h"
#include "preparation/preparation.h"
#include "support/fpc.h"
#include "support/scripted_wizard_host.h"

namespace qv::test {
namespace {

class RuleActionsTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { s_program = new LayoutsProgram; }
  static void TearDownTestSuite() {
    delete s_program;
    s_program = nullptr;
  }

  /// One run of Layouts, and a map that places TShape.Area in a unit of its own.
  void SetUp() override {
    s_program->Write(m_results, {{0, false, true, false}});
    TRoutineMap map;
    map.Project = m_project;
    map.Routines = {{0, "Leaf", m_project, 3, ""},
                    {1, "Inner", m_project, 5, "Outer"},
                    {2, "Outer", m_project, 9, ""},
                    {4, "TShape.Area", m_dir / "proj/Shapes.pas", 20, ""}};
    WriteFile(m_map, map.Text());
  }

  std::unique_ptr<TResultsViewer> Show(const std::string& map) {
    auto viewer = std::make_unique<TResultsViewer>(m_results, map);
    AddProfileRuleActions(*viewer, m_env);
    viewer->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(viewer.get()));
    return viewer;
  }
  /// Selects the routine and runs the action of this caption from the Routine menu.
  static std::string Trigger(TResultsViewer& viewer, const std::string& routine, const char* caption) {
    viewer.SelectRoutine(routine);
    for (QAction* action : viewer.m_mnuRoutine->actions())
      if (action->text() == caption) {
        EXPECT_TRUE(action->isEnabled());
        action->trigger();
        return FromQString(viewer.m_lblStatus->text());
      }
    ADD_FAILURE() << caption << " is not in the Routine menu";
    return {};
  }

  static LayoutsProgram* s_program;
  TempDir m_dir;
  const std::string m_results = m_dir / "results.txt";
  const std::string m_map = m_dir / "map.txt";
  const std::string m_project = m_dir / "proj/Layouts.dpr";
  TEnvironment m_env{m_dir / "Quorvex.Ini"};
};
LayoutsProgram* RuleActionsTest::s_program = nullptr;

TEST_F(RuleActionsTest, WriteTheRulesOfTheProjectTheMapNames) {
  m_env.WriteString(keys::kProjects, "MRUFile1", "Elsewhere.dpr");
  m_env.WriteString(keys::kProjects, "MRUFile2", m_project);
  m_env.WriteString(m_project, keys::kOutputFile, "/tmp/out.txt");
  const auto viewer = Show(m_map);

  EXPECT_NE(Trigger(*viewer, "Leaf", kLeaveOutCaption).find("Rules of " + m_project + ": exclude Leaf."),
            std::string::npos);
  Trigger(*viewer, "Outer", kLeaveOutCaption);
  Trigger(*viewer, "Leaf", kLeaveOutCaption);  // once is enough: the old rule goes
  EXPECT_EQ(LoadProfileRules(m_env, m_project),
            (TProfileRules{{TRuleKind::kExclude, "Outer"}, {TRuleKind::kExclude, "Leaf"}}));
  // A nested routine by the name the viewer shows, which the next preparation reads back.
  EXPECT_NE(Trigger(*viewer, "Inner", kLeaveOutCaption).find("exclude Outer.Inner."), std::string::npos);
  EXPECT_FALSE(ProfilesRoutine(LoadProfileRules(m_env, m_project), "Layouts", "Inner", "Outer.Inner"));
  EXPECT_TRUE(ProfilesRoutine(LoadProfileRules(m_env, m_project), "Layouts", "Inner", "Inner"));
  SaveProfileRules(m_env, m_project, {{TRuleKind::kExclude, "Outer"}, {TRuleKind::kExclude, "Leaf"}});

  // Only the unit: its include first, so that what was left out stays out.
  Trigger(*viewer, "TShape.Area", kOnlyUnitCaption);
  const TProfileRules onlyShapes{
      {TRuleKind::kInclude, "Shapes"}, {TRuleKind::kExclude, "Outer"}, {TRuleKind::kExclude, "Leaf"}};
  EXPECT_EQ(LoadProfileRules(m_env, m_project), onlyShapes);
  Trigger(*viewer, "Inner", kOnlyUnitCaption);
  EXPECT_EQ(LoadProfileRules(m_env, m_project).front(), (TProfileRule{TRuleKind::kInclude, "Layouts"}));
  EXPECT_EQ(LoadProfileRules(m_env, m_project).size(), 3u);

  // The next preparation of the project reads them with its other choices, which stay.
  TWizardChoices choices;
  choices.m_cboProjectName.text = m_project;
  LoadProjectSettings(m_env, choices);
  EXPECT_EQ(choices.m_profileRules, LoadProfileRules(m_env, m_project));
  EXPECT_EQ(choices.m_cboOutputFile.text, "/tmp/out.txt");
  EXPECT_TRUE(LoadProfileRules(m_env, "Elsewhere.dpr").empty());
}

TEST_F(RuleActionsTest, WithoutAMapTheProjectIsKnownByTheProgramsName) {
  m_env.WriteString(keys::kProjects, "MRUFile1", "Other.dpr");
  m_env.WriteString(keys::kProjects, "MRUFile2", "proj/Layouts.dpr");  // typed in another directory
  const auto viewer = Show(m_dir / "none.txt");
  Trigger(*viewer, "Outer", kLeaveOutCaption);
  EXPECT_EQ(LoadProfileRules(m_env, "proj/Layouts.dpr"), (TProfileRules{{TRuleKind::kExclude, "Outer"}}));

  // Which unit a routine is in only the map tells; nothing is written without it.
  EXPECT_NE(Trigger(*viewer, "Leaf", kOnlyUnitCaption).find("The unit of Leaf is not known"), std::string::npos);
  EXPECT_EQ(LoadProfileRules(m_env, "proj/Layouts.dpr").size(), 1u);
}

TEST_F(RuleActionsTest, AProjectNoRecentEntryNamesIsLeftAlone) {
  m_env.WriteString(keys::kProjects, "MRUFile1", "Other.dpr");
  const auto viewer = Show(m_dir / "none.txt");
  EXPECT_NE(Trigger(*viewer, "Outer", kLeaveOutCaption).find("not among the recent projects"), std::string::npos);
  EXPECT_EQ(ReadFile(m_dir / "Quorvex.Ini"), "[Projects]\r\nMRUFile1=Other.dpr\r\n");
}

/// Prepares a one-routine program in programDir's workspace, compiles the prepared copy with
/// fpc and runs it: its results go to results.
void PrepareAndRun(const std::string& programDir, const std::string& project, const std::string& results,
                   const TEnvironment& env) {
  ScriptedWizardHost host;
  TWizardChoices choices;
  choices.m_cboProjectName.text = project;
  choices.m_cboProjectType = 1;
  choices.m_cboOutputFile.text = results;
  TPreparation preparation(host, choices, env, programDir);
  preparation.MarkPreparationStarted();
  preparation.PrepareProject();
  ASSERT_TRUE(host.m_messages.empty()) << host.m_messages[0].text;
  SaveSettings(env, choices, programDir, true);
  const std::string prepared = programDir + "QVTemp/" + ExtractFileName(project);
  const TRunResult built = CompileWithFpc(prepared, {QUORVEX_BIN_DIR});
  ASSERT_EQ(built.exitCode, 0) << built.output;
  const TRunResult ran = RunProgram({ChangeFileExt(prepared, "")}, programDir + "QVTemp");
  ASSERT_EQ(ran.exitCode, 0) << ran.output;
}

// Two projects prepared one after the other in one workspace, their runs appended to one
// results file (as the default destination collects them): each run still finds its own
// project's map and rules, not those of the second project, which now fills the workspace.
TEST(RuleActions, TwoProjectsPreparedOneAfterTheOtherKeepTheirOwnMapsAndRules) {
  TempDir program, user;
  WriteFile(program / "QVCPU32.dcu", "compiled run-time unit\r\n");
  WriteFile(program / "delphi/BIN/DELPHI32.EXE", "");
  TEnvironment env(program / "Quorvex.Ini");
  env.WriteString("Compile", "Delphi20BINDir", program / "delphi/BIN/");
  // Both name their routine Count, in files and lines of their own.
  const std::string alpha = user / "alpha/Alpha.dpr", beta = user / "beta/Beta.dpr";
  WriteFile(alpha, "program Alpha;\r\n\r\nprocedure Count;\r\nbegin\r\n  Writeln('a');\r\nend;\r\n\r\n"
                   "begin\r\n  Count;\r\nend.\r\n");
  WriteFile(beta, "program Beta;\r\nprocedure Count;\r\nbegin\r\nend;\r\nbegin\r\n  Count;\r\nend.\r\n");
  const std::string results = user / "QVOutput.txt";
  PrepareAndRun(program.Path(), alpha, results, env);
  if (HasFatalFailure()) return;
  PrepareAndRun(program.Path(), beta, results, env);
  if (HasFatalFailure()) return;

  TResultsViewer viewer(results);
  AddProfileRuleActions(viewer, env);
  viewer.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&viewer));
  const auto countIn = [&](const std::string& project, int line) {
    ASSERT_TRUE(viewer.Dump());
    EXPECT_EQ(viewer.Dump()->Project, project);
    EXPECT_EQ(viewer.Map().Project, project);
    const TRoutineLocation* count = viewer.Map().Find("Count");
    ASSERT_TRUE(count);
    EXPECT_EQ(count->File, project);
    EXPECT_EQ(count->Line, line);
  };
  countIn(beta, 2);  // the newest run
  viewer.ShowRun(0);
  countIn(alpha, 3);

  viewer.SelectRoutine("Count");
  for (QAction* action : viewer.m_mnuRoutine->actions())
    if (action->text() == kLeaveOutCaption) action->trigger();
  EXPECT_EQ(LoadProfileRules(env, alpha), (TProfileRules{{TRuleKind::kExclude, "Count"}}));
  EXPECT_TRUE(LoadProfileRules(env, beta).empty());
  viewer.ShowRun(1);
  countIn(beta, 2);
}

TEST(RuleActions, TheUnitOfARoutine) {
  EXPECT_EQ(UnitOfRoutine("TShape.Area", "/p/Shapes.pas"), "Shapes");
  EXPECT_EQ(UnitOfRoutine("Main", "/p/Prog.DPR"), "Prog");
  EXPECT_EQ(UnitOfRoutine("Helper", "/p/Helpers.inc"), "");  // which unit includes it is not known
  EXPECT_EQ(UnitOfRoutine("Shapes.initialization", ""), "Shapes");
  EXPECT_EQ(UnitOfRoutine("Shapes.finalization", ""), "Shapes");
  EXPECT_EQ(UnitOfRoutine(".initialization", ""), "");
  EXPECT_EQ(UnitOfRoutine("TShape.Area", ""), "");
}

}  // namespace
}  // namespace qv::test
