#include "instrument/engine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <ostream>
#include <regex>
#include <string>
#include <vector>

#include "instrument/emitters.h"
#include "instrument/prepass.h"
#include "platform/file_system.h"
#include "support/fpc.h"
#include "support/temp_dir.h"
#include "support/test_reporter.h"

namespace qv {
namespace {

namespace fs = std::filesystem;

// Golden cases: tests/data/instrument/<case>/in holds sources as the engine's callers have
// them before the pre-pass (comments removed, the run-time unit in the uses clause);
// the test runs the pre-pass and then the engine passes the preparation runs for each kind
// of source. expected/ holds the result and routines.txt the routine list.
// QUORVEX_UPDATE_GOLDEN=1 rewrites expected/ from the results; review every change by hand.

const std::string kGoldenDir = std::string(QUORVEX_TEST_DATA_DIR) + "/instrument/";

bool UpdatingGolden() {
  const char* update = std::getenv("QUORVEX_UPDATE_GOLDEN");
  return update != nullptr && std::string(update) == "1";
}

std::string LinesText(const StringList& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

/// Compares with the golden file, or rewrites it when updating.
void CheckGolden(const std::string& path, const StringList& actual) {
  if (UpdatingGolden()) {
    test::WriteFile(path, LinesText(actual));
    return;
  }
  ASSERT_TRUE(fs::exists(path)) << path << " is missing; run with QUORVEX_UPDATE_GOLDEN=1 and review it";
  const StringList expected = SplitLines(test::ReadFile(path));
  const auto [e, a] = std::mismatch(expected.begin(), expected.end(), actual.begin(), actual.end());
  EXPECT_TRUE(e == expected.end() && a == actual.end())
      << path << " differs at line " << (e - expected.begin()) + 1 << ":\n  expected: "
      << (e == expected.end() ? "(end)" : "'" + *e + "'") << "\n  actual:   "
      << (a == actual.end() ? "(end)" : "'" + *a + "'");
}

enum class TSourceKind { kUnit, kProgram, kLibrary };

TSourceKind KindOf(const std::string& path, const StringList& lines) {
  if (fs::path(path).extension() != ".dpr") return TSourceKind::kUnit;
  return !lines.empty() && LowerCase(lines[0]).starts_with("library") ? TSourceKind::kLibrary
                                                                      : TSourceKind::kProgram;
}

/// The passes over the sources of one case: what they reported, the routines they met, and
/// how they ended.
struct TEngineRun {
  TInstrumentSettings settings = test::TestInstrumentSettings();
  test::TestReporter reporter;
  TRoutineTable routines;
  bool failed = false;
  std::string message;
  int flags = 0;
  bool nestingError = false;
};

void InstrumentUnit(TEngineRun& run, const std::string& path, StringList& lines,
                    TInstrumentKind kind = TInstrumentKind::kUnit, TLineNotes notes = {}) {
  const TPassOutcome outcome =
      InstrumentSource(run.settings, run.reporter, run.routines, path, lines, kind, std::move(notes));
  if (outcome.failed) {
    run.failed = true;
    run.message = outcome.message;
    run.flags = outcome.flags;
  }
  if (outcome.nestingError) run.nestingError = true;
}

/// The pre-pass and the engine passes, as the preparation runs them for this kind of source.
void Instrument(TEngineRun& run, const std::string& path, StringList& lines) {
  const TSourceKind kind = KindOf(path, lines);
  // A unit's engine pass reads the pre-pass's notes of the lines; a project file's passes do not.
  TLineNotes notes;
  SplitBlockKeywords(lines, nullptr, kind == TSourceKind::kUnit ? &notes : nullptr);
  switch (kind) {
    case TSourceKind::kUnit:
      InstrumentUnit(run, path, lines, TInstrumentKind::kUnit, std::move(notes));
      break;
    case TSourceKind::kProgram:
      InstrumentUnit(run, path, lines, TInstrumentKind::kRoutines);
      InstrumentUnit(run, path, lines, TInstrumentKind::kMainBlock);
      break;
    case TSourceKind::kLibrary:
      run.settings.isLibrary = true;
      InstrumentUnit(run, path, lines, TInstrumentKind::kMainBlock);
      break;
  }
}

StringList NumberedNames(const StringList& names) {
  StringList lines;
  for (size_t k = 0; k < names.size(); ++k) lines.push_back(std::to_string(k) + " " + names[k]);
  return lines;
}

/// Every probe pair carries a number of the routine list, and each number is probed once.
void CheckProbeNumbers(const std::map<std::string, StringList>& results, const StringList& names) {
  static const std::regex kEnter(R"(^try; Profiler\.EnterProc\((-?\d+)\);$)");
  static const std::regex kExit(R"(^finally; Profiler\.ExitProc\((-?\d+)\); end;$)");
  std::map<long, int> enters, exits;
  for (const auto& [file, lines] : results) {
    for (const std::string& line : lines) {
      std::smatch m;
      if (std::regex_match(line, m, kEnter)) ++enters[std::stol(m[1])];
      if (std::regex_match(line, m, kExit)) ++exits[std::stol(m[1])];
    }
  }
  EXPECT_EQ(enters, exits);
  for (const auto& [number, count] : enters) {
    EXPECT_GE(number, 0);
    EXPECT_LT(number, static_cast<long>(names.size()));
    EXPECT_EQ(count, 1) << "routine " << number;
  }
}

std::string MainFile(const std::map<std::string, StringList>& results) {
  for (const auto& [file, lines] : results)
    if (fs::path(file).extension() == ".dpr") return file;
  return {};
}

/// Writes the sources into dir and compiles them: the project file, or else every unit.
/// The result of the first compilation that failed, or of the last one.
test::TRunResult CompileAll(const std::string& dir, const std::map<std::string, StringList>& sources) {
  for (const auto& [file, lines] : sources) test::WriteFile(dir + file, JoinLines(lines));
  const std::string main = MainFile(sources);
  test::TRunResult result;
  for (const auto& [file, lines] : sources) {
    if (!main.empty() && file != main) continue;
    result = test::CompileWithFpc(dir + file, {test::TestRuntimeUnitDir()});
    if (result.exitCode != 0) break;
  }
  return result;
}

struct TGoldenCase {
  std::string name;
  /// Why the prepared source does not compile, for the cases the behaviour itself breaks
  /// (checked: such a case must still fail to compile).
  std::string doesNotCompile;
  /// Argument lists a prepared program is run with, next to the original, to compare.
  std::vector<std::vector<std::string>> runs;
};

void PrintTo(const TGoldenCase& golden, std::ostream* os) { *os << golden.name; }

const std::vector<TGoldenCase> kGoldenCases{
    {"unit_routine", "", {}},
    {"merged_declarations", "", {}},
    {"nested_routines", "", {}},
    {"assembler_routine", "", {}},
    {"nested_blocks", "", {}},
    {"old_style_initialization", "", {}},
    {"initialization_section", "", {}},
    {"section_statements", "", {}},  // try and case at the top of a section are not wrapped
    {"type_declarations", "", {}},
    {"directive_line", "", {}},
    {"program_two_passes", "", {{}}},
    {"library_single_pass", "", {}},
    {"halt_forms", "", {{}, {"1"}, {"2"}, {"3"}, {"200"}}},
    {"halt_unterminated", "", {{}}},
    // Left open by the rules, and known not to compile.
    {"library_exports_above_begin", "the exit procedure goes above the line before begin, inside the exports clause",
     {}},
    {"stale_declaration", "", {{}}},  // forward and external declarations take no place on the routine stack
    // Real-world forms that a literal reading of the rules gets wrong.
    {"halt_after_condition", "", {{"5"}, {"10"}, {"11"}, {"42"}, {"55"}}},  // if (..) then, case label, else
    {"glued_type_keyword", "", {{}}},                                      // TPoint=record, TNode=object
    {"object_with_parent", "", {{}}},                                      // TChild = object(TParent)
    {"record_field_names", "", {{}}},                                      // pRecord is no nested record
    {"capital_end", "", {{}}},  // END alone on its line, as the pre-pass leaves it, closes a type
    // case X of 1: Halt; on one line, and Halt as the last statement of a block, without ";"
    {"halt_in_case_heading", "", {{"1"}, {"2"}, {"4"}, {"9"}}},
    // rules.txt leaves routines out: no probes and no numbers, but the Halt inside one still
    // writes the results, and a nested routine it holds is probed on its own.
    {"profile_rules", "", {{}}},
    {"library_rules", "", {}},  // every routine left out: the library still writes its results
    // Rules by the names the viewer shows (Outer.Inner, *.Deep); a unit's interface
    // declarations enclose nothing.
    {"nested_rules", "", {{}}},
};

/// The rules of a case's rules.txt, one rule text a line; none when there is no such file.
TProfileRules CaseRules(const std::string& caseDir) {
  TProfileRules rules;
  if (!fs::exists(caseDir + "rules.txt")) return rules;
  for (const std::string& line : LoadStringList(caseDir + "rules.txt")) {
    const auto rule = ParseRuleText(line);
    EXPECT_TRUE(rule) << line;
    if (rule) rules.push_back(*rule);
  }
  return rules;
}

class EngineGolden : public testing::TestWithParam<TGoldenCase> {};

TEST_P(EngineGolden, MatchesExpectedAndCompiles) {
  const TGoldenCase& golden = GetParam();
  const std::string caseDir = kGoldenDir + golden.name + "/";
  test::TempDir workspace;
  TEngineRun context;
  context.settings.profileRules = CaseRules(caseDir);
  std::map<std::string, StringList> inputs, results;
  for (const auto& entry : fs::directory_iterator(caseDir + "in")) {
    const std::string file = entry.path().filename().string();
    inputs[file] = LoadStringList(entry.path().string());
  }
  ASSERT_FALSE(inputs.empty());
  for (const auto& [file, lines] : inputs) {  // in name order, numbers running on
    StringList prepared = lines;
    Instrument(context, workspace / file, prepared);
    results[file] = std::move(prepared);
    CheckGolden(caseDir + "expected/" + file, results[file]);
  }
  CheckGolden(caseDir + "expected/routines.txt", NumberedNames(context.routines.names));
  if (!context.settings.profileRules.empty())
    CheckGolden(caseDir + "expected/unprofiled.txt", context.routines.unprofiled);
  else
    EXPECT_TRUE(context.routines.unprofiled.empty());
  if (golden.doesNotCompile.empty()) CheckProbeNumbers(results, context.routines.names);
  EXPECT_FALSE(context.nestingError);
  EXPECT_FALSE(context.failed) << context.message;

  test::TempDir prepared, original;
  const test::TRunResult compiled = CompileAll(prepared.Path(), results);
  if (!golden.doesNotCompile.empty()) {
    EXPECT_NE(compiled.exitCode, 0) << "compiles now, although " << golden.doesNotCompile;
    return;
  }
  ASSERT_EQ(compiled.exitCode, 0) << compiled.output;
  if (golden.runs.empty()) return;
  const test::TRunResult compiledOriginal = CompileAll(original.Path(), inputs);
  ASSERT_EQ(compiledOriginal.exitCode, 0) << compiledOriginal.output;
  const std::string program = fs::path(MainFile(results)).stem().string();
  for (const auto& args : golden.runs) {
    std::vector<std::string> argvOriginal{original / program}, argvPrepared{prepared / program};
    argvOriginal.insert(argvOriginal.end(), args.begin(), args.end());
    argvPrepared.insert(argvPrepared.end(), args.begin(), args.end());
    const test::TRunResult before = test::RunProgram(argvOriginal, original.Path());
    const test::TRunResult after = test::RunProgram(argvPrepared, prepared.Path());
    EXPECT_EQ(after.exitCode, before.exitCode) << testing::PrintToString(args);
    EXPECT_EQ(after.output, before.output) << testing::PrintToString(args);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, EngineGolden, testing::ValuesIn(kGoldenCases),
                         [](const testing::TestParamInfo<TGoldenCase>& info) { return info.param.name; });

// An end that closes more blocks than are open: the dump, the marker in the source (which
// its caller saves), the failure flag; the caller goes on.
TEST(Engine, UnbalancedEndIsReportedAndMarked) {
  const std::string caseDir = kGoldenDir + "unbalanced_end/";
  TEngineRun context;
  StringList lines = LoadStringList(caseDir + "in/UnitBad.pas");
  Instrument(context, "/ws/UnitBad.pas", lines);

  EXPECT_TRUE(context.nestingError);
  EXPECT_FALSE(context.failed);
  CheckGolden(caseDir + "expected/UnitBad.pas", lines);
  CheckGolden(caseDir + "expected/worklog.txt", context.reporter.m_slLog);
  CheckGolden(caseDir + "expected/routines.txt", NumberedNames(context.routines.names));
  EXPECT_TRUE(context.routines.unprofiled.empty());
}

// A block left open before a unit's section: the section's descriptor, never numbered, was
// taken for the owner of the routine's end and wrote a probe with the number -1.
TEST(Engine, ASectionInsideAnOpenBlockIsANestingErrorAndWritesNoUnnumberedProbe) {
  for (const std::string section : {"initialization", "finalization"}) {
    TEngineRun context;
    context.routines.names = {"A.One"};
    StringList lines{"unit B;", "interface", "implementation", "procedure Two;", "begin", "begin",
                     "end;", section, "Two;", "end.", ""};
    Instrument(context, "/ws/B.pas", lines);
    EXPECT_TRUE(context.nestingError) << section;
    const auto marker = std::find(lines.begin(), lines.end(), std::string(kNestingErrorMarker));
    ASSERT_NE(marker, lines.end()) << section;
    EXPECT_EQ(*(marker + 1), section);
    for (const std::string& line : lines) EXPECT_EQ(line.find("Proc(-"), std::string::npos) << line;
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "finally; Profiler.ExitProc(1); end;"), 0) << section;
    EXPECT_EQ(context.routines.names, (StringList{"A.One", "Two"})) << section;
  }
}

// Anonymous routines (not yet compiled by the Free Pascal this is built with): a routine
// declared inside one, and one passed as an argument, are part of the body that holds them;
// the body gets one probe pair, and its blocks still nest.
TEST(Engine, AnonymousRoutinesStayPartOfTheBodyThatHoldsThem) {
  TEngineRun context;
  StringList lines{"unit U;",
                   "interface",
                   "implementation",
                   "procedure Run;",
                   "var",
                   "  F: TFunc<Integer, Integer>;",
                   "begin",
                   "  F := function(X: Integer): Integer",
                   "    var",
                   "      Y: Integer;",
                   "    function Twice(Z: Integer): Integer;",
                   "    begin",
                   "      Result := Z * 2;",
                   "    end;",
                   "    begin",
                   "      Y := Twice(X); Result := Y + 1;",
                   "    end;",
                   "  Each(List, procedure(const S: string)",
                   "    begin Writeln(S); end);",
                   "  Writeln(F(3));",
                   "end;",
                   "procedure After;",
                   "begin",
                   "end;",
                   "end.",
                   ""};
  Instrument(context, "/ws/U.pas", lines);
  EXPECT_FALSE(context.nestingError);
  EXPECT_FALSE(context.failed) << context.message;
  EXPECT_EQ(context.routines.names, (StringList{"Run", "After"}));
  CheckProbeNumbers({{"U.pas", lines}}, context.routines.names);
  // Run's exit probe stands before Run's own end, after the anonymous routines.
  const auto exitRun = std::find(lines.begin(), lines.end(), "finally; Profiler.ExitProc(0); end;");
  ASSERT_NE(exitRun, lines.end());
  EXPECT_EQ(*(exitRun - 1), "Writeln(F(3));");
}

/// Runs a unit pass that meets a nesting error; the log lines between the dump markers.
StringList DumpedHistory(TEngineRun& context, StringList lines) {
  test::TempDir workspace;
  InstrumentUnit(context, workspace / "U.pas", lines);
  const StringList& log = context.reporter.m_slLog;
  const auto from = std::find(log.begin(), log.end(), "*** Offending source follows ***");
  const auto to = std::find(log.begin(), log.end(), "*** End source dump ***");
  return from < to ? StringList(from + 1, to) : StringList{};
}

TEST(Engine, HistoryKeepsTwentyLinesAtTopLevelHeaders) {
  StringList lines{"unit U;"};
  for (int k = 1; k <= 30; ++k) lines.push_back("x" + std::to_string(k) + " := 1;");
  lines.insert(lines.end(), {"procedure A;", "end", ";", "y"});
  TEngineRun context;
  const StringList history = DumpedHistory(context, lines);
  ASSERT_EQ(history.size(), 21u);
  EXPECT_EQ(history.front(), "{ P: 0  N: 0 } x12 := 1;");
  EXPECT_EQ(history[19], "{ P: 0  N: 0 } procedure A;");
  EXPECT_EQ(history[20], "{ P: 1  N: 0 } end");
}

TEST(Engine, HistoryKeepsFirstAndLast250Lines) {
  // A declaration without a body here (as in an interface section) stays on the stack, so the
  // next header does not cut the history to 20 lines; past 500 it is cut to 250 + marker + 250.
  StringList lines{"unit U;", "procedure Decl;"};
  for (int k = 1; k <= 600; ++k) lines.push_back("x" + std::to_string(k) + " := 1;");
  lines.insert(lines.end(), {"procedure C;", "end", ";", "y"});
  TEngineRun context;
  const StringList history = DumpedHistory(context, lines);
  ASSERT_EQ(history.size(), 508u);
  EXPECT_EQ(history[0], "{ P: 0  N: 0 } procedure Decl;");
  EXPECT_EQ(history[249], "{ P: 1  N: 0 } x249 := 1;");
  EXPECT_EQ(StringList(history.begin() + 250, history.begin() + 257),
            (StringList{"", "   ...", "   ...", "   (source omitted)", "   ...", "   ...", ""}));
  EXPECT_EQ(history[257], "{ P: 1  N: 0 } x352 := 1;");
  EXPECT_EQ(history[506], "{ P: 1  N: 0 } procedure C;");
  EXPECT_EQ(history[507], "{ P: 2  N: 0 } end");
  EXPECT_EQ(context.reporter.m_slLog.front(), "Block nesting error discovered in U.pas around line 603");
}

TEST(Engine, ProgressEveryFiftyLinesAndCancel) {
  StringList source{"unit U;"};
  for (int k = 0; k < 120; ++k) source.push_back("  ");  // emptied when examined
  source.push_back("end.");
  for (bool cancel : {false, true}) {
    TEngineRun context;
    test::TestReporter& reporter = context.reporter;
    reporter.m_onProcessMessages = [&reporter, cancel] {
      if (cancel && reporter.m_iProcessMessagesCount == 2) reporter.m_bCancelled = true;
    };
    StringList lines = source;
    InstrumentUnit(context, "/ws/U.pas", lines);
    const StringList labels = cancel ? StringList{"U.pas, 0 lines", "U.pas, 50 lines"}
                                     : StringList{"U.pas, 0 lines", "U.pas, 50 lines", "U.pas, 100 lines"};
    EXPECT_EQ(reporter.m_slLabels, labels);
    EXPECT_EQ(reporter.m_iProcessMessagesCount, static_cast<int>(labels.size()));
    const auto emptied = std::count(lines.begin(), lines.end(), "");
    EXPECT_EQ(emptied, cancel ? 50 : 120);
  }
}

TEST(Engine, ATypeThatNeverClosesFailsThePass) {
  for (const StringList& source : {StringList{"unit U;", "type TR =", "record", "X: Integer;", "begin"},
                                   StringList{"unit U;", "type TFoo =", "class", "(TObject)", "X: Integer;"}}) {
    TEngineRun context;
    StringList lines = source;
    InstrumentUnit(context, "/ws/U.pas", lines);
    EXPECT_TRUE(context.failed) << source[2];
    EXPECT_EQ(context.message, "End statement not found in type definition");
    EXPECT_EQ(context.flags, 48);
    EXPECT_FALSE(context.nestingError);
  }
}

TEST(Engine, DepthCountsOncePerLine) {
  TEngineRun context;
  StringList lines{"unit U;", "procedure A;", "begin try", "x;", "end", ";", "end.", ""};
  InstrumentUnit(context, "U.pas", lines);
  EXPECT_EQ(lines, (StringList{"unit U;", "procedure A;", "begin try", "try; Profiler.EnterProc(0);", "x;",
                               "finally; Profiler.ExitProc(0); end;", "end", ";", "end.", ""}));
}

TEST(Engine, EndWithPeriodEndsThePassOnlyWhenMainBlocksAreInstrumented) {
  for (bool mainBlock : {true, false}) {
    TEngineRun context;
    context.routines.names = {"Earlier.a", "Earlier.b"};  // numbers run on
    StringList lines{"unit U;", "begin", "end.", "procedure A;", "begin", "x;", "  ", "end", ";", ""};
    InstrumentUnit(context, "U.pas", lines, mainBlock ? TInstrumentKind::kUnit : TInstrumentKind::kRoutines);
    if (mainBlock) {
      EXPECT_EQ(lines, (StringList{"unit U;", "begin", "try; Profiler.EnterProc(2);",
                                   "finally; Profiler.ExitProc(2); end;", "end.", "procedure A;", "begin", "x;",
                                   "  ", "end", ";", ""}));
      EXPECT_EQ(context.routines.names, (StringList{"Earlier.a", "Earlier.b", "U.initialization"}));
    } else {
      // "end." is no end here: the main block stays open and the lines after it are examined
      // (the blank one emptied); A, met inside the open block, is no routine of its own.
      EXPECT_EQ(lines, (StringList{"unit U;", "begin", "end.", "procedure A;", "begin", "x;", "", "end", ";", ""}));
      EXPECT_EQ(context.routines.names, (StringList{"Earlier.a", "Earlier.b"}));
    }
  }
}

TEST(Engine, AnEmptyLastStatementKeepsItsPlaceBeforeWhatIsInsertedAtTheEnd) {
  // The next code line after the one awaiting a statement, once every pass of its kind has run.
  struct TCase {
    std::string path;
    StringList lines;
    std::string awaiting;
  };
  const std::vector<TCase> cases{
      {"U.pas", {"unit U;", "procedure A;", "begin", "while Busy do", "end;", ""}, "while Busy do"},
      {"U.pas", {"unit U;", "procedure A;", "begin", "if X then", "else", "", "end;", ""}, "else"},
      {"P.dpr", {"program P;", "begin", "while Busy do", "end.", ""}, "while Busy do"},
      {"P.dpr", {"program P;", "begin", "if Done then", "{$R+}", "end.", ""}, "if Done then"},
      {"L.dpr", {"library L;", "begin", "while Busy do", "end.", ""}, "while Busy do"},
  };
  for (const TCase& c : cases) {
    TEngineRun context;
    StringList lines = c.lines;
    Instrument(context, c.path, lines);
    auto at = std::find_if(lines.begin(), lines.end(), [&](const std::string& l) { return Trim(l) == c.awaiting; });
    ASSERT_NE(at, lines.end()) << c.awaiting << "\n" << LinesText(lines);
    at = std::find_if(at + 1, lines.end(), [](const std::string& l) { return !IsBlank(l) && l[0] != '{'; });
    ASSERT_NE(at, lines.end());
    EXPECT_EQ(*at, ";") << c.path << ": " << c.awaiting;
  }
  // Where a statement ends the block, nothing is added.
  TEngineRun context;
  StringList lines{"unit U;", "procedure A;", "begin", "x := 1", "end;", ""};
  Instrument(context, "U.pas", lines);
  const auto probe = std::find(lines.begin(), lines.end(), "finally; Profiler.ExitProc(0); end;");
  ASSERT_NE(probe, lines.end()) << LinesText(lines);
  EXPECT_EQ(*(probe - 1), "x := 1");
}

}  // namespace
}  // namespace qv
