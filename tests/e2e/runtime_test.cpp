// The compiled profiler run-time units, driven by hand-written programs that call Profiler
// exactly as prepared code does, compiled with Free Pascal and run.

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <regex>
#include <tuple>

#include "e2e/profiling_support.h"

namespace qv::test {
namespace {

const std::string kRuntimeFixtures = std::string(QUORVEX_TEST_DATA_DIR) + "/e2e/runtime/";

/// A fixture program copied into a temporary directory with the busy-wait unit Spin and
/// the compiled run-time unit (QVCPU32, or QVCPU16 with the sources' unit name changed to
/// it), and compiled there.
class RuntimeProgram {
 public:
  RuntimeProgram(const std::string& fixture, const std::string& program, const std::string& unit = "QVCPU32")
      : m_program(program) {
    for (const std::string& file : {program + ".dpr", std::string("QVFNLST.pas")}) {
      std::string text = ReadFile(kRuntimeFixtures + fixture + "/" + file);
      for (size_t p = 0; (p = text.find("QVCPU32", p)) != std::string::npos; p += unit.size()) text.replace(p, 7, unit);
      WriteFile(m_dir / file, text);
    }
    CopyFileTo(kRuntimeFixtures + "Spin.pas", m_dir / "Spin.pas");
    const auto files = RuntimeUnitFiles(unit);
    for (const auto& f : files) CopyFileTo(f, m_dir / f.substr(f.rfind('/') + 1));
    const TRunResult compiled = CompileWithFpc(m_dir / (program + ".dpr"));
    EXPECT_EQ(compiled.exitCode, 0) << compiled.output;
  }
  /// Runs the program with the balance check on and the environment settings env ("NAME=value").
  TRunResult Run(const std::vector<std::string>& args = {}, const std::vector<std::string>& env = {}) const {
    return RunChecked(m_dir.Path(), "./" + m_program, args, env);
  }
  TRunResult RunUnchecked(const std::vector<std::string>& args = {}) const {
    std::vector<std::string> argv{"./" + m_program};
    argv.insert(argv.end(), args.begin(), args.end());
    return RunProgram(argv, m_dir.Path());
  }
  std::vector<TResultDump> Results() const { return ParseResultsFile(ReadFile(m_dir / "results.txt")); }
  std::string ResultsPath() const { return m_dir / "results.txt"; }
  /// Where the program writes its results.
  std::string ResultsFile() const { return m_dir / "results.txt"; }

