/*
 * Checks the pass that moves directives to lines of their own, which the later steps rely on to
 * find a directive at the start of a line. It is tried first by itself on single lines, then as
 * part of PreprocessLines with an include between code, and finally by compiling and running a
 * prepared unit with Free Pascal.
 */
#include "directives/directive_lines.h"

#include <gtest/gtest.h>

#include <string>

#include "directives/conditionals.h"
#include "platform/file_system.h"
#include "support/fpc.h"
#include "support/temp_dir.h"
#include "support/test_reporter.h"

namespace qv {
namespace {

// The pieces joined together give the line again, blanks included, so splitting neither drops nor
// adds a character. A single piece means that the line stays whole.
struct TSplitCase {
  std::string line;
  StringList expected;
};

// Blanks between two directives go with the second one, as in " {$R *.RES}", while blanks between
// code and a directive stay with the code. Directive text inside a literal or a comment does not
// split a line, and a literal, comment or directive left open keeps its line whole.
TEST(SplitDirectiveLinesTest, LinesAndTheLinesTheyBecome) {
  const TSplitCase cases[] = {
      {"{$IFDEF DEBUG} Writeln(S); {$ENDIF}", {"{$IFDEF DEBUG}", " Writeln(S); ", "{$ENDIF}"}},
      {"x := 1; {$IFDEF WIN32} y := 2; {$ENDIF}", {"x := 1; ", "{$IFDEF WIN32}", " y := 2; ", "{$ENDIF}"}},
      {"{$I defs.inc} {$R *.RES}", {"{$I defs.inc}", " {$R *.RES}"}},
      {"   {$DEFINE A} {$UNDEF B}", {"   {$DEFINE A}", " {$UNDEF B}"}},
      {"{$IFDEF A}{$ENDIF}", {"{$IFDEF A}", "{$ENDIF}"}},
      {"{$LINK a.obj} x; {$INCLUDE 'b c.inc'} y", {"{$LINK a.obj}", " x; ", "{$INCLUDE 'b c.inc'}", " y"}},
      {"x; {$ELSE } y;", {"x; ", "{$ELSE }", " y;"}},
      {"x; { $ELSE } y;", {"x; { $ELSE } y;"}},  // a comment, not a directive
      {"{$R+} {$IFOPT R+} a {$ENDIF}", {"{$R+}", " {$IFOPT R+}", " a ", "{$ENDIF}"}},
      {"{$IF Defined(A)} a; {$ELSEIF B} b; {$IFEND}", {"{$IF Defined(A)}", " a; ", "{$ELSEIF B}", " b; ", "{$IFEND}"}},
      {"s := 'it''s {$ELSE}'; {$ENDIF}", {"s := 'it''s {$ELSE}'; ", "{$ENDIF}"}},
      {"(*$IFDEF X*) {$ENDIF} z", {"(*$IFDEF X*)", " {$ENDIF}", " z"}},
      // Every other directive too: code beside it, which a line beginning with a comment
      // hides from the passes after this one, goes on lines of its own.
      {"{$I+} x := 1;", {"{$I+}", " x := 1;"}},
      {"{$I-}{$L+}{$L-} y;", {"{$I-}", "{$L+}", "{$L-}", " y;"}},
      {"{$R *.RES} x;", {"{$R *.RES}", " x;"}},
      {"{$IFDEFX} a", {"{$IFDEFX}", " a"}},
      {"begin {$R-} begin end end;", {"begin ", "{$R-}", " begin end end;"}},
      {"Writeln(0); {$R-}try Writeln(1);", {"Writeln(0); ", "{$R-}", "try Writeln(1);"}},
      {"{$R+} Halt(1);", {"{$R+}", " Halt(1);"}},
      {"(*$IFDEF FPC*)if A then Halt(4);(*$ENDIF*)", {"(*$IFDEF FPC*)", "if A then Halt(4);", "(*$ENDIF*)"}},
      {"x; (*$R-*)", {"x; ", "(*$R-*)"}},
      // Left exactly as they are.
      {"  {$IFDEF X}  ", {"  {$IFDEF X}  "}},
      {"s := '{$IFDEF X}'; t;", {"s := '{$IFDEF X}'; t;"}},
      {"  (*$R-*) ", {"  (*$R-*) "}},
      {"x; (* c {$R-} *) y; { c (*$R-*) } z;", {"x; (* c {$R-} *) y; { c (*$R-*) } z;"}},
      {"s := '(*$R-*)'; t;", {"s := '(*$R-*)'; t;"}},
      {"x; // {$IFDEF X} y", {"x; // {$IFDEF X} y"}},
      {"a; {$IFDEF X", {"a; {$IFDEF X"}},
      {"s := 'open; {$ENDIF}", {"s := 'open; {$ENDIF}"}},
      {"a; (* open {$ENDIF}", {"a; (* open {$ENDIF}"}},
  };
  for (const TSplitCase& c : cases) {
    // The neighbours show that the pieces take the place of the line itself and that nothing
    // around them moves or is lost.
    StringList lines{"before;", c.line, "after;"};
    SplitDirectiveLines(lines);
    StringList expected{"before;"};
    expected.insert(expected.end(), c.expected.begin(), c.expected.end());
    expected.push_back("after;");
    EXPECT_EQ(lines, expected) << c.line;
  }
  // All in one list: lines that split, next to each other and between others, each in its place.
  StringList all;
  StringList expected;
  for (const TSplitCase& c : cases) {
    all.push_back(c.line);
    expected.insert(expected.end(), c.expected.begin(), c.expected.end());
  }
  // Each split makes the list longer, so a position counted before it would be wrong for the lines
  // after it; this run shows that the pieces still land in order.
  SplitDirectiveLines(all);
  EXPECT_EQ(all, expected);
}

// The split has to come before the include is expanded: the directive then has a line to itself,
// which the file's text can replace without touching the code on either side.
TEST(SplitDirectiveLinesTest, IncludeBesideCodeIsExpandedBetweenIt) {
  test::TempDir dir;
  test::WriteFile(dir / "part.inc", "p := 0;\r\n");
  test::TestReporter context;
  StringList lines{"x := 1; {$I part.inc} y := 2;", "z;"};
  // The locator keeps its defaults, so the unit's path is what leads to part.inc.
  PreprocessLines(TUnitLocator{}, context, lines, dir / "Unit1.pas", ";;", false);
  EXPECT_EQ(lines, (StringList{"x := 1; ", "p := 0;", " y := 2;", "z;"}));
}

TEST(SplitDirectiveLinesTest, OneLineConditionalsPrepareToACopyThatCompiles) {
  const std::string fixture = std::string(QUORVEX_TEST_DATA_DIR) + "/directives/one_line_conditionals/";
  test::TempDir dir;
  test::TestReporter context;
  StringList lines = LoadStringList(fixture + "Cond.pas");
  PreprocessLines(TUnitLocator{}, context, lines, fixture + "Cond.pas", ";;", false);
  // Has to stop the test, since back() on an empty list is undefined.
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back(), "end.");
  // The copy goes to the temporary directory, so the fixture stays as it is and the compiler's
  // output lands outside the source tree.
  SaveStringList(lines, dir / "Cond.pas");
  test::WriteFile(dir / "Main.pas", test::ReadFile(fixture + "Main.pas"));

  const test::TRunResult compiled = test::CompileWithFpc(dir / "Main.pas");
  // Without a compiled program there is nothing to run. A failure prints the prepared lines too,
  // so the compiler's messages can be matched to them.
  ASSERT_EQ(compiled.exitCode, 0) << compiled.output << "\n" << JoinLines(lines);
  const test::TRunResult run = test::RunProgram({dir / "Main"}, dir.Path());
  EXPECT_EQ(run.exitCode, 0);
  // The {$IFDEF X} in the output is text the program prints, so it has to come through the
  // preparation unresolved.
  EXPECT_EQ(run.output, "release fast {$IFDEF X} 42\n");
}

}  // namespace
}  // namespace qv
