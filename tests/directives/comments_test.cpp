#include "directives/comments.h"

#include <gtest/gtest.h>

#include <string>

#include "support/test_reporter.h"

namespace qv {
namespace {

struct TStripCase {
  const char* name;
  StringList lines;
  StringList expected;  ///< the result split into lines again
  friend void PrintTo(const TStripCase& c, std::ostream* os) { *os << c.name; }
};

class StripCommentsTest : public ::testing::TestWithParam<TStripCase> {};

TEST_P(StripCommentsTest, LinesAfterResplitting) {
  test::TestReporter context;
  StringList lines = GetParam().lines;
  EXPECT_EQ(SplitLines(StripComments(context, lines)), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, StripCommentsTest,
    ::testing::Values(
        // A blanked comment begins with a break marker: code before and after it part, with
        // an empty line between them and the rest of the blanks before the code after.
        TStripCase{"BraceBetweenStatements", {"x := 1; { c } y := 2;"}, {"x := 1; ", "", "    y := 2;"}},
        TStripCase{"WebAddressInBrace", {"a; { see http://x.org } b;"}, {"a; ", "", std::string(19, ' ') + "b;"}},
        TStripCase{"BraceInsideParenStar", {"a;", "(* { *) x;", "y;"}, {"a;", "", "", "      x;", "y;"}},
        TStripCase{"ParenStarCommentOnLaterLine", {"a;", "b; (* c *) d;"}, {"a;", "b; ", "", "      d;"}},
        TStripCase{"LineCommentWithoutQuoteIsCut", {"x; // $not a directive", "y;"}, {"x; ", "y;"}},
        TStripCase{"CloserBeforeOpenerBlanksLineStart", {"a;", "x } y { z } w"}, {"a;", "", "", "  y ", "", "    w"}},
        // Lines with a quote are left to the text pass, which skips the literals.
        TStripCase{"LiteralHoldsBraceAndSlashes", {"s := '{ // }'; { real }"}, {"s := '{ // }'; ", "", "      "}},
        TStripCase{"DoubledQuoteInLiteral", {"s := 'it''s {no}'; {yes}"}, {"s := 'it''s {no}'; ", "", "   "}},
        TStripCase{"ApostropheInsideComment", {"x; { It's } y;"}, {"x; ", "", "       y;"}},
        TStripCase{"LineCommentWithDollarOnQuotedLineIsBlanked", {"s := 'a'; // $x", "y;"}, {"s := 'a'; ", "", "    ", "y;"}},
        TStripCase{"LineCommentOnQuotedLineIsBlanked", {"s := 'a'; // c", "y;"}, {"s := 'a'; ", "", "   ", "y;"}},
        // Directives stay; one written over several lines comes out on one line and a break marker.
        TStripCase{"DirectiveKept", {"{$R *.RES}", "x;"}, {"{$R *.RES}", "x;"}},
        TStripCase{"DirectiveBesideCommentKept", {"{$R *.RES} { c }", "x;"}, {"{$R *.RES} ", "", "   ", "x;"}},
        TStripCase{"MultiLineDirectiveReflowed", {"a;", "{$IFDEF", "DEBUG}", "b;"}, {"a;", "{$IFDEF  DEBUG}", "", "", "b;"}},
        TStripCase{"MultiLineParenStarDirective", {"a;", "(*$DEFINE", "X*) b;"}, {"a;", "(*$DEFINE  X*)", "", " b;"}},
        TStripCase{"MultiLineCommentWithoutDirective",
                   {"a := 1; { start", "middle", "end } b := 2;"},
                   {"a := 1; ", "", " b := 2;"}},
        TStripCase{"MultiLineParenStarWithoutDirective", {"a; (* x", "y *) b;"}, {"a; ", " b;"}},
        TStripCase{"DirectiveAfterMultiLineComment",
                   {"a; { start", "end } {$R x.res}"},
                   {"a; ", "", "", "      {$R x.res}"}},
        // A "$" inside the text of a comment makes no directive of it: it goes like any comment.
        TStripCase{"DollarInsideCommentText", {"a; { start", "end $x } b;"}, {"a; ", "", "", "         b;"}},
        TStripCase{"DollarInsideOneLineComment", {"a; { costs $5 } b;"}, {"a; ", "", "           b;"}},
        TStripCase{"DirectiveOverLinesKeptWhole", {"a; {$x start", "end } b;"}, {"a; {$x start  end }", "", " b;"}},
        // Only "{$" opens a directive: after a blank it is a comment like any other.
        TStripCase{"BlankBeforeDollarOverLinesGoes", {"a; { $x start", "end } b;"}, {"a; ", "", "                b;"}},
        TStripCase{"VersionKeywordCommentGoes", {"{ $Id: P.dpr 1.2 $ } end;"}, {"", "", "                   end;"}},
        TStripCase{"EmptyFile", {}, {}},
        TStripCase{"BlanksOnly", {"   ", "\t", ""}, {}},
        // Never closed: the opener and the lines after it stay, though a comment on a later
        // line still goes (all of it is comment to the compiler anyway).
        TStripCase{"UnterminatedBrace", {"a; { open", "b;", "c; (* x *)"}, {"a; { open", "b;", "c;"}},
        TStripCase{"BraceEndsAtFirstLaterCloser", {"a; { open", "b;", "c; { x } d;"}, {"a; ", "", " d;"}},
        TStripCase{"UnterminatedBraceAfterLiteral", {"s := 'q'; { open", "b;"}, {"s := 'q'; { open", "b;"}},
        TStripCase{"UnterminatedLiteralBeforeComment", {"s := 'abc; { c }", "d; { e } '"},
                   {"s := 'abc; { c }", "d; { e } '"}},
        TStripCase{"LoneBraceInsideParenStarOnQuotedLine",
                   {"(* it's a", "lone { brace *)", "x; // note", "y; // more", "z;"},
                   {"", "", "                        ", "x; ", "y; ", "z;"}},  // the line comments go line by line
        // A comment that a line left to the text pass opens goes on to its own closer: quotes
        // and openers of the other kind inside it are its text.
        TStripCase{"QuoteOnFirstLineOfBraceComment",
                   {"{ a note that doesn't end here", "{ x}", "WriteLn(1);", "{$IFDEF A} WriteLn(2); {$ENDIF}"},
                   {"", "", std::string(34, ' '), "WriteLn(1);", "{$IFDEF A} WriteLn(2); {$ENDIF}"}},
        TStripCase{"DoubledQuoteOnFirstLineOfBraceComment", {"{ ''", "{ x}", "WriteLn(1);"},
                   {"", "", "        ", "WriteLn(1);"}},
        TStripCase{"BraceInsideParenStarAfterQuote",
                   {"(* it's", "   a { b", "*)", "{$H+}", "begin", "  Writeln('a'); (* x *)", "end."},
                   {"", "", std::string(19, ' '), "{$H+}", "begin", "  Writeln('a'); ", "", "     ", "end."}},
        TStripCase{"ParenStarInsideBraceAfterQuote", {"{ it's", "(* b", "}", "x;", "(* c *) y;"},
                   {"", "", std::string(13, ' '), "x;", "", "", "      y;"}},
        TStripCase{"CommentLeftOpenBesideDirective", {"{$R-} { open", "{ y }", "x;", "{ z } w;"},
                   {"{$R-} ", "", std::string(11, ' '), "x;", "", "", "    w;"}},
        TStripCase{"CommentOpenedAfterDollarComment", {"a; { $5", "} b; { it", "{ x }", "c;"},
                   {"a; ", "", "      b; ", "", "         ", "c;"}},
        TStripCase{"LineCommentAfterCommentOnQuotedLine", {"s := 'a'; (* it's *) // { x", "{ y } z;"},
                   {"s := 'a'; ", "", "         ", "", "     ", "", "", "    z;"}},
        TStripCase{"QuoteOnLastLineOfMultiLineComment", {"a; { start", "it's } b;"}, {"a; ", " b;"}},
        // A line comment is never a directive, whatever follows its slashes.
        TStripCase{"LineCommentWithDollarFirstOnQuotedLineGoes", {"s := 'a'; //$R- begin", "y;"},
                   {"s := 'a'; ", "", "          ", "y;"}},
        TStripCase{"UnterminatedLiteralAlone", {"s := 'abc; { c }"}, {"s := 'abc; { c }"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(BlankSpanTest, MarkersAtTheStartAndEvery80Characters) {
  // A 200-character stretch: markers at its 1st, 81st and 161st characters, blanks elsewhere.
  std::string s = "ab" + std::string(200, 'c') + "de";
  BlankSpan(s, 3, 202);
  std::string expected = "ab" + std::string(200, ' ') + "de";
  for (int k : {0, 80, 160}) expected.replace(static_cast<size_t>(2 + k), 2, kBreakMarker);
  EXPECT_EQ(s, expected);

  struct TCase {
    int length;
    std::string expected;
  };
  for (const TCase& c : {TCase{1, " "}, TCase{2, "\n\r"}, TCase{81, "\n\r" + std::string(79, ' ')},
                         TCase{82, "\n\r" + std::string(78, ' ') + "\n\r"}}) {
    std::string t(static_cast<size_t>(c.length), 'x');
    BlankSpan(t, 1, c.length);
    EXPECT_EQ(t, c.expected) << c.length;
  }
}

TEST(BlankSpanTest, TwoHundredCharacterCommentInBothPasses) {
  std::string blanked(200, ' ');
  for (int k : {0, 80, 160}) blanked.replace(static_cast<size_t>(k), 2, kBreakMarker);
  const std::string comment = "{" + std::string(198, 'c') + "}";
  for (const std::string before : {"x;", "s:='';"}) {  // the line pass, then the text pass
    test::TestReporter context;
    StringList lines{"a;", before + comment + "y;"};
    EXPECT_EQ(StripComments(context, lines), "a;\r\n" + before + blanked + "y;") << before;
  }
}

TEST(ReflowDirectiveTest, OneLineOrPiecesOf76) {
  EXPECT_EQ(ReflowDirective("{$IFDEF\r\nDEBUG}", "{", "}"), "{$IFDEF  DEBUG}");
  EXPECT_EQ(ReflowDirective("(*$I\nx*)", "(*", "*)"), "(*$I x*)");
  const std::string body = "$DEFINE " + std::string(152, 'a');  // 160 characters
  EXPECT_EQ(ReflowDirective("{" + body + "}", "{", "}"),
            "{" + body.substr(0, 76) + "}\r\n{" + body.substr(76, 76) + "}\r\n{" + body.substr(152) + "}");
}

TEST(StripCommentsTest, ReflowedDirectiveBeforeFurtherComments) {
  // The text grows where a directive is reflowed; comments after it are still found.
  test::TestReporter context;
  StringList lines{"s := 'a';", "{$IFDEF", "X} { c1 }", "t := '(*'; (* c2 *) { c3 }"};
  EXPECT_EQ(SplitLines(StripComments(context, lines)),
            (StringList{"s := 'a';", "{$IFDEF  X}", "", " ", "", "    ", "t := '(*'; ", "", "       ", "",
                        "    "}));
}

TEST(StripCommentsTest, CancelDuringLinePassSkipsTheRest) {
  test::TestReporter context;
  context.m_onProcessMessages = [&] { context.m_bCancelled = context.m_iProcessMessagesCount == 2; };
  StringList lines(450, "x; { c }");
  const std::string text = StripComments(context, lines);
  EXPECT_EQ(context.m_iProcessMessagesCount, 2);  // at lines 0 and 200
  // The first 200 lines handled, the other 250 as they were, and no text pass.
  EXPECT_TRUE(StartsWith(text, "x; \n\r   \r\nx; \n\r   \r\n")) << text.substr(0, 40);
  size_t untouched = 0;
  for (size_t at = text.find("x; { c }"); at != std::string::npos; at = text.find("x; { c }", at + 1)) ++untouched;
  EXPECT_EQ(untouched, 250u);
  EXPECT_NE(text.find("x; \n\r   \r\nx; { c }"), std::string::npos);
}

TEST(StripCommentsTest, CancelDuringTextPassStopsAfter20Comments) {
  test::TestReporter context;
  context.m_onProcessMessages = [&] { context.m_bCancelled = context.m_iProcessMessagesCount == 2; };
  std::string line = "s := 'q';";
  for (int k = 0; k < 45; ++k) line += "{c}";
  StringList lines{line};
  const std::string text = StripComments(context, lines);
  // Once in the line pass; then after the string skip and 19 comments.
  EXPECT_EQ(context.m_iProcessMessagesCount, 2);
  std::string expected = "s := 'q';";
  for (int k = 0; k < 45; ++k) expected += k < 19 ? "\n\r " : "{c}";
  EXPECT_EQ(text, expected);
}

}  // namespace
}  // namespace qv
