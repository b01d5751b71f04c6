/*
 * Drives the functions that read a Pascal project's uses clause, collect its units and edit the
 * source so that a run-time unit and an exceptions switch are in place. The editing functions take
 * a list of source lines and change it in place, so the tests compare whole lists, down to blanks
 * and empty lines. Most tests are tables of cases run through a loop, over real files in a
 * temporary directory wherever units must be found. The last test chains reading and adding in
 * that order, then compiles and runs the result with Free Pascal.
 */
#include "directives/project_reader.h"

#include <gtest/gtest.h>

#include "platform/paths.h"
#include "support/fpc.h"
#include "support/temp_dir.h"
#include "support/test_reporter.h"

namespace qv {
namespace {

using test::TempDir;
using test::WriteFile;

// One returns 1 and Two returns 2, so a program that prints One + Two shows 3 only when both units
// were really found and linked. The same texts serve as project files and as workspace copies.
const char* const kUnit1 =
    "unit Unit1;\ninterface\nfunction One: Integer;\nimplementation\n"
    "function One: Integer;\nbegin\n  Result := 1;\nend;\nend.\n";
const char* const kUnit2 =
    "unit Unit2;\ninterface\nfunction Two: Integer;\nimplementation\n"
    "function Two: Integer;\nbegin\n  Result := 2;\nend;\nend.\n";

// GoogleTest builds a new fixture for each TEST_F, so directories, locator and log start afresh
// there. Inside one test the loops share them, so whatever a case changes has to be reset by the
// next turn.
class ProjectReaderTest : public ::testing::Test {
 protected:
  // The locator's directories are set before the files are written because Proj() reads
  // projectDir. Nothing is put under QVTemp/ here: a path is expected to be rewritten to the
  // workspace although no copy exists there yet.
  ProjectReaderTest() {
    m_locator.projectDir = m_dir / "proj/";
    m_locator.workspaceDir = m_dir / "QVTemp/";
    WriteFile(Proj("Unit1.pas"), kUnit1);
    WriteFile(Proj("Unit2.pas"), kUnit2);
    // Sources name this file as Sub\Unit3.pas while it is created with a forward slash, so finding
    // it depends on the lookup taking both separators.
    WriteFile(Proj("Sub/Unit3.pas"), "unit Unit3;\ninterface\nimplementation\nend.\n");
    // The comma in the directory name would cut the entry in two if the clause were split at
    // commas without regard to quotes.
    WriteFile(Proj("odd,dir/Unit4.pas"), "unit Unit4;\ninterface\nimplementation\nend.\n");
    // The apostrophe has to be doubled inside a Pascal literal, so the source spells this path
    // it''s here while the file system, the unit list and the log have a single one.
    WriteFile(Proj("it's here/Unit5.pas"), "unit Unit5;\ninterface\nimplementation\nend.\n");
  }
  std::string Proj(const std::string& name) const { return m_locator.projectDir + name; }
  /// <proj> and <ws> in a text replaced by the two directories.
  std::string Expand(const std::string& text) const {
    // Reads the locator at the time of the call, so the result follows the directories then in
    // force. For example, '<ws>Unit1.pas' becomes the QVTemp/ path directly followed by Unit1.pas;
    // both directories carry their final separator, so none is added.
    return ReplaceAll(ReplaceAll(text, "<proj>", m_locator.projectDir), "<ws>", m_locator.workspaceDir);
  }
  StringList Expand(const StringList& lines) const {
    StringList result;
    for (const auto& l : lines) result.push_back(Expand(l));
    return result;
  }
  /// The log without the two heading lines.
  StringList EntryLog() const {
    const StringList& log = m_reporter.m_slLog;
    // A failed EXPECT only records the failure and goes on, and ASSERT cannot be used in a
    // function that returns a value. The size test below it is therefore what keeps log[0] and
    // log[1] from being read out of range.
    EXPECT_GE(log.size(), 2u);
    if (log.size() < 2) return {};
    EXPECT_EQ(log[0], "");
    EXPECT_EQ(log[1], "Examining DPR file...");
    // With just the two headings in the log, both iterators are equal and the result is empty. The
    // case without a uses clause relies on this: the headings are still logged, the entries are
    // none.
    return StringList(log.begin() + 2, log.end());
  }

