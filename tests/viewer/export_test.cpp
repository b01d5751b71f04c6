// quorvex-view --export: the formats read back by what their users open them with: the
// callgrind profile by callgrind_annotate, the speedscope file as JSON, CSV as lines.

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <cmath>
#include <map>
#include <regex>

#include "platform/strings.h"
#include "results/layouts_fixture.h"
#include "results/results_file.h"

namespace qv::test {
namespace {

// Runs the viewer's --export mode as a separate program and checks each format against the same
// results file as ReadResultsFile reads it. The suite writes that file once, with two runs; the
// tests read it and put their exports and spoilt copies beside it under other names. Each test
// exports through View, checks the exit code before it parses anything, then compares names and
// times. Results hold microseconds while callgrind and folded output hold whole nanoseconds, hence
// the factor 1000 and the small tolerances.
TRunResult View(const std::vector<std::string>& args, const std::string& dir) {
  std::vector<std::string> argv{QUORVEX_VIEW_PROGRAM};
  argv.insert(argv.end(), args.begin(), args.end());
  return RunProgram(argv, dir);
}

class ExportTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    s_program = new LayoutsProgram;
    s_results = s_program->Dir() + "results.txt";
    // Two runs in one file: --run 1 and 2 are valid, and 3 is the first number past the end, which
    // the command line test relies on.
    s_program->Write(s_results, {{0, true, true, false}, {2, false, true, false}});
  }
  static void TearDownTestSuite() {
    delete s_program;
    s_program = nullptr;
  }
  // Static because the suite's set-up runs before any fixture object exists.
  static LayoutsProgram* s_program;
  static std::string s_results;
};
LayoutsProgram* ExportTest::s_program = nullptr;
std::string ExportTest::s_results;

/// The cost lines of callgrind_annotate's report: "file:function" -> the cost of the first
/// event, and the total; with `second`, the second event's costs by function.
std::map<std::string, long long> AnnotatedCosts(const std::string& report, long long& total,
                                                std::map<std::string, long long>* second = nullptr) {
  std::map<std::string, long long> costs;
  // A second event's cost may be "." (none).
  const std::regex line(R"(^\s*([0-9,]+) \([ 0-9.]+%\)(?:\s+(?:([0-9,]+) \([ 0-9.]+%\)|\.))?\s+(\S.*?)\s*$)");
  // Group 1 is the first event's cost, group 2 the second's, group 3 the name without the blanks
  // around it. Group 2 is empty for "." and for a report with one event.
  std::smatch m;
  // The report groups digits, so "1,234,567" becomes 1234567. Empty text must be caught first, as
  // stoll throws on it.
  const auto number = [](const std::string& text) { return text.empty() ? 0 : std::stoll(ReplaceAll(text, ",", "")); };
  for (const std::string& l : SplitLines(report)) {
    // Headings, rulers and blank lines fail the match and are passed over. A report without a
    // totals row therefore leaves the caller's total as it was.
    if (!std::regex_match(l, m, line)) continue;
    const long long cost = number(m[1].str());
    // The totals row stays out of the map, so that the map's size is the number of functions and
    // its costs can be summed against the total.
    if (m[3] == "PROGRAM TOTALS")
      total = cost;
    else
      costs[m[3]] = cost;
    // Unlike the returned map, this one keeps the "PROGRAM TOTALS" row, which is where the caller
    // finds the second event's total.
    if (second) (*second)[m[3]] = number(m[2].str());
  }
  return costs;
}

