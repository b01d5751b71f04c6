/*
 * Runs whole preparations of fixture projects through TPreparation and checks what they leave
 * behind: workspace files, work log, settings file, messages, labels and progress. A test calls
 * UseFixture first, then changes files or choices, then calls Prepare, and looks at the results
 * last. The preparation is built before any choice is set, so it works on the fixture's own
 * m_choices, m_env and m_host, and changes made to them before Prepare take effect. Expected
 * results are stored beside each fixture with the temporary paths replaced by placeholders, and
 * the tests for failure and cancelling use them to show how far a run got before it stopped.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>

#include "platform/file_system.h"
#include "platform/paths.h"
#include "preparation/preparation.h"
#include "support/preparation_access.h"
#include "support/fpc.h"
#include "support/scripted_wizard_host.h"
#include "support/temp_dir.h"

namespace qv {
namespace {

using test::ReadFile;
using test::TempDir;
using test::TreeSnapshot;
using test::WriteFile;
namespace fs = std::filesystem;

const std::string kFixtures = std::string(QUORVEX_TEST_DATA_DIR) + "/preparation/";

/// Every file below dir, by relative path, with its bytes.
std::map<std::string, std::string> FilesBelow(const std::string& dir) {
  std::map<std::string, std::string> files;
  // A missing directory gives an empty map, since the iterator would throw on it. In
  // ExpectPrepared this means that a fixture with no expected directory reports each written file
  // as unexpected.
  if (!fs::exists(dir)) return files;
  for (const auto& e : fs::recursive_directory_iterator(dir))
    if (e.is_regular_file()) files[fs::relative(e.path(), dir).string()] = ReadFile(e.path().string());
  return files;
}

/// A whole preparation of a fixture project: the user's project in one temporary directory,
/// the program (run-time unit, settings file, workspace, a Delphi BIN directory) in another.
struct PreparedFixture {
  // The settings file lies in the program directory, so ExpectPrepared can read it back from there
  // beside the workspace.
  PreparedFixture() : m_env(m_program / "Quorvex.Ini"), m_prep(m_host, m_choices, m_env, m_program.Path()) {}

  /// fixture/proj and its neighbours become the user's files; the project is fixture/proj/<project>.
  void UseFixture(const std::string& fixture, const std::string& project, int projectType = 1) {
    m_fixture = fixture;
    test::CopyTree(kFixtures + fixture, m_user.Path());
    // CopyTree brings the expected results along with the sources. They are removed so that they
    // do not count as files of the user's project.
    fs::remove_all(m_user / "expected");
    fs::remove_all(m_user / "expected16");
    // Project type 0 takes the 16-bit set: QVCPU16.dcu, DELPHI.EXE and the key Delphi10BINDir. Any
    // other value takes the 32-bit set. The three choices must agree, or the preparation looks for
    // a file that was not laid out.
    const char* runtime = projectType == 0 ? "QVCPU16.dcu" : "QVCPU32.dcu";
    WriteFile(m_program / runtime, "compiled run-time unit\r\n");
    const char* exe = projectType == 0 ? "DELPHI.EXE" : "DELPHI32.EXE";
    // The slash binds tighter than the plus, so the directory is joined first and the program name
    // is then appended to that string. An empty file is enough for the runs that succeed here.
    WriteFile(m_program / "delphi/BIN/" + exe, "");
    m_env.WriteString("Compile", projectType == 0 ? "Delphi10BINDir" : "Delphi20BINDir", m_program / "delphi/BIN/");
    m_choices.m_cboProjectName.text = m_user / "proj/" + project;
    m_choices.m_cboProjectType = projectType;
    // Given without an extension on purpose: the first test checks that the run completes it to
    // out/results.txt.
    m_choices.m_cboOutputFile.text = m_user / "out/results";
    m_choices.m_cboSortMode = 2;
    m_choices.m_cbIncludeUncalledFuncs = true;
  }

  /// PrepareProject, then the settings the wizard saves when it closes; the user's files are
  /// never changed.
  void Prepare() {
    // Taken before the run and compared after the settings are saved, so both steps are covered.
    // Files that a test adds to m_user must therefore be written before Prepare is called.
    const std::string before = TreeSnapshot(m_user.Path());
    // Set by hand, because PrepareProject is called directly here with no wizard step before it.
    test::StateOf(m_prep).m_bPreparationStarted = true;
    m_prep.PrepareProject();
    // Saved after the run, so the choices are handed over as the run left them, with the completed
    // output file name for example.
    SaveSettings(m_env, m_choices, m_program.Path(), true);
    EXPECT_EQ(TreeSnapshot(m_user.Path()), before) << "the user's project was written";
  }

  // The temporary directories differ from run to run, so their paths cannot stand in stored
  // results. The trailing separator is taken off before the replacement and so stays in the text:
  // a workspace path becomes @PROGRAM@/QVTemp.
  std::string Placeholders(std::string text) const {
    text = ReplaceAll(text, ExcludeTrailingSeparator(m_program.Path()), "@PROGRAM@");
    return ReplaceAll(text, ExcludeTrailingSeparator(m_user.Path()), "@USER@");
  }

  /// The workspace, the work log and the settings file against fixture/<expected>/; with
  /// QUORVEX_UPDATE_EXPECTED set, they are written there instead.
  void ExpectPrepared(const std::string& expected) {
    const std::string dir = kFixtures + m_fixture + "/" + expected + "/";
    std::map<std::string, std::string> actual;
    // The keys repeat the layout of the expected directory, so this map can be compared name by
    // name with what FilesBelow reads from there.
    for (const auto& [name, bytes] : FilesBelow(m_program / "QVTemp")) actual["QVTemp/" + name] = Placeholders(bytes);
    actual["WorkLog.txt"] = Placeholders(JoinLines(m_prep.WorkLog().Lines()));
    actual["Quorvex.Ini"] = Placeholders(ReadFile(m_program / "Quorvex.Ini"));

    // In this mode nothing is compared, and the results of the run become the new expectation
    // whatever they are. The directory is emptied first, so that files no longer produced do not
    // linger in it.
    if (std::getenv("QUORVEX_UPDATE_EXPECTED")) {
      fs::remove_all(dir);
      for (const auto& [name, bytes] : actual) WriteFile(dir + name, bytes);
      return;
    }
    // The comparison goes both ways: this loop finds missing and differing files, the next one
    // finds files that nobody expects. A leftover in the workspace therefore fails the test too.
    const auto wanted = FilesBelow(dir);
    for (const auto& [name, bytes] : wanted) {
      const auto found = actual.find(name);
      if (found == actual.end()) ADD_FAILURE() << name << " was not written";
      else EXPECT_EQ(found->second, bytes) << name;
    }
    for (const auto& [name, bytes] : actual)
      if (!wanted.count(name)) ADD_FAILURE() << name << " was written but is not expected";
  }

  // Keeps only the texts. The flags and captions stay available in m_host.m_messages for the tests
  // that check them.
  StringList Messages() const {
    StringList texts;
    for (const auto& m : m_host.m_messages) texts.push_back(m.text);
    return texts;
  }
  bool InWorkspace(const std::string& name) const { return FileExistsAt(m_program / "QVTemp/" + name); }

  // The order of declaration matters. Members are initialised from top to bottom, and m_env and
  // m_prep need the directory, the host and the choices declared above them. They are destroyed in
  // reverse, so both directories outlive the preparation that holds the workspace.
  TempDir m_program, m_user;
  std::string m_fixture;
  test::ScriptedWizardHost m_host;
  TWizardChoices m_choices;
  TEnvironment m_env;
  TPreparation m_prep;
};

// The set-up is kept in a struct without gtest in it, so that a test can also create further
// instances of its own, as the table of failures does for each case.
class Preparation : public ::testing::Test, public PreparedFixture {};

TEST_F(Preparation, ProgramWithUnitsFromThreePlaces) {
  UseFixture("program", "Project1.dpr");
  const std::string proj = m_user / "proj/";
  // The last path runs through "..", so it names a file outside proj in a form that does not start
  // with its real directory.
  m_choices.m_rsgSupportFiles = {proj + "data/img/logo.bmp", m_user / "lib/Unit2.dfm", proj + "data/values.txt",
                                 proj + "../lib/Unit2.pas"};
  m_choices.m_cbShowBreakdown = true;
  // What an earlier run left: a read-only compiled program and a directory tree.
  WriteFile(m_program / "QVTemp/Project1.EXE", "stale");
  // A read-only file is harder to replace or delete than a plain one. If it or the old tree
  // survives, ExpectPrepared reports it, unless the expected directory holds the same file.
  SetReadOnly(m_program / "QVTemp/Project1.EXE");
  WriteFile(m_program / "QVTemp/old/deep/Unit9.pas", "stale");

  Prepare();
  // The streamed text is evaluated only when the check fails, and then there is at least one
  // message, so the index 0 is valid.
  EXPECT_TRUE(m_host.m_messages.empty()) << Messages()[0];
  EXPECT_FALSE(m_prep.WizardClosed());
  EXPECT_FALSE(test::StateOf(m_prep).m_bProfileFailed);
  ExpectPrepared("expected");

  // Three units are scanned, and three values follow the second 5. The first two rise by 31 each,
  // to 36 and 67, and the last one is exactly 100.
  EXPECT_EQ(m_host.m_progress, (std::vector<int>{2, 5, 5, 36, 67, 100}));
  StringList shown;  // the labels of the driver and the copy, among those of the passes
  for (const auto& label : m_host.m_labels)
    if (label == proj + "Project1.dpr" || EndsWith(label, ", Scanning...")) shown.push_back(label);
  // Fixes the order as well as the set: the project file comes first, then the units one after the
  // other.
  EXPECT_EQ(shown, (StringList{proj + "Project1.dpr", "Unit1.pas, Scanning...", "Unit2.pas, Scanning...",
                               "Unit3.pas, Scanning..."}));
  EXPECT_EQ(m_host.m_labels.back(), "");
  // The target lies in the user's project directory although the prepared sources lie in the
  // workspace.
  EXPECT_EQ(test::StateOf(m_prep).m_strTargetFile, proj + "Project1.EXE");
  EXPECT_EQ(m_choices.m_cboOutputFile.text, m_user / "out/results.txt");

  // The prepared copy compiles and behaves as the user's program does.
  const std::string workspace = m_program / "QVTemp/";
  const auto compiled = test::CompileWithFpc(workspace + "Project1.dpr", {test::TestRuntimeUnitDir()});
  // An assertion rather than an expectation, because running the program makes sense only once it
  // has been built.
  ASSERT_EQ(compiled.exitCode, 0) << compiled.output;
  EXPECT_EQ(test::RunProgram({workspace + "Project1"}, workspace).output, "Hello (traced)\n42\nDONE!\n");
}

TEST_F(Preparation, ASecondRunGivesTheSameWorkspaceAsTheFirstIntoAFreshDirectory) {
  UseFixture("program", "Project1.dpr");
  // Makes sure that the first run really starts without a workspace. Otherwise both runs would
  // start from the same state and the comparison would prove little.
  ASSERT_FALSE(fs::exists(m_program / "QVTemp"));
  // Each run a preparation of its own, which holds the workspace until it is gone.
  auto run = [this] {
    // A local object, destroyed when the lambda returns, so the second run finds the workspace
    // released. The files are read before that, while the result is being built.
    TPreparation prep(m_host, m_choices, m_env, m_program.Path());
    test::StateOf(prep).m_bPreparationStarted = true;
    prep.PrepareProject();
    EXPECT_TRUE(m_host.m_messages.empty()) << Messages()[0];
    return FilesBelow(m_program / "QVTemp");
  };
  const auto first = run();
  // Shows that the first run put the workspace into the option file. This is a place where a
  // second run could add the entry again, which the comparison below would catch.
  EXPECT_NE(first.at("Project1.dof").find("QVTemp/;"), std::string::npos) << first.at("Project1.dof");
  EXPECT_EQ(run(), first);
}

TEST_F(Preparation, SourcesNoUnitPreparesAreCopiedAsTheyAre) {
  UseFixture("program", "Project1.dpr");
  const std::string proj = m_user / "proj/";
  // Beside the prepared Unit1.pas: sources no uses clause names, one read-only, and one
  // whose name the prepared copy of sub/Unit3.pas takes in the workspace.
  const std::string spare = "unit Spare;\r\n{ kept } interface\r\nimplementation\r\nend.\r\n";
  WriteFile(proj + "Spare.pas", spare);
  WriteFile(proj + "Tool.pp", "unit Tool; // as it is\n");
  WriteFile(proj + "Old.p", "program Old;");
  SetReadOnly(proj + "Tool.pp");
  // Neither its text nor its name in the workspace is to survive: it holds no QVCPU32, which the
  // last check of this test looks for in Unit3.pas.
  WriteFile(proj + "Unit3.pas", "unit Unit3; { not the one the project file names }");
  Prepare();
  ASSERT_TRUE(m_host.m_messages.empty()) << Messages()[0];
  const std::string workspace = m_program / "QVTemp/";
  EXPECT_EQ(ReadFile(workspace + "Spare.pas"), spare);
  EXPECT_EQ(ReadFile(workspace + "Tool.pp"), "unit Tool; // as it is\n");
  EXPECT_EQ(ReadFile(workspace + "Old.p"), "program Old;");
  // The source is read-only but its copy must be writable. The mask limits the check to the
  // owner's write bit, so the other permissions do not matter.
  EXPECT_EQ(fs::status(workspace + "Tool.pp").permissions() & fs::perms::owner_write, fs::perms::owner_write);
  // The prepared units, not their originals.
  EXPECT_NE(ReadFile(workspace + "Unit1.pas").find("QVCPU32"), std::string::npos);
  EXPECT_NE(ReadFile(workspace + "Unit3.pas").find("QVCPU32"), std::string::npos) << ReadFile(workspace + "Unit3.pas");
}

TEST_F(Preparation, SixteenBitProgramWithoutItsOptionFile) {
  UseFixture("program", "Project1", 0);  // the .dof is Delphi 2.0's; a 16-bit project reads Project1.opt
  m_choices.m_cboProjectName.text = m_user / "proj/Project1.dpr";
  // Two blanks lead the name and one follows it. Whatever the run makes of them has to agree with
  // expected16.
  m_choices.m_cboOutputFile.text = "  " + m_user / "out/results.txt ";
  Prepare();
  EXPECT_TRUE(m_host.m_messages.empty()) << Messages()[0];
  ExpectPrepared("expected16");
  // Only two values follow the second 5 here, 51 and 100, against three in the 32-bit run of the
  // same fixture.
  EXPECT_EQ(m_host.m_progress, (std::vector<int>{2, 5, 5, 51, 100}));
}

TEST_F(Preparation, LibraryGetsItsExitProcedureAndNoProbesInTheProjectFile) {
  UseFixture("library", "MathLib.dpr");
  Prepare();
  EXPECT_TRUE(m_host.m_messages.empty()) << Messages()[0];
  EXPECT_EQ(test::StateOf(m_prep).m_strTargetExt, ".DLL");
  ExpectPrepared("expected");
}

TEST_F(Preparation, ByteOrderMarkStaysFirstBeforeTheBanner) {
  UseFixture("library", "MathLib.dpr");
  const std::string project = m_user / "proj/MathLib.dpr";
  // The file keeps its library name but now holds a program. The hexadecimal escape ends at the
  // "p" because that is no hexadecimal digit; a text starting with a digit or a letter from a to f
  // would be swallowed by it.
  WriteFile(project, "\xEF\xBB\xBFprogram Plain;\r\nbegin\r\nend.\r\n");
  Prepare();
  const std::string prepared = ReadFile(m_program / "QVTemp/MathLib.dpr");
  const std::string start = "\xEF\xBB\xBF{ --[ NOTE ]----------------------------------------- \r\n";
  EXPECT_EQ(prepared.substr(0, start.size()), start);
  // The search starts at position 1, behind the leading mark, so any hit would be a second mark
  // inside the text.
  EXPECT_EQ(prepared.find("\xEF\xBB\xBF", 1), std::string::npos);
  // The library test gets .DLL from a file of the same name, so the extension follows from the
  // content of the source and not from the file name.
  EXPECT_EQ(test::StateOf(m_prep).m_strTargetExt, ".EXE");
}

TEST_F(Preparation, FailuresStopWithTheirMessage) {
  // The two lists of files pin down how far each run got. Without Delphi, for example, not even
  // the run-time unit has been copied, while an unreadable project is noticed only after Unit1.pas
  // has reached the workspace.
  struct Case {
    const char* what;
    // Called after UseFixture and before Prepare, so it can take away or override what the set-up
    // has just put there.
    std::function<void(PreparedFixture&)> arrange;
    // Exact texts in the order shown, with placeholders for the paths. An empty list stands for a
    // single message that is checked only for the name of the include file.
    StringList messages;
    StringList inWorkspace;     ///< files that must be there
    StringList notInWorkspace;  ///< files that must not
  } cases[] = {
      {"the workspace cannot be created",
       [](PreparedFixture& t) { WriteFile(t.m_program / "QVTemp", "a file in the way"); },
       {"Quorvex could not create the directory '@PROGRAM@/QVTemp'."},
       {},
       {}},
      {"no Delphi",
       [](PreparedFixture& t) { t.m_env.WriteString("Compile", "Delphi20BINDir", t.m_program / "nodelphi/"); },
       {"Quorvex is unable to find your Delphi 2.0 BIN directory.  This directory contains the program "
        "DELPHI32.EXE that is required to compile your project.\r\n\r\nDo you wish to search for it manually?",
        "Unable to find Delphi 2.0 on this machine.\n\rThis application requires that Delphi be installed."},
       {},
       {"QVCPU32.dcu"}},
      {"a clashing run-time unit in the project",
       [](PreparedFixture& t) { WriteFile(t.m_user / "proj/QVCPU32.dcu", ""); },
       {"Quorvex is unable to profile your project.  The QVCPU32.dcu file causes a conflict with Quorvex.  "
        "Refer to the Technical Support section of the help file for more information.  "},
       {},
       {"QVCPU32.dcu"}},
      {"no run-time unit beside the program",
       [](PreparedFixture& t) { fs::remove(t.m_program / "QVCPU32.dcu"); },
       {"Required files are missing.  Please re-run the Quorvex setup program."},
       {},
       {"Unit1.pas"}},
      {"an unreadable project",
       [](PreparedFixture& t) { t.m_choices.m_cboProjectName.text = t.m_user / "proj/Gone.dpr"; },
       {"Unable to open the specified Delphi project."},
       {"QVCPU32.dcu", "Unit1.pas"},
       {"Gone.dpr"}},
      {"the project file cannot be saved",
       [](PreparedFixture& t) {
         // A support directory named like the project file, in other letter case.
         WriteFile(t.m_user / "proj/PROJECT1.DPR/x.txt", "");
         // The copied directory occupies the name under which the project file is to be saved, so
         // that saving fails.
         t.m_choices.m_rsgSupportFiles = {t.m_user / "proj/PROJECT1.DPR/x.txt"};
       },
       {"Insufficient disk space to copy files.  "},
       {"QVCPU32.dcu"},
       {"QVFNLST.pas"}},
      {"an include file that cannot be opened",
       [](PreparedFixture& t) { fs::remove(t.m_user / "proj/common.inc"); },
       {},  // checked below: the message is the include pass's own
       {"Project1.dpr"},
       {"QVFNLST.pas", "Unit2.pas"}},
  };
  for (const auto& c : cases) {
    // A fresh fixture for each case, so that messages, workspace and state of one failure do not
    // reach the next.
    PreparedFixture t;
    t.UseFixture("program", "Project1.dpr");
    c.arrange(t);
    t.Prepare();
    EXPECT_TRUE(t.m_prep.WizardClosed()) << c.what;
    // Holds for each case in the table: a run that stops early leaves no registration unit behind.
    EXPECT_FALSE(t.InWorkspace("QVFNLST.pas")) << c.what;
    if (!c.messages.empty()) {
      StringList shown;
      for (const auto& m : t.Messages()) shown.push_back(t.Placeholders(m));
      EXPECT_EQ(shown, c.messages) << c.what;
    } else {
      // The index below needs this message, hence the assertion. It leaves the whole test, so
      // cases after this one would not run.
      ASSERT_EQ(t.m_host.m_messages.size(), 1u) << c.what;
      EXPECT_NE(t.m_host.m_messages[0].text.find("common.inc"), std::string::npos) << t.m_host.m_messages[0].text;
    }
    for (const auto& m : t.m_host.m_messages) {
      // The question whether to search for Delphi has flags of its own. The other listed messages
      // must be plain warnings.
      if (!c.messages.empty() && m.flags != kMbYesNoWarning) {
        EXPECT_EQ(m.flags, kMbIconWarning) << c.what;
      }
    }
    // HasFailure covers the whole test so far, so after one failing case the later ones add their
    // work logs as well, even if they pass.
    if (::testing::Test::HasFailure()) ADD_FAILURE() << JoinLines(t.m_prep.WorkLog().Lines());
    for (const auto& f : c.inWorkspace) EXPECT_TRUE(t.InWorkspace(f)) << c.what << ": " << f;
    for (const auto& f : c.notInWorkspace) EXPECT_FALSE(t.InWorkspace(f)) << c.what << ": " << f;
  }
}

TEST_F(Preparation, CancelDuringTheUnitsLeavesTheProjectWithoutBanner) {
  UseFixture("program", "Project1.dpr");
  // The host calls this hook during the run, which makes it the place to act like a user in the
  // middle of it.
  m_host.m_onProcessMessages = [&] {
    // Cancel is pressed while the first unit is scanned.
    const auto& labels = m_host.m_labels;
    // Once the label has been shown it stays in the list, so without the test of m_bCancelled the
    // wizard would be closed again at each later call.
    if (!test::StateOf(m_prep).m_bCancelled && std::find(labels.begin(), labels.end(), "Unit1.pas, Scanning...") != labels.end()) {
      test::StateOf(m_prep).m_bCancelled = true;
      m_prep.CloseWizard();
    }
  };
  Prepare();
  EXPECT_EQ(std::count_if(m_host.m_labels.begin(), m_host.m_labels.end(),
                          [](const std::string& l) { return EndsWith(l, ", Scanning..."); }),
            1);
  // The unit being scanned when Cancel comes is still written; the run stops before the next one.
  EXPECT_TRUE(InWorkspace("Unit1.pas"));
  EXPECT_FALSE(InWorkspace("Unit2.pas"));  // never scanned
  EXPECT_FALSE(InWorkspace("QVFNLST.pas"));
  // A complete run writes the workspace into this file. Here it equals the user's copy byte for
  // byte, which shows that it is adapted only after the units.
  EXPECT_EQ(ReadFile(m_program / "QVTemp/Project1.dof"), ReadFile(m_user / "proj/Project1.dof"));
  EXPECT_EQ(ReadFile(m_program / "QVTemp/Project1.dpr").find("NOTE"), std::string::npos);
  EXPECT_EQ(m_host.m_progress, (std::vector<int>{2, 5, 5}));
}

TEST_F(Preparation, SourceThatCannotBeInstrumentedStillGetsTheBanner) {
  UseFixture("program", "Project1.dpr");
  // One end too many in the first unit: the block nesting is broken.
  const std::string unit1 = m_user / "proj/Unit1.pas";
  WriteFile(unit1, ReplaceAll(ReadFile(unit1), "end;\r\n\r\nend.", "end;\r\nend;\r\n\r\nend."));
  Prepare();
  // Broken nesting sets a flag and lets the run go on, unlike the failures above, which close the
  // wizard.
  EXPECT_TRUE(test::StateOf(m_prep).m_bProfileFailed);
  EXPECT_FALSE(m_prep.WizardClosed());  // the wizard reports it
  EXPECT_TRUE(InWorkspace("Unit3.pas"));  // the remaining units are still scanned
  EXPECT_NE(ReadFile(m_program / "QVTemp/Project1.dpr").find("NOTE"), std::string::npos);
  // The run goes through to the end and reaches 100, yet the registration unit is left out and the
  // option file stays as the user wrote it.
  EXPECT_FALSE(InWorkspace("QVFNLST.pas"));
  EXPECT_EQ(ReadFile(m_program / "QVTemp/Project1.dof"), ReadFile(m_user / "proj/Project1.dof"));
  EXPECT_EQ(m_host.m_progress.back(), 100);
}

}  // namespace
}  // namespace qv
