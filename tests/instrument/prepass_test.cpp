#include "instrument/prepass.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "instrument/lexical.h"

namespace qv {
namespace {

// Blanks at the end of a line are kept as the cut leaves them ("TPoint = ").
TEST(Prepass, SplitsEachLineAtItsBlockKeywords) {
  struct Row {
    std::string line;
    StringList lines;
  };
  const std::vector<Row> rows{
      {"begin x := 1; end;", {"begin", "x := 1;", "end", ";"}},
      {"end else begin", {"end", "else ", "begin"}},
      {"end.", {"end."}},
      {"procedure Foo; var I: Integer;", {"procedure Foo; ", "var  I: Integer;"}},
      {"TPoint = record X, Y: Integer; end;", {"TPoint = ", "record", "X, Y: Integer;", "end", ";"}},
      {"TForm1 = class(TForm)", {"TForm1 = ", "class", "(TForm)"}},
      {"TFooClass = class of TFoo;", {"TFooClass = ", "class of", "TFoo;"}},
      {"try Foo; finally Bar; end;", {"try", "Foo; finally Bar;", "end", ";"}},
      {"case X of", {"case X of"}},
      {"var i: Integer;", {"var i: Integer;"}},
      {"if x then begin y; end else z;", {"if x then ", "begin", "y;", "end", "else z;"}},
      {"asm nop end;", {"asm", "nop", "end", ";"}},
      {"class function TFoo.Bar: Integer;", {"class", "function TFoo.Bar: Integer;"}},
      {"TFoo = class;", {"TFoo = ", "class", ";"}},
      {"initialization Foo; finalization Bar;", {"initialization", "Foo; ", "finalization", "Bar;"}},
      {"x := 1; case y of 1: z; end;", {"x := 1; ", "case  y of 1: z;", "end", ";"}},
      // The keywords split off are written in lower case; the rest keeps its spelling.
      {"End;", {"end", ";"}},
      {"BEGIN X", {"begin", "X"}},
      {"TPoint = Record X: Integer; END;", {"TPoint = ", "record", "X: Integer;", "end", ";"}},
      {"END", {"END"}},
      // A keyword glued to the equal sign is still split off.
      {"TPair=record A: Integer; end;", {"TPair=", "record", "A: Integer;", "end", ";"}},
      {"TTruck=class(TCar) end;", {"TTruck=", "class", "(TCar)", "end", ";"}},
      // Lines trimmed and tabs blanked, inside strings too.
      {"\t  x := 'a\tb';  ", {"x := 'a b';"}},
      {"", {""}},
      {"   ", {""}},
      // Never split: a line that begins with a directive, keywords inside strings, names.
      {"{$R *.RES} begin x; end;", {"{$R *.RES} begin x; end;"}},
      {"x := 'begin';", {"x := 'begin';"}},
      {"Ending := Beginning;", {"Ending := Beginning;"}},
      {"TObj = object(TBase)", {"TObj = object(TBase)"}},
  };
  for (const Row& row : rows) {
    StringList lines{row.line};
    TNormalizedForms forms;
    SplitBlockKeywords(lines, nullptr, &forms);
    EXPECT_EQ(lines, row.lines) << row.line;
    // Each line written comes with the normalized form the engine would make of it.
    ASSERT_EQ(forms.size(), lines.size()) << row.line;
    for (size_t k = 0; k < lines.size(); ++k) {
      std::string form;
      EXPECT_TRUE(forms.Read(k, form));
      EXPECT_EQ(form, NormalizeLine(lines[k])) << row.line;
    }
  }
}

TEST(Prepass, KeepsLineOrderAcrossSplits) {
  StringList lines{"unit U;", "", "procedure A; begin", "\tif x then begin y; end; end;", "end."};
  SplitBlockKeywords(lines);
  const StringList expected{"unit U;", "", "procedure A; ", "begin", "if x then ", "begin", "y;", "end",
                            "; ", "end", ";", "end."};
  EXPECT_EQ(lines, expected);
}

}  // namespace
}  // namespace qv
