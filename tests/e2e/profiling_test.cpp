// Profiling from start to end: fixture projects prepared by quorvex-prepare, compiled and
// run by the IDE stand-in with Free Pascal, and their results files read back.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <thread>

#include "e2e/profiling_support.h"
#include "platform/paths.h"
#include "platform/strings.h"

namespace qv::test {
namespace {

namespace fs = std::filesystem;

const std::string kFixtures = std::string(QUORVEX_TEST_DATA_DIR) + "/e2e/";
// No slash at the end, unlike kFixtures: UseProject takes the last path component as the project's
// directory name, and that would be empty after a trailing slash.
const std::string kExample = std::string(QUORVEX_TEST_DATA_DIR) + "/../../examples/ShapeStats";

/// What the stand-in's log holds between "Running <stem>" and "Program exit code N.".
std::string ProgramOutput(const std::string& log) {
  // The first "Running" line and the last exit line are taken, so that a program printing similar
  // text does not cut its own output short. The search for the end of the "Running" line starts at
  // running + 1 to step over the line break that begins the match. For "\nRunning Counts\nsum
  // 111\nProgram exit code 0." the result is "sum 111\n", with its line break kept; a program that
  // prints nothing gives an empty string.
  const size_t running = log.find("\nRunning ");
  const size_t exitLine = log.rfind("\nProgram exit code ");
  if (running == std::string::npos || exitLine == std::string::npos) return "<no program run in log>\n" + log;
  const size_t start = log.find('\n', running + 1) + 1;
  return log.substr(start, exitLine + 1 - start);
}

/// Runs the IDE stand-in (DELPHI32.EXE, or DELPHI.EXE for Delphi 1.0) on project the way
/// the IDE start does: the file name as its parameter, the project's directory as working
/// directory; with the run-time's balance check on. Returns the stand-in's log.
std::string RunStandIn(const std::string& project, const std::string& ide = "DELPHI32.EXE") {
  const fs::path p(project);
  const TRunResult run = RunProgram({"/usr/bin/env", "QVCHECK=1", std::string("FPC=") + QUORVEX_FPC,
                                     std::string(QUORVEX_BIN_DIR) + "/ide/" + ide, p.filename().string()},
                                    p.parent_path().string());
  const std::string log = ReadFile((p.parent_path() / p.stem()).string() + ".log");
  EXPECT_NE(log.find("IDE stand-in finished."), std::string::npos) << run.output;
  return log;
}

/// A program directory (with blanks in its path) holding quorvex-prepare and the compiled
/// run-time unit, a user's copy of a fixture project, and a home of their own for the
/// settings. Everything is removed afterwards.
class Profiling : public ::testing::Test {
 protected:
  // The home is set before any program is started, so that settings go to m_home. Both run-time
  // units are copied because a test may prepare for either Delphi version.
  void SetUp() override {
    m_scopedHome.emplace(m_home.Path());
    CopyFileTo(std::string(QUORVEX_BIN_DIR) + "/quorvex-prepare", m_programDir + "quorvex-prepare");
    // CopyFileTo writes only the bytes, so the copy has to be made executable here.
    fs::permissions(m_programDir + "quorvex-prepare", fs::perms::owner_all, fs::perm_options::add);
    for (const char* unit : {"QVCPU32", "QVCPU16"})
      for (const auto& f : RuntimeUnitFiles(unit)) CopyFileTo(f, m_programDir + fs::path(f).filename().string());
  }
  // Ends the use of the temporary home while the m_home directory still exists.
  void TearDown() override { m_scopedHome.reset(); }

  /// Copies a fixture project to the user's directory (its path holds blanks too); returns
  /// the project file's path.
  std::string UseProject(const std::string& fixtureDir, const std::string& projectFile) {
    // Has to run before Prepare, PreparedLog and UnpreparedOutput, which all work from the fields
    // set here. A fixtureDir ending in "e2e/counts" gives "My Projects/counts/" below m_user; the
    // slash at the end lets file names be appended directly.
    m_projectDir = m_user / "My Projects/" + fs::path(fixtureDir).filename().string() + "/";
    CopyTree(fixtureDir, m_projectDir);
    m_projectFile = m_projectDir + projectFile;
    m_stem = fs::path(projectFile).stem().string();
    return m_projectFile;
  }

