#include "instrument/header.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qv {
namespace {

TEST(Header, RecognisesRoutineAndSectionHeaders) {
  struct Row {
    StringList lines;
    std::string kind, name;  ///< name empty: no header
    int lastLine = 0;
  };
  const std::vector<Row> rows{
      {{"procedure TForm1.Button1Click(Sender: TObject);"}, "procedure", "TForm1.Button1Click"},
      {{"function Max(A, B: Integer): Integer;"}, "function", "Max"},
      {{"function Count: Integer;"}, "function", "Count"},
      {{"constructor TList.Create;"}, "constructor", "TList.Create"},
      {{"destructor Destroy; override;"}, "destructor", "Destroy"},
      {{"PROCEDURE DoIt;"}, "procedure", "DoIt"},
      {{"  procedure  Spaced ;  "}, "procedure", "Spaced"},
      {{"procedure(X: Integer);", "x"}, "", ""},
      {{"initialization"}, "", "Unit1.initialization"},
      {{"finalization"}, "", "Unit1.finalization"},
      {{"initialization finalization"}, "", "Unit1.finalization"},
      // Continued over several lines: gathered up to the first ")" or ";".
      {{"procedure Paint", "(Canvas: TCanvas);", "begin"}, "procedure", "Paint", 1},
      {{"procedure Fill(A,", "B,", "C: Integer);", "begin"}, "procedure", "Fill", 2},
      {{"procedure Fill(A: Integer;", "B: Integer);"}, "procedure", "Fill", 0},
      {{"procedure Last"}, "procedure", "Last"},
      // What the pre-pass leaves of end; procedure B; begin ... on one line.
      {{"; procedure B;"}, "procedure", "B"},
      // Another declaration's ";" in front of the header on the same line.
      {{"uses SysUtils; procedure Work(X: Integer);"}, "procedure", "Work"},
      {{"var Count: Integer; function Next: Integer;"}, "function", "Next"},
      {{"const A = 1; B = (2); procedure Show;"}, "procedure", "Show"},
      {{"type TP = procedure; procedure Run(P: TP);"}, "procedure", "Run"},
      {{"Count: Integer; P: procedure;"}, "", ""},
      {{"procedure Open", "x", "y"}, "procedure", "Open x y", 2},
      // A directive on a line of its own inside a header is none of its text.
      {{"procedure", "(*$R-*)", "Named;"}, "procedure", "Named", 2},
      // No header at all.
      {{"x := 1; { procedure }"}, "", ""},
      {{"P: procedure(X: Integer);"}, "", ""},
      {{"TNotify = procedure(Sender: TObject) of object;"}, "", ""},
      {{"TProc = procedure of object;"}, "", ""},
      {{"procedure;"}, "", ""},
      {{"s := 'procedure Foo;';"}, "", ""},
      {{"ProcedureList.Add(x);"}, "", ""},
      {{"{$R-} procedure Foo;"}, "", ""},
      {{"end;"}, "", ""},
      // Procedural types in declarations, and anonymous routines, are no headers.
      {{"var OnStep: procedure(N: Integer) = nil;"}, "", ""},
      {{"Fallback: procedure = nil;"}, "", ""},
      {{"const P1: procedure; stdcall = nil;"}, "", ""},
      {{"Pick: function(A, B: Integer): Integer = nil;"}, "", ""},
      {{"Table: array[0..1] of procedure = (nil, nil);"}, "", ""},
      {{"TProc = procedure Of Object;"}, "", ""},
      {{"TProc = procedure stdcall;"}, "", ""},
      {{"TFunc = reference to function(X: Integer): Integer;"}, "", ""},
      {{"TPlain = Procedure(A,", "B: Integer);"}, "", ""},
      {{"F := function(X: Integer): Integer"}, "", ""},
      {{"Count: Integer; Tick: procedure = nil;"}, "", ""},
      // Anonymous routines passed as arguments.
      {{"Each(List, procedure(const S: string)"}, "", ""},
      {{"Run(procedure", "begin", "end);"}, "", ""},
      // Free Pascal's global operators; a variable or a type named Operator is none.
      {{"operator + (const A, B: TVec) R: TVec;"}, "operator", "+"},
      {{"operator := (K: Integer) R: TVec;"}, "operator", ":="},
      {{"Operator Explicit(const S: AnsiString): TVec;"}, "operator", "Explicit"},
      {{"operator ** (const A: TVec; N: Integer): TVec;"}, "operator", "**"},
      {{"Operator := (X);"}, "", ""},
      {{"Operator = (opAdd, opSub);"}, "", ""},
      {{"Operator: Char;"}, "", ""},
      {{"Operators := 1;"}, "", ""},
      // The ":" and "=" that stand inside a string or a comment in front count for nothing.
      {{"procedure Colon; { := }"}, "procedure", "Colon"},
      {{"generic function Max<T>(A, B: T): T;"}, "function", "Max<T>"},
  };
  for (const Row& row : rows) {
    int lineIndex = 0;
    const TDescriptorPtr d = RecogniseRoutineHeader("C:\\Src\\Unit1.pas", &row.lines, lineIndex);
    const std::string line = row.lines.front();
    if (row.name.empty()) {
      EXPECT_EQ(d, nullptr) << line;
      EXPECT_EQ(lineIndex, 0) << line;
      continue;
    }
    ASSERT_NE(d, nullptr) << line;
    EXPECT_EQ(d->Name, row.name) << line;
    EXPECT_EQ(d->Kind, row.kind) << line;
    EXPECT_EQ(d->Number, -1) << line;
    EXPECT_TRUE(d->AwaitingBegin) << line;
    EXPECT_TRUE(d->Instrument) << line;
    EXPECT_EQ(lineIndex, row.lastLine) << line;
  }
}

// What the lines before a header's line say of it: "class" before a record's operator, a
// name and ":" or "=" before a procedural type.
TEST(Header, ReadsTheLinesBeforeTheLastLine) {
  struct Row {
    StringList lines;
    std::string kind, name;  ///< of the header on the last line; name empty: no header
  };
  const std::vector<Row> rows{
      {{"class", "operator TVec.Add(const A, B: TVec): TVec;"}, "operator", "TVec.Add"},
      {{"class", "", "operator TVec.Implicit(const S: string): TVec;"}, "operator", "TVec.Implicit"},
      // Operator is a name in older code.
      {{"x := 1;", "operator TVec.Add(const A, B: TVec): TVec;"}, "", ""},
      {{"case", "Operator of"}, "", ""},
      {{"TCallback =", "procedure(X: Integer);"}, "", ""},
      {{"Handler:", "", "function: Integer;"}, "", ""},
      {{"OnDone :=", "procedure"}, "", ""},
      {{"x := 1;", "procedure A;"}, "procedure", "A"},
      {{"class", "procedure TFoo.Bar;"}, "procedure", "TFoo.Bar"},
      {{"end", ";", "function Next: Integer;"}, "function", "Next"},
  };
  for (const Row& row : rows) {
    int lineIndex = static_cast<int>(row.lines.size()) - 1;
    const TDescriptorPtr d = RecogniseRoutineHeader("Unit1.pas", &row.lines, lineIndex);
    if (row.name.empty()) {
      EXPECT_EQ(d, nullptr) << row.lines.front() << " / " << row.lines.back();
      continue;
    }
    ASSERT_NE(d, nullptr) << row.lines.back();
    EXPECT_EQ(d->Name, row.name);
    EXPECT_EQ(d->Kind, row.kind);
  }
}

TEST(Header, ExaminesOnlyTheGivenLine) {
  const StringList lines{"x := 1;", "procedure A;"};
  int lineIndex = 1;
  ASSERT_NE(RecogniseRoutineHeader("U.pas", &lines, lineIndex), nullptr);
  // One past the end, far past it and negative: each gives null and leaves the index alone.
  for (int past : {2, 7, -1}) {
    lineIndex = past;
    EXPECT_EQ(RecogniseRoutineHeader("U.pas", &lines, lineIndex), nullptr) << past;
    EXPECT_EQ(lineIndex, past);
  }
}

TEST(Header, WithoutSourceNamesTheInitializationAfterTheUnitStem) {
  struct Row {
    std::string fileName, name;
  };
  // Both kinds of path separator are accepted, and the stem ends at the first dot: "My.Unit.pas"
  // gives "My", not "My.Unit".
  const std::vector<Row> rows{
      {"C:\\Src\\My.Unit.pas", "My.initialization"},
      {"/work/QVTemp/Unit1.pas", "Unit1.initialization"},
      {"Plain", "Plain.initialization"},
  };
  for (const Row& row : rows) {
    // There is no list for this index to point into; it must come back unchanged.
    int lineIndex = 4;
    const TDescriptorPtr d = RecogniseRoutineHeader(row.fileName, nullptr, lineIndex);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->Name, row.name);
    EXPECT_EQ(d->Kind, "");
    EXPECT_EQ(d->Number, -1);
    EXPECT_TRUE(d->AwaitingBegin);
    EXPECT_EQ(lineIndex, 4);
  }
}

}  // namespace
}  // namespace qv
