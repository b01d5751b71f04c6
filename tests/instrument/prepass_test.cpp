#include "instrument/prepass.h"

#include <gtest/gtest.h>

#include <array>
#include <random>
#include <string>
#include <vector>

#include "instrument/lexical.h"
#include "instrument/source_lines.h"

namespace qv {
namespace {

/// The first line written whose note is not what the engine would make of the line itself
/// (its words, and its form where its text is read further); empty when all agree.
std::string NoteMismatch(const StringList& lines, TLineNotes notes) {
  TSourceLines noted(lines, std::move(notes));
  for (size_t k = 0; k < lines.size(); ++k) {
    const std::string n = NormalizeLine(lines[k]);
    std::string form;
    uint32_t words = 0;
    if (!noted.TakeNote(static_cast<int>(k), form, words) || words != WordsOfLine(n) ||
        form != ((words & (kWordHeader | kWordType)) ? n : ""))
      return "line " + std::to_string(k) + ": [" + lines[k] + "]";
  }
  return {};
}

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
    EXPECT_EQ(NoteMismatch(lines, std::move(notes)), "") << row.line;
  }
}

// The pass as its rules read, one FindKeyword search per rule and the line normalized again
// after every cut: the pass must split every line as this does.
StringList SplitRuleByRule(const std::string& line) {
  static constexpr std::array<std::pair<char, std::string_view>, 20> kRules{{
      {'b', "end"}, {'a', "end"}, {'b', "end;"}, {'a', "end;"}, {'b', "begin"}, {'a', "begin"},
      {'b', "try"}, {'a', "try"}, {'b', "case"}, {'b', "var"}, {'b', "asm"}, {'a', "asm"},
      {'b', "record"}, {'a', "record"}, {'b', "class"}, {'a', "class"}, {'b', "initialization"},
      {'a', "initialization"}, {'b', "finalization"}, {'a', "finalization"}}};
  StringList out;
  StringList pending{line};
  while (!pending.empty()) {
    std::string l = BlankChars(Trim(pending.back()), "\t");
    pending.pop_back();
    for (auto [mode, keyword] : kRules) {
      const std::string n = NormalizeLine(l);
      int p = FindKeyword(keyword, n);
      if (p == 0) continue;
      if (keyword == "class" && FindKeyword("class of", n) > 0) {
        keyword = "class of";
        p = FindKeyword(keyword, n);
      }
      std::string before = Copy(l, 1, p - 1);
      std::string after = CopyFrom(l, p + Length(keyword));
      if (mode == 'a' && !IsBlank(after)) {
        pending.push_back(after);
        l = before + std::string(keyword);
      } else if (mode == 'b' && !IsBlank(before)) {
        pending.push_back(std::string(keyword) + " " + after);
        l = before;
      }
    }
    out.push_back(l);
  }
  return out;
}

// Lines of keywords in any case, glued to every delimiter the rules look at, inside strings
// and names, and the words the engine asks about.
TEST(Prepass, SplitsRandomLinesAsItsRulesRead) {
  static const std::vector<std::string> kPieces{
      "end", "End", "END", "end;", "end.", "begin", "BEGIN", "try", "case", "var", "asm", "record",
      "class", "class of", "Class Of", "of", "initialization", "finalization", "object", "interface",
      "dispinterface", "type helper", "halt", "system.halt", "procedure", "Function", "x", "TFoo",
      "endx", "xend", "myprocedure", " ", "  ", ";", "(", ")", "=", ",", ":", ".", "\t", "'", "'s'",
      "{", "}", "(*", "//", "\x01", "1"};
  std::mt19937 random(27);
  std::uniform_int_distribution<size_t> piece(0, kPieces.size() - 1);
  std::uniform_int_distribution<int> length(0, 12);
  for (int k = 0; k < 30000; ++k) {
    std::string line;
    for (int n = length(random); n > 0; --n) line += kPieces[piece(random)];
    StringList lines{line};
    TLineNotes notes;
    SplitBlockKeywords(lines, nullptr, &notes);
    ASSERT_EQ(lines, SplitRuleByRule(line)) << "[" << line << "]";
    ASSERT_EQ(NoteMismatch(lines, std::move(notes)), "") << "[" << line << "]";
  }
}

// The engine's words, each as FindKeyword finds it, and the header words as any part of a word.
TEST(Prepass, WordsOfALineAreTheWordsFindKeywordFinds) {
  const std::vector<std::pair<std::string_view, uint32_t>> kWords{
      {"end", kWordEnd},       {"end.", kWordEndDot},     {"begin", kWordBegin},   {"try", kWordTry},
      {"case", kWordCase},     {"asm", kWordAsm},         {"record", kWordRecord}, {"class", kWordType},
      {"object", kWordType},   {"interface", kWordType},  {"dispinterface", kWordType},
      {"type helper", kWordType}, {"halt", kWordHalt},    {"system.halt", kWordHalt}};
  static const std::vector<std::string> kPieces{"end", "end.", "begin", "try", "case", "asm", "record", "class",
                                                "object", "interface", "dispinterface", "type", "helper",
                                                "halt", "system", ".", "function", "myoperator", " ", " ",
                                                ";", "(", "=", "x", "endx", "'"};
  std::mt19937 random(26);
  std::uniform_int_distribution<size_t> piece(0, kPieces.size() - 1);
  for (int k = 0; k < 30000; ++k) {
    std::string n = " ";
    for (int p = static_cast<int>(random() % 10); p > 0; --p) n += kPieces[piece(random)];
    if (random() % 2) n += ' ';
    uint32_t expected = HoldsHeaderWord(n) ? uint32_t{kWordHeader} : 0;
    for (const auto& [word, bit] : kWords)
      if (FindKeyword(word, n) > 0) expected |= bit;
    ASSERT_EQ(WordsOfLine(n), expected) << "[" << n << "]";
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