TEST_F(ExportTest, CallgrindAnnotateReadsTheSameTotals) {
  const TResultsFile results = ReadResultsFile(s_results);
  ASSERT_TRUE(results.Ok());
  for (int run = 1; run <= 2; ++run) {
    SCOPED_TRACE("run " + std::to_string(run));
    const std::string out = s_program->Dir() + "callgrind.out." + std::to_string(run);
    const TRunResult exported = View({"--export", "callgrind", "--run", std::to_string(run), s_results, out}, s_program->Dir());
    ASSERT_EQ(exported.exitCode, 0) << exported.output;
    // Without a threshold of 100 the report drops the cheapest functions, and the checks on the
    // count and the sum below would fail.
    const TRunResult annotated = RunProgram({"callgrind_annotate", "--threshold=100", out}, s_program->Dir());
    ASSERT_EQ(annotated.exitCode, 0) << annotated.output;
    // Stays -1 if the report has no totals row, so that a missing total does not look like a total
    // of zero.
    long long total = -1;
    std::map<std::string, long long> corrections;
    const auto costs = AnnotatedCosts(annotated.output, total, &corrections);
    const TResultsDump& d = results.Dumps[static_cast<size_t>(run - 1)];
    long long corrected = 0;
    // Nanoseconds, each own time rounded once.
    EXPECT_NEAR(static_cast<double>(total), d.TotalTime * 1000, static_cast<double>(d.Routines.size()));
    long long sum = 0;
    size_t called = 0;
    for (const auto& r : d.Routines) {
      // An uncalled routine must not be in the profile: the count of called routines is compared
      // with the number of reported functions below.
      if (r.Hits == 0) continue;
      ++called;
      const auto it = costs.find("???:" + r.Name);
      ASSERT_NE(it, costs.end()) << r.Name << "\n" << annotated.output;
      EXPECT_EQ(it->second, std::llround(r.Own * 1000)) << r.Name;
      // The probe correction is the second event, beside the own time.
      EXPECT_EQ(corrections["???:" + r.Name], std::llround(r.Correction * 1000)) << r.Name;
      // Rounded before adding, as the profile's costs are: two corrections of 0.0004 us give 0 + 0
      // ns, while their sum rounded once would give 1 ns.
      corrected += std::llround(r.Correction * 1000);
      sum += it->second;
    }
    EXPECT_EQ(costs.size(), called);
    // Exact, unlike the check against TotalTime: both sides are sums of the same rounded costs.
    EXPECT_EQ(sum, total);
    EXPECT_EQ(corrections["PROGRAM TOTALS"], corrected);

    // With the calls: each caller's inclusive cost is its own time and its callees' in its calls.
    const TRunResult inclusive = RunProgram({"callgrind_annotate", "--threshold=100", "--inclusive=yes", out}, s_program->Dir());
    ASSERT_EQ(inclusive.exitCode, 0) << inclusive.output;
    long long ignored = 0;
    const auto withCallees = AnnotatedCosts(inclusive.output, ignored);
    for (const auto& caller : d.Breakdown) {
      if (caller.Caller == "Recurse") continue;  // a cycle counts its calls again
      // An own time of 2 us with callees of 3 and 4 us makes 9000 ns. The tolerance of 10 ns
      // leaves room for the rounding of each part.
      double expected = 0;
      for (const auto& r : d.Routines) expected += r.Name == caller.Caller ? r.Own * 1000 : 0;
      for (const auto& c : caller.Callees) expected += c.Total * 1000;
      EXPECT_NEAR(static_cast<double>(withCallees.at("???:" + caller.Caller)), expected, 10.0) << caller.Caller;
    }
    // The main program calls the outermost routines: its inclusive cost is the whole run's.
    ASSERT_FALSE(d.Paths.Empty());
    const TPathNode& main = d.Paths.Nodes[static_cast<size_t>(d.Paths.Roots[0])];
    EXPECT_EQ(main.Name, "(main program)");
    // Checked before at(), which would throw on a missing row instead of failing with the report.
    ASSERT_TRUE(withCallees.count("???:(main program)")) << inclusive.output;
    EXPECT_NEAR(static_cast<double>(withCallees.at("???:(main program)")), main.Total * 1000,
                10.0 * static_cast<double>(main.Children.size()));
    // In microseconds here: 2 ns of rounding for each routine.
    EXPECT_NEAR(main.Total, d.TotalTime, 0.002 * static_cast<double>(d.Routines.size()));
  }
}

/// Every call path with own time, as "a;b;c" from the root down, and that own time.
std::map<std::string, double> OwnByPath(const TCallTree& tree) {
  std::map<std::string, double> own;
  for (size_t k = 0; k < tree.Nodes.size(); ++k) {
    // A node that merely passes time on to its callees has no sample or folded line of its own to
    // compare with.
    if (tree.Nodes[k].Own <= 0) continue;
    std::string path;
    for (const auto& name : tree.PathOf(static_cast<int>(k))) path += (path.empty() ? "" : ";") + name;
    // Added, not assigned: nodes that spell the same path share one entry.
    own[path] += tree.Nodes[k].Own;
  }
  return own;
}

