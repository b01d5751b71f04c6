#include "instrument/source_lines.h"

#include <gtest/gtest.h>

#include <string>

namespace qv {
namespace {

TNormalizedForms Forms(const StringList& forms) {
  TNormalizedForms result;
  for (const std::string& form : forms) result.Append(form);
  return result;
}

/// The form TakeNormalizedForm gives for line index, "-" for none.
std::string Taken(TSourceLines& lines, int index) {
  std::string form;
  return lines.TakeNormalizedForm(index, form) ? form : "-";
}

// The forms are made up, so a form found here was handed on, never made again.
TEST(SourceLines, AFormFollowsItsLineUntilTheLineIsSet) {
  TSourceLines lines(StringList{"a", "b", "c", "d", "e"}, Forms({" a ", " b ", " c ", " d ", ""}));
  lines.Insert(1, "inserted");
  lines.Set(4, "D");
  lines.Delete(3);
  EXPECT_EQ(lines.AsStringList(), (StringList{"a", "inserted", "b", "D", "e"}));
  EXPECT_EQ(Taken(lines, 0), " a ");
  EXPECT_EQ(Taken(lines, 1), "-");
  EXPECT_EQ(Taken(lines, 2), " b ");
  EXPECT_EQ(Taken(lines, 3), "-");
  EXPECT_EQ(Taken(lines, 4), "");
  EXPECT_EQ(Taken(lines, 5), "-");
}

TEST(SourceLines, FormsAreUsedOnlyOnePerLineAndFreedOncePassed) {
  TSourceLines unmatched(StringList{"a", "b"}, Forms({" a "}));
  EXPECT_EQ(Taken(unmatched, 0), "-");

  StringList texts;
  StringList forms;
  for (int k = 0; k < 10000; ++k) {
    texts.push_back("x" + std::to_string(k));
    forms.push_back(" x" + std::to_string(k) + " ");
  }
  TSourceLines lines(texts, Forms(forms));
  EXPECT_EQ(Taken(lines, 9000), " x9000 ");
  EXPECT_EQ(Taken(lines, 10), "-");
  EXPECT_EQ(Taken(lines, 9999), " x9999 ");
  EXPECT_EQ(lines.TakeLines(), texts);
}

}  // namespace
}  // namespace qv
