/*
 * Runs the line-level text helpers for Pascal source over small tables of inputs and expected
 * results. They build on one idea: comment and literal text is overwritten with spaces, so that
 * keyword searches don't match inside it. Text columns are 1-based, with 0 or less for no match,
 * while line indexes are 0-based, with -1 for no match. The tests share no state, so their order
 * doesn't matter.
 */
#include "instrument/lexical.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qv {
namespace {

// The result is lower case with one space added at each end, so a keyword at the edge of a line
// can still be matched with a space on both sides. A line that opens with a comment gives an empty
// result even when code follows it, and so does a single character.
TEST(Lexical, NormalizeLine) {
  struct Row {
    std::string line, normalized;
  };
  const std::vector<Row> rows{
      {"   Begin   ", " begin "},
      {"x", ""},
      {"", ""},
      {"{ begin }", ""},
      {"// begin", ""},
      {"(* begin *) end", ""},
      {"{$R-} begin", ""},
      {"S := 'end';", " s  = '   '; "},
      {"procedure Foo(A: Integer);", " procedure foo a  integer ; "},
      {"x\t:=\tEnd.", " x  = end. "},
      {"x := 1; { begin }", " x  = 1; { begin } "},     // a comment later in the line stays
      {"s := 'it''s';", " s  = '  '' '; "},              // a doubled quote starts a new literal
      {"(x) begin", "  x  begin "},                       // "(" alone is no comment
      {"TPoint=Record", " tpoint=record "},
  };
  for (const Row& row : rows) EXPECT_EQ(NormalizeLine(row.line), row.normalized) << row.line;
}

// This form keeps "(" and ")" but still turns ":" and "," into spaces. A single character survives
// here and an empty line becomes two spaces, yet a lone "{" or "(*" still gives an empty result.
TEST(Lexical, NormalizeLineKeepParens) {
  struct Row {
    std::string line, normalized;
  };
  const std::vector<Row> rows{
      {"x", " x "},
      {"", "  "},
      {"(", " ( "},
      {"/", " / "},
      {"{", ""},
      {"(*", ""},
      {"Halt(1);", " halt(1); "},
      {"TForm1 = Class(TForm, IFoo)", " tform1 = class(tform  ifoo) "},
      {"Writeln('a:(b)', X:3);", " writeln('     '  x 3); "},
  };
  for (const Row& row : rows) EXPECT_EQ(NormalizeLineKeepParens(row.line), row.normalized) << row.line;
}

TEST(Lexical, FindKeyword) {
  struct Row {
    std::string word, text;
    // Column of the character in front of the word, not of its first letter: in " x;end; " that is
    // the ";" at 3.
    int position;
  };
  const std::vector<Row> rows{
      {"end", " end. ", 0},
      {"end", " end; ", 1},
      {"end", " x; end ", 4},
      {" end ", " x; end ", 4},  // the word is trimmed first
      {"end.", " end. ", 1},
      {"end", " x;end; ", 3},
      {"end", " send ", 0},
      {"end", " end_ ", 0},
      {"end", " x end; y end ", 10},   // " end " is tried before " end;"
      {"end", "(end ", 1},
      {"end", "(end;", 1},
      {"end", " end) ", 0},
      {"class of", " tfooclass = class of tfoo; ", 13},
      // A type keyword glued to its equal sign.
      {"record", " tpoint=record ", 8},
      {"class", " ttruck=class; ", 8},
      {"end", " x=end end ", 7},  // the "=" forms come last
      {"record", " tpoint==record ", 9},
      {"begin", "", 0},
  };
  for (const Row& row : rows)
    EXPECT_EQ(FindKeyword(row.word, row.text), row.position) << "'" << row.word << "' in '" << row.text << "'";
}

// The delimiters stay and only the text between them is blanked, so the length doesn't change. An
// opening delimiter without its closing one leaves the text as it was.
TEST(Lexical, BlankDelimitedAndBlankChars) {
  struct Row {
    std::string s, open, close, result;
  };
  const std::vector<Row> rows{
      {"{abc} x {def}", "{", "}", "{   } x {   }"},
      {"(*abc*)", "(*", "*)", "(*   *)"},
      {"{abc", "{", "}", "{abc"},
      {"{abc {d} e", "{", "}", "{      } e"},
      {"(*)", "(*", "*)", "(*)"},
      {"x // y // z", "//", std::string(kEndOfLine), "x //       "},
      {"'a' + 'bc'", "'", "'", "' ' + '  '"},
      {"'it''s'", "'", "'", "'  '' '"},
      {"'open", "'", "'", "'open"},
      {"{}", "{", "}", "{}"},
  };
  for (const Row& row : rows) EXPECT_EQ(BlankDelimited(row.s, row.open, row.close), row.result) << row.s;
  EXPECT_EQ(BlankChars("a(b),c:d\te", "(),:\t"), "a b  c d e");
  EXPECT_EQ(BlankChars("abc", ""), "abc");
}

// Comments vanish together with their delimiters, while literals keep their quotes. Columns hold:
// "{$R+}" becomes five spaces, so "(2)" stays at column 12. Unlike BlankDelimited, an unclosed
// comment or literal is blanked to the end of the line.
TEST(Lexical, BlankCommentsAndLiterals) {
  const std::pair<std::string, std::string> rows[] = {
      {"Halt {$R+} (2);", "Halt       (2);"},
      {"x (*$R+*)y // z", "x        y     "},
      {"s := '{x}'; {it's} t", "s := '   ';        t"},
      {"'it''s' {a}", "'  '' '    "},
      {"{ '' } 'b'", "       ' '"},
      {"(*) x *) y", "         y"},  // "(*)" opens a comment and closes none
      {"a { open", "a       "},
      {"a 'open", "a '    "},
      {"''", "''"},
  };
  for (const auto& [line, expected] : rows) EXPECT_EQ(BlankCommentsAndLiterals(line), expected) << line;
}

// The search for " end " is case-sensitive, so "End" and "END" are passed over and index 2 is
// found. A negative start searches from the first line; one past the list finds nothing.
TEST(Lexical, FindLineWithWord) {
  struct Row {
    std::string word;
    std::vector<std::string> lines;
    int start, found;
  };
  const std::vector<Row> rows{
      {" end ", {"End", "END", "end"}, 0, 2},
      {" end ", {"x", "end;"}, 0, 1},
      {" end ", {";end"}, 0, 0},
      {" end ", {"x := 1; // end", "x := 1; (* c *) end"}, 0, 1},
      {" end ", {"{ end }", "s := 'end';", "(* end *)"}, 0, -1},
      {" end ", {"end", "x", "end"}, 1, 2},
      {" end ", {"end"}, 5, -1},
      {" end ", {"end"}, -3, 0},
      {"record", {"x", "TRecordList = class"}, 0, 1},   // letters anywhere in the normalized line
      {" record ", {"TRecordList = class", "record"}, 0, 1},
      {" record ", {"s := ' record ';", "{ record }"}, 0, -1},
      {" record ", {"Record"}, 0, 0},  // other words are searched in the lower-case form
  };
  for (const Row& row : rows)
    EXPECT_EQ(FindLineWithWord(row.word, row.lines, row.start), row.found) << "'" << row.word << "' from " << row.start;
}

TEST(Lexical, PositionsAndSearches) {
  // The smaller of two positions, where zero or less means not found. With neither found the
  // result is 100000, a large value that lets calls be chained, as in the last of these checks.
  EXPECT_EQ(FirstPosition(0, 0), 100000);
  EXPECT_EQ(FirstPosition(7, 0), 7);
  EXPECT_EQ(FirstPosition(0, 7), 7);
  EXPECT_EQ(FirstPosition(7, 3), 3);
  EXPECT_EQ(FirstPosition(-2, 5), 5);
  EXPECT_EQ(FirstPosition(FirstPosition(0, 9), 4), 4);

  // The start column is itself searched: "an" stands at 2 and 4 in "banana", so starting at 4
  // still finds 4.
  EXPECT_EQ(PosFrom("an", "banana", 1), 2);
  EXPECT_EQ(PosFrom("an", "banana", 3), 4);
  EXPECT_EQ(PosFrom("an", "banana", 4), 4);
  EXPECT_LT(PosFrom("an", "banana", 5), 1);
  EXPECT_EQ(CharPosFrom('n', "banana", 4), 5);
  EXPECT_LT(CharPosFrom('x', "banana", 1), 1);

  EXPECT_EQ(FindInNormalizedLine(" uses ", "Uses SysUtils;"), 1);
  EXPECT_EQ(FindInNormalizedLine(" uses ", "{ uses } x"), 0);
  EXPECT_EQ(FindInNormalizedLine(" in '", "Unit1 in 'U1.pas',"), 7);

  EXPECT_EQ(DoubleSingleQuotes("C:\\it's\\a.txt"), "C:\\it''s\\a.txt");
  EXPECT_EQ(DoubleSingleQuotes("''"), "''''");
  EXPECT_EQ(DoubleSingleQuotes("plain"), "plain");

  struct TLiteralCase {
    std::string_view s;
    // Column of the opening quote; end is that of the closing quote, or 0 when the literal never
    // closes. In "'it''" the last two quotes are a doubled one, so nothing closes it.
    int q;
    int end;
    std::string text;
  };
  for (const TLiteralCase& c : {TLiteralCase{"'it''s here/U1.pas';", 1, 19, "it's here/U1.pas"},
                                TLiteralCase{"x := '';", 6, 7, ""}, TLiteralCase{"''''", 1, 4, "'"},
                                TLiteralCase{"'a' + 'b'", 1, 3, "a"}, TLiteralCase{"'it''", 1, 0, ""},
                                TLiteralCase{"'open", 1, 0, ""}}) {
    EXPECT_EQ(EndOfStringLiteral(c.s, c.q), c.end) << c.s;
    // The text is read only when there is a closing quote to bound it.
    if (c.end > 0) {
      EXPECT_EQ(StringLiteralText(c.s, c.q, c.end), c.text) << c.s;
    }
  }

  // The separator added is "/", but an existing "\" at the end also counts as one.
  EXPECT_EQ(AddTrailingBackslash(""), "/");
  EXPECT_EQ(AddTrailingBackslash("dir"), "dir/");
  EXPECT_EQ(AddTrailingBackslash("dir/"), "dir/");
  EXPECT_EQ(AddTrailingBackslash("C:\\Dir\\"), "C:\\Dir\\");
}

TEST(Lexical, FindPrecedingChar) {
  const std::vector<std::string> lines{"x = 1;", "y", "z", "a; b; c", "no semicolon", "current"};
  struct Row {
    char ch;
    int startLine;
    std::string text;
    TLinePosition found;
  };
  const std::vector<Row> rows{
      {';', 5, " ", {3, 5}},          // the last one in a preceding line
      {';', 5, " a;b; ", {5, 3}},     // the first one in the text itself
      {'=', 5, " ", {0, 3}},
      {'#', 5, " ", {-1, 0}},
      {';', 0, " ", {-1, 0}},
      {';', 9, "", {3, 5}},           // a start beyond the list searches from its end
  };
  for (const Row& row : rows) {
    EXPECT_EQ(FindPrecedingChar(row.ch, lines, row.startLine, row.text), row.found)
        << row.ch << " from " << row.startLine;
  }
  // Lines are compared before columns, and equal positions are not later. The not-found value {-1,
  // 0} therefore sorts before a real position.
  EXPECT_TRUE(IsLater({3, 1}, {2, 9}));
  EXPECT_TRUE(IsLater({3, 5}, {3, 4}));
  EXPECT_FALSE(IsLater({3, 4}, {3, 4}));
  EXPECT_FALSE(IsLater({-1, 0}, {0, 1}));
  EXPECT_TRUE(IsLater({0, 1}, {-1, 0}));
}

}  // namespace
}  // namespace qv