TEST_F(ExportTest, SpeedscopeAndFoldedStacksAreTheCallPaths) {
  const TResultsFile results = ReadResultsFile(s_results);
  ASSERT_TRUE(results.Ok());
  const TResultsDump& d = results.Dumps[0];
  const std::map<std::string, double> expected = OwnByPath(d.Paths);
  // Recursion as depth: a path per level of Recurse.
  EXPECT_EQ(std::count_if(d.Paths.Nodes.begin(), d.Paths.Nodes.end(), [](const TPathNode& n) { return n.Name == "Recurse"; }), 5);

  // With "-" as the destination the export goes to the program's output, where the test reads it.
  const TRunResult speedscope = View({"--export", "speedscope", "--run", "1", s_results, "-"}, s_program->Dir());
  ASSERT_EQ(speedscope.exitCode, 0) << speedscope.output;
  const QJsonObject root = QJsonDocument::fromJson(QByteArray::fromStdString(speedscope.output)).object();
  const QJsonArray frames = root["shared"].toObject()["frames"].toArray();
  const QJsonObject profile = root["profiles"].toArray()[0].toObject();
  const QJsonArray samples = profile["samples"].toArray(), weights = profile["weights"].toArray();
  std::map<std::string, double> sampled;
  // A sample is a stack of indexes into the shared frames, and the weight at the same position is
  // its time. With frames A and B, the sample [0, 1] of weight 2.5 adds 2.5 to "A;B".
  for (int k = 0; k < samples.size(); ++k) {
    std::string path;
    for (const auto& frame : samples[k].toArray())
      path += (path.empty() ? "" : ";") + frames[frame.toInt()].toObject()["name"].toString().toStdString();
    sampled[path] += weights[k].toDouble();
  }
  // The sizes come first because looking up a missing path below would add it to the map with time
  // 0.
  ASSERT_EQ(sampled.size(), expected.size());
  // Just over half a nanosecond, the most that rounding to three decimals can take off or add.
  for (const auto& [path, own] : expected) EXPECT_NEAR(sampled[path], own, 0.0006) << path;

  const TRunResult folded = View({"--export", "folded", "--run", "1", s_results, "-"}, s_program->Dir());
  ASSERT_EQ(folded.exitCode, 0) << folded.output;
  std::map<std::string, long long> lines;
  for (const std::string& line : SplitLines(folded.output)) {
    if (line.empty()) continue;
    // Split at the last blank, since names hold blanks too: "(main program);Main 1500" is the path
    // "(main program);Main" with 1500 ns.
    const size_t blank = line.rfind(' ');
    ASSERT_NE(blank, std::string::npos) << line;
    lines[line.substr(0, blank)] += std::stoll(line.substr(blank + 1));
  }
  // Folded counts are whole nanoseconds, so a path of 0.0004 us rounds to 0 and is expected to
  // have no line.
  std::map<std::string, long long> expectedNs;
  for (const auto& [path, own] : expected)
    if (std::llround(own * 1000) > 0) expectedNs[path] = std::llround(own * 1000);
  // Comparing whole maps also catches a path that should not be there.
  EXPECT_EQ(lines, expectedNs);
}

TEST_F(ExportTest, SpeedscopeHoldsEveryRunWithTheOwnTimes) {
  const TRunResult exported = View({"--export", "speedscope", "--run", "1", s_results, "-"}, s_program->Dir());
  ASSERT_EQ(exported.exitCode, 0) << exported.output;
  QJsonParseError error;
  const QJsonDocument json = QJsonDocument::fromJson(QByteArray::fromStdString(exported.output), &error);
  ASSERT_EQ(error.error, QJsonParseError::NoError) << error.errorString().toStdString();
  const QJsonObject root = json.object();
  EXPECT_EQ(root["$schema"].toString(), "https://www.speedscope.app/file-format-schema.json");
  // --run 1 does not limit the export: both runs are in the file, and the option picks the profile
  // shown first, counted from 0.
  EXPECT_EQ(root["activeProfileIndex"].toInt(), 0);
  const QJsonArray frames = root["shared"].toObject()["frames"].toArray();
  const QJsonArray profiles = root["profiles"].toArray();
  const TResultsFile results = ReadResultsFile(s_results);
  ASSERT_EQ(profiles.size(), 2);
  for (int p = 0; p < 2; ++p) {
    const TResultsDump& d = results.Dumps[static_cast<size_t>(p)];
    const QJsonObject profile = profiles[p].toObject();
    EXPECT_EQ(profile["type"].toString(), "sampled");
    EXPECT_EQ(profile["unit"].toString(), "microseconds");
    const QJsonArray samples = profile["samples"].toArray(), weights = profile["weights"].toArray();
    ASSERT_EQ(samples.size(), weights.size());
    // The self time of a frame is the weight of the samples it ends.
    std::map<std::string, double> self;
    double sum = 0;
    for (int k = 0; k < samples.size(); ++k) {
      const QJsonArray stack = samples[k].toArray();
      // Stacks run from the root down, so the last frame is the one running. A recursive stack A,
      // B, B of weight 3 gives B its 3 once, not twice.
      self[frames[stack.last().toInt()].toObject()["name"].toString().toStdString()] += weights[k].toDouble();
      sum += weights[k].toDouble();
    }
    EXPECT_NEAR(sum, d.TotalTime, 0.002 * static_cast<double>(d.Routines.size()));
    EXPECT_NEAR(profile["endValue"].toDouble(), sum, 0.01);
    for (const auto& r : d.Routines)
      if (r.Hits > 0) {
        EXPECT_NEAR(self[r.Name], r.Own, 0.002 * static_cast<double>(d.Routines.size())) << r.Name;
      }
  }
}

