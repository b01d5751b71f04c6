#pragma once
/// Reading the profiler's results file, and building Pascal programs against the compiled
/// run-time units in the program directory, for the end-to-end tests.

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "results/results_file.h"
#include "support/fpc.h"
#include "support/temp_dir.h"

namespace qv::test {

struct TResultRow {
  std::string name;
  long hits = 0;
  double own = 0, total = 0, perCall = 0, share = 0;
  double correction = 0;  ///< probe cost taken off the own time
  bool bound = false;     ///< the correction is larger than the own time
};

struct TCallRow {
  std::string callee;
  long calls = 0;
  double own = 0, total = 0;
};

/// One call of DumpResults, as written to the file.
struct TResultDump {
  std::string program, written, sortOrder;
  double totalTime = 0;
  double innerCostNs = 0, callCostNs = 0, callsPerMs = 0;
  long unprofiled = 0;  ///< routines the project's rules left out
  std::vector<TResultRow> rows;
  bool hasBreakdown = false;
  std::map<std::string, std::vector<TCallRow>> breakdown;  ///< caller -> its callees in listed order

  const TResultRow* Row(const std::string& name) const {
    for (const auto& r : rows)
      if (r.name == name) return &r;
    return nullptr;
  }
  /// The names of the rows, in listed order, keeping only those in wanted.
  std::vector<std::string> Order(const std::vector<std::string>& wanted) const {
    std::vector<std::string> order;
    for (const auto& r : rows)
      for (const auto& w : wanted)
        if (r.name == w) order.push_back(r.name);
    return order;
  }
  /// caller -> (callee -> calls), for comparing a whole breakdown at once.
  std::map<std::string, std::map<std::string, long>> CallCounts() const {
    std::map<std::string, std::map<std::string, long>> counts;
    for (const auto& [caller, callees] : breakdown)
      for (const auto& c : callees) counts[caller][c.callee] = c.calls;
    return counts;
  }
};

/// Every dump in the file, in file order, as the results reader reads it; a file it cannot
/// read fails the test (with the dumps before the fault still returned).
inline std::vector<TResultDump> ParseResultsFile(const std::string& text) {
  const TResultsFile file = ReadResultsText(text);
  EXPECT_TRUE(file.Ok()) << file.Error;
  std::vector<TResultDump> dumps;
  for (const TResultsDump& read : file.Dumps) {
    TResultDump& d = dumps.emplace_back();
    d.program = read.Program;
    d.written = read.Written;
    d.sortOrder = read.SortOrder;
    d.totalTime = read.TotalTime;
    d.innerCostNs = read.InnerCostNs;
    d.callCostNs = read.CallCostNs;
    d.callsPerMs = read.CallsPerMs;
    for (const auto& note : read.Notes)
      if (note.ends_with(" routines not profiled by the project's rules")) d.unprofiled = std::stol(note);
    for (const auto& r : read.Routines)
      d.rows.push_back({r.Name, static_cast<long>(r.Hits), r.Own, r.Total, r.PerCall, r.Share, r.Correction, r.Bound});
    d.hasBreakdown = read.HasBreakdown;
    for (const auto& caller : read.Breakdown) {
      auto& callees = d.breakdown[caller.Caller];
      for (const auto& c : caller.Callees) callees.push_back({c.Callee, static_cast<long>(c.Calls), c.Own, c.Total});
    }
  }
  return dumps;
}

/// The compiled run-time unit files in the program directory.
inline std::vector<std::string> RuntimeUnitFiles(const std::string& unit) {
  return {std::string(QUORVEX_BIN_DIR) + "/" + unit + ".ppu", std::string(QUORVEX_BIN_DIR) + "/" + unit + ".o"};
}

/// Copies a file, failing the test when it cannot be read.
inline void CopyFileTo(const std::string& from, const std::string& to) {
  const std::string bytes = ReadFile(from);
  ASSERT_FALSE(bytes.empty()) << "cannot read " << from;
  WriteFile(to, bytes);
}

/// Runs program (a path relative to dir) with the run-time's balance check switched on.
inline TRunResult RunChecked(const std::string& dir, const std::string& program,
                             const std::vector<std::string>& args = {}, const std::vector<std::string>& env = {}) {
  std::vector<std::string> argv{"/usr/bin/env", "QVCHECK=1"};
  argv.insert(argv.end(), env.begin(), env.end());
  argv.push_back(program);
  argv.insert(argv.end(), args.begin(), args.end());
  return RunProgram(argv, dir);
}

}  // namespace qv::test
