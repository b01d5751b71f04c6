/*
 * Checks that TSourceLines keeps the notes of the pre-pass matched to their lines while lines are
 * inserted, set and deleted. Notes builds one note per line, and Taken turns what TakeNote gives
 * into a short text to compare. Notes have to be taken in ascending line order.
 */
#include "instrument/source_lines.h"

#include <gtest/gtest.h>

#include <string>

#include "instrument/lexical.h"

namespace qv {
namespace {

TLineNotes Notes(const StringList& lines) {
  TLineNotes notes;
  for (const std::string& line : lines) notes.Add(NormalizeLine(line), WordsOfLine(NormalizeLine(line)));
  return notes;
}

/// What TakeNote gives for line index: its words in hex and its form, or "-" for nothing.
std::string Taken(TSourceLines& lines, int index) {
  // Starts non-empty so that a TakeNote that succeeds without writing the form shows up as
  // "stale".
  std::string form = "stale";
  uint32_t words = 0;
  if (!lines.TakeNote(index, form, words)) return "-";
  char hex[16];
  std::snprintf(hex, sizeof hex, "%x", words);
  return std::string(hex) + "|" + form;
}

TEST(SourceLines, ALineKeepsItsNoteUntilItIsSet) {
  TSourceLines lines(StringList{"unit U;", "procedure A;", "begin", "x := 1;", "end"},
                     Notes({"unit U;", "procedure A;", "begin", "x := 1;", "end"}));
  lines.Insert(2, "inserted");
  lines.Set(5, "end;");
  // "begin" moves from 2 to 3 and keeps its note; the line set at 5 ends up at 4 without one.
  lines.Delete(4);
  EXPECT_EQ(lines.AsStringList(), (StringList{"unit U;", "procedure A;", "inserted", "begin", "end;"}));
  EXPECT_EQ(Taken(lines, 0), "0|");
  // Only a line whose text is read further keeps its form.
  EXPECT_EQ(Taken(lines, 1), "200| procedure a; ");
  EXPECT_EQ(Taken(lines, 2), "-");
  EXPECT_EQ(Taken(lines, 3), "4|");
  EXPECT_EQ(Taken(lines, 4), "-");
  EXPECT_EQ(Taken(lines, 5), "-");
}

TEST(SourceLines, NotesAreUsedOnlyOnePerLineAndFormsFreedOncePassed) {
  TSourceLines unmatched(StringList{"begin", "end"}, Notes({"begin"}));
  EXPECT_EQ(Taken(unmatched, 0), "-");

  StringList texts;
  for (int k = 0; k < 10000; ++k) texts.push_back("procedure P" + std::to_string(k) + ";");
  TSourceLines lines(texts, Notes(texts));
  EXPECT_EQ(Taken(lines, 9000), "200| procedure p9000; ");
  EXPECT_EQ(Taken(lines, 10), "-");
  EXPECT_EQ(Taken(lines, 9999), "200| procedure p9999; ");
  EXPECT_EQ(lines.TakeLines(), texts);
}

}  // namespace
}  // namespace qv
