#pragma once
/// Results files written by the real run-time: the Layouts program (tests/data/results),
/// compiled against the compiled run-time unit and run once per dump.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e/profiling_support.h"

namespace qv::test {

/// How one run of Layouts writes its dump.
struct TLayout {
  int sortMode = 0;
  bool uncalled = false;
  bool breakdown = false;
  bool overwrite = false;
  int unprofiled = 0;  ///< routines the project's rules left out
};

/// Every combination of sort order, uncalled routines and breakdown, appended in that order.
inline std::vector<TLayout> EveryLayout() {
  std::vector<TLayout> layouts;
  for (int mode = 0; mode < 5; ++mode)
    for (bool uncalled : {false, true})
      for (bool breakdown : {false, true}) layouts.push_back({mode, uncalled, breakdown, false});
  return layouts;
}

/// The Layouts program compiled in a temporary directory.
class LayoutsProgram {
 public:
  LayoutsProgram() {
    const std::string fixture = std::string(QUORVEX_TEST_DATA_DIR) + "/results/layouts/";
    for (const std::string file : {"Layouts.dpr", "QVFNLST.pas"}) CopyFileTo(fixture + file, m_dir / file);
    for (const auto& f : RuntimeUnitFiles("QVCPU32")) CopyFileTo(f, m_dir / f.substr(f.rfind('/') + 1));
    const TRunResult compiled = CompileWithFpc(m_dir / "Layouts.dpr");
    EXPECT_EQ(compiled.exitCode, 0) << compiled.output;
  }
  const std::string& Dir() const { return m_dir.Path(); }
  std::string ProgramPath() const { return m_dir / "Layouts"; }

  /// Runs the program once per layout, each writing into resultsFile, with the environment
  /// settings env ("NAME=value").
  void Write(const std::string& resultsFile, const std::vector<TLayout>& layouts,
             const std::vector<std::string>& env = {}) const {
    for (const TLayout& l : layouts) {
      std::vector<std::string> args{std::to_string(l.sortMode), l.uncalled ? "1" : "0", l.breakdown ? "1" : "0",
                                    l.overwrite ? "1" : "0", resultsFile};
      if (l.unprofiled) args.push_back(std::to_string(l.unprofiled));
      const TRunResult run = RunChecked(m_dir.Path(), "./Layouts", args, env);
      ASSERT_EQ(run.exitCode, 0) << run.output;
    }
  }

 private:
  TempDir m_dir;
};

/// Hits of every routine in each run, and the calls of the breakdown (caller -> callee -> calls).
inline const std::map<std::string, long long> kLayoutsHits = {
    {"Leaf", 9}, {"Inner", 3}, {"Outer", 1}, {"Recurse", 5}, {"TShape.Area", 5},
    {"TAVeryLongClassNameThatWidensTheColumn.Method", 1}};
inline const std::map<std::string, std::map<std::string, long long>> kLayoutsCalls = {
    {"Outer", {{"Inner", 3}, {"Recurse", 1}}},
    {"Inner", {{"Leaf", 3}}},
    {"Recurse", {{"Recurse", 4}}},
    {"TShape.Area", {{"Leaf", 5}}},
    {"TAVeryLongClassNameThatWidensTheColumn.Method", {{"Leaf", 1}}}};

}  // namespace qv::test
