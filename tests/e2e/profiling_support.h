#pragma once
/// Reading the profiler's results file, and building Pascal programs against the compiled
/// run-time units in the program directory, for the end-to-end tests.

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "support/fpc.h"
#include "support/temp_dir.h"

namespace qv::test {

struct TResultRow {
  std::string name;
  long hits = 0;
  double own = 0, total = 0, perCall = 0, share = 0;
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

inline std::vector<std::string> Words(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> words;
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

inline std::string AfterLabel(const std::string& line, const std::string& label) {
  return line.rfind(label, 0) == 0 ? line.substr(line.find_first_not_of(' ', label.size())) : std::string();
}

/// Every dump in the file, in file order. Rows are "name hits own total per-call share"
/// (the name is everything before the five numbers); breakdown callee lines are indented.
inline std::vector<TResultDump> ParseResultsFile(const std::string& text) {
  std::vector<TResultDump> dumps;
  std::istringstream in(text);
  enum { kNone, kHeader, kRows, kBreakdown } state = kNone;
  std::string caller;
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line == "Quorvex profile results") {
      dumps.emplace_back();
      state = kHeader;
      continue;
    }
    if (dumps.empty()) continue;
    TResultDump& d = dumps.back();
    if (state == kHeader) {
      if (line.rfind("Program:", 0) == 0) d.program = AfterLabel(line, "Program:");
      if (line.rfind("Written:", 0) == 0) d.written = AfterLabel(line, "Written:");
      if (line.rfind("Sort order:", 0) == 0) d.sortOrder = AfterLabel(line, "Sort order:");
      if (line.rfind("Total time:", 0) == 0) d.totalTime = std::stod(Words(line)[2]);
      if (line.ends_with(" routines not profiled by the project's rules")) d.unprofiled = std::stol(line);
      if (line.rfind("-----", 0) == 0) state = kRows;
    } else if (state == kRows) {
      if (line == "Breakdown of called routines") {
        d.hasBreakdown = true;
        state = kBreakdown;
        std::getline(in, line);  // its column header
        continue;
      }
      const auto w = Words(line);
      if (w.size() < 6) continue;
      TResultRow r;
      const size_t n = w.size();
      for (size_t k = 0; k + 5 < n; ++k) r.name += (k ? " " : "") + w[k];
      r.hits = std::stol(w[n - 5]);
      r.own = std::stod(w[n - 4]);
      r.total = std::stod(w[n - 3]);
      r.perCall = std::stod(w[n - 2]);
      r.share = std::stod(w[n - 1]);
      d.rows.push_back(r);
    } else if (state == kBreakdown) {
      const auto w = Words(line);
      if (w.empty()) continue;
      if (line[0] != ' ') {
        caller = line;
        d.breakdown[caller];
      } else if (w.size() >= 4) {
        const size_t n = w.size();
        TCallRow c;
        for (size_t k = 0; k + 3 < n; ++k) c.callee += (k ? " " : "") + w[k];
        c.calls = std::stol(w[n - 3]);
        c.own = std::stod(w[n - 2]);
        c.total = std::stod(w[n - 1]);
        d.breakdown[caller].push_back(c);
      }
    }
  }
  return dumps;
}

/// The sort order names, by sort mode, as the wizard lists them.
inline const std::vector<std::string> kSortOrderNames = {
    "Function Time Only (Minus Called Functions)", "Function + Child Time", "Function Hit Count",
    "Function Name", "Average Time Per Function Call"};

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