  TempDir m_dir;
  TUnitLocator m_locator;
  test::TestReporter m_reporter;
};

// Covers entries on separate lines with their commas on lines of their own. Forms and Missing have
// no source, so each gets a log line but no place in the unit list, and the line of Missing keeps
// its original path.
TEST_F(ProjectReaderTest, ReadsTheIdeLayoutAndPointsExplicitPathsAtTheWorkspace) {
  // As the IDE writes it, after the form comments have been removed.
  StringList lines{"program Project1;",
                   "",
                   "uses",
                   "  Forms,",
                   "  Unit1 in 'Unit1.pas' ",
                   ",",
                   "  Unit3 in 'Sub\\Unit3.pas' ",
                   ",",
                   "  Missing in 'Lib\\Missing.pas';",
                   "",
                   "{$R *.RES}",
                   "",
                   "begin",
                   "  Application.Run;",
                   "end."};
  StringList expected = lines;
  // Index 4 is the Unit1 line, counted from zero with the heading first. On a line after the
  // keyword the new literal gets one extra blank on each side, which explains the doubled blanks
  // before and after it.
  expected[4] = Expand("  Unit1 in  '<ws>Unit1.pas'  ");
  expected[6] = Expand("  Unit3 in  '<ws>Unit3.pas'  ");
  StringList units;
  ReadProjectUses(m_locator, m_reporter, lines, units);

  EXPECT_EQ(lines, expected);
  EXPECT_EQ(units, Expand(StringList{"<proj>Unit1.pas", "<proj>Sub\\Unit3.pas"}));
  // The name is padded so that "is located" starts after 21 characters: Unit1.pas has 9 and gets
  // 12 blanks, Sub\Unit3.pas has 13 and gets 8. A name without a source is logged unpadded, in the
  // position its entry has in the clause.
  EXPECT_EQ(EntryLog(), Expand(StringList{"No source for Forms",
                                          "Unit1.pas            is located in '<proj>Unit1.pas'",
                                          "Sub\\Unit3.pas        is located in '<proj>Sub\\Unit3.pas'",
                                          "No source for Missing.pas"}));
}

// One clause with all three results of reading it. is32Bit stands last and has a default, so a row
// names it only when it wants the 16-bit setting.
struct TReadCase {
  const char* name;
  StringList lines;
  StringList expectedLines;  ///< <proj> and <ws> stand for the directories
  StringList expectedUnits;
  StringList expectedLog;  ///< after the two heading lines
  bool is32Bit = true;
};

TEST_F(ProjectReaderTest, ReadsEntryForms) {
  // Blanks differ by line: on the keyword's own line one is added after uses and none around the
  // path, while on later lines the path gets one on each side. A repeated unit is logged again but
  // listed once, so log and list may differ in length. An unclosed literal yields neither a unit
  // nor a log line, and without a semicolon even begin is looked up as a unit.
  const std::vector<TReadCase> cases{
      {"several units on the keyword line, each looked up",
       {"uses Forms, Unit1 in 'Unit1.pas', Unit2;", "begin"},
       {"uses  Forms, Unit1 in '<ws>Unit1.pas', Unit2;", "begin"},
       {"<proj>Unit1.pas", "<proj>Unit2.pas"},
       {"No source for Forms", "Unit1.pas            is located in '<proj>Unit1.pas'",
        "Unit2                is located in '<proj>Unit2.pas'"}},
      {"several units on a later line, explicit paths rewritten in place",
       {"uses", "  Forms, Unit1 in 'Unit1.pas', Unit2 in 'Unit2.pas';"},
       {"uses", "  Forms, Unit1 in  '<ws>Unit1.pas' , Unit2 in  '<ws>Unit2.pas' ;"},
       {"<proj>Unit1.pas", "<proj>Unit2.pas"},
       {"No source for Forms", "Unit1.pas            is located in '<proj>Unit1.pas'",
        "Unit2.pas            is located in '<proj>Unit2.pas'"}},
      {"a comma inside the quotes belongs to the path",
       {"uses Unit4 in 'odd,dir\\Unit4.pas';"},
       {"uses  Unit4 in '<ws>Unit4.pas';"},
       {"<proj>odd,dir\\Unit4.pas"},
       {"odd,dir\\Unit4.pas    is located in '<proj>odd,dir\\Unit4.pas'"}},
      {"a doubled quote in the path is one quote of the name, and the whole literal is rewritten",
       {"uses Unit5 in 'it''s here\\Unit5.pas', Unit2;", "begin"},
       {"uses  Unit5 in '<ws>Unit5.pas', Unit2;", "begin"},
       {"<proj>it's here\\Unit5.pas", "<proj>Unit2.pas"},
       {"it's here\\Unit5.pas  is located in '<proj>it's here\\Unit5.pas'",
        "Unit2                is located in '<proj>Unit2.pas'"}},
      {"a path whose literal never closes names no file",
       {"uses Unit5 in 'it''s here\\Unit5.pas;", "begin"},
       {"uses  Unit5 in 'it''s here\\Unit5.pas;", "begin"},
       {},
       {}},
      {"a directive given a line of its own inside the clause names no unit",
       {"uses", "  {$R-}", "  Unit1, (*$R+*)", "  Unit2;"},
       {"uses", "  {$R-}", "  Unit1, (*$R+*)", "  Unit2;"},
       {"<proj>Unit1.pas", "<proj>Unit2.pas"},
       {"Unit1                is located in '<proj>Unit1.pas'", "Unit2                is located in '<proj>Unit2.pas'"}},
      {"a heading sharing the keyword line is kept",
       {"program P; uses Unit1 in 'Unit1.pas';"},
       {"program P; uses  Unit1 in '<ws>Unit1.pas';"},
       {"<proj>Unit1.pas"},
       {"Unit1.pas            is located in '<proj>Unit1.pas'"}},
      {"a program named CausesTest is no uses clause",
       {"program CausesTest;", "uses", "  Unit2;"},
       {"program CausesTest;", "uses", "  Unit2;"},
       {"<proj>Unit2.pas"},
       {"Unit2                is located in '<proj>Unit2.pas'"}},
      {"the same unit twice, in other letter case, is listed once",
       {"uses", "  Unit1 in 'Unit1.pas',", "  UNIT1;"},
       {"uses", "  Unit1 in  '<ws>Unit1.pas' ,", "  UNIT1;"},
       {"<proj>Unit1.pas"},
       {"Unit1.pas            is located in '<proj>Unit1.pas'", "UNIT1                is located in '<proj>Unit1.pas'"}},
      {"16-bit: short paths (the paths themselves here) in the list, the log and the rewritten path",
       {"uses", "  Unit1 in 'Unit1.pas',", "  Unit2;"},
       {"uses", "  Unit1 in  '<ws>Unit1.pas' ,", "  Unit2;"},
       {"<proj>Unit1.pas", "<proj>Unit2.pas"},
       {"Unit1.pas            is located in '<proj>Unit1.pas'", "Unit2                is located in '<proj>Unit2.pas'"},
       false},
      {"a clause without its semicolon runs to the last line",
       {"uses", "  Unit1", "begin"},
       {"uses", "  Unit1", "begin"},
       {"<proj>Unit1.pas"},
       {"Unit1                is located in '<proj>Unit1.pas'", "No source for begin"}},
      {"the clause ends at its semicolon; a header after it on the line is no entry",
       {"uses Unit1; procedure Work(X, Y: Integer); begin end;", "Unit2;"},
       {"uses  Unit1; procedure Work(X, Y: Integer); begin end;", "Unit2;"},
       {"<proj>Unit1.pas"},
       {"Unit1                is located in '<proj>Unit1.pas'"}},
      {"no uses clause", {"program P;", "begin", "end."}, {"program P;", "begin", "end."}, {}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The reporter lives as long as the fixture, so without this the previous case's entries would
    // precede the headings that EntryLog() expects at the front.
    m_reporter.m_slLog.clear();
    // Set on every turn, since the one row with false would otherwise leave its value to the rows
    // after it.
    m_locator.is32Bit = c.is32Bit;
    // The call rewrites the lines in place and the table is const, so each case works on its own
    // copy.
    StringList lines = c.lines;
    StringList units;
    ReadProjectUses(m_locator, m_reporter, lines, units);
    EXPECT_EQ(lines, Expand(c.expectedLines));
    EXPECT_EQ(units, Expand(c.expectedUnits));
    EXPECT_EQ(EntryLog(), Expand(c.expectedLog));
  }
}

// Aliases, the search path, the workspace.
TEST(ReadProjectUses, LocatesUnitsThroughAliasesAndTheSearchPath) {
  TempDir root;
  // Members are given in declaration order: project directory, workspace, search path, alias
  // names, alias targets, 32-bit setting. The aliases are two parallel lists, so WinTypes at index
  // 0 stands for Unit2 at index 0.
  TUnitLocator locator{root / "Proj/", root / "bin/QVTemp/", "..\\Lib", {"WinTypes"}, {"Unit2"}, true};
  test::TestReporter reporter;
  WriteFile(root / "Proj/Unit1.pas", kUnit1);
  WriteFile(root / "Lib/Unit2.pas", kUnit2);

  // WINTYPES takes the long way: the alias turns it into Unit2, which is not in Proj/, and the
  // entry ..\Lib, taken from Proj/, leads to Lib/Unit2.pas. Unit1 is found directly through its
  // explicit path.
  StringList lines{"program P;", "uses", "  WINTYPES,", "  Unit1 in 'Unit1.pas';"};
  StringList units;
  ReadProjectUses(locator, reporter, lines, units);

  EXPECT_EQ(lines[3], "  Unit1 in  '" + root / "bin/QVTemp/Unit1.pas" + "' ;");
  EXPECT_EQ(units, (StringList{root / "Lib/Unit2.pas", root / "Proj/Unit1.pas"}));
  // The alias line shows the name in lower case, whereas the located line keeps WINTYPES as the
  // source writes it, not the name of the target.
  EXPECT_EQ(reporter.m_slLog, (StringList{"", "Examining DPR file...", "   wintypes is an alias of Unit2",
                                                  "WINTYPES             is located in '" + root / "Lib/Unit2.pas" + "'",
                                                  "Unit1.pas            is located in '" + root / "Proj/Unit1.pas" + "'"}));
}

TEST(ReadUsedUnitNames, EveryClauseEachNameOnce) {
  struct TCase {
    const char* name;
    StringList lines;
    StringList expected;
  };
  // The second a is dropped against the earlier A, so comparison ignores case and the first
  // spelling stays. Z1 is reported although it stands in a conditional: directives are skipped,
  // not evaluated. The word uses counts only outside literals and as a whole word, and a directive
  // opened on one line is still open on the next.
  const std::vector<TCase> cases{
      {"interface and implementation",
       {"unit U;", "interface", "uses A, b.Dotted;", "implementation", "USES", "  c,", "  a;", "end."},
       {"A", "b.Dotted", "c"}},
      {"explicit paths, directives and strings are stepped over",
       {"uses X in 'p/uses Y.pas', {$IFDEF Z} Z1, {$ENDIF}", "(*$R+*) W;", "const S = 'uses Q;';"},
       {"X", "Z1", "W"}},
      {"a directive over two lines", {"uses {$IF", " defined(Y)} A;"}, {"A"}},
      {"letters of uses in a word, an unterminated clause",
       {"var Causes: Integer;", "uses", "  Last"},
       {"Last"}},
      {"no clause", {"unit U;", "interface", "implementation", "end."}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ReadUsedUnitNames(c.lines), c.expected);
  }
}

struct TAddCase {
  const char* name;
  StringList lines;
  StringList expected;
};

// Takes the function as a pointer because the unit and the project variant share one signature and
// differ only in what they do to the lines. The name QVCPU32 passed here is the one spelled out in
// the expected lists.
void ExpectAdded(void (*add)(const std::string&, StringList&), const std::vector<TAddCase>& cases) {
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    StringList lines = c.lines;
    add("QVCPU32", lines);
    EXPECT_EQ(lines, c.expected);
  }
}

// An existing clause is split behind the keyword: the run-time unit gets a line of its own and the
// rest of the keyword line follows with its leading blank, as an empty line if nothing was left.
// Without a clause a complete one goes directly after the word interface, and text behind that
// word moves to a new line. A source with neither word is returned unchanged.
TEST(AddRuntimeUnitToUses, PutsTheRuntimeUnitFirstOrAddsAClause) {
  ExpectAdded(AddRuntimeUnitToUses,
              {
                  {"a clause on the keyword line",
                   {"unit U;", "interface", "uses SysUtils, Classes;", "implementation"},
                   {"unit U;", "interface", "uses", "   QVCPU32, ", " SysUtils, Classes;", "implementation"}},
                  {"the keyword alone", {"uses"}, {"uses", "   QVCPU32, ", ""}},
                  {"no clause, interface on line 1",
                   {"unit U;", "interface", "implementation", "end."},
                   {"unit U;", "interface", "uses QVCPU32; ", "implementation", "end."}},
                  {"no clause, interface on the first line",
                   {"unit U; interface", "implementation", "end."},
                   {"unit U; interface", "uses QVCPU32; ", "implementation", "end."}},
                  {"no clause, the next section's word after interface",
                   {"unit U;", "interface type", "  T = Integer;", "implementation", "end."},
                   {"unit U;", "interface", "uses QVCPU32; ", " type", "  T = Integer;", "implementation", "end."}},
                  {"letters of interface inside a name are no interface",
                   {"unit InterfaceTools;", "interface", "implementation", "end."},
                   {"unit InterfaceTools;", "interface", "uses QVCPU32; ", "implementation", "end."}},
                  {"only the first clause, the implementation's when the interface has none",
                   {"unit U;", "interface", "implementation", "uses A;", "uses B;"},
                   {"unit U;", "interface", "implementation", "uses", "   QVCPU32, ", " A;", "uses B;"}},
                  {"letters of interface inside a name are no interface line",
                   {"program P;", "var L: TInterfaceList;", "begin", "end."},
                   {"program P;", "var L: TInterfaceList;", "begin", "end."}},
                  {"text before the keyword is kept", {"program P; uses A;"}, {"program P; uses", "   QVCPU32, ", " A;"}},
                  {"an empty source", {}, {}},
              });
}

// Units such as cthreads and cmem have to be initialized before others, so the run-time unit goes
// behind the leading run of them. A conditional block that holds one is passed as a whole, up to
// its end, since an insertion inside would make the run-time unit conditional too. When cwstring
// is the only unit, its semicolon has to move: the entry becomes cwstring, QVCPU32; on one line.
TEST(AddRuntimeUnitToUses, PutsTheRuntimeUnitAfterTheUnitsThatMustStandFirst) {
  ExpectAdded(AddRuntimeUnitToUses,
              {
                  {"one line", {"uses cthreads, Classes;"}, {"uses", " cthreads,", "   QVCPU32, ", " Classes;"}},
                  {"a line each",
                   {"uses", "  cthreads,", "  cmem,", "  Classes;"},
                   {"uses", "", "  cthreads,", "  cmem,", "   QVCPU32, ", "  Classes;"}},
                  {"letter case and an explicit path",
                   {"uses CThreads in 'cthreads.pp', SysUtils;"},
                   {"uses", " CThreads in 'cthreads.pp',", "   QVCPU32, ", " SysUtils;"}},
                  {"the only unit", {"uses cwstring;"}, {"uses", " cwstring, QVCPU32;"}},
                  {"the separator on a later line",
                   {"uses", "  cthreads", "  ,", "  Classes;"},
                   {"uses", "", "  cthreads", "  ,", "   QVCPU32, ", "  Classes;"}},
                  {"in a carried block",
                   {"uses", "{$IF defined(UNIX)}", "  cthreads,", "{$IFEND}", "  Classes;"},
                   {"uses", "", "{$IF defined(UNIX)}", "  cthreads,", "{$IFEND}", "   QVCPU32, ", "  Classes;"}},
                  {"in a carried block with another branch",
                   {"uses", "{$IF defined(UNIX)}", "  cthreads,", "{$ELSE}", "  Windows,", "{$IFEND}", "  Classes;"},
                   {"uses", "", "{$IF defined(UNIX)}", "  cthreads,", "{$ELSE}", "  Windows,", "{$IFEND}",
                    "   QVCPU32, ", "  Classes;"}},
                  {"a carried block without one goes after the run-time unit",
                   {"uses", "{$IFOPT D+}", "  Debugger,", "{$ENDIF}", "  Classes;"},
                   {"uses", "   QVCPU32, ", "", "{$IFOPT D+}", "  Debugger,", "{$ENDIF}", "  Classes;"}},
                  {"only leading units count", {"uses Classes, cthreads;"}, {"uses", "   QVCPU32, ", " Classes, cthreads;"}},
                  {"a unit whose name begins like one", {"uses cthreadsx, A;"}, {"uses", "   QVCPU32, ", " cthreadsx, A;"}},
              });
}

// Unlike the unit variant, this one adds a clause even where there is no interface. It goes after
// the heading's semicolon and the plain switches that follow, but before a conditional block,
// which would otherwise decide whether the clause exists. Code sharing a line with the heading or
// a switch is moved to the next line. A heading without a semicolon offers no such place, so those
// lines stay as they are.
TEST(AddRuntimeUnitToProjectUses, AddsAClauseAfterTheHeadingWhenThereIsNone) {
  ExpectAdded(AddRuntimeUnitToProjectUses,
              {
                  {"a clause", {"program P;", "uses", "  A;"}, {"program P;", "uses", "   QVCPU32, ", "", "  A;"}},
                  {"a clause after a directive on its line",
                   {"program P;", "{$APPTYPE CONSOLE} uses SysUtils;"},
                   {"program P;", "{$APPTYPE CONSOLE} uses", "   QVCPU32, ", " SysUtils;"}},
                  {"a program without one, switches stay in front",
                   {"program P;", "{$APPTYPE CONSOLE}", "{$mode objfpc}{$H+}", "begin", "end."},
                   {"program P;", "{$APPTYPE CONSOLE}", "{$mode objfpc}{$H+}", "uses QVCPU32; ", "begin", "end."}},
                  {"switches on the heading's line",
                   {"program P; {$mode objfpc}{$H+}", "{$codepage cp866}", "var S: string;"},
                   {"program P; {$mode objfpc}{$H+}", "{$codepage cp866}", "uses QVCPU32; ", "var S: string;"}},
                  {"code after a switch on its line",
                   {"program P;", "(*$modeswitch advancedrecords*) var S: string;"},
                   {"program P;", "(*$modeswitch advancedrecords*)", "uses QVCPU32; ", " var S: string;"}},
                  {"a carried conditional stays behind the clause",
                   {"program P;", "{$mode delphi}", "{$IFOPT R+}", "const C = 1;", "{$ENDIF}"},
                   {"program P;", "{$mode delphi}", "uses QVCPU32; ", "{$IFOPT R+}", "const C = 1;", "{$ENDIF}"}},
                  {"a library without one", {"library L;", "begin", "end."}, {"library L;", "uses QVCPU32; ", "begin", "end."}},
                  {"a heading over two lines, with parameters",
                   {"program", "  P(Input, Output);", "begin", "end."},
                   {"program", "  P(Input, Output);", "uses QVCPU32; ", "begin", "end."}},
                  {"code after the heading on its line",
                   {"program P; begin", "end."},
                   {"program P;", "uses QVCPU32; ", " begin", "end."}},
                  {"a program named CausesTest without one",
                   {"program CausesTest;", "begin", "end."},
                   {"program CausesTest;", "uses QVCPU32; ", "begin", "end."}},
                  {"no heading", {"{$APPTYPE CONSOLE}", "begin", "end."}, {"{$APPTYPE CONSOLE}", "uses QVCPU32; ", "begin", "end."}},
                  {"no heading, a hint directive named library in the first declaration",
                   {"var Stock: Integer library;", "begin", "end."},
                   {"uses QVCPU32; ", "var Stock: Integer library;", "begin", "end."}},
                  {"no heading, a switch and code on one line",
                   {"{$mode objfpc} var Library_: Integer;"},
                   {"{$mode objfpc}", "uses QVCPU32; ", " var Library_: Integer;"}},
                  {"only switches", {"program P;", "{$H+}"}, {"program P;", "{$H+}", "uses QVCPU32; "}},
                  {"a heading that never ends", {"program P", "begin"}, {"program P", "begin"}},
              });
}

// The inputs already contain the run-time unit, because the switch is placed relative to the uses
// clause and a source without one is left alone. In a unit it goes right after the word interface,
// even if the only clause is in the implementation. The rows keep their number of lines: the
// switch joins an existing line or fills the empty one before the clause.
TEST(AddExceptionsSwitch, GoesWhereAModeSwitchIsStillTaken) {
  const std::string sw = kExceptionsSwitch;
  const std::vector<TAddCase> cases{
      {"before the interface clause", {"unit U;", "interface", "uses", "   QVCPU32, ", " A;"},
       {"unit U;", "interface " + sw, "uses", "   QVCPU32, ", " A;"}},
      {"the implementation's clause: after interface",
       {"unit U;", "interface type T = Integer;", "implementation", "uses", "   QVCPU32, ", " A;"},
       {"unit U;", "interface " + sw + " type T = Integer;", "implementation", "uses", "   QVCPU32, ", " A;"}},
      {"text before the keyword on its line",
       {"program P; {$mode objfpc} uses", "   QVCPU32, ", " A;"},
       {"program P; {$mode objfpc} " + sw + " uses", "   QVCPU32, ", " A;"}},
      {"after a switch on the line before", {"program P;", "{$mode objfpc}", "", "uses QVCPU32; "},
       {"program P;", "{$mode objfpc}", sw, "uses QVCPU32; "}},
      {"the keyword on the first line", {"uses QVCPU32; ", "begin"}, {sw + " uses QVCPU32; ", "begin"}},
      {"no clause", {"begin", "end."}, {"begin", "end."}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    StringList lines = c.lines;
    AddExceptionsSwitch(lines);
    EXPECT_EQ(lines, c.expected);
  }
}

// The project file as the preparation leaves it: read, run-time unit added, compiled in the
// workspace beside the unit copies and run. (Its Profiler call stands in for the probes.)
TEST_F(ProjectReaderTest, PreparedProjectFilesCompileAndRun) {
  struct TCase {
    const char* name;
    StringList source;
    const char* output;
  };
  // No source declares Profiler, so compiling at all shows that the run-time unit reached the
  // clause. The outputs check the rest: One + Two gives 3 from two units, and 300 characters
  // assigned to S leave a length of 255, the limit of a short string.
  const std::vector<TCase> cases{
      {"no uses clause", {"program NoUses;", "begin", "  Profiler.EnterProc(0);", "  WriteLn('none');", "end."}, "none\n"},
      {"several units on one line",
       {"program Many;", "uses SysUtils, Unit1 in 'Unit1.pas', Unit2;", "begin", "  Profiler.EnterProc(0);",
        "  WriteLn(IntToStr(One + Two));", "end."},
       "3\n"},
      {"CausesTest",
       {"program CausesTest;", "uses", "  Unit1 in 'Unit1.pas';", "begin", "  Profiler.EnterProc(0);", "  WriteLn(One);",
        "end."},
       "1\n"},
      // A switch after the uses clause would be ignored: the string would not be short.
      {"mode switch on the heading's line",
       {"program Mode; {$mode objfpc}", "var S: string;", "begin", "  Profiler.EnterProc(0);",
        "  S := StringOfChar('a', 300);", "  WriteLn(Length(S));", "end."},
       "255\n"},
      {"a hint directive in the first declaration, no heading",
       {"var Stock: Integer library;", "begin", "  Profiler.EnterProc(0);", "  Stock := 4;", "  WriteLn(Stock);", "end."},
       "4\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir ws;
    // Each case gets an empty workspace, so no compiled file of an earlier one can be picked up.
    // projectDir stays with the fixture, where the units are looked up.
    m_locator.workspaceDir = ws.Path();
    // The rewritten literals point into this workspace, and a unit named without a path is found
    // beside the project file, so the copies have to exist before compiling.
    WriteFile(ws / "Unit1.pas", kUnit1);
    WriteFile(ws / "Unit2.pas", kUnit2);
    StringList lines = c.source;
    StringList units;
    ReadProjectUses(m_locator, m_reporter, lines, units);
    // Runs after the reading: the other way round, QVCPU32 would be an entry of the clause and be
    // looked up like the project's own units.
    AddRuntimeUnitToProjectUses("QVCPU32", lines);
    WriteFile(ws / "Project.dpr", JoinLines(lines));
    const auto compiled = test::CompileWithFpc(ws / "Project.dpr", {test::TestRuntimeUnitDir()});
    // Ends the whole test, later cases included, because there would be no program to run. The
    // message carries the prepared source and the compiler's output, which is needed to see where
    // the clause went.
    ASSERT_EQ(compiled.exitCode, 0) << JoinLines(lines) << compiled.output;
    const auto run = test::RunProgram({ws / "Project"}, ws.Path());
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.output, c.output);
  }
}

}  // namespace
}  // namespace qv
