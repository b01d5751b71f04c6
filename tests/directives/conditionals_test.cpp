/*
 * Checks how directives are recognised, how the define list and the switch state change, and what
 * the whole preparation makes of a unit's lines. The first tests call the small functions
 * directly, while the later ones pass a list of lines through PreprocessLines, which rewrites it
 * in place. What such a case expects therefore also shows comments blanked, tabs replaced and
 * directives moved to lines of their own. Symbols travel as one string with a semicolon around
 * each, such as ";a;b;", and an included file reads and changes the same list as the file that
 * includes it. IncludeTest adds a temporary directory and a reporter whose log shows which files
 * were opened.
 */
#include "directives/conditionals.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/paths.h"
#include "support/temp_dir.h"
#include "support/test_reporter.h"

namespace qv {
namespace {

// The argument counts only where matches is true; in the other rows it is a filler that is not
// compared. The directive is given with its dollar sign but without a brace.
struct TMatchCase {
  const char* directive;
  const char* line;
  bool matches;
  const char* argument;
};

// The name has to match as a whole, so "$I" finds neither {$IFDEF X} nor {$INCLUDE x}, and a plus
// or minus right after it makes a switch of the directive, not a file name. The argument comes
// back in lower case and ends at the first blank outside quotes: {$DEFINE X Y} gives "x", but
// {$INCLUDE 'My File.inc' } gives "my file.inc". Inside quotes a doubled quote stands for one.
// Blanks may stand before the brace, code may not.
TEST(MatchDirectiveTest, NamesArgumentsAndSwitches) {
  const TMatchCase cases[] = {
      {"$I", "{$I defs.inc}", true, "defs.inc"},
      {"$I", "  {$I Defs}  ", true, "defs"},
      {"$I", "{$I+}", false, ""},
      {"$I", "{$I-}", false, ""},
      {"$I", "{$IFDEF X}", false, ""},
      {"$I", "{$INCLUDE x}", false, ""},
      {"$INCLUDE", "{$INCLUDE 'My File.inc' }", true, "my file.inc"},
      {"$INCLUDE", "{ $INCLUDE 'My File.inc' }", false, ""},  // a blank after the brace: a comment
      {"$INCLUDE", "{$INCLUDE 'unclosed name}", true, "unclosed name"},
      {"$INCLUDE", "{$INCLUDE 'it''s here\\a.inc'}", true, "it's here\\a.inc"},
      {"$L", "{$L 'it''s.o' }", true, "it's.o"},
      {"$L", "{$L+}", false, ""},
      {"$L", "{$L-}", false, ""},
      {"$L", "{$LINK a.obj}", false, ""},
      {"$LINK", "{$LINK A.obj}", true, "a.obj"},
      {"$DEFINE", "{ $DEFINE X}", false, ""},
      {"$DEFINE", "{$ DEFINE X}", true, "x"},
      {"$DEFINE", "{$DEFINE X Y}", true, "x"},
      {"$ENDIF", "{$ENDIF}", true, ""},
      {"$ENDIF", "{$EndIf Debug}", true, "debug"},
      {"$IFDEF", "{$IFDEF}", true, ""},
      {"$IFDEF", "{$IFDEF", false, ""},
      {"$IFDEF", "x := 1; {$IFDEF X}", false, ""},
      {"$IFDEF", "(*$IFDEF X*)", false, ""},
      {"$IFDEF", "{IFDEF X}", false, ""},
  };
  for (const TMatchCase& c : cases) {
    // A value no row expects, so a match without an argument, as in {$ENDIF}, has to clear the
    // string itself to pass.
    std::string argument = "unchanged";
    EXPECT_EQ(MatchDirective(c.directive, c.line, argument), c.matches) << c.directive << " in " << c.line;
    if (c.matches) {
      EXPECT_EQ(argument, c.argument) << c.directive << " in " << c.line;
    }
  }
}

// The list begins and ends with a semicolon and holds its symbols in lower case. Names passed in
// are trimmed and lowered first, which is why " X " removes "x".
TEST(DefineListTest, DefineUndefineAndTest) {
  std::string defines = ";a;x;b;";
  // Taking out a symbol must leave one semicolon between its neighbours: ";a;x;b;" becomes
  // ";a;b;". With none left, a and b would run together; with two, the empty symbol would count as
  // defined.
  UndefineSymbol(" X ", defines);
  EXPECT_EQ(defines, ";a;b;");
  EXPECT_TRUE(IsSymbolDefined("A", defines));
  EXPECT_TRUE(IsSymbolDefined("b", defines));
  EXPECT_FALSE(IsSymbolDefined("x", defines));
  DefineSymbol("X", defines);
  // Defining a symbol again adds no second entry. A duplicate would survive a single removal and
  // keep the symbol defined after its $UNDEF.
  DefineSymbol("x", defines);
  EXPECT_EQ(defines, ";a;b;x;");
  UndefineSymbol("missing", defines);
  EXPECT_EQ(defines, ";a;b;x;");
  // The empty symbol is defined while the list holds two semicolons in a row.
  EXPECT_TRUE(IsSymbolDefined("", ";;"));
  EXPECT_FALSE(IsSymbolDefined("", ";a;"));
  // The search includes both semicolons, so a symbol that merely begins another one is not found.
  EXPECT_FALSE(IsSymbolDefined("a", ";ab;"));
}

// One run of the preparation: the define list at the start, the lines before and the lines after.
// The name also becomes the last part of the test's name, so it has to be unique and made of
// letters, digits and underscores. PrintTo lets a failure show that name instead of the raw bytes
// of the struct.
struct TResolveCase {
  const char* name;
  const char* defines;
  StringList lines;
  StringList expected;
  friend void PrintTo(const TResolveCase& c, std::ostream* os) { *os << c.name; }
};

class ResolveTest : public ::testing::TestWithParam<TResolveCase> {};

// The unit's path need not exist, because the text comes from the list and not from disk. An
// ordinary include in an active branch would raise an error here, so the cases keep theirs in
// inactive branches or use the %NAME% form, which is not looked up.
TEST_P(ResolveTest, PreparedLines) {
  test::TestReporter reporter;
  StringList lines = GetParam().lines;
  PreprocessLines(TUnitLocator{}, reporter, lines, "/nowhere/Unit1.pas", GetParam().defines, false);
  EXPECT_EQ(lines, GetParam().expected);
}

// Conditionals decided here vanish with the branch not taken, while an active $DEFINE or $UNDEF
// stays in the text and changes the list for the lines below. Levels nest, and an inner one can be
// active only if the outer one is. In InnerLevelOfInactiveLevelStaysInactive only b is defined:
// $IFDEF A is false, so neither 1 nor 2 survives although B holds; the outer $ELSE lets 4 through,
// and $IFNDEF B then fails and leaves 6. A level still open at the end of the text is no error.
INSTANTIATE_TEST_SUITE_P(
    Levels, ResolveTest,
    ::testing::Values(
        TResolveCase{"IfdefKeepsFirstBranch", ";debug;trace;",
                     {"a;", "{$IFDEF Debug}", "b;", "{$ELSE}", "c;", "{$ENDIF}", "d;"}, {"a;", "b;", "d;"}},
        TResolveCase{"IfndefKeepsElseBranch", ";debug;trace;",
                     {"a;", "{$IFNDEF TRACE}", "b;", "{$ELSE}", "c;", "{$ENDIF}", "d;"}, {"a;", "c;", "d;"}},
        TResolveCase{"DefineSeenLaterAndKept", ";;",
                     {"{$DEFINE X}", "{$IFDEF x}", "b;", "{$ENDIF}"}, {"{$DEFINE X}", "b;"}},
        TResolveCase{"UndefInTheMiddle", ";a;x;b;",
                     {"{$UNDEF X}", "{$IFDEF A}", "a;", "{$ENDIF}", "{$IFDEF X}", "x;", "{$ENDIF}", "{$IFDEF B}", "b;",
                      "{$ENDIF}", "{$DEFINE X}", "{$IFDEF X}", "again;", "{$ENDIF}"},
                     {"{$UNDEF X}", "a;", "b;", "{$DEFINE X}", "again;"}},
        TResolveCase{"DirectivesInInactiveBranchDoNothing", ";y;",
                     {"{$IFDEF NO}", "{$DEFINE X}", "{$UNDEF Y}", "{$I missing.inc}", "{$ENDIF}", "{$IFDEF X}", "x;",
                      "{$ENDIF}", "{$IFDEF Y}", "y;", "{$ENDIF}"},
                     {"y;"}},
        // The compiler fills these in itself: nothing is looked up, an active one stays as written.
        TResolveCase{"CompileTimeInformationIncludesStay", ";;",
                     {"S := {$I %DATE%};", "{$INCLUDE %FPCTARGETCPU%}", "{$IFDEF NO}", "{$I %HOME%}", "{$ENDIF}",
                      "L := {$i %Line%};"},
                     {"S := ", "{$I %DATE%}", ";", "{$INCLUDE %FPCTARGETCPU%}", "L := ", "{$i %Line%}", ";"}},
        TResolveCase{"InnerLevelOfInactiveLevelStaysInactive", ";b;",
                     {"a;", "{$IFDEF A}", "{$IFDEF B}", "1;", "{$ELSE}", "2;", "{$ENDIF}", "3;", "{$ELSE}", "4;",
                      "{$IFNDEF B}", "5;", "{$ELSE}", "6;", "{$ENDIF}", "{$ENDIF}", "z;"},
                     {"a;", "4;", "6;", "z;"}},
        TResolveCase{"ElseFollowedByIfdef", ";b;",
                     {"{$IFDEF A}", "a;", "{$ELSE}", "{$IFDEF B}", "b;", "{$ENDIF}", "{$ENDIF}", "z;"}, {"b;", "z;"}},
        TResolveCase{"MissingEndifInInactiveLevel", ";;", {"a;", "{$IFDEF A}", "b;", "c;"}, {"a;"}},
        TResolveCase{"StrayEndifEndsTheResolution", ";;",
                     {"a;", "{$ENDIF}", "{$IFDEF Z}", "b;", "{$ENDIF}"}, {"a;", "{$IFDEF Z}", "b;", "{$ENDIF}"}},
        TResolveCase{"StrayElseInvertsTheTopLevel", ";;", {"a;", "{$ELSE}", "b;", "{$ELSE}", "c;"}, {"a;", "c;"}},
        TResolveCase{"IfdefWithoutSymbol", ";;", {"{$IFDEF}", "a;", "{$ENDIF}"}, {"a;"}},
        // A blank after the brace makes a plain comment of a directive: the usual way to switch one off.
        TResolveCase{"BlankAfterBraceIsAComment", ";;", {"{ $DEFINE X}", "{$IFDEF X}", "a;", "{$ENDIF}"},
                     {"", "", "          "}},
        TResolveCase{"BlankAfterBraceOfAConditional", ";;", {"{ $IFDEF X}", "a;", "{ $ENDIF}"},
                     {"", "", "         ", "a;", "", "", "       "}},
        TResolveCase{"TabsVerticalTabsAndFormFeeds", ";;", {"s := 'a\tb';\v", "\fx;"}, {"s := 'a b'; ", " x;"}},
        TResolveCase{"SwitchesStay", ";;", {"{$I+}", "{$I-}", "{$L+}", "{$L-}", "x;"},
                     {"{$I+}", "{$I-}", "{$L+}", "{$L-}", "x;"}},
        TResolveCase{"ParenStarFormPassesThrough", ";;", {"(*$IFDEF A*)", "a;", "(*$ENDIF*)"},
                     {"(*$IFDEF A*)", "a;", "(*$ENDIF*)"}},
        // $IFOPT and $IF blocks stay for the compiler; their $ELSE and $ENDIF are their own.
        TResolveCase{"IfoptInsideActiveIfdef", ";a;",
                     {"{$IFDEF A}", "{$IFOPT R+}", "{$IFDEF B}", "b;", "{$ENDIF}", "r;", "{$ELSE}", "n;", "{$ENDIF}",
                      "a;", "{$ELSE}", "na;", "{$ENDIF}", "z;"},
                     {"{$IFOPT R+}", "r;", "{$ELSE}", "n;", "{$ENDIF}", "a;", "z;"}},
        TResolveCase{"IfoptInsideInactiveIfdef", ";;",
                     {"{$IFDEF A}", "{$IFOPT R+}", "r;", "{$ELSE}", "n;", "{$ENDIF}", "a;", "{$ELSE}", "na;",
                      "{$ENDIF}", "z;"},
                     {"na;", "z;"}},
        TResolveCase{"IfBlockCarriedThrough", ";a;",
                     {"{$IFDEF A}", "{$IF Defined(X) and (Y > 1)}", "x;", "{$ELSEIF Defined(Z)}", "{$IFNDEF A}", "no;",
                      "{$ENDIF}", "z;", "{$ELSE}", "e;", "{$IFEND}", "{$IF Y}", "y;", "{$ENDIF}", "a;", "{$ENDIF}",
                      "end."},
                     {"{$IF Defined(X) and (Y > 1)}", "x;", "{$ELSEIF Defined(Z)}", "z;", "{$ELSE}", "e;",
                      "{$IFEND}", "{$IF Y}", "y;", "{$ENDIF}", "a;", "end."}},
        // Free Pascal's symbols follow its mode directive; another compiler has no such directive.
        TResolveCase{"ModeSwitchesTheModeSymbols", ";fpc;fpc_delphi;",
                     {"{$mode objfpc}{$H+}", "{$IFDEF FPC_OBJFPC}", "o;", "{$ENDIF}", "{$IFDEF FPC_DELPHI}", "d;",
                      "{$ENDIF}", "{$MODE DelphiUnicode}", "{$IFDEF FPC_DELPHI}", "{$IFDEF UNICODE}", "u;", "{$ENDIF}",
                      "{$ENDIF}", "{$mode fpc}", "{$IF defined(FPC_DELPHI) or defined(FPC_OBJFPC)}", "m;", "{$ENDIF}"},
                     {"{$mode objfpc}", "{$H+}", "o;", "{$MODE DelphiUnicode}", "u;", "{$mode fpc}",
                      "{$IF defined(FPC_DELPHI) or defined(FPC_OBJFPC)}", "m;", "{$ENDIF}"}},
        TResolveCase{"ModeOfAnInactiveBranchOrWithoutFreePascal", ";fpc_delphi;",
                     {"{$mode objfpc}", "{$IFDEF FPC_DELPHI}", "d;", "{$ENDIF}", "{$IFDEF NO}", "{$mode tp}", "{$ENDIF}"},
                     {"{$mode objfpc}", "d;"}},
        // Several directives of one line each get their own line first.
        TResolveCase{"OneLineConditional", ";;",
                     {"x := 1; {$IFDEF WIN32} y := 2; {$ELSE} y := 3; {$ENDIF} z := 4;", "w;"},
                     {"x := 1; ", " y := 3; ", " z := 4;", "w;"}}),
    [](const auto& info) { return std::string(info.param.name); });

// Three sources set the switches in turn, and a later one overrides an earlier one. With "R+" from
// the option file and then {$R-}, the question "R+" gets 0, although the option file alone would
// have made it 1.
TEST(SwitchStateTest, DefaultsThenOptionFileThenDirectives) {
  struct TCase {
    bool is32Bit;
    const char* optionSwitches;
    StringList directives;
    const char* ifopt;
    int holds;  ///< 1, 0, or -1 when the state cannot tell
  };
  // A directive is applied as a whole or not at all: {$R+,Q} leaves R off because Q has no sign.
  // Text after a blank is ignored, as in {$R+ range checks while testing}, yet blanks around a
  // comma are allowed. Long names need ON or OFF, in either case. A question without a sign, or
  // about a switch the state does not hold, has no answer.
  const TCase cases[] = {
      {true, "", {}, "R+", 0},
      {true, "", {}, "r-", 1},
      {true, "", {}, "H+", 1},
      {false, "", {}, "H+", -1},  // no long strings in the 16-bit version
      {false, "", {}, "S+", 1},
      {true, "R+,Q+", {}, "R+", 1},
      {true, "R+", {"{$R-}"}, "R+", 0},
      {true, "", {"{$R-,Q+}"}, "Q+", 1},
      {true, "", {"{$R+ , Q+ }"}, "R+", 1},
      {true, "", {"{ $R+}"}, "R+", 0},
      {true, "", {"{$RANGECHECKS ON}"}, "R+", 1},
      {true, "", {"{$OverflowChecks On}", "{$IOCHECKS OFF}"}, "Q+", 1},
      {true, "", {"{$IOCHECKS OFF}"}, "I-", 1},
      {true, "", {"{$R+ range checks while testing}"}, "R+", 1},
      {true, "", {"{$R+}", "{$R-}", "{$R+}"}, "R+", 1},
      // No switch directive: a resource, memory sizes, an include, a broken list.
      {true, "", {"{$R *.RES}"}, "R+", 0},
      {true, "", {"{$M 16384,0}"}, "M-", 1},
      {true, "", {"{$I defs.inc}"}, "I+", 1},
      {true, "", {"{$R+,Q}"}, "R+", 0},
      {true, "", {"{$RANGECHECKS}"}, "R+", 0},
      {true, "", {"x := 1; {$R+}"}, "R+", 0},
      // What the state cannot tell.
      {true, "", {}, "Z+", -1},
      {true, "", {}, "R", -1},
      {true, "", {}, "", -1},
  };
  for (const TCase& c : cases) {
    TSwitchState state = TSwitchState::Defaults(c.is32Bit);
    // The option file's switches come without braces, as in "R+,Q+", and so go through Apply and
    // not ApplyDirective. An empty string leaves the defaults alone.
    state.Apply(c.optionSwitches);
    for (const std::string& line : c.directives) state.ApplyDirective(line);
    const std::optional<bool> holds = state.Holds(c.ifopt);
    // Folds the optional into one int, so that "cannot tell" is compared as a result of its own
    // and is not taken for false.
    EXPECT_EQ(holds.has_value() ? int(*holds) : -1, c.holds)
        << c.ifopt << " after " << c.optionSwitches << " " << (c.directives.empty() ? "" : c.directives.back());
  }
}

// $IFOPT and $IF blocks stay in the text for the compiler, but the symbols defined inside them
// still matter to every $IFDEF further down. The preparation therefore works out which branch
// holds and applies only that one's $DEFINE and $UNDEF. Where it cannot tell, the defines of each
// branch that may hold are applied.
TEST(SwitchStateTest, DecidesTheDefinesOfACarriedBlock) {
  struct TCase {
    const char* name;
    StringList lines;
    StringList kept;  ///< of the lines that say which symbols were defined at the end
    // False for a block inside an $IFDEF that is not taken: it is dropped with everything around
    // it.
    bool carried = true;  ///< the lines stay in the copy
  };
  // Added after each case's lines to make the define list visible: "a;" survives only if A is
  // defined by then, and "b;" only if B is.
  const StringList probe{"{$IFDEF A}", "a;", "{$ENDIF}", "{$IFDEF B}", "b;", "{$ENDIF}"};
  // In Nested, R is off by default, so {$IFOPT R-} holds; Q is off too, so the inner $ELSE defines
  // B, and the outer $ELSE with its $DEFINE A is passed over, leaving "b;". In ElseIfUnknown, D is
  // not defined, which rules out the first branch; Declared(Foo) cannot be decided, so both the
  // $ELSEIF and the $ELSE count and both symbols end up defined.
  const TCase cases[] = {
      {"OffByDefault", {"{$IFOPT R+}", "{$DEFINE A}", "{$ENDIF}"}, {}},
      {"ElseBranch", {"{$IFOPT R+}", "{$DEFINE A}", "{$ELSE}", "{$DEFINE B}", "{$ENDIF}"}, {"b;"}},
      {"SwitchedOnBefore", {"{$R+}", "{$IFOPT R+}", "{$DEFINE A}", "{$ELSE}", "{$DEFINE B}", "{$ENDIF}"}, {"a;"}},
      {"LongName", {"{$RANGECHECKS ON}", "{$IFOPT R-}", "{$DEFINE A}", "{$ELSE}", "{$DEFINE B}", "{$ENDIF}"}, {"b;"}},
      {"UndefInTheOtherBranch", {"{$DEFINE A}", "{$IFOPT I+}", "{$ELSE}", "{$UNDEF A}", "{$ENDIF}"}, {"a;"}},
      // A switch directive in the branch not taken switches nothing.
      {"SwitchInBranchNotTaken", {"{$IFOPT R+}", "{$Q+}", "{$ENDIF}", "{$IFOPT Q+}", "{$DEFINE A}", "{$ENDIF}"}, {}},
      {"Nested",
       {"{$IFOPT R-}", "{$IFOPT Q+}", "{$DEFINE A}", "{$ELSE}", "{$DEFINE B}", "{$ENDIF}", "{$ELSE}", "{$DEFINE A}",
        "{$ENDIF}"},
       {"b;"}},
      {"InsideIfdefNotTaken", {"{$IFDEF NONE}", "{$IFOPT R-}", "{$DEFINE A}", "{$ENDIF}", "{$ENDIF}"}, {}, false},
      // A switch the state does not know: both branches count.
      {"UnknownSwitch", {"{$IFOPT Z+}", "{$DEFINE A}", "{$ELSE}", "{$DEFINE B}", "{$ENDIF}"}, {"a;", "b;"}},
      // An $IF expression over the define list (C defined, D not).
      {"IfTaken", {"{$IF defined(C) and not defined(D)}", "{$DEFINE A}", "{$ELSE}", "{$DEFINE B}", "{$IFEND}"},
       {"a;"}},
      {"IfNotTaken", {"{$IF defined(D)}", "{$DEFINE A}", "{$ELSE}", "{$DEFINE B}", "{$ENDIF}"}, {"b;"}},
      {"IfUndefInBranchNotTaken", {"{$DEFINE A}", "{$IF not defined(C)}", "{$UNDEF A}", "{$IFEND}"}, {"a;"}},
      {"IfUnknownTerm", {"{$IF defined(C) and (FPC_FULLVERSION > 30000)}", "{$DEFINE A}", "{$ELSE}", "{$DEFINE B}",
                         "{$IFEND}"},
       {"a;", "b;"}},
      {"ElseIfTaken",
       {"{$IF defined(D)}", "{$DEFINE A}", "{$ELSEIF defined(C)}", "{$DEFINE B}", "{$ELSE}", "{$DEFINE A}",
        "{$IFEND}"},
       {"b;"}},
      {"ElseIfAfterATakenBranch",
       {"{$IF defined(C)}", "{$DEFINE A}", "{$ELSEIF defined(C)}", "{$DEFINE B}", "{$ELSE}", "{$DEFINE B}",
        "{$IFEND}"},
       {"a;"}},
      {"ElseIfUnknown",
       {"{$IF defined(D)}", "{$DEFINE A}", "{$ELSEIF Declared(Foo)}", "{$DEFINE B}", "{$ELSE}", "{$UNDEF C}",
        "{$DEFINE A}", "{$IFEND}"},
       {"a;", "b;"}},
      {"IfInsideIfoptNotTaken", {"{$IFOPT R+}", "{$IF defined(C)}", "{$DEFINE A}", "{$IFEND}", "{$ENDIF}"}, {}},
      {"IfoptInsideIfNotTaken", {"{$IF defined(D)}", "{$IFOPT R-}", "{$DEFINE A}", "{$ENDIF}", "{$IFEND}"}, {}},
  };
  for (const TCase& c : cases) {
    test::TestReporter reporter;
    StringList lines = c.lines;
    lines.insert(lines.end(), probe.begin(), probe.end());
    PreprocessLines(TUnitLocator{}, reporter, lines, "/nowhere/Unit1.pas", ";c;", false, TSwitchState::Defaults(true));
    StringList expected = c.carried ? c.lines : StringList{};  // $IFOPT and $IF blocks are carried unchanged
    expected.insert(expected.end(), c.kept.begin(), c.kept.end());
    EXPECT_EQ(lines, expected) << c.name;
  }
}

// GoogleTest builds a new fixture for each test, so the directory and the log start out empty.
// Within one test the reporter is shared, and its log grows with each Prepare unless the test
// resets it.
class IncludeTest : public ::testing::Test {
 protected:
  void SetUp() override { m_locator.projectDir = m_dir.Path(); }
  /// Prepares the lines of Unit1.pas in the temporary directory.
  StringList Prepare(const StringList& lines, const std::string& defines = ";;") {
    StringList result = lines;
    PreprocessLines(m_locator, m_reporter, result, m_dir / "Unit1.pas", defines, false);
    return result;
  }
  test::TempDir m_dir;
  TUnitLocator m_locator;
  test::TestReporter m_reporter;
};

// An include works as if its lines stood in the including file. FromInc, defined in defs.pas, is
// seen by nested.inc and also by the $IFDEF after the include, and Outer, defined by the includer,
// is seen inside defs.pas.
TEST_F(IncludeTest, ExpandedInPlaceAndResolvedWithTheIncludingFilesList) {
  test::WriteFile(m_dir / "defs.pas", "{$DEFINE FromInc} { gone }\r\n{$IFDEF Outer}\r\nouter;\r\n{$ENDIF}\r\n{$I nested.inc}\r\n");
  test::WriteFile(m_dir / "nested.inc", "{$IFDEF FROMINC}\r\nnested;\r\n{$ENDIF}\r\n");
  // The file begins with the three bytes of a UTF-8 byte order mark, which must not reach the
  // prepared lines. The directive writes the name in capitals and finds this file in lower case.
  test::WriteFile(m_dir / "my defs.inc", "\xEF\xBB\xBFquoted;\r\n");
  // An empty file adds no line at all, not even a blank one, but is still logged.
  test::WriteFile(m_dir / "empty.inc", "");
  const StringList prepared = Prepare(
      {"a;", "{$I defs}", "{$IFDEF FromInc}", "seen;", "{$ENDIF}", "{$INCLUDE 'My Defs.inc'}", "{$I empty.inc}",
       "{$I nested.inc}", "z;"},
      ";outer;");
  // The eight characters of "{ gone }" turn into a two-character break marker and six blanks,
  // hence the empty line and the line of six blanks after the $DEFINE.
  EXPECT_EQ(prepared, (StringList{"a;", "{$DEFINE FromInc} ", "", "      ", "outer;", "nested;", "seen;", "quoted;",
                                  "nested;", "z;"}));
  // A file is logged before the files it includes itself. nested.inc appears twice because its
  // first inclusion has ended when the second begins.
  EXPECT_EQ(m_reporter.m_slLog, (StringList{"   Included " + m_dir / "defs.pas", "   Included " + m_dir / "nested.inc",
                                            "   Included " + m_dir / "my defs.inc", "   Included " + m_dir / "empty.inc",
                                            "   Included " + m_dir / "nested.inc"}));
}

// Without an extension, .pas is tried first, then .inc, then .pp. Each of the first three rows
// leaves out the winner of the row before, and the last one can be found only through the search
// path.
TEST_F(IncludeTest, NameWithoutExtensionAsDelphiThenFreePascalFindIt) {
  struct TCase {
    StringList files;
    std::string taken;
  };
  for (const TCase& c : {TCase{{"part.pas", "part.inc", "part.pp"}, "part.pas"}, TCase{{"part.inc", "part.pp"}, "part.inc"},
                         TCase{{"part.pp"}, "part.pp"}, TCase{{"sub/part.inc"}, "sub/part.inc"}}) {
    // A new directory for each row, so that files of an earlier row cannot be picked up.
    test::TempDir dir;
    m_locator.projectDir = dir.Path();
    m_locator.searchPath = dir / "sub";
    // Each file's text names its own extension, so the prepared line tells which one was read:
    // part.inc holds "from_inc;".
    for (const std::string& f : c.files) test::WriteFile(dir / f, "from_" + ExtractFileExt(f).substr(1) + ";\r\n");
    m_reporter.m_slLog.clear();
    StringList lines{"a;", "{$I part}", "z;"};
    PreprocessLines(m_locator, m_reporter, lines, dir / "Unit1.pas", ";;", false);
    EXPECT_EQ(lines, (StringList{"a;", "from_" + ExtractFileExt(c.taken).substr(1) + ";", "z;"})) << c.taken;
    // Only the file taken is logged; names tried without success leave no trace.
    EXPECT_EQ(m_reporter.m_slLog, StringList{"   Included " + dir / c.taken});
  }
}

// A missing include ends the whole preparation with an exception. For a name without an extension
// the message and the log give the .pas form, in lower case.
TEST_F(IncludeTest, ThatCannotBeOpenedStopsWithItsMessage) {
  try {
    Prepare({"a;", "{$I Missing}", "z;"});
    // FAIL leaves the test at once, so the log is not checked when nothing was thrown.
    FAIL() << "no error raised";
  } catch (const EIncludeError& e) {
    EXPECT_EQ(std::string(e.what()),
              "The source file 'Unit1.pas' uses an $INCLUDE directive to compile the  following file: \r\r\tmissing.pas"
            "\r\rThis included file could not be opened by Quorvex.    Please verify the correct path in your source "
            "file and try again.");
    EXPECT_EQ(e.Flags(), 0);
  }
  EXPECT_EQ(m_reporter.m_slLog, StringList{"   Error including missing.pas"});
}

// What counts is whether a file is still being included, not whether it was included before:
// twice.inc may come twice in a row, but a.inc reached again through b.inc is an error. The
// message names the unit being prepared, Unit1.pas, and not b.inc, where the offending directive
// stands.
TEST_F(IncludeTest, IncludingItselfStopsInsteadOfGrowingWithoutEnd) {
  test::WriteFile(m_dir / "a.inc", "a;\r\n{$I b.inc}\r\n");
  test::WriteFile(m_dir / "b.inc", "b;\r\n{$I a.inc}\r\n");
  test::WriteFile(m_dir / "twice.inc", "t;\r\n");
  test::WriteFile(m_dir / "Unit1.pas", "{$I Unit1.pas}\r\n");
  struct TCase {
    StringList lines;
    std::string include;
  };
  for (const TCase& c : {TCase{{"{$I twice.inc}", "{$I twice.inc}", "{$I a.inc}"}, "a.inc"},
                         TCase{{"{$I Unit1.pas}"}, "unit1.pas"}}) {
    // Starts each row with an empty log, so that its last entry belongs to this row.
    m_reporter = test::TestReporter();
    try {
      Prepare(c.lines);
      // Unlike FAIL, this lets the remaining rows run.
      ADD_FAILURE() << "no error raised for " << c.include;
    } catch (const EIncludeError& e) {
      EXPECT_EQ(std::string(e.what()), "The source file 'Unit1.pas' includes '" + c.include +
                                           "' within itself.  Please remove the circular $INCLUDE directive and "
                                           "try again.");
      EXPECT_EQ(e.Flags(), 48);
    }
    // Only the last entry is compared, because the includes that succeeded before the error are
    // logged ahead of it.
    EXPECT_EQ(m_reporter.m_slLog.back(), "   Error including " + c.include);
  }
}

// The name is replaced by a full path in lower case, whether or not the file exists: other.obj is
// never written here. {$L+} is a switch and {$L} names no file, so both stay as they are.
TEST_F(IncludeTest, LinkDirectivesNameTheirObjectFileByItsFullPath) {
  test::WriteFile(m_dir / "util.obj", "");
  const StringList lines{"{$L Util.obj}", "{$LINK 'util.obj'}", "{$L other.obj}", "{$L+}", "{$L}", "x; {$L util.obj} y;"};
  const std::string util = m_dir / "util.obj";
  const std::string other = m_dir / "other.obj";
  EXPECT_EQ(Prepare(lines), (StringList{"{$L '" + util + "' }", "{$LINK '" + util + "' }", "{$L '" + other + "' }",
                                        "{$L+}", "{$L}", "x; ", "{$L '" + util + "' }", " y;"}));
  // The 16-bit form writes the path without quotes. Prepare works on a copy, so this second run
  // starts from the same lines as the first.
  m_locator.is32Bit = false;
  EXPECT_EQ(Prepare(lines), (StringList{"{$L " + util + " }", "{$LINK " + util + " }", "{$L " + other + " }", "{$L+}",
                                        "{$L}", "x; ", "{$L " + util + " }", " y;"}));
}

}  // namespace
}  // namespace qv