  /// quorvex-prepare on the project, for Delphi 2.0 ("-2") or 1.0 ("-1"), with the results
  /// file and options.
  void Prepare(const std::vector<std::string>& options, const std::string& version = "-2") {
    // The project file goes last, behind the caller's options. Each call names the same results
    // file, so it is the --append or --overwrite option that decides whether earlier dumps
    // survive.
    std::vector<std::string> argv{m_programDir + "quorvex-prepare", version, "--output", m_results,
                                  "--delphi-bin", std::string(QUORVEX_BIN_DIR) + "/ide"};
    argv.insert(argv.end(), options.begin(), options.end());
    argv.push_back(m_projectFile);
    const TRunResult run = RunProgram(argv, m_projectDir);
    // A failure here leaves only Prepare; the calling test goes on, and its later checks may fail
    // as a consequence.
    ASSERT_EQ(run.exitCode, 0) << run.output << ReadFile(m_programDir + "WorkLog.txt");
  }

  std::string Workspace() const { return m_programDir + "QVTemp/"; }
  std::string PreparedLog(const std::string& ide = "DELPHI32.EXE") { return RunStandIn(Workspace() + m_stem + ".dpr", ide); }
  std::vector<TResultDump> Results() const { return ParseResultsFile(ReadFile(m_results)); }

  /// The program's output when the user's own project is compiled and run unprepared.
  std::string UnpreparedOutput() {
    const std::string copy = m_plain / fs::path(m_projectDir).parent_path().filename().string();
    CopyTree(m_projectDir, copy);
    return ProgramOutput(RunStandIn(copy + "/" + m_stem + ".dpr"));
  }

