/*
 * Checks the Pascal text that instrumentation puts into Delphi sources, comparing whole line lists
 * so that a misplaced or extra blank line fails too. An emitter takes the settings, a descriptor
 * or null, the source's file name, the lines and an index, edits the lines in place, and returns a
 * descriptor when it had to make one, null otherwise. The Emit helper runs one emitter on a fresh
 * copy of a small source, so the edits are tested apart and indexes refer to the unedited text.
 * The rewriting of Halt statements has its own signature and returns a line index instead.
 */
#include "instrument/emitters.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/test_reporter.h"

namespace qv {
namespace {

TEST(Emitters, ResultsCallFollowsTheChoices) {
  struct Row {
    TResultsCall call;
    std::string text;
  };
  // The apostrophe in Bob's must come out doubled, or the Pascal string literal would end there.
  // The blanks around the third file name stay inside the quotes, so the name is passed on
  // untrimmed.
  const std::vector<Row> rows{
      {{"C:\\Out.txt", 0, true, false}, "Profiler.DumpResults('C:\\Out.txt', 0, True, False)"},
      {{"C:\\Bob's\\Out.txt", 4, false, true}, "Profiler.DumpResults('C:\\Bob''s\\Out.txt', 4, False, True)"},
      {{" C:\\Out.txt ", 2, false, false}, "Profiler.DumpResults(' C:\\Out.txt ', 2, False, False)"},
  };
  for (const Row& row : rows) EXPECT_EQ(ResultsCall(row.call), row.text) << row.call.file;
}

// The routine's begin is at index 1 and its closing end at 3, with the semicolon on a line of its
// own; the tests pass these indexes.
const StringList kRoutine{"procedure A;", "begin", "x;", "end", ";"};
const StringList kMain{"program P;", "uses QVCPU32;", "begin", "x;", "end."};
// Must agree with the file name and flags that TestInstrumentSettings supplies; the two leading
// blanks are part of the expected line.
const std::string kDump = "  Profiler.DumpResults('C:\\Out.txt', 0, True, False);";

// The expectation of null means an emitter that makes a descriptor can't be run through here:
// EmitEnterProbe needs a non-null d, and its null case has a test of its own.
StringList Emit(TEmitter emitter, const StringList& source, int i, TProcedureDescriptor* d,
                const std::string& targetExt = ".EXE") {
  const TInstrumentSettings settings = test::TestInstrumentSettings(targetExt == ".DLL");
  TSourceLines lines(source);
  EXPECT_EQ(emitter(settings, d, "Unit1.pas", lines, i), nullptr);
  return lines.TakeLines();
}

// The enter probe goes in below begin and opens a try that the exit probe, put in above end,
// closes; one without the other would not compile. Through the finally part the exit is reported
// even when an exception leaves the body. Each probe adds one line, so after the enter probe the
// closing end would be at index 4, not 3.
TEST(Emitters, ProbesAroundARoutineBody) {
  TProcedureDescriptor d;
  d.Number = 7;
  EXPECT_EQ(Emit(EmitEnterProbe, kRoutine, 1, &d),
            (StringList{"procedure A;", "begin", "try; Profiler.EnterProc(7);", "x;", "end", ";"}));
  EXPECT_EQ(Emit(EmitExitProbe, kRoutine, 3, &d),
            (StringList{"procedure A;", "begin", "x;", "finally; Profiler.ExitProc(7); end;", "end", ";"}));
  // With no descriptor there is no number to report, and the source stays as it was.
  EXPECT_EQ(Emit(EmitExitProbe, kRoutine, 3, nullptr), kRoutine);
}

// The made descriptor's name is the file name without directory and extension, plus
// ".initialization". Its number, -1, is also the one written into the probe.
TEST(Emitters, EnterProbeWithoutDescriptorMakesTheInitializationOne) {
  TSourceLines lines(StringList{"begin", "x;", "end."});
  const TDescriptorPtr made = EmitEnterProbe(test::TestInstrumentSettings(), nullptr, "/ws/UnitOld.pas", lines, 0);
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->Name, "UnitOld.initialization");
  EXPECT_EQ(made->Number, -1);
  EXPECT_EQ(lines.TakeLines(), (StringList{"begin", "try; Profiler.EnterProc(-1);", "x;", "end."}));
}

TEST(Emitters, MainBlockEpilogue) {
  EXPECT_EQ(Emit(EmitMainTry, kMain, 2, nullptr),
            (StringList{"program P;", "uses QVCPU32;", "begin", "try", "", "x;", "end."}));
  EXPECT_EQ(Emit(EmitMainEpilogue, kMain, 4, nullptr),
            (StringList{"program P;", "uses QVCPU32;", "begin", "x;", "", "finally", "", kDump, "end;", "end."}));
  // A library's epilogue also puts back the saved exit procedure, ahead of the dump.
  EXPECT_EQ(Emit(EmitMainEpilogue, kMain, 4, nullptr, ".DLL"),
            (StringList{"program P;", "uses QVCPU32;", "begin", "x;", "", "finally", "",
                        "  ExitProc := Profiler.DefaultExitProcedure;", kDump, "end;", "end."}));
}

// The procedure goes in above the blank line at index 2, although the index passed is that of the
// main begin, 3.
TEST(Emitters, LibraryExitProcedure) {
  const StringList library{"library L;", "exports F;", "", "begin", "end."};
  EXPECT_EQ(Emit(EmitLibraryCleanupProc, library, 3, nullptr, ".DLL"),
            (StringList{"library L;", "exports F;", "procedure QuorvexCleanupProc;", "type TExitProc = procedure;",
                        "type PExitProc = ^TExitProc;", "begin", "try", "", "", "finally", "",
                        "  ExitProc := Profiler.DefaultExitProcedure;", kDump, "end;", "end;", "", "begin",
                        "end."}));
  // The old ExitProc must be saved before it is replaced. The other way round, the cleanup
  // procedure would save itself and later put itself back in place of the earlier handler.
  EXPECT_EQ(Emit(EmitLibraryExitHook, library, 4, nullptr, ".DLL"),
            (StringList{"library L;", "exports F;", "", "begin", "", "Profiler.DefaultExitProcedure := ExitProc;",
                        "ExitProc := @QuorvexCleanupProc;", "", "end."}));
}

TEST(Emitters, EpilogueUsesTheResultsCallOfItsSettings) {
  TInstrumentSettings settings = test::TestInstrumentSettings();
  settings.resultsCall.file = "D:\\R.txt";
  TSourceLines lines(StringList{"begin", "end."});
  EXPECT_EQ(EmitMainEpilogue(settings, nullptr, "P.dpr", lines, 1), nullptr);
  // The epilogue goes in at index 1 as a blank line, finally, another blank line and then the
  // call, which puts the call at 1 + 3 = 4.
  EXPECT_EQ(lines[4], "  Profiler.DumpResults('D:\\R.txt', 0, True, False);");
}

// The dump and the Halt are wrapped in begin and end to remain one statement; after a bare "then",
// the condition would govern the dump alone and the Halt would always run. The closing end takes
// no semicolon of its own: the source's follows it, and before an else there must be none.
TEST(Emitters, HaltStatementRewrite) {
  const std::string dr = "Profiler.DumpResults('C:\\Out.txt', 0, True, False);";
  const std::string w = "begin " + dr + " ";  // in front of every wrapped call
  struct Row {
    StringList before;
    int i;
    StringList after;
    int last = -1;  ///< the last line of the rewritten text, when not line i
  };
  // Lines joined in are separated by one blank and keep their indentation: "Halt", an empty line
  // and "   (3);" give 1 + 1 + 3 = 5 blanks before the bracket.
  const std::vector<Row> rows{
      // With or without an argument list, with or without a following ";".
      {{"Halt;"}, 0, {w + "Halt; end;"}},
      {{"Halt(1);"}, 0, {w + "Halt(1); end;"}},
      {{"HALT ;"}, 0, {w + "HALT; end ;"}},
      {{"Halt"}, 0, {w + "Halt; end"}},
      {{"Halt(Code)", "end", ";"}, 0, {w + "Halt(Code); end", "end", ";"}},
      {{"Halt(Ord(Failed) + 1);"}, 0, {w + "Halt(Ord(Failed) + 1); end;"}},
      {{"Halt(Ord(X)) until Done;"}, 0, {w + "Halt(Ord(X)); end until Done;"}},
      // After then, else, do, a case label, an exception handler's do: in place, the
      // condition in front.
      {{"if N < 0 then Halt(1);"}, 0, {"if N < 0 then " + w + "Halt(1); end;"}},
      {{"if (A > B) then Halt;"}, 0, {"if (A > B) then " + w + "Halt; end;"}},
      {{"else Halt(1);"}, 0, {"else " + w + "Halt(1); end;"}},
      {{"while True do Halt;"}, 0, {"while True do " + w + "Halt; end;"}},
      {{"2..9: Halt(1)"}, 0, {"2..9: " + w + "Halt(1); end"}},
      {{"'a', 'b': if Ok then Halt;"}, 0, {"'a', 'b': if Ok then " + w + "Halt; end;"}},
      {{"on E: EAbort do Halt(2);"}, 0, {"on E: EAbort do " + w + "Halt(2); end;"}},
      {{"if s = 'a:b' then Halt;"}, 0, {"if s = 'a:b' then " + w + "Halt; end;"}},
      // Several on one line; text after the call stays after it.
      {{"if Ok then Halt(0) else Halt(1);"}, 0, {"if Ok then " + w + "Halt(0); end else " + w + "Halt(1); end;"}},
      {{"Halt(1); x := 2;"}, 0, {w + "Halt(1); end; x := 2;"}},
      {{"dot := 1; Halt;"}, 0, {"dot := 1; " + w + "Halt; end;"}},
      // System's Halt by its full name.
      {{"if Bad then System.Halt(4);"}, 0, {"if Bad then " + w + "System.Halt(4); end;"}},
      {{"if Bad then system . Halt;"}, 0, {"if Bad then " + w + "system . Halt; end;"}},
      // An argument list that begins or goes on below is joined in.
      {{"Halt", "(2);", "x;"}, 0, {w + "Halt (2); end;", "x;"}},
      {{"Halt(Code +", "1);", "x;"}, 0, {w + "Halt(Code + 1); end;", "x;"}},
      {{"Halt", "end"}, 0, {w + "Halt; end", "end"}},
      // A directive between the word and its argument goes along with the argument.
      {{"Halt", "{$R+}", "(2);", "x;"}, 0, {w + "Halt {$R+} (2); end;", "x;"}},
      {{"Halt(", "(*$R+*)", "2);"}, 0, {w + "Halt( (*$R+*) 2); end;"}},
      {{"Halt", "{$R+}", "x;"}, 0, {w + "Halt; end", "{$R+}", "x;"}},
      {{"Halt", "", "   (3);"}, 0, {w + "Halt     (3); end;"}},  // where a comment stood
      // A case heading keeps a line apart from the inserted begin and end.
      {{"case X of 1: Halt(1);", "end"}, 0, {"case X of 1:", w + "Halt(1); end;", "end"}, 1},
      // ... and so does an end after the calls.
      {{"if Failed then Halt end."}, 0, {"if Failed then " + w + "Halt; end", "end."}, 1},
      {{"case X of 1: Halt end;"}, 0, {"case X of 1:", w + "Halt; end", "end;"}, 2},
      // Not the program's Halt: left as they are.
      {{"Machine.Halt;"}, 0, {"Machine.Halt;"}},
      {{"procedure Halt;"}, 0, {"procedure Halt;"}},
      {{"procedure TMachine.Halt(Code: Integer);"}, 0, {"procedure TMachine.Halt(Code: Integer);"}},
      {{"Halt := True;"}, 0, {"Halt := True;"}},
      {{"P := @Halt;"}, 0, {"P := @Halt;"}},
      {{"Writeln('Halt;');"}, 0, {"Writeln('Halt;');"}},
      {{"{$MESSAGE 'Halt;'} {$DEFINE Halt}"}, 0, {"{$MESSAGE 'Halt;'} {$DEFINE Halt}"}},
      {{"Halted := 1;"}, 0, {"Halted := 1;"}},
      // A Halt wrapped before (a program's second pass) is left; an unwrapped one beside it is not.
      {{"if N < 0 then " + w + "Halt(1); end;"}, 0, {"if N < 0 then " + w + "Halt(1); end;"}},
      {{"if A then " + w + "Halt; end else Halt(2);"}, 0,
       {"if A then " + w + "Halt; end else " + w + "Halt(2); end;"}},
  };
  for (const Row& row : rows) {
    TSourceLines lines(row.before);
    // The returned index counts lines after the rewrite. Splitting "case X of 1: Halt end;" at
    // index 0 leaves three lines and returns 2, while joining an argument from below leaves the
    // result at i.
    EXPECT_EQ(RewriteHaltStatement(test::TestInstrumentSettings(), lines, row.i), row.last >= 0 ? row.last : row.i)
        << row.before[static_cast<size_t>(row.i)];
    EXPECT_EQ(lines.TakeLines(), row.after) << row.before[static_cast<size_t>(row.i)];
  }
}

}  // namespace
}  // namespace qv
