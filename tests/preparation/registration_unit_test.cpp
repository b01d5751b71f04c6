/*
 * Checks the Pascal units that WriteRegistrationUnit generates to register the profiled routines,
 * and the search for clashing file names in the project. The state that a full preparation would
 * have built up is set directly through StateOf, so no project is read. The tests go from exact
 * texts of small units to condensed outlines of large ones, where routines are grouped in
 * procedures of a thousand and spread over several units. One test also compiles and runs the
 * result, and the last ones cover conflicts and a failed save.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "platform/file_system.h"
#include "preparation/preparation.h"
#include "support/fpc.h"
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
  // Fills in what the generator and the conflict check need: the workspace with its trailing
  // separator, the project directory and the name of the run-time unit. The workspace directory
  // must exist, because the tests write into it without running the driver.
  RegistrationUnit() : m_env(m_program / "Quorvex.Ini"), m_prep(m_host, m_choices, m_env, m_program.Path()) {
    test::StateOf(m_prep).m_strWorkspaceDir = m_program / "QVTemp/";
    test::StateOf(m_prep).m_strProjectDir = m_project.Path();
    test::StateOf(m_prep).m_strRuntimeUnit = "QVCPU32";
    std::filesystem::create_directories(test::StateOf(m_prep).m_strWorkspaceDir);
  }
  std::string UnitText() const { return ReadFile(m_program / "QVTemp/QVFNLST.pas"); }

  // The directories come first because the settings file and the preparation are built from
  // m_program.
  TempDir m_program, m_project;
  test::ScriptedWizardHost m_host;
  TWizardChoices m_choices;
  TEnvironment m_env;
  TPreparation m_prep;
};

std::string Lines(const StringList& lines) { return JoinLines(lines); }

// The two empty strings at the end are the lines behind "implementation". The register procedures
// follow them directly, while a unit without routines has one more empty line before
// InitQuorvexProfiler.
const StringList kHead = {"unit QVFNLST;", "", "{$IFDEF FPC}", "  {$MODE DELPHI}", "{$ENDIF}", "", "interface", "uses QVCPU32;", "", "procedure InitQuorvexProfiler;",
                          "", "implementation", "", ""};

// The first list is taken by value, so the shared head stays unchanged when lines are appended.
StringList With(StringList lines, const StringList& more) {
  lines.insert(lines.end(), more.begin(), more.end());
  return lines;
}

TEST_F(RegistrationUnit, SmallUnitsLineForLine) {
  // The number passed to iRegisterProc is the position in the list of names, so a name that occurs
  // twice is registered twice, under 0 and 1. The 16-bit case spells out its head because the uses
  // clause names the other run-time unit.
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
       {"unit QVFNLST;", "", "{$IFDEF FPC}", "  {$MODE DELPHI}", "{$ENDIF}", "", "interface", "uses QVCPU16;", "", "procedure InitQuorvexProfiler;", "",
        "implementation", "", "", "procedure Register0000;", "begin", "    Profiler.iRegisterProc(0, 'Main');",
        "    Profiler.iRegisterProc(1, 'Main');", "end;", "", "procedure InitQuorvexProfiler;", "begin",
        "    Profiler.bCallerTreeProfile := True;", "    Register0000;", "end;", "", "end."}},
  };
  // The same preparation writes the same file again for each case, so a text left over from a
  // longer unit would show up as a difference.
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
  // Only their number reaches the unit: two names give the value 2. The line comes before the
  // calls of the register procedures, and the small units above, with nothing left out, do not
  // have it.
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
      // The text up to and including the bracket is 27 characters long, so the number starts at
      // index 27 and ends before the first comma. In a line that registers routine 1000 the comma
      // is at index 31, which leaves four digits.
      last = line.substr(27, line.find(',') - 27);
      if (first.empty()) first = last;
      continue;
    }
    // The first line after a run of registrations closes the range. Clearing first lets the next
    // procedure start a new one.
    if (!first.empty()) {
      outline += " " + first + ".." + last;
      first.clear();
    }
    // Calls and assignments are indented by four blanks, the compiler directive in the head by
    // two, so the latter stays out of the outline.
    if (StartsWith(line, "procedure Register") || StartsWith(line, "    ")) outline += "|" + Trim(line);
  }
  return outline;
}

TEST_F(RegistrationUnit, ChunksOfAThousand) {
  // Checks the edge of a chunk: 1000 routines fill one procedure, and the one after them opens
  // Register1000 with a single entry. For 12001 routines no full outline is given; only the last
  // procedure and the call that follows it are looked for.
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
    // The names are all alike, because only their number and order matter here.
    test::StateOf(m_prep).m_routines.names.assign(c.routines, "R");
    m_choices.m_cbShowBreakdown = c.breakdown;
    m_prep.WriteRegistrationUnit();
    const std::string outline = Outline(UnitText());
    if (c.expected) EXPECT_EQ(outline, c.expected) << c.routines;
    else EXPECT_NE(outline.find("|procedure Register12000; 12000..12000|Register0000;"), std::string::npos);
  }
}

/// Each registration unit of the workspace, QVFNLST first: its name, the units its
/// implementation uses, and the first and last number it registers
/// ("QVFNLST(QVFNL001) 0..49999 / QVFNL001 50000..50000").
std::string UnitsSummary(const std::string& workspace) {
  std::string summary;
  // Counts upward until a file is missing, so a unit behind a gap in the numbering would not be
  // listed.
  for (int u = 0;; ++u) {
    char name[16];
    std::snprintf(name, sizeof name, u == 0 ? "QVFNLST" : "QVFNL%03d", u);
    const std::string path = workspace + name + ".pas";
    if (!std::filesystem::exists(path)) break;
    std::string uses, first, last;
    bool inUses = false;
    for (const std::string& line : SplitLines(ReadFile(path))) {
      // Follows a uses clause that stands on a line of its own and continues on indented lines.
      // The clause of the interface is written on one line with its unit and is therefore not
      // picked up.
      inUses = line == "uses" || (inUses && StartsWith(line, "  "));
      if (inUses && line != "uses") uses += Trim(line);
      if (StartsWith(line, "    Profiler.iRegisterProc(")) {
        last = line.substr(27, line.find(',') - 27);
        if (first.empty()) first = last;
      }
    }
    summary += std::string(u ? " / " : "") + name + (uses.empty() ? "" : "(" + uses + ")") + " " + first + ".." + last;
  }
  return summary;
}

TEST_F(RegistrationUnit, RoutinesBeyondWhatOneUnitHoldsGoToMoreUnits) {
  // In 32 bits the number of routines decides, 50000 to a unit. In 16 bits the size does, with 64
  // KB to a segment: 2000 names of 5 characters take about 10000 bytes, but 2000 of 40 take 80000,
  // so each chunk of a thousand gets a unit. A chunk is not divided further, even when its names
  // alone take 70000.
  struct Case {
    const char* runtimeUnit;
    int routines;
    size_t nameLength;
    const char* expected;
  } cases[] = {
      {"QVCPU32", 50000, 8, "QVFNLST 0..49999"},
      {"QVCPU32", 50001, 8, "QVFNLST(QVFNL001;) 0..49999 / QVFNL001 50000..50000"},
      {"QVCPU32", 100001, 8,
       "QVFNLST(QVFNL001,QVFNL002;) 0..49999 / QVFNL001 50000..99999 / QVFNL002 100000..100000"},
      // Delphi 1.0's segments: two thousand short names fit one unit, long ones do not.
      {"QVCPU16", 2000, 5, "QVFNLST 0..1999"},
      {"QVCPU16", 2000, 40, "QVFNLST(QVFNL001;) 0..999 / QVFNL001 1000..1999"},
      // A chunk larger than a segment still gets a unit, alone.
      {"QVCPU16", 2001, 70, "QVFNLST(QVFNL001,QVFNL002;) 0..999 / QVFNL001 1000..1999 / QVFNL002 2000..2000"},
  };
  for (const auto& c : cases) {
    // Each case gets a new directory. UnitsSummary would otherwise count further units that an
    // earlier, larger case had written.
    TempDir program;
    test::StateOf(m_prep).m_strWorkspaceDir = program / "QVTemp/";
    std::filesystem::create_directories(program / "QVTemp");
    test::StateOf(m_prep).m_strRuntimeUnit = c.runtimeUnit;
    test::StateOf(m_prep).m_routines.names.assign(c.routines, std::string(c.nameLength, 'R'));
    m_prep.WriteRegistrationUnit();
    EXPECT_EQ(UnitsSummary(program / "QVTemp/"), c.expected) << c.runtimeUnit << " " << c.routines;
    // Every procedure is called from QVFNLST's initialisation, in order, and from nowhere else.
    const std::string text = ReadFile(program / "QVTemp/QVFNLST.pas");
    // The heading also stands in the interface, so the search runs from the end to reach the
    // implementation, and the text is taken to the end of the file.
    const std::string init = text.substr(text.rfind("procedure InitQuorvexProfiler;"));
    std::string calls;
    // The procedures are named after their first routine: chunk 0 gives Register0000 and chunk 12
    // gives Register12000. With 50000 routines the last chunk is 49, with 50001 it is 50.
    for (int chunk = 0; chunk <= (c.routines - 1) / 1000; ++chunk) calls += "    Register" + IntToStr(chunk) + "000;\r\n";
    EXPECT_EQ(init, "procedure InitQuorvexProfiler;\r\nbegin\r\n" + calls + "end;\r\n\r\nend.\r\n") << c.routines;
  }
  EXPECT_TRUE(m_host.m_messages.empty());
}

TEST_F(RegistrationUnit, UnitsSplitForDelphi1CompileAndRegisterEveryRoutine) {
  // The 16-bit run-time built with fpc: its units hold what a segment holds.
  StringList& names = test::StateOf(m_prep).m_routines.names;
  // These names are 42 to 45 characters long, so a thousand of them fit a segment but two thousand
  // do not. The 2500 routines therefore need three units, the last of which is QVFNL002.
  for (int k = 0; k < 2500; ++k) names.push_back("TSomeForm.SomeHandler" + IntToStr(k) + std::string(20, 'x'));
  test::StateOf(m_prep).m_strRuntimeUnit = "QVCPU16";
  m_prep.WriteRegistrationUnit();
  const std::string workspace = m_program / "QVTemp/";
  ASSERT_TRUE(std::filesystem::exists(workspace + "QVFNL002.pas"));
  // Enters the first and the last routine, which are registered in the first and the last unit.
  // The program names only QVCPU16, so their names can reach the results only if the run-time unit
  // leads to the registration.
  WriteFile(workspace + "Reg.dpr", "program Reg;\r\nuses QVCPU16;\r\nbegin\r\n"
                                   "  Profiler.EnterProc(0); Profiler.ExitProc(0);\r\n"
                                   "  Profiler.EnterProc(2499); Profiler.ExitProc(2499);\r\n"
                                   "  Profiler.DumpResults('res.txt', 3, False, True);\r\nend.\r\n");
  const test::TRunResult built = test::CompileWithFpc(workspace + "Reg.dpr", {QUORVEX_BIN_DIR});
  ASSERT_EQ(built.exitCode, 0) << built.output;
  const test::TRunResult ran = test::RunProgram({workspace + "Reg"}, workspace);
  ASSERT_EQ(ran.exitCode, 0) << ran.output;
  const std::string results = ReadFile(workspace + "res.txt");
  for (const char* k : {"0", "2499"})
    EXPECT_NE(results.find(std::string("TSomeForm.SomeHandler") + k + std::string(20, 'x') + " "), std::string::npos) << results;
}

TEST_F(RegistrationUnit, AUnitOfTheProjectNamedLikeAFurtherRegistrationUnitIsAConflict) {
  WriteFile(m_project / "QVFNL001.pas", "unit QVFNL001; interface implementation end.");
  // One routine more than a 32-bit unit holds, so that the name QVFNL001 is needed at all.
  test::StateOf(m_prep).m_routines.names.assign(50001, "R");
  m_prep.WriteRegistrationUnit();
  ASSERT_EQ(m_host.m_messages.size(), 1u);
  EXPECT_NE(m_host.m_messages[0].text.find("The QVFNL001.pas file causes a conflict"), std::string::npos);
  // Here the writing itself meets the conflict and closes the wizard, unlike CheckNameConflicts,
  // which leaves that to its caller.
  EXPECT_TRUE(m_prep.WizardClosed());
  EXPECT_FALSE(std::filesystem::exists(m_program / "QVTemp/QVFNL001.pas"));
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
  // The comparison ignores letter case, and the message has the program's own spelling of the
  // name. Only the run-time unit in use counts, so the QVCPU16 files are no conflict for a 32-bit
  // project; object files and files in subdirectories are not looked at either. The run-time unit
  // is checked before QVFNLST, and a .pas file of QVFNLST before its .dcu.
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
    TempDir project;
    for (const auto& f : c.files) WriteFile(project / f, "");
    test::StateOf(m_prep).m_strProjectDir = project.Path();
    test::StateOf(m_prep).m_strRuntimeUnit = c.runtimeUnit;
    // The host is shared by all cases, so messages of the one before must go before they are
    // counted.
    m_host.m_messages.clear();
    // Returns true when there is a conflict, and has then already shown its message.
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
