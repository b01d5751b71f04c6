/*
 * Checks how one unit is prepared into the workspace, and from which symbols and switches
 * preprocessing starts. The fixture lays out a project directory and a workspace in a temporary
 * directory; a test writes a source there, calls Prepare and compares the outcome, the workspace
 * copy and what the reporter collected. Larger outputs are kept as golden files, which a separate
 * test compiles with Free Pascal. The PreprocessSource tests use no workspace: they pass lines in
 * memory and read the answer from the lines that are left. Failed saves are provoked through
 * /dev/full, so the tests need Linux.
 */
#include "directives/unit_pass.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "platform/file_system.h"
#include "platform/paths.h"
#include "support/fpc.h"
#include "support/temp_dir.h"
#include "support/test_reporter.h"

namespace qv {
namespace {

using test::ReadFile;
using test::TempDir;
using test::WriteFile;

const std::string kFixtures = std::string(QUORVEX_TEST_DATA_DIR) + "/unit_pass/";

/// The prepared text against tests/data/unit_pass/<expected>; QUORVEX_UPDATE_GOLDEN=1
/// writes the expected file instead (review it by hand before committing).
void ExpectGolden(const std::string& actual, const std::string& expected) {
  const std::string path = kFixtures + expected;
  // Only the exact value 1 turns updating on. An update run returns before the comparison, so it
  // passes whatever the prepared text holds.
  if (const char* update = std::getenv("QUORVEX_UPDATE_GOLDEN"); update && std::string(update) == "1") {
    WriteFile(path, actual);
    return;
  }
  EXPECT_EQ(actual, ReadFile(path)) << "golden file " << path;
}

/// A project directory and a workspace beside it, as the preparation lays them out.
class UnitPassTest : public ::testing::Test {
 protected:
  UnitPassTest() {
    // Both directories end in a slash because Proj and Ws join names by plain concatenation:
    // "proj/" and "Unit1.pas" give "proj/Unit1.pas".
    m_settings.locator.projectDir = m_dir / "proj/";
    m_settings.locator.workspaceDir = m_dir / "QVTemp/";
    m_settings.runtimeUnit = "QVCPU32";
    m_settings.instrument = test::TestInstrumentSettings();
    std::filesystem::create_directories(m_settings.locator.projectDir);
    std::filesystem::create_directories(m_settings.locator.workspaceDir);
  }
  std::string Proj(const std::string& name) const { return m_settings.locator.projectDir + name; }
  std::string Ws(const std::string& name) const { return m_settings.locator.workspaceDir + name; }
  void CopyFixture(const std::string& from, const std::string& to) { WriteFile(to, ReadFile(kFixtures + from)); }
  TPassOutcome Prepare(const std::string& unitPath) {
    // The same reporter and routine table go into each call, so a test that prepares more than
    // once and then looks at either has to reset them in between, as the loop over the form file
    // cases does.
    return PrepareUnit(m_settings, m_reporter, m_routines, unitPath);
  }

