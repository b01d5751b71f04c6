#include "instrument/prepass.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "instrument/lexical.h"
#include "instrument/source_lines.h"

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
    TLineNotes notes;
    SplitBlockKeywords(lines, nullptr, &notes);
    EXPECT_EQ(lines, row.lines) << row.line;
    // Each line written is noted as the engine would read it.
    TSourceLines noted(lines, std::move(notes));
    for (size_t k = 0; k < lines.size(); ++k) {
      const std::string n = NormalizeLine(lines[k]);
      std::string form;
      uint32_t words = 0;
      EXPECT_TRUE(noted.TakeNote(static_cast<int>(k), form, words)) << row.line;
      EXPECT_EQ(words, WordsOfLine(n)) << lines[k];
      EXPECT_EQ(form, (words & (kWordHeader | kWordType)) ? n : "") << lines[k];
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
