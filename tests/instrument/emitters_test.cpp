#include "instrument/emitters.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/test_context.h"

namespace qv {
namespace {

/// A context whose short path form differs from the long one, as on Windows.
class ShortNameContext : public test::TestContext {
 public:
  std::string ShortFileName(const std::string&) override { return "C:\\PROGRA~1\\OUT.TXT"; }
};

TEST(Emitters, ResultsCallFollowsTheChoices) {
  struct Row {
    std::string file;
    bool is32Bit;
    int sortMode;
    bool uncalled, overwrite;
    std::string call;
  };
  const std::vector<Row> rows{
      {"C:\\Out.txt", true, 0, true, false, "Profiler.DumpResults('C:\\Out.txt', 0, True, False)"},
      {"C:\\Bob's\\Out.txt", true, 4, false, true, "Profiler.DumpResults('C:\\Bob''s\\Out.txt', 4, False, True)"},
      {" C:\\Out.txt ", true, 2, false, false, "Profiler.DumpResults(' C:\\Out.txt ', 2, False, False)"},
      {"C:\\Program Files\\Out.txt", false, 3, true, true,
       "Profiler.DumpResults('C:\\PROGRA~1\\OUT.TXT', 3, True, True)"},
  };
  for (const Row& row : rows) {
    ShortNameContext context;
    context.m_strOutputFile = row.file;
    context.m_b32Bit = row.is32Bit;
    context.m_iSortMode = row.sortMode;
    context.m_bUncalled = row.uncalled;
    context.m_bOverwrite = row.overwrite;
    EXPECT_EQ(ResultsCall(context), row.call) << row.file;
  }
}

const StringList kRoutine{"procedure A;", "begin", "x;", "end", ";"};
const StringList kMain{"program P;", "uses QVCPU32;", "begin", "x;", "end."};
const std::string kDump = "  Profiler.DumpResults('C:\\Out.txt', 0, True, False);";

StringList Emit(TContextEmitter emitter, const StringList& source, int i, TProcedureDescriptor* d,
                const std::string& targetExt = ".EXE") {
  test::TestContext context;
  context.m_strTargetExt = targetExt;
  TSourceLines lines(source);
  EXPECT_EQ(emitter(context, d, "Unit1.pas", lines, i), nullptr);
  return lines.TakeLines();
}

TEST(Emitters, ProbesAroundARoutineBody) {
  TProcedureDescriptor d;
  d.Number = 7;
  EXPECT_EQ(Emit(EmitEnterProbe, kRoutine, 1, &d),
            (StringList{"procedure A;", "begin", "try; Profiler.EnterProc(7);", "x;", "end", ";"}));
  EXPECT_EQ(Emit(EmitExitProbe, kRoutine, 3, &d),
            (StringList{"procedure A;", "begin", "x;", "finally; Profiler.ExitProc(7); end;", "end", ";"}));
  EXPECT_EQ(Emit(EmitExitProbe, kRoutine, 3, nullptr), kRoutine);
}

TEST(Emitters, EnterProbeWithoutDescriptorMakesTheInitializationOne) {
  test::TestContext context;
  TSourceLines lines(StringList{"begin", "x;", "end."});
  const TDescriptorPtr made = EmitEnterProbe(context, nullptr, "/ws/UnitOld.pas", lines, 0);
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
  EXPECT_EQ(Emit(EmitMainEpilogue, kMain, 4, nullptr, ".DLL"),
            (StringList{"program P;", "uses QVCPU32;", "begin", "x;", "", "finally", "",
                        "  ExitProc := Profiler.DefaultExitProcedure;", kDump, "end;", "end."}));
}

TEST(Emitters, LibraryExitProcedure) {
  const StringList library{"library L;", "exports F;", "", "begin", "end."};
  EXPECT_EQ(Emit(EmitLibraryCleanupProc, library, 3, nullptr, ".DLL"),
            (StringList{"library L;", "exports F;", "procedure QuorvexCleanupProc;", "type TExitProc = procedure;",
                        "type PExitProc = ^TExitProc;", "begin", "try", "", "", "finally", "",
                        "  ExitProc := Profiler.DefaultExitProcedure;", kDump, "end;", "end;", "", "begin",
                        "end."}));
  EXPECT_EQ(Emit(EmitLibraryExitHook, library, 4, nullptr, ".DLL"),
            (StringList{"library L;", "exports F;", "", "begin", "", "Profiler.DefaultExitProcedure := ExitProc;",
                        "ExitProc := @QuorvexCleanupProc;", "", "end."}));
}

TEST(Emitters, BoundEmitterUsesItsContext) {
  test::TestContext context;
  context.m_strOutputFile = "D:\\R.txt";
  const TBlockEmitter emitter = BindEmitter(context, EmitMainEpilogue);
  TSourceLines lines(StringList{"begin", "end."});
  EXPECT_EQ(emitter(nullptr, "P.dpr", lines, 1), nullptr);
  EXPECT_EQ(lines[4], "  Profiler.DumpResults('D:\\R.txt', 0, True, False);");
}

TEST(Emitters, HaltStatementRewrite) {
  const std::string dr = "Profiler.DumpResults('C:\\Out.txt', 0, True, False);";
  struct Row {
    StringList before;
    int i;
    StringList after;
    int rest = -1;  ///< the line left of the statement, when not the one after the new statement
  };
  const std::vector<Row> rows{
      {{"Halt;"}, 0, {"begin " + dr + " Halt;; end;", ""}},
      {{"Halt(1);"}, 0, {"begin " + dr + " Halt(1);; end;", ""}},
      {{"if Failed then Halt;"}, 0, {"begin " + dr + " if Failed then Halt;; end;", ""}},
      {{"Halt", "(2);", "x;"}, 0, {"begin " + dr + " Halt (2);; end;", "", "x;"}},
      {{"HALT ;"}, 0, {"begin " + dr + " HALT ;; end;", ""}},
      // Never reaching a ";": joined up to the last line and left there.
      {{"x;", "Halt", "(1)"}, 1, {"x;", "begin " + dr + " ; end", "Halt (1)"}},
      // The last statement of a block needs no ";": the block's end is never joined in.
      {{"Halt(Code)", "end", ";"}, 0, {"begin " + dr + " Halt(Code); end", "", "end", ";"}},
      {{"if Done then", "Halt", "end."}, 0, {"begin " + dr + " if Done then Halt; end", "", "end."}},
      {{"Halt", "(2)", "end"}, 0, {"begin " + dr + " Halt (2); end", "", "end"}},
      // A case statement's else is no part of the label's statement.
      {{"2..9: Halt(1)", "else", "begin"}, 0, {"2..9: begin " + dr + " Halt(1); end", "else", "begin"}},
      // More text after the statement stays on the next line.
      {{"Halt(1); x := 2;"}, 0, {"begin " + dr + " Halt(1);; end;", " x := 2;"}},
      {{"Halt(1) until Done;"}, 0, {"begin " + dr + " Halt(1); end", "until Done;"}},
      {{"if x then Halt else y;"}, 0, {"begin " + dr + " if x then Halt; end", "else y;"}},
      // The ")" that ends the statement is the first one after the Halt word.
      {{"if (A > B) then Halt(1);"}, 0, {"begin " + dr + " if (A > B) then Halt(1);; end;", ""}},
      {{"if (A > B) then Halt;"}, 0, {"begin " + dr + " if (A > B) then Halt;; end;", ""}},
      // ... and it closes the argument list that follows Halt, if any.
      {{"Halt(Ord(Failed) + 1);"}, 0, {"begin " + dr + " Halt(Ord(Failed) + 1);; end;", ""}},
      {{"Halt(Ord(X)) until Done;"}, 0, {"begin " + dr + " Halt(Ord(X)); end", "until Done;"}},
      {{"Halt", "else", "Writeln('a');"}, 0, {"begin " + dr + " Halt; end", "else Writeln('a');"}},
      // An else or a case label stays in front of the inserted begin.
      {{"else Halt(1);"}, 0, {"else begin " + dr + " Halt(1);; end;", ""}},
      {{"then Halt(1);"}, 0, {"then begin " + dr + " Halt(1);; end;", ""}},
      {{"do Halt;"}, 0, {"do begin " + dr + " Halt;; end;", ""}},
      {{"dot := 1; Halt;"}, 0, {"begin " + dr + " dot := 1;; end;", " Halt;"}},  // "dot" is no "do"
      {{"Else Halt;"}, 0, {"Else begin " + dr + " Halt;; end;", ""}},
      {{"2..9: Halt(1);"}, 0, {"2..9: begin " + dr + " Halt(1);; end;", ""}},
      {{"'a', 'b': if Ok then Halt;"}, 0, {"'a', 'b': begin " + dr + " if Ok then Halt;; end;", ""}},
      // A case heading on the label's line keeps a line of its own, apart from begin and end.
      {{"case X of 1: Halt(1);", "end"}, 0, {"case X of 1:", "begin " + dr + " Halt(1);; end;", "", "end"}, 2},
      {{"if x then y := 2 else Halt;"}, 0, {"begin " + dr + " if x then y := 2 else Halt;; end;", ""}},
      {{"if s = 'a:b' then Halt;"}, 0, {"begin " + dr + " if s = 'a:b' then Halt;; end;", ""}},
      {{"if Check(x, 'y') then Halt(2);"}, 0, {"begin " + dr + " if Check(x, 'y') then Halt(2);; end;", ""}},
      {{"Elsewhere := 1; Halt;"}, 0, {"begin " + dr + " Elsewhere := 1;; end;", " Halt;"}},
      {{"on E: EAbort do Halt(2);"}, 0, {"on E: EAbort do begin " + dr + " Halt(2);; end;", ""}},
      {{"On := True; Halt;"}, 0, {"begin " + dr + " On := True;; end;", " Halt;"}},
      // A line rewritten before (a program's second pass) is rewritten once more and still compiles.
      {{"begin " + dr + " Halt;; end;"}, 0, {"begin " + dr + " begin " + dr + "; end;", " Halt;; end;"}},
      {{"else begin " + dr + " Halt(3);; end;"}, 0,
       {"else begin " + dr + " begin " + dr + "; end;", " Halt(3);; end;"}},
      {{"2..9: begin " + dr + " Halt(1);; end;"}, 0,
       {"2..9: begin " + dr + " begin " + dr + "; end;", " Halt(1);; end;"}},
      {{"on E: EAbort do begin " + dr + " Halt(2);; end;"}, 0,
       {"on E: EAbort do begin " + dr + " begin " + dr + "; end;", " Halt(2);; end;"}},
  };
  for (const Row& row : rows) {
    test::TestContext context;
    TSourceLines lines(row.before);
    EXPECT_EQ(RewriteHaltStatement(context, lines, row.i), row.rest >= 0 ? row.rest : row.i + 1)
        << row.before[static_cast<size_t>(row.i)];
    EXPECT_EQ(lines.TakeLines(), row.after) << row.before[static_cast<size_t>(row.i)];
  }
}

}  // namespace
}  // namespace qv
