/*
 * Tests the Pascal unit that WriteRegistrationUnit generates to register the profiled routines,
 * and the check for project files whose names collide with the profiler's own. Routine names, the
 * run-time unit's name and the breakdown choice are set in the preparation's state and choices,
 * then the written QVFNLST.pas is read back and compared as text. Failures are seen through the
 * messages collected by the scripted host.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/file_system.h"
#include "preparation/preparation.h"
#include "support/preparation_access.h"
#include "support/scripted_wizard_host.h"
#include "support/temp_dir.h"

namespace qv {
namespace {

using test::ReadFile;
using test::TempDir;
using test::WriteFile;

class RegistrationUnit : public ::testing::Test {
 protected:
  // PrepareProject isn't run here, so the directories and the run-time unit it would otherwise
  // work with are put into the state by hand, and the workspace is created for the write.
  RegistrationUnit() : m_env(m_program / "Quorvex.Ini"), m_prep(m_host, m_choices, m_env, m_program.Path()) {
    test::StateOf(m_prep).m_strWorkspaceDir = m_program / "QVTemp/";
    test::StateOf(m_prep).m_strProjectDir = m_project.Path();
    test::StateOf(m_prep).m_strRuntimeUnit = "QVCPU32";
    std::filesystem::create_directories(test::StateOf(m_prep).m_strWorkspaceDir);
  }
  std::string UnitText() const { return ReadFile(m_program / "QVTemp/QVFNLST.pas"); }

  TempDir m_program, m_project;
  test::ScriptedWizardHost m_host;
  TWizardChoices m_choices;
  TEnvironment m_env;
  TPreparation m_prep;
};

std::string Lines(const StringList& lines) { return JoinLines(lines); }

// The two blank entries at the end belong to the head. With no routines one more blank line
// follows before InitQuorvexProfiler, as the cases below show.
const StringList kHead = {"unit QVFNLST;", "", "interface", "uses QVCPU32;", "", "procedure InitQuorvexProfiler;",
                          "", "implementation", "", ""};

StringList With(StringList lines, const StringList& more) {
  lines.insert(lines.end(), more.begin(), more.end());
  return lines;
}

TEST_F(RegistrationUnit, SmallUnitsLineForLine) {
  // Numbers follow the position in the list, not the name: Main given twice is registered as 0 and
  // as 1. Without routines there is no Register procedure and no call to one.
  struct Case {
    const char* what;
    StringList routines;
    bool breakdown;
    std::string runtimeUnit;
    StringList expected;
  } cases[] = {
      {"two routines",
       {"TForm1.FormCreate", "TForm1.Button1Click"},
       false,
       "QVCPU32",
       With(kHead, {"procedure Register0000;", "begin", "    Profiler.iRegisterProc(0, 'TForm1.FormCreate');",
                    "    Profiler.iRegisterProc(1, 'TForm1.Button1Click');", "end;", "",
                    "procedure InitQuorvexProfiler;", "begin", "    Register0000;", "end;", "", "end."})},
      {"no routines", {}, false, "QVCPU32",
       With(kHead, {"", "procedure InitQuorvexProfiler;", "begin", "end;", "", "end."})},
      {"no routines, breakdown", {}, true, "QVCPU32",
       With(kHead, {"", "procedure InitQuorvexProfiler;", "begin", "    Profiler.bCallerTreeProfile := True;", "end;",
                    "", "end."})},
      {"a name twice, breakdown, 16 bit",
       {"Main", "Main"},
       true,
       "QVCPU16",
       {"unit QVFNLST;", "", "interface", "uses QVCPU16;", "", "procedure InitQuorvexProfiler;", "",
        "implementation", "", "", "procedure Register0000;", "begin", "    Profiler.iRegisterProc(0, 'Main');",
        "    Profiler.iRegisterProc(1, 'Main');", "end;", "", "procedure InitQuorvexProfiler;", "begin",
        "    Profiler.bCallerTreeProfile := True;", "    Register0000;", "end;", "", "end."}},
  };
  for (const auto& c : cases) {
    test::StateOf(m_prep).m_routines.names = c.routines;
    test::StateOf(m_prep).m_strRuntimeUnit = c.runtimeUnit;
    m_choices.m_cbShowBreakdown = c.breakdown;
    m_prep.WriteRegistrationUnit();
    EXPECT_EQ(UnitText(), Lines(c.expected)) << c.what;
  }
  EXPECT_TRUE(m_host.m_messages.empty());
}

TEST_F(RegistrationUnit, HandsOverHowManyRoutinesTheRulesLeftOut) {
  test::StateOf(m_prep).m_routines.names = {"Main"};
  // Only the count of these names reaches the unit, here 2. When the list is empty, as in the
  // cases above, the assignment is left out altogether.
  test::StateOf(m_prep).m_routines.unprofiled = {"NextRandom", "TStore.Add"};
  m_choices.m_cbShowBreakdown = true;
  m_prep.WriteRegistrationUnit();
  EXPECT_EQ(UnitText(), Lines(With(kHead, {"procedure Register0000;", "begin", "    Profiler.iRegisterProc(0, 'Main');",
                                           "end;", "", "procedure InitQuorvexProfiler;", "begin",
                                           "    Profiler.bCallerTreeProfile := True;",
                                           "    Profiler.iUnprofiledRoutines := 2;", "    Register0000;", "end;",
                                           "", "end."})));
}

/// The procedure headings and the calls of InitQuorvexProfiler, with the first and last
/// number each procedure registers.
std::string Outline(const std::string& text) {
  std::string outline;
  std::string first, last;
  for (const std::string& line : SplitLines(text)) {
    if (StartsWith(line, "    Profiler.iRegisterProc(")) {
      // "    Profiler.iRegisterProc(" is 27 characters long, so the number starts at index 27 and
      // runs to the comma.
      last = line.substr(27, line.find(',') - 27);
      if (first.empty()) first = last;
      continue;
    }
    // The first line that registers nothing, normally the "end;", closes the range: 0 to 999 is
    // added as " 0..999". Clearing first lets the next procedure start its own range.
    if (!first.empty()) {
      outline += " " + first + ".." + last;
      first.clear();
    }
    // Headings and indented lines are kept; "begin", "end;" and the heading of InitQuorvexProfiler
    // match neither test.
    if (StartsWith(line, "procedure Register") || StartsWith(line, "    ")) outline += "|" + Trim(line);
  }
  return outline;
}

TEST_F(RegistrationUnit, ChunksOfAThousand) {
  // A procedure takes up to 1000 routines and is named after its first number, padded to four
  // digits. So 1000 routines fit in Register0000, and one more opens Register1000 with the range
  // 1000..1000. For 12001 the number outgrows the padding, and just the end of the last chunk and
  // the first call are looked for.
  struct Case {
    int routines;
    bool breakdown;
    const char* expected;
  } cases[] = {
      {1000, false, "|procedure Register0000; 0..999|Register0000;"},
      {1001, true,
       "|procedure Register0000; 0..999|procedure Register1000; 1000..1000"
       "|Profiler.bCallerTreeProfile := True;|Register0000;|Register1000;"},
      {12001, false, nullptr},
  };
  for (const auto& c : cases) {
    test::StateOf(m_prep).m_routines.names.assign(c.routines, "R");
    m_choices.m_cbShowBreakdown = c.breakdown;
    m_prep.WriteRegistrationUnit();
    const std::string outline = Outline(UnitText());
    if (c.expected) EXPECT_EQ(outline, c.expected) << c.routines;
    else EXPECT_NE(outline.find("|procedure Register12000; 12000..12000|Register0000;"), std::string::npos);
  }
}

TEST_F(RegistrationUnit, SaveFailureShowsItsMessageAndClosesTheWizard) {
  std::filesystem::create_directories(m_program / "QVTemp/QVFNLST.pas");  // no file, and none can be made
  m_prep.WriteRegistrationUnit();
  ASSERT_EQ(m_host.m_messages.size(), 1u);
  EXPECT_EQ(m_host.m_messages[0].text, "Insufficient disk space to copy files.  ");
  EXPECT_EQ(m_host.m_messages[0].flags, kMbIconWarning);
  EXPECT_TRUE(m_prep.WizardClosed());
}

TEST_F(RegistrationUnit, NameConflictsInTheProjectDirectory) {
  const std::string tail = " file causes a conflict with Quorvex.  "
                           "Refer to the Technical Support section of the help file for more information.  ";
  const std::string head = "Quorvex is unable to profile your project.  The ";
  // The rows fix the order of the search: files of the run-time unit come before those of QVFNLST,
  // and .pas before .dcu. Only the run-time unit in use matters, so QVCPU16 files are no conflict
  // for QVCPU32. Object files and subdirectories don't count. The message uses the unit's own
  // spelling, even when the file on disk is qvcpu32.DCU.
  struct Case {
    StringList files;
    std::string runtimeUnit;
    std::string named;  ///< the file the message names; empty for no conflict
  } cases[] = {
      {{"QVCPU32.dcu"}, "QVCPU32", "QVCPU32.dcu"},
      {{"qvcpu32.DCU"}, "QVCPU32", "QVCPU32.dcu"},
      {{"QVCPU16.pas", "QVCPU16.dcu"}, "QVCPU32", ""},
      {{"QVCPU16.dcu"}, "QVCPU16", "QVCPU16.dcu"},
      {{"QVFNLST.dcu", "QVCPU32.pas"}, "QVCPU32", "QVCPU32.pas"},  // the checks run in order
      {{"QVFNLST.dcu", "QVFNLST.pas"}, "QVCPU32", "QVFNLST.pas"},
      {{"QVFNLST.dcu"}, "QVCPU32", "QVFNLST.dcu"},
      {{"QVCPU32.ppu", "QVFNLST.ppu"}, "QVCPU32", "QVCPU32.ppu"},
      {{"QVFNLST.ppu"}, "QVCPU32", "QVFNLST.ppu"},
      {{"QVCPU32.o", "QVFNLST.o", "Sub/QVCPU32.dcu"}, "QVCPU32", ""},
  };
  for (const auto& c : cases) {
    // A fresh directory for each case, since a file left by an earlier one could be named instead.
    TempDir project;
    for (const auto& f : c.files) WriteFile(project / f, "");
    test::StateOf(m_prep).m_strProjectDir = project.Path();
    test::StateOf(m_prep).m_strRuntimeUnit = c.runtimeUnit;
    // The host is shared by the cases, and the count below expects one message from this check
    // alone.
    m_host.m_messages.clear();
    EXPECT_EQ(m_prep.CheckNameConflicts(), !c.named.empty()) << c.files[0];
    if (c.named.empty()) {
      EXPECT_TRUE(m_host.m_messages.empty()) << c.files[0];
    } else {
      ASSERT_EQ(m_host.m_messages.size(), 1u) << c.files[0];
      EXPECT_EQ(m_host.m_messages[0].text, head + c.named + tail);
      EXPECT_EQ(m_host.m_messages[0].caption, kMessageCaption);
      EXPECT_EQ(m_host.m_messages[0].flags, kMbIconWarning);
    }
  }
  EXPECT_FALSE(m_prep.WizardClosed());  // the driver closes it
}

}  // namespace
}  // namespace qv