TEST_F(ExportTest, CsvHasALinePerRoutineOfEveryRun) {
  // With no destination and no --run, the export covers every run and lands in results.csv beside
  // results.txt.
  const TRunResult exported = View({"--export", "csv", s_results}, s_program->Dir());
  ASSERT_EQ(exported.exitCode, 0) << exported.output;
  const StringList lines = SplitLines(ReadFile(s_program->Dir() + "results.csv"));
  const TResultsFile results = ReadResultsFile(s_results);
  // One line of titles, then every listed routine of both runs, the uncalled ones included.
  ASSERT_EQ(lines.size(), 1 + results.Dumps[0].Routines.size() + results.Dumps[1].Routines.size());
  EXPECT_EQ(lines[0], "run,written,routine,hits,own_us,own_callees_us,per_call_us,share_pct,file,line,correction_us,bound");
  size_t k = 1;
  for (size_t run = 0; run < 2; ++run)
    for (const auto& r : results.Dumps[run].Routines) {
      std::vector<std::string> fields;
      // The added comma ends the last field like the others, so the loop needs no special case
      // after it: "a,b," yields a and b. The loop knows no quotes, so a name with a comma would
      // break the field count.
      std::string rest = lines[k++] + ",";
      for (size_t comma; (comma = rest.find(',')) != std::string::npos; rest.erase(0, comma + 1))
        fields.push_back(rest.substr(0, comma));
      ASSERT_EQ(fields.size(), 12u) << lines[k - 1];
      EXPECT_EQ(fields[0], std::to_string(run + 1));
      EXPECT_EQ(fields[2], r.Name);
      EXPECT_EQ(fields[3], std::to_string(r.Hits));
      // Half of the third decimal, the rounding of a figure written in microseconds to three
      // places.
      EXPECT_NEAR(std::stod(fields[4]), r.Own, 0.0005);
      EXPECT_NEAR(std::stod(fields[10]), r.Correction, 0.0005);
      EXPECT_EQ(fields[11], r.Bound ? "1" : "0");
    }
}

TEST_F(ExportTest, ACommandLineOrFileItCannotUseIsSaidClearly) {
  // The results with the first table's column titles spoilt.
  const std::string broken = s_program->Dir() + "broken.txt";
  StringList lines = SplitLines(ReadFile(s_results));
  size_t titles = 0;
  while (titles < lines.size() && !StartsWith(lines[titles], "Routine")) ++titles;
  ASSERT_LT(titles, lines.size());
  lines[titles] = "not the table";
  WriteFile(broken, JoinLines(lines));
  const std::string brokenLine = "line " + std::to_string(titles + 1) + ": expected the table's column titles";
  // Exit code 2 stands for a command line that cannot be used, 1 for a file, run or destination
  // that fails once the arguments are understood.
  struct Case {
    std::vector<std::string> args;
    int exitCode;
    std::string says;
  };
  const std::vector<Case> cases = {
      {{"--export", "gprof", s_results}, 2, "unknown export format \"gprof\""},
      {{"--export", "csv"}, 2, "--export needs a results file"},
      {{"--export", "csv", "--run", "0", s_results}, 2, "--run needs a run number from 1"},
      {{"--export", "csv", "--run", "3", s_results}, 1, "holds 2 runs, not 3"},
      {{"--export", "csv", s_program->Dir() + "none.txt"}, 1, "none.txt: there is no such file"},
      {{"--export", "callgrind", broken}, 1, brokenLine},
      {{"--export", "csv", "--map", s_program->Dir() + "none.map", s_results}, 1, "cannot read the routine map"},
      {{"--export", "csv", s_results, s_program->Dir() + "no/such/dir/out.csv"}, 1, "out.csv"},
      {{"--frobnicate"}, 2, "unknown option --frobnicate"},
  };
  // Kept out of the table because it succeeds and its output does not start with the
  // "quorvex-view: " of the error messages.
  const TRunResult version = View({"--version"}, s_program->Dir());
  EXPECT_EQ(version.exitCode, 0);
  EXPECT_TRUE(StartsWith(version.output, "quorvex-view (Quorvex for Delphi) ")) << version.output;
  for (const Case& c : cases) {
    SCOPED_TRACE(JoinLines(c.args));
    const TRunResult run = View(c.args, s_program->Dir());
    EXPECT_EQ(run.exitCode, c.exitCode) << run.output;
    EXPECT_TRUE(StartsWith(run.output, "quorvex-view: ")) << run.output;
    // A part of the message is enough, as the full text can hold the paths of the test's own
    // directory.
    EXPECT_NE(run.output.find(c.says), std::string::npos) << run.output;
  }
}

}  // namespace
}  // namespace qv::test