  // The order of these members matters: m_programDir and m_results are built from m_program and
  // m_home, which must therefore be declared before them. m_scopedHome is optional so that SetUp
  // can start it and TearDown can end it.
  TempDir m_program, m_user, m_home, m_plain;
  const std::string m_programDir = m_program / "Quorvex Dir/";
  const std::string m_results = m_home / "profile results.txt";
  std::string m_projectDir, m_projectFile, m_stem;
  std::optional<ScopedHome> m_scopedHome;
};

/// The names and hit counts that must appear for a routine list, as a map.
std::map<std::string, long> Hits(const TResultDump& d) {
  // Routines without a hit are dropped, so one expected map serves runs with and without
  // --uncalled. Rows of the same name are added together.
  std::map<std::string, long> hits;
  for (const auto& r : d.rows)
    if (r.hits > 0) hits[r.name] += r.hits;
  return hits;
}

// One project is prepared, compiled and run under three sets of options, and the hit counts have
// to come out the same each time. Only what the options control may differ: the sort order, the
// uncalled routines and the breakdown.
TEST_F(Profiling, CountsEveryCallWithTheChosenOptions) {
  UseProject(kFixtures + "counts", "Counts.dpr");
  // Taken before anything is compiled or prepared, for the comparison at the end of the test.
  const std::string before = TreeSnapshot(m_projectDir);
  const std::string expectedOutput = UnpreparedOutput();
  EXPECT_EQ(expectedOutput, "sum 111\ndepth 5\nnodes 31\nstarted 7\n");

  const std::map<std::string, long> hits = {
      {"TTally.Create", 1}, {"TTally.Destroy", 1}, {"TTally.Add", 10}, {"TTally.Check", 10},
      {"TTally.Sum", 1},    {"Weighted", 7},       {"Depth", 6},       {"CountNodes", 31},
      {"Report", 4},        {"Tally.initialization", 1}};
  // Only calls made by a profiled routine are listed here. CountNodes has 31 hits but 30 calls
  // from itself; the remaining one came from outside the profiled routines, as did all 10 calls of
  // TTally.Add.
  const std::map<std::string, std::map<std::string, long>> breakdown = {
      {"TTally.Add", {{"TTally.Check", 10}}},
      {"TTally.Sum", {{"Weighted", 7}}},
      {"Depth", {{"Depth", 5}}},
      {"CountNodes", {{"CountNodes", 30}}},
  };
  struct TCase {
    std::vector<std::string> options;
    int sortMode;
    bool uncalled, breakdown;
    bool delphi1;  ///< prepared as a Delphi 1.0 project: QVCPU16 and DELPHI.EXE
  };
  const std::vector<TCase> cases = {
      {{"--sort", "0", "--no-uncalled", "--breakdown", "--overwrite"}, 0, false, true, false},
      {{"--sort", "3", "--uncalled", "--no-breakdown", "--overwrite"}, 3, true, false, false},
      {{"--sort", "2", "--uncalled", "--breakdown", "--overwrite"}, 2, true, true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("sort " + std::to_string(c.sortMode) + (c.delphi1 ? ", Delphi 1.0" : ", Delphi 2.0"));
    Prepare(c.options, c.delphi1 ? "-1" : "-2");
    EXPECT_TRUE(fs::exists(Workspace() + (c.delphi1 ? "QVCPU16.ppu" : "QVCPU32.ppu")));
    const std::string log = PreparedLog(c.delphi1 ? "DELPHI.EXE" : "DELPHI32.EXE");
    EXPECT_EQ(ProgramOutput(log), expectedOutput) << log;
    const auto dumps = Results();
    ASSERT_EQ(dumps.size(), 1u) << log;
    const TResultDump& d = dumps[0];
    EXPECT_EQ(d.sortOrder, kSortOrderNames[c.sortMode]);
    EXPECT_EQ(Hits(d), hits);
    // TTally.Reset is never called, so its row shows whether the uncalled routines were listed.
    EXPECT_EQ(d.Row("TTally.Reset") != nullptr, c.uncalled);
    EXPECT_EQ(d.hasBreakdown, c.breakdown);
    if (c.breakdown) {
      EXPECT_EQ(d.CallCounts(), breakdown);
    }
    // Neighbours are compared without regard to case. Equal values are allowed here and in the hit
    // count check below, where TTally.Add and TTally.Check tie at 10.
    if (c.sortMode == 3) {
      for (size_t k = 1; k < d.rows.size(); ++k)
        EXPECT_LE(LowerCase(d.rows[k - 1].name), LowerCase(d.rows[k].name));
    }
    if (c.sortMode == 2) {
      for (size_t k = 1; k < d.rows.size(); ++k) EXPECT_GE(d.rows[k - 1].hits, d.rows[k].hits);
    }
  }
  EXPECT_EQ(TreeSnapshot(m_projectDir), before);
}

// A program of known shape: one routine under two callers in a 3:1 ratio, recursion as
// depth, a path deeper than the run-time keeps, and a second thread.
TEST_F(Profiling, CallPathsSplitCallersShowRecursionAndThreads) {
  UseProject(kFixtures + "paths", "Paths.dpr");
  Prepare({"--sort", "0", "--no-uncalled", "--breakdown", "--overwrite"});
  const std::string log = PreparedLog();
  EXPECT_EQ(ProgramOutput(log), "sink 47\n") << log;
  const TResultsFile file = ReadResultsFile(m_results);
  ASSERT_TRUE(file.Ok()) << file.Error;
  ASSERT_EQ(file.Dumps.size(), 1u);
  const TResultsDump& d = file.Dumps[0];
  const TCallTree& tree = d.Paths;
  ASSERT_EQ(tree.Version, 1);
  ASSERT_EQ(tree.Roots.size(), 2u);

  const auto joined = [](const std::vector<std::string>& names) {
    std::string path;
    for (const auto& n : names) path += (path.empty() ? "" : " > ") + n;
    return path;
  };
  std::map<std::string, long long> hits;
  std::vector<const TPathNode*> deep;
  for (size_t k = 0; k < tree.Nodes.size(); ++k) {
    const TPathNode& n = tree.Nodes[k];
    if (n.Name == "Deep")
      deep.push_back(&n);
    else
      hits[joined(tree.PathOf(static_cast<int>(k)))] = n.Hits;
  }
  const std::string main = "(main program)", rec = " > Rec";
  const std::map<std::string, long long> expected = {
      {main, 0},
      {main + " > CallerA", 1},
      {main + " > CallerA > Shared", 30},
      {main + " > CallerB", 1},
      {main + " > CallerB > Shared", 10},
      {main + rec, 1},
      {main + rec + rec, 1},
      {main + rec + rec + rec, 1},
      {main + rec + rec + rec + rec, 1},
      {main + rec + rec + rec + rec + rec, 1},
      {"(thread 2)", 0},
      {"(thread 2) > TWorker.Execute", 1},
      {"(thread 2) > TWorker.Execute > Shared", 7},
  };
  EXPECT_EQ(hits, expected);
  // One node per level of Deep down to the deepest path kept, which holds the 44 calls below it.
  ASSERT_EQ(deep.size(), 256u);
  for (size_t k = 0; k + 1 < deep.size(); ++k) {
    EXPECT_EQ(deep[k]->Hits, 1);
    EXPECT_EQ(deep[k]->Folded, 0);
  }
  EXPECT_EQ(deep.back()->Folded, 44);
  EXPECT_EQ(tree.FoldedCalls, 44);

  // Along every path the inclusive time is the own time and the children's.
  for (const TPathNode& n : tree.Nodes) {
    double children = 0;
    for (int c : n.Children) children += tree.Nodes[static_cast<size_t>(c)].Total;
    EXPECT_NEAR(n.Total, n.Own + children, 0.0005 * static_cast<double>(n.Children.size() + 2)) << n.Name;
  }
  // The pairs are the paths' calls added up by caller and callee.
  std::map<std::string, std::map<std::string, long>> pairs;
  for (const TPathNode& n : tree.Nodes)
    if (n.Parent >= 0 && tree.Nodes[static_cast<size_t>(n.Parent)].Parent >= 0)
      pairs[tree.Nodes[static_cast<size_t>(n.Parent)].Name][n.Name] += n.Hits;
  pairs["Deep"]["Deep"] += static_cast<long>(tree.FoldedCalls);
  EXPECT_EQ(Results()[0].CallCounts(), pairs);
  // So are the routines' hits.
  std::map<std::string, long> routineHits;
  for (const TPathNode& n : tree.Nodes)
    if (n.Parent >= 0) routineHits[n.Name] += static_cast<long>(n.Hits);
  routineHits["Deep"] += static_cast<long>(tree.FoldedCalls);
  EXPECT_EQ(Hits(Results()[0]), routineHits);
}

// The choice is made when the project is prepared but takes effect at each run of the program: one
// preparation with --append gives one dump, then two. Preparing again with --overwrite brings the
// file back to one.
TEST_F(Profiling, AppendsOrOverwritesTheResultsFile) {
  UseProject(kFixtures + "counts", "Counts.dpr");
  Prepare({"--append"});
  for (size_t runs = 1; runs <= 2; ++runs) {
    PreparedLog();
    EXPECT_EQ(Results().size(), runs);
  }
  Prepare({"--overwrite"});
  PreparedLog();
  EXPECT_EQ(Results().size(), 1u);
}

// The prepared program has to keep the exit code 4 and the output of the original, and still write
// one dump although it ends through Halt.
TEST_F(Profiling, HaltStillWritesTheResults) {
  UseProject(kFixtures + "stops", "Stops.dpr");
  const std::string expectedOutput = UnpreparedOutput();
  EXPECT_EQ(expectedOutput, "start\nstep 1\nstep 2\nstep 3\nstopping\n");
  Prepare({"--overwrite", "--no-uncalled"});
  const std::string log = PreparedLog();
  EXPECT_EQ(ProgramOutput(log), expectedOutput);
  EXPECT_NE(log.find("Program exit code 4."), std::string::npos) << log;
  const auto dumps = Results();
  ASSERT_EQ(dumps.size(), 1u);
  EXPECT_EQ(Hits(dumps[0]), (std::map<std::string, long>{{"Run", 1}, {"Step", 3}}));
}

// If an exception left a routine's entry open, the calls after it would be counted under the wrong
// caller. The exact breakdown shows that: all 4 calls of ParseNumber belong to ParseAll and all 12
// of ParseDigit to ParseNumber. A failed balance check would also end the program with an exit
// code other than 0.
TEST_F(Profiling, ExceptionsLeavingRoutinesKeepTheCountsBalanced) {
  UseProject(kFixtures + "raises", "Raises.dpr");
  const std::string expectedOutput = UnpreparedOutput();
  Prepare({"--overwrite", "--breakdown"});
  const std::string log = PreparedLog();
  // The stand-in runs the program with the run-time's balance check on.
  EXPECT_NE(log.find("Program exit code 0."), std::string::npos) << log;
  EXPECT_EQ(ProgramOutput(log), expectedOutput);
  const auto dumps = Results();
  ASSERT_EQ(dumps.size(), 1u);
  EXPECT_EQ(Hits(dumps[0]), (std::map<std::string, long>{{"ParseAll", 4}, {"ParseNumber", 4}, {"ParseDigit", 12}}));
  EXPECT_EQ(dumps[0].CallCounts(), (std::map<std::string, std::map<std::string, long>>{
                                       {"ParseAll", {{"ParseNumber", 4}}}, {"ParseNumber", {{"ParseDigit", 12}}}}));
}

TEST_F(Profiling, LibraryWritesTheResultsWhenUnloaded) {
  UseProject(kFixtures + "library", "Calc.dpr");
  Prepare({"--overwrite", "--breakdown"});
  const std::string log = PreparedLog();
  ASSERT_NE(log.find("Compiled the library libCalc.so."), std::string::npos) << log;
  EXPECT_TRUE(Results().empty());

  const std::string host = m_plain / "host/Host.pas";
  CopyFileTo(kFixtures + "library/host/Host.pas", host);
  const TRunResult compiled = CompileWithFpc(host);
  ASSERT_EQ(compiled.exitCode, 0) << compiled.output;
  // The host is compiled outside the workspace and is given the prepared library's path as its
  // argument.
  const TRunResult run = RunChecked(m_plain / "host", "./Host", {Workspace() + "libCalc.so"});
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.output, "10 55 0\nunloaded\n");
  const auto dumps = Results();
  ASSERT_EQ(dumps.size(), 1u);
  // Of the 17 hits, 14 are calls of TriangleOf from itself, as the breakdown below shows. The
  // other 3 come from the host, matching the three numbers it prints.
  EXPECT_EQ(Hits(dumps[0]), (std::map<std::string, long>{{"TriangleOf", 17}}));
  EXPECT_EQ(dumps[0].CallCounts(),
            (std::map<std::string, std::map<std::string, long>>{{"TriangleOf", {{"TriangleOf", 14}}}}));
}

TEST_F(Profiling, RulesLeaveRoutinesOutAndTheirTimeToTheirCallers) {
  UseProject(kFixtures + "counts", "Counts.dpr");
  const std::string before = TreeSnapshot(m_projectDir);
  const std::string expectedOutput = UnpreparedOutput();
  const std::map<std::string, long> all = {
      {"TTally.Create", 1}, {"TTally.Destroy", 1}, {"TTally.Add", 10}, {"TTally.Check", 10},
      {"TTally.Sum", 1},    {"Weighted", 7},       {"Depth", 6},       {"CountNodes", 31},
      {"Report", 4},        {"Tally.initialization", 1}};
  const std::map<std::string, long> walkOnly = {{"Depth", 6}, {"CountNodes", 31}};
  // Takes the map by value, so erasing a name leaves the caller's map as it was.
  auto without = [](std::map<std::string, long> hits, const std::string& name) {
    hits.erase(name);
    return hits;
  };
  struct TRun {
    const char* what;
    std::vector<std::string> options;
    std::map<std::string, long> hits;
    long unprofiled;
  };
  // The order of these runs is part of the test, since each starts from the rules the one before
  // left in the settings. The project has 11 routines, the 10 in all and the uncalled
  // TTally.Reset; the include rule keeps 2 of them, which leaves 11 - 2 = 9 unprofiled.
  const TRun runs[] = {
      {"an exclude rule", {"--exclude", "TTally.Check"}, without(all, "TTally.Check"), 1},
      {"an include rule replaces it", {"--include", "Walk"}, walkOnly, 9},
      {"remembered for the next run", {}, walkOnly, 9},
      {"one run without them", {"--no-rules"}, all, 0},
      {"still remembered after it", {}, walkOnly, 9},
  };
  for (const TRun& run : runs) {
    SCOPED_TRACE(run.what);
    std::vector<std::string> options{"--overwrite", "--uncalled", "--breakdown"};
    options.insert(options.end(), run.options.begin(), run.options.end());
    Prepare(options);
    const std::string registration = ReadFile(Workspace() + "QVFNLST.pas");
    // A routine left out by the rules must not even be registered in the prepared source. The
    // quotes around the name make it match as a whole and not as part of a longer one.
    for (const auto& [name, count] : all)
      EXPECT_EQ(registration.find("'" + name + "'") != std::string::npos, run.hits.count(name) == 1) << name;
    const std::string log = PreparedLog();
    EXPECT_EQ(ProgramOutput(log), expectedOutput) << log;
    const auto dumps = Results();
    ASSERT_EQ(dumps.size(), 1u) << log;
    EXPECT_EQ(Hits(dumps[0]), run.hits);
    EXPECT_EQ(dumps[0].unprofiled, run.unprofiled);
    // Listed routines are the probed ones, the uncalled included.
    for (const TResultRow& row : dumps[0].rows) EXPECT_TRUE(run.hits.count(row.name) || row.hits == 0) << row.name;
  }

  // The left-out callee's time is its caller's own: Add calls nothing probed any more.
  Prepare({"--overwrite", "--breakdown", "--exclude", "TTally.Check"});
  PreparedLog();
  const auto dumps = Results();
  ASSERT_EQ(dumps.size(), 1u);
  // TTally.Check was the only profiled routine TTally.Add called, so without it TTally.Add has no
  // breakdown entry at all.
  EXPECT_EQ(dumps[0].breakdown.count("TTally.Add"), 0u);
  EXPECT_EQ(dumps[0].Row("TTally.Check"), nullptr);
  const TResultRow* add = dumps[0].Row("TTally.Add");
  ASSERT_NE(add, nullptr);
  // With no profiled callee left, own time and time with callees must agree; the tolerance takes
  // up rounding.
  EXPECT_NEAR(add->own, add->total, 0.0015);
  EXPECT_EQ(TreeSnapshot(m_projectDir), before);
}

TEST_F(Profiling, TheExampleWithoutNextRandomAndItsRoutineList) {
  UseProject(kExample, "ShapeStats.dpr");
  const std::string expectedOutput = UnpreparedOutput();
  Prepare({"--overwrite", "--breakdown", "--exclude", "NextRandom"});
  const std::string log = PreparedLog();
  EXPECT_EQ(ProgramOutput(log), expectedOutput) << log;
  const auto dumps = Results();
  ASSERT_EQ(dumps.size(), 1u) << log;
  const TResultDump& d = dumps[0];
  EXPECT_EQ(d.Row("NextRandom"), nullptr);
  EXPECT_EQ(d.unprofiled, 1);
  EXPECT_EQ(d.breakdown.count("EstimateCircleArea"), 1u);  // it still calls Power
  for (const TCallRow& callee : d.breakdown.at("EstimateCircleArea")) EXPECT_NE(callee.callee, "NextRandom");
  double shares = 0;
  for (const TResultRow& row : d.rows) shares += row.share;
  EXPECT_NEAR(shares, 100.0, 0.5);

  // The list names every routine with its unit, as the viewer shows it (a nested one under
  // its parent), the remembered rule's one marked; listing changes neither the remembered
  // rules nor the results.
  const std::string resultsBefore = ReadFile(m_results);
  std::vector<std::string> argv{m_programDir + "quorvex-prepare", "--list-routines", "--exclude", "TCircle.*",
                                "--delphi-bin", std::string(QUORVEX_BIN_DIR) + "/ide", m_projectFile};
  const TRunResult listed = RunProgram(argv, m_projectDir);
  ASSERT_EQ(listed.exitCode, 0) << listed.output;
  for (const char* line : {"\nGeometry  EstimateCircleArea.NextRandom\n", "\nShapes    TShapeList.SortByArea\n",
                           "\nShapes    TCircle.Area  (not profiled by the rules)\n",
                           "\nReport    TReportForm.ShowShapes\n"})
    EXPECT_NE(("\n" + listed.output).find(line), std::string::npos) << line << "\n" << listed.output;
  EXPECT_EQ(ReadFile(m_results), resultsBefore);
  EXPECT_NE(ReadFile(m_home / "config/Quorvex.Ini").find("ProfileRule0=exclude NextRandom\r\nProfileRule1=\r\n"),
            std::string::npos);
}

// The whole road with the bundled example: quorvex-prepare starts the IDE stand-in on its
// own, which compiles and runs the prepared copy and writes the results.
TEST_F(Profiling, BundledExampleThroughTheIdeStart) {
  UseProject(kExample, "ShapeStats.dpr");
  const std::string expectedOutput = UnpreparedOutput();
  EXPECT_NE(expectedOutput.find("5 shapes, total area 151.07"), std::string::npos) << expectedOutput;
  // The option file's conditional DETAILED is on.
  EXPECT_NE(expectedOutput.find("estimated area"), std::string::npos);

  Prepare({"--overwrite", "--sort", "1", "--uncalled", "--breakdown", "--start-ide"});
  const std::string logFile = Workspace() + "ShapeStats.log";
  std::string log;
  for (int waited = 0; waited < 1200; ++waited) {
    log = ReadFile(logFile);
    if (log.find("IDE stand-in finished.") != std::string::npos) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  ASSERT_NE(log.find("IDE stand-in finished."), std::string::npos) << log;
  EXPECT_NE(log.find("Program exit code 0."), std::string::npos) << log;
  EXPECT_EQ(ProgramOutput(log), expectedOutput);

  const auto dumps = Results();
  ASSERT_EQ(dumps.size(), 1u);
  // A selection of routines whose counts are fixed; rows not named here are not checked against
  // it. MakeShape and TShape.Destroy both come to 7.
  const std::map<std::string, long> some = {
      {"MakeShape", 7},          {"TShapeList.Add", 5},          {"TCircle.Create", 3},
      {"TTriangle.Create", 2},   {"TShape.Destroy", 7},          {"EstimateCircleArea", 2},
      {"NextRandom", 800000},    {"TShapeList.SortByArea", 1},   {"TReportForm.ShowShapes", 1}};
  const auto hits = Hits(dumps[0]);
  for (const auto& [name, count] : some) {
    // Hits holds only routines that were called, and at() throws for a missing name, so a missing
    // one has to stop the test here with its name.
    ASSERT_TRUE(hits.count(name)) << name;
    EXPECT_EQ(hits.at(name), count) << name;
  }
  EXPECT_GT(hits.at("QuickSort"), 1);  // recursive
  EXPECT_EQ(dumps[0].sortOrder, kSortOrderNames[1]);
}

// The prepared copy builds the way a Free Pascal user builds it by hand in the workspace: in
// another mode, optimized, with line information, rebuilt, and again after that, each run
// printing what the original prints under the same command and writing its results.
TEST_F(Profiling, ThePreparedCopyBuildsWithTheUsersOwnCompileCommands) {
  const std::vector<std::vector<std::string>> commands = {{}, {"-Mobjfpc"}, {"-Mdelphi"}, {"-O2"}, {"-gl"}, {"-B"}, {}};
  for (const char* program : {"ObjMode", "DelphiMode"}) {
    SCOPED_TRACE(program);
    UseProject(kFixtures + "modes", std::string(program) + ".dpr");
    Prepare({"--overwrite", "--no-breakdown"});
    const std::string original = m_plain / program;
    CopyTree(m_projectDir, original);
    for (const auto& options : commands) {
      std::string shown;
      for (const auto& o : options) shown += o + " ";
      SCOPED_TRACE("fpc " + shown);
      const auto build = [&](const std::string& dir) {
        std::vector<std::string> argv{QUORVEX_FPC};
        argv.insert(argv.end(), options.begin(), options.end());
        argv.push_back(std::string(program) + ".dpr");
        const TRunResult compiled = RunProgram(argv, dir);
        EXPECT_EQ(compiled.exitCode, 0) << compiled.output;
        return RunProgram({dir + "/" + program}, dir);
      };
      const TRunResult expected = build(original);
      fs::remove(m_results);
      const TRunResult prepared = build(Workspace());
      EXPECT_EQ(prepared.exitCode, expected.exitCode);
      EXPECT_EQ(prepared.output, expected.output);
      const std::vector<TResultDump> dumps = Results();
      ASSERT_EQ(dumps.size(), 1u);
      EXPECT_EQ(Hits(dumps[0]).count("ModeText"), 1u);
    }
  }
}

// A Lazarus console project: units in subdirectories on its own search path, one of them (a
// .pp) reached only through another unit, an include directory and a define in its custom
// options. The prepared .lpi is built by lazbuild and runs beside the original built the same way.
TEST_F(Profiling, ALazarusProjectIsPreparedAndBuiltByLazbuild) {
  UseProject(kFixtures + "lazarus", "Tally.lpi");
  const std::string before = TreeSnapshot(m_projectDir);
  const std::string original = m_plain / "lazarus";
  CopyTree(m_projectDir, original);
  const TRunResult built = RunProgram({"lazbuild", "-q", "Tally.lpi"}, original);
  ASSERT_EQ(built.exitCode, 0) << built.output;
  const TRunResult expected = RunProgram({original + "/Tally"}, original);
  ASSERT_EQ(expected.output, "+1+2+3+4+5\nTRUE\n");

  Prepare({"--overwrite", "--breakdown"});
  EXPECT_EQ(TreeSnapshot(m_projectDir), before);  // nothing written into the user's directories
  const std::string lpi = ReadFile(Workspace() + "Tally.lpi");
  EXPECT_NE(lpi.find("<OtherUnitFiles Value=\"" + ExcludeTrailingSeparator(Workspace()) + ";" + m_projectDir + "src;"),
            std::string::npos)
      << lpi;
  EXPECT_NE(lpi.find("<SessionStorage Value=\"InProjectDir\""), std::string::npos);  // kept as it was
  const std::string log = RunStandIn(Workspace() + "Tally.lpr");
  EXPECT_NE(log.find("building Tally.lpi with lazbuild"), std::string::npos) << log;
  EXPECT_EQ(ProgramOutput(log), expected.output);
  const std::vector<TResultDump> dumps = Results();
  ASSERT_EQ(dumps.size(), 1u);
  EXPECT_EQ(Hits(dumps[0]), (std::map<std::string, long>{{"CountTo", 1}, {"Step", 5}}));
  EXPECT_EQ(dumps[0].CallCounts().at("CountTo"), (std::map<std::string, long>{{"Step", 5}}));
}

}  // namespace
}  // namespace qv::test