  TempDir m_dir;
  TUnitPassSettings m_settings;
  test::TestReporter m_reporter;
  TRoutineTable m_routines;
};

TEST_F(UnitPassTest, PreparesAUnitAndBringsItsFormFile) {
  struct TCase {
    const char* name;
    const char* unitDir;       ///< where the unit lies, under the temporary directory
    bool formBesideUnit;       ///< a form file lies beside the unit
    bool formInWorkspace;      ///< already copied with the project, read-only, other bytes
    const char* expectedForm;  ///< the workspace form file afterwards; nullptr when there is none
  };
  // The cases keep form.c_str(), so this string must outlive them. The later comparison treats it
  // as a C string, which requires a form fixture without a zero byte.
  const std::string form = ReadFile(kFixtures + "form_unit/in/Unit1.DFM");
  const size_t sourceLines = SplitLines(ReadFile(kFixtures + "form_unit/in/Unit1.pas")).size();
  const std::vector<TCase> cases{
      {"a form file beside the unit", "proj/", true, false, form.c_str()},
      {"no form file", "proj/", false, false, nullptr},
      {"a form file already copied stays", "proj/", true, true, "copied before"},
      {"a unit outside the project directory", "lib/", true, false, form.c_str()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share one fixture object. A fresh workspace, log and routine table keep the form
    // file, the first log line and the routine names of one case out of the next.
    std::filesystem::remove_all(m_settings.locator.workspaceDir);
    std::filesystem::create_directories(m_settings.locator.workspaceDir);
    m_reporter.m_slLog.clear();
    m_routines = {};
    const std::string unitPath = m_dir / c.unitDir + "Unit1.pas";
    CopyFixture("form_unit/in/Unit1.pas", unitPath);
    // Three of the cases use proj/, so the form file that the first one puts there would otherwise
    // still lie beside the unit in the case that is to have none.
    std::filesystem::remove(ChangeFileExt(unitPath, ".DFM"));
    if (c.formBesideUnit) CopyFixture("form_unit/in/Unit1.DFM", ChangeFileExt(unitPath, ".DFM"));
    if (c.formInWorkspace) {
      WriteFile(Ws("Unit1.DFM"), "copied before");
      // Made read-only so that the permission check below means something for this case: the bytes
      // must stay as they were while the owner gets write permission back.
      ASSERT_TRUE(SetReadOnly(Ws("Unit1.DFM")));
    }

    const TPassOutcome outcome = Prepare(unitPath);
    EXPECT_FALSE(outcome.failed) << outcome.message;

    ExpectGolden(ReadFile(Ws("Unit1.pas")), "form_unit/expected/Unit1.pas");
    EXPECT_EQ(m_routines.names, (StringList{"Twice", "TForm1.Button1Click"}));
    if (c.expectedForm) {
      EXPECT_EQ(ReadFile(Ws("Unit1.DFM")), c.expectedForm);
      const auto perms = std::filesystem::status(Ws("Unit1.DFM")).permissions();
      EXPECT_NE(perms & std::filesystem::perms::owner_write, std::filesystem::perms::none) << "archive only";
    } else {
      EXPECT_FALSE(PathExistsAt(Ws("Unit1.DFM")));
    }
    ASSERT_FALSE(m_reporter.m_slLog.empty());
    // The log gives the unit's full path and the line count of the user's file, taken from the
    // fixture before the preparation adds anything.
    EXPECT_EQ(m_reporter.m_slLog.front(), unitPath + ", " + std::to_string(sourceLines) + " lines...");
  }
}

// The progress label counts the lines of the unit as the user has it, as the log line does,
// not those of the copy, which the block keywords split and the probes lengthen.
TEST_F(UnitPassTest, ProgressCountsTheOriginalsLines) {
  // Three heading lines, 300 one-line procedures and the closing line make 304 source lines. The
  // copy must have more than 5 x 304 = 1520, so a label that counted the copy's lines would soon
  // pass the upper limit checked below.
  std::string text = "unit Many;\ninterface\nimplementation\n";
  for (int k = 0; k < 300; ++k) text += "procedure P" + std::to_string(k) + "; begin X := 1; if X > 0 then begin Y; end; end;\n";
  text += "end.\n";
  WriteFile(Proj("Many.pas"), text);
  const int sourceLines = static_cast<int>(SplitLines(text).size());
  ASSERT_FALSE(Prepare(Proj("Many.pas")).failed);
  ASSERT_GT(SplitLines(ReadFile(Ws("Many.pas"))).size(), 5u * static_cast<size_t>(sourceLines));
  EXPECT_EQ(m_reporter.m_slLog.front(), Proj("Many.pas") + ", " + std::to_string(sourceLines) + " lines...");
  // Starting at -1 lets a first label of 0 pass. If no label was shown at all, last stays -1 and
  // the final check fails instead of passing unnoticed.
  int last = -1;
  for (const std::string& label : m_reporter.m_slLabels) {
    ASSERT_TRUE(StartsWith(label, "Many.pas, ") && EndsWith(label, " lines")) << label;
    // "Many.pas, " is 10 characters long, so the number starts at index 10; std::stoi stops at the
    // blank before "lines".
    const int shown = std::stoi(label.substr(10));
    EXPECT_GE(shown, last) << label;
    EXPECT_LE(shown, sourceLines) << label;
    last = shown;
  }
  EXPECT_GT(last, sourceLines - 20) << "the last label comes near the unit's end";
}

TEST_F(UnitPassTest, BringsALazarusFormWhenThereIsNoDelphiOne) {
  WriteFile(Proj("sub/Main.pas"), "unit Main;\r\ninterface\r\nimplementation\r\nend.\r\n");
  WriteFile(Proj("sub/Main.lfm"), "object MainForm: TMainForm\r\nend\r\n");
  ASSERT_FALSE(Prepare(Proj("sub/Main.pas")).failed);
  // The unit lies in sub/, yet its form file is expected at the top of the workspace, under its
  // own .lfm extension and with the same bytes.
  EXPECT_EQ(ReadFile(Ws("Main.lfm")), "object MainForm: TMainForm\r\nend\r\n");
  EXPECT_FALSE(PathExistsAt(Ws("Main.DFM")));
}

TEST_F(UnitPassTest, KeepsAByteOrderMarkInFrontAndOutOfTheFirstLine) {
  // The mark stands before a conditional directive that must still be recognised.
  CopyFixture("bom_unit/in/BomUnit.pas", Proj("BomUnit.pas"));
  ASSERT_FALSE(Prepare(Proj("BomUnit.pas")).failed);
  const std::string prepared = ReadFile(Ws("BomUnit.pas"));
  // Checked apart from the golden text, so that an update run, which skips the comparison, still
  // fails when the mark is lost.
  EXPECT_TRUE(StartsWith(prepared, kUtf8ByteOrderMark));
  ExpectGolden(prepared, "bom_unit/expected/BomUnit.pas");
}

// Every golden output is a complete unit: it must compile as prepared, beside its form file
// as in the workspace.
TEST(UnitPassGolden, PreparedUnitsCompile) {
  for (const std::string unitCase : {"form_unit/Unit1", "bom_unit/BomUnit"}) {
    SCOPED_TRACE(unitCase);
    const std::string caseDir = kFixtures + ExtractFilePath(unitCase);
    const std::string unitName = ExtractFileName(unitCase);
    TempDir dir;
    // The unit comes from expected/ but its form file from in/, because the preparation copies a
    // form file byte for byte. A case without a form file is compiled alone.
    WriteFile(dir / (unitName + ".pas"), ReadFile(caseDir + "expected/" + unitName + ".pas"));
    if (FileExistsAt(caseDir + "in/" + unitName + ".DFM"))
      WriteFile(dir / (unitName + ".DFM"), ReadFile(caseDir + "in/" + unitName + ".DFM"));
    const auto result = test::CompileWithFpc(dir / (unitName + ".pas"), {test::TestRuntimeUnitDir()});
    EXPECT_EQ(result.exitCode, 0) << result.output;
  }
}

TEST_F(UnitPassTest, StopsWhenTheSourceCannotBeRead) {
  const std::string unitPath = Proj("Gone.pas");
  const TPassOutcome outcome = Prepare(unitPath);

  // The message for the user names the bare file, while the log line gives the full path. Nothing
  // may appear in the workspace for a source that could not be read.
  EXPECT_TRUE(outcome.failed);
  EXPECT_EQ(outcome.message,
            "Unable to find the following source file: \r\n\r\nGone.pas\r\n\r\n"
            "Please make sure that it has been added to the project, and run Quorvex again.");
  EXPECT_EQ(outcome.flags, 48);
  EXPECT_EQ(m_reporter.m_slLog, (StringList{"Unable to read " + unitPath}));
  EXPECT_FALSE(PathExistsAt(Ws("Gone.pas")));
}

TEST_F(UnitPassTest, SavesAnEmptySourceAsAnEmptyFile) {
  WriteFile(Proj("Empty.pas"), "");
  EXPECT_FALSE(Prepare(Proj("Empty.pas")).failed);
  EXPECT_EQ(m_reporter.m_slLog.front(), Proj("Empty.pas") + ", 0 lines...");
  // Existence is checked apart from the contents, so that a copy that was not written cannot pass
  // for an empty one.
  EXPECT_TRUE(FileExistsAt(Ws("Empty.pas")));
  EXPECT_EQ(ReadFile(Ws("Empty.pas")), "");
}

TEST_F(UnitPassTest, StopsAtAnIncludeThatCannotBeOpenedAndLeavesTheCopyAlone) {
  WriteFile(Proj("Inc.pas"), "unit Inc;\ninterface\n{$I Missing.inc}\nimplementation\nend.\n");
  WriteFile(Ws("Inc.pas"), "copied before");
  const TPassOutcome outcome = Prepare(Proj("Inc.pas"));
  // The copy from before must survive, so the save has to come after the whole source has been
  // expanded. The message spells the include in lower case although the directive says
  // Missing.inc, and the flags are 0 where an unreadable source gives 48.
  EXPECT_TRUE(outcome.failed);
  EXPECT_EQ(outcome.flags, 0);
  EXPECT_NE(outcome.message.find("missing.inc"), std::string::npos) << outcome.message;
  EXPECT_EQ(ReadFile(Ws("Inc.pas")), "copied before");
}

TEST_F(UnitPassTest, ReportsAFailedSave) {
  WriteFile(Proj("Unit1.pas"), "unit Unit1;\ninterface\nimplementation\nend.\n");
  struct TCase {
    const char* name;
    bool copyExists;  ///< the workspace copy is there (on a full disk), else no workspace at all
    const char* message;
  };
  const std::vector<TCase> cases{
      {"the copy exists", true,
       "The specified file is marked as read-only or there is insufficent disk space to copy files."},
      {"no copy", false, "Insufficient disk space to copy files.  "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(m_settings.locator.workspaceDir);
    if (c.copyExists) {
      std::filesystem::create_directories(m_settings.locator.workspaceDir);
      // /dev/full can be opened, but each write to it fails for lack of space. The link therefore
      // gives a copy that exists and cannot be saved; in the other case the directory is gone, so
      // no file can be created. The message depends on which of the two it is.
      std::filesystem::create_symlink("/dev/full", Ws("Unit1.pas"));
    }
    const TPassOutcome outcome = Prepare(Proj("Unit1.pas"));
    EXPECT_TRUE(outcome.failed);
    EXPECT_EQ(outcome.message, c.message);
    EXPECT_EQ(outcome.flags, 48);
  }
}

// A unit whose blocks do not nest is saved once, with the marker, and the preparation goes on;
// a failed save of it stops it.
TEST_F(UnitPassTest, SavesAUnitWithANestingErrorWithItsMarker) {
  WriteFile(Proj("U.pas"), "unit U;\nend\n;\nx\n");
  TPassOutcome outcome = Prepare(Proj("U.pas"));
  EXPECT_TRUE(outcome.nestingError);
  EXPECT_FALSE(outcome.failed);
  EXPECT_EQ(ReadFile(Ws("U.pas")), "unit U;\r\n!!! Quorvex - Block Nesting Error !!!\r\nend\r\n;\r\nx\r\n");

  // The copy of the first run has to go first: a symbolic link cannot be created under a name that
  // exists.
  std::filesystem::remove(Ws("U.pas"));
  std::filesystem::create_symlink("/dev/full", Ws("U.pas"));
  outcome = Prepare(Proj("U.pas"));
  EXPECT_TRUE(outcome.nestingError);
  EXPECT_TRUE(outcome.failed);
  EXPECT_EQ(outcome.message,
            "The specified file is marked as read-only or there is insufficent disk space to copy files.");
}

// Which of the symbols a project's code may test are defined when a file starts.
TEST(PreprocessSource, StartsFromThePredefinedAndTheOptionFileSymbols) {
  // The order matters: the tests are generated in this order and the surviving names are compared
  // as a list, so each expected list must follow it.
  const std::vector<std::string> symbols{"VER80", "WINDOWS", "CPU86", "VER90", "WIN32", "CPU386", "Debug", "Trace"};
  struct TCase {
    const char* name;
    bool is32Bit;
    const char* conditionals;
    std::vector<std::string> prefix;  ///< lines before the tests
    std::vector<std::string> defined;
  };
  const std::vector<TCase> cases{
      {"Delphi 2.0, no option symbols", true, "", {}, {"VER90", "WIN32", "CPU386"}},
      {"Delphi 1.0 with Debug and Trace", false, " Debug;Trace ", {}, {"VER80", "WINDOWS", "CPU86", "Debug", "Trace"}},
      {"a predefined symbol named again can still be undefined", true, "WIN32", {"{$UNDEF WIN32}"},
       {"VER90", "CPU386"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TUnitPassSettings settings;
    settings.locator.is32Bit = c.is32Bit;
    settings.conditionals = c.conditionals;
    test::TestReporter reporter;
    StringList lines = c.prefix;
    // Each symbol becomes three lines, for example {$IFDEF VER90}, "is VER90" and {$ENDIF}.
    // PreprocessSource changes lines in place, and the "is" lines that survive name the defined
    // symbols.
    for (const auto& s : symbols) lines.insert(lines.end(), {"{$IFDEF " + s + "}", "is " + s, "{$ENDIF}"});
    PreprocessSource(settings, reporter, lines, "/nowhere/Unit1.pas");
    StringList defined;
    for (const auto& l : lines)
      if (StartsWith(l, "is ")) defined.push_back(l.substr(3));
    EXPECT_EQ(defined, c.defined);
  }
}

TEST(PreprocessSource, StartsFromTheVersionsSwitchesAsTheOptionFileSetsThem) {
  struct TCase {
    bool is32Bit;
    const char* optionSwitches;
    const char* ifopt;
    bool taken;
  };
  // Q- is not taken after "R+,Q+" because $IFOPT compares the state asked for with the current
  // one. With no option switches S is on for the 16-bit version and off for the 32-bit one, and S-
  // from the option file overrides the former.
  const TCase cases[] = {
      {true, "", "R+", false}, {true, "R+", "R+", true}, {true, "R+,Q+", "Q-", false},
      {false, "", "S+", true}, {true, "", "S+", false}, {false, "S-", "S+", false},
  };
  for (const TCase& c : cases) {
    TUnitPassSettings settings;
    settings.locator.is32Bit = c.is32Bit;
    settings.compilerSwitches = c.optionSwitches;
    test::TestReporter reporter;
    // TAKEN carries the answer of $IFOPT into a second conditional, which also shows that a
    // $DEFINE inside the taken branch has effect. The closing $ENDIF must leave no line behind, or
    // "taken;" would not be the last one.
    StringList lines{"{$IFOPT " + std::string(c.ifopt) + "}", "{$DEFINE TAKEN}", "{$ENDIF}", "{$IFDEF TAKEN}",
                     "taken;", "{$ENDIF}"};
    PreprocessSource(settings, reporter, lines, "/nowhere/Unit1.pas");
    EXPECT_EQ(lines.back() == "taken;", c.taken) << c.ifopt << " with " << c.optionSwitches;
  }
}

}  // namespace
}  // namespace qv
