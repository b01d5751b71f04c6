/*
 * Checks the string helpers, mostly through tables of input and expected result. Positions count
 * from 1 and 0 means not found, unlike in std::string. Arguments outside the string give an empty
 * or clamped result and no error. The helpers for list items and the byte order mark change their
 * argument in place, so those tests depend on the order of their calls.
 */
#include "platform/strings.h"

#include <gtest/gtest.h>

namespace qv {
namespace {

TEST(Strings, PositionsAreOneBasedAndZeroMeansAbsent) {
  // The search begins at start, so b in abcb is found at 4 from position 3 and not at all from 5.
  // A start of 0 finds nothing even though c is there, and neither does an empty sub.
  struct Case {
    std::string sub, s;
    int start, pos;
  } cases[] = {
      {"b", "abcb", 1, 2}, {"b", "abcb", 3, 4}, {"b", "abcb", 5, 0}, {"", "abc", 1, 0},
      {"x", "abc", 1, 0},  {"abc", "abc", 1, 1}, {"c", "abc", 0, 0}, {"abcd", "abc", 1, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(PosEx(c.sub, c.s, c.start), c.pos) << c.sub << " in " << c.s;
  EXPECT_EQ(Pos("cb", "abcb"), 3);
  EXPECT_EQ(LastPos('/', "a/b/c"), 4);
  EXPECT_EQ(LastPos('/', "abc"), 0);
  EXPECT_EQ(CharAt("abc", 1), 'a');
  EXPECT_EQ(CharAt("abc", 0), '\0');
  EXPECT_EQ(CharAt("abc", 4), '\0');
}

TEST(Strings, CopyClampsOutOfRangeParts) {
  // An index of 0 is taken as 1 and the count stays whole, so Copy of abcdef from 0 for 2 gives
  // ab, not a. A count beyond the end stops at the end, and one of zero or less gives nothing.
  struct Case {
    std::string s;
    int index, count;
    std::string expected;
  } cases[] = {
      {"abcdef", 2, 3, "bcd"}, {"abcdef", 0, 2, "ab"}, {"abcdef", 5, 99, "ef"},
      {"abcdef", 7, 1, ""},    {"abcdef", 3, 0, ""},   {"abcdef", 3, -1, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(Copy(c.s, c.index, c.count), c.expected) << c.index << "," << c.count;
  EXPECT_EQ(CopyFrom("abcdef", 4), "def");
  EXPECT_EQ(CopyFrom("abcdef", 9), "");
}

TEST(Strings, TrimRemovesEveryControlCharacterAndBlank) {
  // The blank after \x01 also ends the escape; without it the letter a would be read as another
  // hex digit.
  const std::string s = " \t\r\n\x01 a b \x1f\v\f ";
  EXPECT_EQ(Trim(s), "a b");
  EXPECT_EQ(TrimLeft(s), "a b \x1f\v\f ");
  EXPECT_EQ(TrimRight(s), " \t\r\n\x01 a b");
  EXPECT_EQ(Trim(" \t "), "");
  EXPECT_TRUE(IsBlank(" \t\r\n"));
  EXPECT_TRUE(IsBlank(""));
  EXPECT_FALSE(IsBlank(" x "));
  // Bytes above 127 are text, not blanks.
  EXPECT_EQ(Trim("\xe9 "), "\xe9");
}

TEST(Strings, CaseChangesAsciiOnly) {
  // Bytes such as \xC9 may be part of a longer character in UTF-8, so changing them could break
  // the text.
  EXPECT_EQ(LowerCase("AbC-\xC9z"), "abc-\xC9z");
  EXPECT_EQ(UpperCase("aBc-\xE9Z"), "ABC-\xE9Z");
  EXPECT_TRUE(SameText("Unit1.PAS", "unit1.pas"));
  EXPECT_FALSE(SameText("unit1", "unit1 "));
}

TEST(Strings, LeadingIntegers) {
  // Blanks before the sign are skipped, but one after it ends the number, so "- 5" gives 0.
  struct Case {
    std::string s;
    long long value;
  } cases[] = {{"42", 42}, {"  -17x", -17}, {"+8", 8}, {"abc", 0}, {"", 0}, {"- 5", 0}, {"12 34", 12}, {"007", 7}};
  for (const auto& c : cases) EXPECT_EQ(StrToIntLeading(c.s), c.value) << c.s;
  EXPECT_EQ(IntToStr(-3), "-3");
}

TEST(Strings, AffixesAndReplacement) {
  EXPECT_TRUE(StartsWith("abc", "ab"));
  EXPECT_FALSE(StartsWith("a", "ab"));
  EXPECT_TRUE(EndsWith("abc", "bc"));
  EXPECT_FALSE(EndsWith("c", "bc"));
  EXPECT_EQ(ReplaceAll("a''b''", "''", "'"), "a'b'");
  // Replaced text is not searched again, or putting aa for a would have no end.
  EXPECT_EQ(ReplaceAll("aaa", "a", "aa"), "aaaaaa");
  EXPECT_EQ(ReplaceAll("abc", "", "x"), "abc");
}

TEST(Strings, ListItemsComeOffTrimmed) {
  struct Case {
    std::string list;
    StringList items;
  } cases[] = {
      {"..\\Lib;D:\\Common;\\Shared", {"..\\Lib", "D:\\Common", "\\Shared"}},
      {" a ; b ;", {"a", "b"}},
      {"a;;b", {"a", "", "b"}},
      {";", {""}},
      {"last", {"last"}},
  };
  for (const auto& c : cases) {
    StringList items;
    // TakeListItem also removes the item from rest, which is what ends the loop. After the last
    // semicolon nothing is left, so " a ; b ;" gives two items, while a;;b keeps its empty middle
    // one.
    for (std::string rest = Trim(c.list); !rest.empty();) items.push_back(TakeListItem(rest));
    EXPECT_EQ(items, c.items) << c.list;
  }
}

TEST(Strings, LinesSplitAtEveryLineEndAndJoinWithCrLf) {
  // CR LF is one line end, but LF CR is two, which puts an empty line between a and b in the last
  // row. A line end at the end of the text starts no further line.
  struct Case {
    std::string text;
    StringList lines;
  } cases[] = {
      {"", {}},
      {"a", {"a"}},
      {"a\r\nb\r\n", {"a", "b"}},
      {"a\nb\rc", {"a", "b", "c"}},
      {"a\r\n\r\nb", {"a", "", "b"}},
      {"\n", {""}},
      {"a\n\rb", {"a", "", "b"}},
  };
  for (const auto& c : cases) EXPECT_EQ(SplitLines(c.text), c.lines) << c.text;
  EXPECT_EQ(JoinLines({"a", "", "b"}), "a\r\n\r\nb\r\n");
  EXPECT_EQ(JoinLines({}), "");
}

TEST(Strings, ByteOrderMarkComesOffAndGoesBack) {
  StringList lines{std::string(kUtf8ByteOrderMark) + "program P;", "end."};
  EXPECT_TRUE(RemoveByteOrderMark(lines));
  EXPECT_EQ(lines.front(), "program P;");
  // The mark came off in the first call, so a second one finds none and leaves the list as it is.
  EXPECT_FALSE(RemoveByteOrderMark(lines));
  PutByteOrderMark(lines);
  EXPECT_EQ(lines.front(), std::string(kUtf8ByteOrderMark) + "program P;");
  StringList empty;
  EXPECT_FALSE(RemoveByteOrderMark(empty));
  // With no first line to put it in, the mark becomes a line of its own.
  PutByteOrderMark(empty);
  EXPECT_EQ(empty, StringList{std::string(kUtf8ByteOrderMark)});
}

}  // namespace
}  // namespace qv