 private:
  TempDir m_dir;
  std::string m_program;
};

class RuntimeUnits : public ::testing::TestWithParam<std::string> {};

// Calls.dpr dumps five times, once per sort order; its routine times are spun on the wall
// clock so that each order ranks Wal, Xen, Yak and Zed differently.
TEST_P(RuntimeUnits, CountsTimesSortsAndBreaksDownCalls) {
  const RuntimeProgram calls("calls", "Calls", GetParam());
  const std::vector<std::string> four = {"Wal", "Xen", "Yak", "Zed"};
  const std::vector<std::vector<std::string>> expectedOrder = {
      {"Yak", "Zed", "Wal", "Xen"},  // own time
      {"Xen", "Yak", "Zed", "Wal"},  // own + callee time
      {"Yak", "Wal", "Xen", "Zed"},  // hit count; Wal and Xen tie at 2 and go by name
      {"Wal", "Xen", "Yak", "Zed"},  // name
      {"Zed", "Wal", "Yak", "Xen"},  // average per call
  };
  // The spins end on the wall clock, but a thread preempted as one ends is measured until it
  // runs again, which on a loaded machine can outweigh a margin of milliseconds: of three runs
  // the first whose times keep the spun proportions counts.
  std::vector<TResultDump> dumps;
  for (int attempt = 0; attempt < 3; ++attempt) {
    const TRunResult run = calls.Run({"overwrite"});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    dumps = calls.Results();
    ASSERT_EQ(dumps.size(), 5u);
    bool proportionsKept = true;
    for (int mode = 0; mode < 5; ++mode) proportionsKept = proportionsKept && dumps[mode].Order(four) == expectedOrder[mode];
    if (proportionsKept) break;
  }
  const std::map<std::string, long> hits = {{"Wal", 2},       {"Xen", 2},       {"Yak", 20},     {"Zed", 1},
                                            {"Fib", 177},     {"Leaf", 177},    {"Loop", 3},     {"Empty1", 100000},
                                            {"Empty2", 100000}, {"Empty3", 100000}};
  for (int mode = 0; mode < 5; ++mode) {
    SCOPED_TRACE("sort mode " + std::to_string(mode));
    const TResultDump& d = dumps[mode];
    EXPECT_EQ(d.sortOrder, kSortOrderNames[mode]);
    EXPECT_NE(d.program.find("Calls"), std::string::npos);
    EXPECT_TRUE(std::regex_match(d.written, std::regex(R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d)"))) << d.written;
    EXPECT_EQ(d.Order(four), expectedOrder[mode]);
    for (const auto& [name, count] : hits) {
      ASSERT_NE(d.Row(name), nullptr) << name;
      EXPECT_EQ(d.Row(name)->hits, count) << name;
    }
    // Only the first dump leaves out the registered routine that never ran.
    EXPECT_EQ(d.Row("Vex") != nullptr, mode > 0);
    if (mode > 0 && d.Row("Vex")) {
      EXPECT_EQ(d.Row("Vex")->hits, 0);
    }
    EXPECT_EQ(d.rows.size(), hits.size() + (mode > 0 ? 1 : 0));

    double ownSum = 0, shareSum = 0;
    for (const auto& r : d.rows) {
      ownSum += r.own;
      shareSum += r.share;
      EXPECT_LE(r.own, r.total + 0.002) << r.name;
    }
    EXPECT_NEAR(ownSum, d.totalTime, 0.001 * d.rows.size() + 0.001);
    EXPECT_NEAR(shareSum, 100.0, 0.01 * d.rows.size());
  }

  const TResultDump& d = dumps[0];
  // Recursion: Fib's time with callees is every Fib call's own time plus Leaf's, once.
  EXPECT_NEAR(d.Row("Fib")->total, d.Row("Fib")->own + d.Row("Leaf")->total, 0.003);
  EXPECT_NEAR(d.Row("Xen")->total, d.Row("Xen")->own + d.Row("Yak")->total + d.Row("Wal")->total + d.Row("Zed")->total,
              0.005);
  ASSERT_TRUE(d.hasBreakdown);
  const std::map<std::string, std::map<std::string, long>> breakdown = {
      {"Xen", {{"Yak", 20}, {"Wal", 2}, {"Zed", 1}}},
      {"Fib", {{"Fib", 176}, {"Leaf", 177}}},
      {"Loop", {{"Empty1", 100000}, {"Empty2", 100000}, {"Empty3", 100000}}},
  };
  EXPECT_EQ(d.CallCounts(), breakdown);
  // The callees are listed in the dump's sort order too.
  std::vector<std::string> xenCallees;
  for (const auto& c : d.breakdown.at("Xen")) xenCallees.push_back(c.callee);
  EXPECT_EQ(xenCallees, (std::vector<std::string>{"Yak", "Zed", "Wal"}));
}

INSTANTIATE_TEST_SUITE_P(BothUnits, RuntimeUnits, ::testing::Values("QVCPU32", "QVCPU16"));

// Under the test clock every clock read advances by a fixed step, so Clock.dpr's times
// follow from its call tree alone: each probe reads the clock once, a dump once on entry and
// once after writing. "step,inner,call" fixes the probe costs taken off (in nanoseconds);
// with the step alone they are measured at start-up and come out as exactly what the probes
// read, so that every routine shows nothing.
//
// The correction of a row is what was taken off its own time: per call the inner cost, and
// for each probed call it made the call cost less the callee's inner cost (which the
// callee's own time took). Where a call was held at its callees' time, it is the whole
// time the call measured outside them. The mark is set where the correction exceeds the
// own time.
TEST_P(RuntimeUnits, TestClockGivesExactTimes) {
  // hits, own, own + callees, correction (us), marked as a bound
  using TRow = std::tuple<long, double, double, double, bool>;
  using TCall = std::tuple<std::string, long, double, double>;
  struct TCase {
    std::string clock;
    std::map<std::string, TRow> rows;
    std::map<std::string, std::vector<TCall>> breakdown;
    double totalTime;
    double innerNs, callNs;
    double callsPerMs;  ///< < 0: not checked
  };
  // Step 1000, inner cost 300, call cost 1500: Leaf measures 1000 - 300 each time; Fact(1)
  // 3000 - 300 - 1 * 1500 = 1200 with Leaf's 700 in it; Fact(2) 7000 - 300 - 3 * 1500 = 2200;
  // Fact(3) 11000 - 300 - 5 * 1500 = 3200. Top and Stopper are still running at the dump:
  // Stopper 1000 - 300; Top 16000 - 300 - 8 * 1500 = 3700 is less than its callees' 4600,
  // so it gets their time and no own time.
  // Corrections: Leaf 4 * 300; Fact(1) 300 + 1 * 1200, Fact(2) and Fact(3) 300 + 2 * 1200 each;
  // Stopper 300; Top 16000 less its callees' 11000 + 1000 + 1000 as measured.
  // With the step alone every call measures exactly its probes, all of it taken off.
  // With the costs given, the 9 calls ran in the 17 clock reads after the start: 17 us.
  const std::vector<TCase> cases = {
      {"1000,300,1500",
       {{"Top", {1, 0.0, 4.6, 3.0, true}},
        {"Fact", {3, 1.1, 3.2, 6.9, true}},
        {"Leaf", {4, 2.8, 2.8, 1.2, false}},
        {"Stopper", {1, 0.7, 0.7, 0.3, false}}},
       {{"Top", {{"Leaf", 1, 0.7, 0.7}, {"Stopper", 1, 0.7, 0.7}, {"Fact", 1, 0.3, 3.2}}},
        {"Fact", {{"Leaf", 3, 2.1, 2.1}, {"Fact", 2, 0.8, 2.2}}}},
       4.6, 300, 1500, 529.4},
      {"1000",
       {{"Top", {1, 0, 0, 3.0, true}},
        {"Fact", {3, 0, 0, 8.0, true}},
        {"Leaf", {4, 0, 0, 4.0, true}},
        {"Stopper", {1, 0, 0, 1.0, true}}},
       {{"Top", {{"Fact", 1, 0, 0}, {"Leaf", 1, 0, 0}, {"Stopper", 1, 0, 0}}},
        {"Fact", {{"Fact", 2, 0, 0}, {"Leaf", 3, 0, 0}}}},
       0, 1000, 2000, -1},
  };
  const RuntimeProgram clock("clock", "Clock", GetParam());
  for (const TCase& c : cases) {
    SCOPED_TRACE("QVTESTCLOCK=" + c.clock);
    const TRunResult run = clock.Run({}, {"QVTESTCLOCK=" + c.clock});
    EXPECT_EQ(run.exitCode, 4) << run.output;
    const auto dumps = clock.Results();
    ASSERT_EQ(dumps.size(), 1u);
    const TResultDump& d = dumps[0];
    EXPECT_DOUBLE_EQ(d.totalTime, c.totalTime);
    EXPECT_EQ(std::make_pair(d.innerCostNs, d.callCostNs), std::make_pair(c.innerNs, c.callNs));
    if (c.callsPerMs >= 0) {
      EXPECT_DOUBLE_EQ(d.callsPerMs, c.callsPerMs);
    }
    ASSERT_EQ(d.rows.size(), c.rows.size());
    for (const auto& [name, row] : c.rows) {
      const TResultRow* r = d.Row(name);
      ASSERT_NE(r, nullptr) << name;
      EXPECT_EQ((TRow{r->hits, r->own, r->total, r->correction, r->bound}), row) << name;
    }
    std::map<std::string, std::vector<TCall>> breakdown;
    for (const auto& [caller, callees] : d.breakdown)
      for (const TCallRow& callee : callees) breakdown[caller].emplace_back(callee.callee, callee.calls, callee.own, callee.total);
    EXPECT_EQ(breakdown, c.breakdown);
  }
}

// Past the node budget (65,535 nodes in QVCPU16, about a million in QVCPU32) new paths fold
// into their callers' and the results say how many calls were folded; the table and the pairs
// still count every call.
TEST_P(RuntimeUnits, CallPathsPastTheNodeBudgetFoldIntoTheirCallers) {
  const RuntimeProgram budget("budget", "Budget", GetParam());
  const TRunResult run = budget.Run();
  ASSERT_EQ(run.exitCode, 0) << run.output;
  const TResultsFile file = ReadResultsFile(budget.ResultsPath());
  ASSERT_TRUE(file.Ok()) << file.Error;
  ASSERT_EQ(file.Dumps.size(), 1u);
  const TResultsDump& d = file.Dumps[0];
  const long long calls = 2 * ((1 << 17) - 1);
  long long hits = 0, folded = 0;
  for (const TPathNode& n : d.Paths.Nodes) {
    hits += n.Hits;
    folded += n.Folded;
  }
  const bool small = GetParam() == "QVCPU16";
  EXPECT_EQ(d.Paths.Nodes.size(), small ? 65535u : static_cast<size_t>(calls + 1));
  EXPECT_EQ(hits + folded, calls);
  EXPECT_EQ(d.Paths.FoldedCalls, folded);
  EXPECT_EQ(folded, small ? calls - 65534 : 0);
  const auto parsed = ParseResultsFile(ReadFile(budget.ResultsPath()));
  ASSERT_EQ(parsed.size(), 1u);
  EXPECT_EQ(parsed[0].Row("Left")->hits, calls / 2);
  EXPECT_EQ(parsed[0].Row("Right")->hits, calls / 2);
  const std::map<std::string, std::map<std::string, long>> pairs = {
      {"Left", {{"Left", (calls / 2 - 1) / 2}, {"Right", (calls / 2 - 1) / 2}}},
      {"Right", {{"Left", (calls / 2 - 1) / 2}, {"Right", (calls / 2 - 1) / 2}}}};
  EXPECT_EQ(parsed[0].CallCounts(), pairs);
  // Times still add up along every path, the folding ones included.
  for (const TPathNode& n : d.Paths.Nodes) {
    double children = 0;
    for (int c : n.Children) children += d.Paths.Nodes[static_cast<size_t>(c)].Total;
    ASSERT_NEAR(n.Total, n.Own + children, 0.0005 * static_cast<double>(n.Children.size() + 2)) << n.Name;
  }
}

TEST(RuntimeUnit, AppendsOrOverwritesTheResultsFile) {
  const RuntimeProgram calls("calls", "Calls");
  const std::vector<std::pair<std::vector<std::string>, size_t>> runs = {
      {{"overwrite"}, 5}, {{}, 10}, {{}, 15}, {{"overwrite"}, 5}};
  for (const auto& [args, dumps] : runs) {
    const TRunResult run = calls.Run(args);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(calls.Results().size(), dumps);
  }
}

// Stop.dpr halts inside Inner, called by Outer, after writing the results the way a
// rewritten Halt statement does; the main block's own dump never runs.
TEST(RuntimeUnit, MeasuresRoutinesStillActiveAtHalt) {
  const RuntimeProgram stop("halt", "Stop");
  const TRunResult run = stop.Run();
  EXPECT_EQ(run.exitCode, 3);
  EXPECT_NE(run.output.find("halting"), std::string::npos);
  EXPECT_EQ(run.output.find("not reached"), std::string::npos);
  const auto dumps = stop.Results();
  ASSERT_EQ(dumps.size(), 1u);
  const TResultRow* outer = dumps[0].Row("Outer");
  const TResultRow* inner = dumps[0].Row("Inner");
  ASSERT_TRUE(outer && inner);
  EXPECT_EQ(outer->hits, 1);
  EXPECT_EQ(inner->hits, 1);
  // Outer spun 20 ms itself and Inner 30 ms, both up to the moment of the dump (at least that
  // long; how Outer's time and Inner's are told apart exactly, TestClockGivesExactTimes shows).
  EXPECT_GE(inner->own, 29000);
  EXPECT_GE(outer->own, 19000);
  EXPECT_NEAR(outer->total, outer->own + inner->total, 0.003);
}

// Throw.dpr lets exceptions leave three probed routines; each finally part reports the exit.
TEST(RuntimeUnit, ExceptionsKeepEntriesAndExitsBalanced) {
  const RuntimeProgram program("exceptions", "Throw");
  const TRunResult run = program.Run();
  ASSERT_EQ(run.exitCode, 0) << run.output;
  EXPECT_EQ(run.output, "caught thrown\ncaught thrown\ncaught thrown\ndone\n");
  const auto dumps = program.Results();
  ASSERT_EQ(dumps.size(), 1u);
  const std::map<std::string, long> hits = {{"Top", 3}, {"Middle", 3}, {"Thrower", 12}, {"After", 1}, {"Leaf", 4}};
  for (const auto& [name, count] : hits) {
    ASSERT_NE(dumps[0].Row(name), nullptr) << name;
    EXPECT_EQ(dumps[0].Row(name)->hits, count) << name;
  }
  // A call stack left unbalanced by an exception would hang After and Leaf under Thrower.
  const std::map<std::string, std::map<std::string, long>> breakdown = {
      {"Top", {{"Middle", 3}}},
      {"Middle", {{"Thrower", 6}, {"Leaf", 3}}},
      {"Thrower", {{"Thrower", 6}}},
      {"After", {{"Leaf", 1}}},
  };
  EXPECT_EQ(dumps[0].CallCounts(), breakdown);
}

// Results that cannot be written are told on standard error, with the file and the system's
// reason, each time; the program ends as it would have. Stop.dpr rewrites the file and halts
// with 3, Calls.dpr appends and overwrites and ends with 0.
TEST(RuntimeUnit, ResultsThatCannotBeWrittenAreToldAndTheExitCodeIsKept) {
  namespace fs = std::filesystem;
  const struct {
    const char* what;
    void (*make)(const std::string& file);
    int error;
  } places[] = {
      {"a directory", [](const std::string& file) { fs::create_directory(file); }, EISDIR},
      {"a full device", [](const std::string& file) { fs::create_symlink("/dev/full", file); }, ENOSPC},
  };
  const struct {
    const char* fixture;
    const char* program;
    int exitCode;
    size_t dumps;
  } programs[] = {{"halt", "Stop", 3, 1}, {"calls", "Calls", 0, 5}};
  for (const auto& p : programs) {
    const RuntimeProgram program(p.fixture, p.program);
    for (const auto& place : places) {
      fs::remove_all(program.ResultsFile());
      place.make(program.ResultsFile());
      const TRunResult run = program.RunUnchecked();
      EXPECT_EQ(run.exitCode, p.exitCode) << p.program << ", " << place.what << "\n" << run.output;
      const std::string message = "Quorvex for Delphi: the profile results could not be written to results.txt: " +
                                  std::string(std::strerror(place.error)) + "\n";
      size_t told = 0;
      for (size_t at = 0; (at = run.output.find(message, at)) != std::string::npos; at += message.size()) ++told;
      EXPECT_EQ(told, p.dumps) << p.program << ", " << place.what << "\n" << run.output;
    }
  }
}

TEST(RuntimeUnit, CheckSwitchStopsAtAnUnbalancedExit) {
  const RuntimeProgram program("exceptions", "Throw");
  const TRunResult checked = program.Run({"stray"});
  EXPECT_EQ(checked.exitCode, 99);
  EXPECT_NE(checked.output.find("ExitProc(3) with no routine active"), std::string::npos) << checked.output;
  EXPECT_EQ(checked.output.find("done"), std::string::npos);

  // Without the switch the stray exit is ignored and the results are still written.
  const TRunResult unchecked = program.RunUnchecked({"stray"});
  EXPECT_EQ(unchecked.exitCode, 0) << unchecked.output;
  EXPECT_NE(unchecked.output.find("done"), std::string::npos);
  ASSERT_EQ(program.Results().size(), 1u);
  EXPECT_EQ(program.Results()[0].Row("After")->hits, 1);
}

}  // namespace
}  // namespace qv::test
