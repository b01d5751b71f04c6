/*
 * Checks how the engine steps over type declarations, so that the "end" of a type is not taken for
 * the end of a code block. SkipRecordType and SkipClassType get the lines and an index passed by
 * reference, which they move to the line that closes the type. Each table row gives the lines, the
 * starting index and the index expected afterwards; for classes it also gives the TClassSkip that
 * tells the caller how to go on. The last test covers types that are never closed.
 */
#include "instrument/type_skip.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "instrument/lexical.h"

namespace qv {
namespace {

// The lines are in the form the pre-pass leaves them.

TEST(TypeSkip, RecordSkipMovesToTheClosingLine) {
  struct Row {
    const char* what;
    StringList lines;
    // Both count from 0: start is the line holding "record", closing the "end" that belongs to it,
    // not the ";" the pre-pass splits off after it.
    int start, closing;
  };
  // In "nested field" the "end" at 6 closes the record opened at 4, so the skip must go on to the
  // one at 8. In "variant part" the "case" has no "end" of its own, and the first "end", at 5,
  // already closes the record.
  const std::vector<Row> rows{
      {"plain", {"TPoint =", "record", "X, Y: Integer;", "end", ";", "x := 1;"}, 1, 3},
      {"nested field", {"TR =", "record", "A: Integer;", "B:", "record", "C: Integer;", "end", ";", "end", ";"}, 1, 8},
      {"two nested in turn",
       {"TR =", "record", "A:", "record", "X: Integer;", "end", ";", "B:", "record", "Y: Integer;", "end", ";", "end",
        ";"},
       1, 12},
      {"variant part",
       {"TV =", "record", "case Tag: Integer of", "0: (A: Integer);", "1: (B: Char);", "end", ";", "begin"}, 1, 5},
      {"a later record is no nested one",
       {"TA =", "record", "X: Integer;", "end", ";", "TB =", "record", "Y: Integer;", "end", ";"}, 1, 3},
      // Names that hold the letters "record" are no nested records.
      {"record names", {"TR =", "record", "pRecord: Pointer;", "Info: TRecordInfo;", "end", ";", "x", "end"}, 1, 4},
      // The closing end in capitals, alone on its line as the pre-pass leaves it.
      {"END", {"TR =", "record", "X: Integer;", "END", ";", "y", "end"}, 1, 3},
      {"two levels deep",
       {"TR =", "record", "A:", "record", "B:", "record", "X: Integer;", "end", ";", "end", ";", "end", ";"}, 1, 11},
      // A record with methods: "class" before a member is no nested class.
      {"methods",
       {"TVec =", "record", "private", "X: Integer;", "public", "class", "function Zero: TVec; static;", "class",
        "operator Add(const A, B: TVec): TVec;", "end", ";"},
       1, 9},
      {"nested class type",
       {"TRec =", "record", "type", "TInner =", "class", "procedure Hello;", "end", ";", "var", "I: TInner;", "end",
        ";"},
       1, 10},
      {"record helper", {"TRecHelper =", "record", "helper for TRec", "function Twice: Integer;", "end", ";"}, 1, 4},
  };
  for (const Row& row : rows) {
    const TSourceLines lines(row.lines);
    int i = row.start;
    EXPECT_TRUE(SkipRecordType(lines, i)) << row.what;
    EXPECT_EQ(i, row.closing) << row.what;
  }
}

// A type with a body gives kContinue and moves the index to its closing "end". A forward
// declaration, a procedural type or a class method also gives kContinue but leaves the index
// alone, since there is no body to skip. "class of" and a parent list without ')' give kNextLine,
// again with the index unmoved.
TEST(TypeSkip, ClassSkip) {
  using enum TClassSkip;
  struct Row {
    const char* what;
    StringList lines;
    int start;
    TClassSkip result;
    // The index after the call; equal to start where nothing is to be skipped.
    int after;
  };
  // What stands before the keyword matters: "interface" after "IShape =" opens a type, even with a
  // directive between them, while the same word after "unit Greeters;" is a section and is left
  // alone. In the row with nested sections the ends at 10 and 15 close TInner and TPair. The
  // forward class, the "class of" and the "class" before "var" open nothing that needs an "end",
  // so the outer class closes at 30.
  const std::vector<Row> rows{
      {"class", {"TForm1 =", "class", "(TForm)", "Button1: TButton;", "procedure Foo;", "end", ";"}, 1, kContinue, 5},
      {"empty class", {"TFoo =", "class", "(TObject)", "end", ";"}, 1, kContinue, 3},
      {"no parent", {"type", "TFoo =", "class", "public", "X: Integer;", "end", ";"}, 2, kContinue, 5},
      {"class reference", {"TFooClass =", "class of", "TFoo;", "end"}, 1, kNextLine, 1},
      {"forward", {"TFoo =", "class", ";", "end"}, 1, kContinue, 1},
      {"class method implementation", {"x := 1;", "end", ";", "class", "function TFoo.Bar: Integer;", "end"}, 3,
       kContinue, 3},
      {"procedural type", {"TNotify = procedure(Sender: TObject) of object;", "end"}, 0, kContinue, 0},
      {"procedural type with ';' in parameters", {"TEv = procedure(A: Integer; B: Integer) of object;", "end"}, 0,
       kContinue, 0},
      {"object", {"TOld = object", "X: Integer;", "end", ";"}, 0, kContinue, 2},
      {"object with parent", {"TChild = object(TParent)", "X: Integer;", "procedure Foo;", "end", ";"}, 0, kContinue,
       3},
      {"object glued to =", {"TNode=object", "Next: Pointer;", "end", ";"}, 0, kContinue, 2},
      {"parent list without ')'", {"TFoo =", "class", "(TBar;", "end"}, 1, kNextLine, 1},
      {"END", {"TFoo =", "class", "(TObject)", "X: Integer;", "END", ";", "end"}, 1, kContinue, 4},
      {"inline record field",
       {"TC =", "class", "R:", "record", "X: Integer;", "end", ";", "Y: Integer;", "end", ";"}, 1, kContinue, 8},
      {"nested class, record and sections",
       {"TOuter =", "class", "strict private", "X: Integer;", "public", "type", "TInner =", "class", "(TObject)",
        "procedure Hello;", "end", ";", "TPair = packed", "record", "A: Integer;", "end", ";", "TFwd =", "class",
        ";", "TRef =", "class of", "TInner;", "const", "Limit = 3;", "class", "var", "Made: Integer;", "public",
        "procedure Run;", "end", ";"},
       1, kContinue, 30},
      {"class method right after a visibility word",
       {"TFoo =", "class", "public", "class", "function Make: TFoo;", "end", ";"}, 1, kContinue, 5},
      {"class method as the first member", {"TFoo =", "class", "class", "procedure Make;", "end", ";"}, 1, kContinue,
       4},
      {"interface type", {"IGreeter = interface(IUnknown)", "['{6E0B1C3A-6F2D-4F4B-9C31-2B1D5A7E8F01}']",
                          "function Greet(const Name: string): string;", "end", ";"}, 0, kContinue, 3},
      {"interface type on two lines", {"IShape =", "interface", "function Area: Double;", "end", ";"}, 1, kContinue,
       3},
      {"interface type after a directive of its own",
       {"IShape =", "{$R-}", "interface", "function Area: Double;", "end", ";"}, 2, kContinue, 4},
      {"empty interface", {"IEmpty = interface", "end", ";"}, 0, kContinue, 1},
      {"dispinterface", {"IDisp = dispinterface", "['{6E0B1C3A-6F2D-4F4B-9C31-2B1D5A7E8F02}']",
                         "property Count: Integer dispid 1;", "end", ";"}, 0, kContinue, 3},
      {"forward interface", {"IShape = interface;", "end"}, 0, kContinue, 0},
      // A type helper has neither "class" nor "record" to be found by.
      {"type helper", {"TIntHelper = type helper for Integer", "function Doubled: Integer;", "end", ";"}, 0,
       kContinue, 2},
      {"type helper with a parent", {"TEx = type helper(TStringHelper) for AnsiString", "function Shouted: AnsiString;",
                                     "end", ";"}, 0, kContinue, 2},
      {"class helper", {"TAccountHelper =", "class", "helper for TAccount", "function Describe: string;", "end", ";"},
       1, kContinue, 4},
      {"the unit's interface section", {"unit Greeters;", "interface", "uses SysUtils;", "type", "TFoo =", "class",
                                        "X: Integer;", "end", ";"}, 1, kContinue, 1},
  };
  for (const Row& row : rows) {
    const TSourceLines lines(row.lines);
    int i = row.start;
    // SkipClassType takes the normalized text of the starting line beside the lines themselves, so
    // n has to be made from the same index that i starts at.
    const std::string n = NormalizeLine(row.lines[static_cast<size_t>(row.start)]);
    EXPECT_EQ(SkipClassType(lines, n, i), row.result) << row.what;
    EXPECT_EQ(i, row.after) << row.what;
  }
}

// When the lines run out before the matching "end", SkipRecordType reports it with false and
// SkipClassType with kEndPass. The index is not checked after such a failure, so these cases
// settle nothing about where it is left.
TEST(TypeSkip, NoClosingLineEndsThePass) {
  const std::vector<StringList> cases{
      {"TR =", "record", "X: Integer;", "begin"},
      {"TFoo =", "class", "(TObject)", "X: Integer;"},
  };
  for (const StringList& source : cases) {
    const TSourceLines lines(source);
    int i = 1;
    // The keyword on the second line chooses the function to call, as both sources open their type
    // at index 1.
    if (source[1] == "record") {
      EXPECT_FALSE(SkipRecordType(lines, i));
    } else {
      EXPECT_EQ(SkipClassType(lines, NormalizeLine(source[1]), i), TClassSkip::kEndPass);
    }
  }
}

}  // namespace
}  // namespace qv
