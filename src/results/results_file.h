#pragma once
/// Reading a profile results file: every dump the run-time wrote into it, in file order.

#include <string>
#include <string_view>
#include <vector>

namespace qv {

/// One row of a dump's table: one routine number.
struct TRoutineResult {
  std::string Name;
  long long Hits = 0;
  double Own = 0;      ///< microseconds in the routine itself
  double Total = 0;    ///< microseconds from entry to exit, callees included
  double PerCall = 0;  ///< own time per hit
  double Share = 0;    ///< own time as a percentage of the dump's total
  /// Microseconds of probe cost taken off the own time (0 in files written before the run-time told it).
  double Correction = 0;
  /// The correction is larger than the own time left: the own time is a bound, not a measure.
  bool Bound = false;
  int Line = 0;        ///< the file's line that holds the row (1-based)
};

/// Calls from one caller to one callee, as the breakdown lists them.
struct TCallResult {
  std::string Callee;
  long long Calls = 0;
  double Own = 0;    ///< the callee's own time in these calls
  double Total = 0;  ///< the callee's own + callee time in these calls
};

struct TCallerBreakdown {
  std::string Caller;
  std::vector<TCallResult> Callees;  ///< in listed order
};

/// One distinct call path of a thread: the routine at its end and what the calls along
/// exactly this path measured. A thread's root stands for the code without probes around
/// its outermost calls (the main program, a thread's start); its Hits are 0.
struct TPathNode {
  std::string Name;
  int Parent = -1;          ///< index in TCallTree::Nodes; -1 for a root
  long long Hits = 0;
  long long Folded = 0;     ///< calls below this path that were counted in it (depth or node limit)
  double Own = 0;           ///< microseconds in the routine itself on this path (folded calls' own time included)
  double Total = 0;         ///< microseconds from entry to exit on this path
  std::vector<int> Children;  ///< in listed order
};

/// The calling-context tree of a dump: one root per thread that made probed calls.
struct TCallTree {
  int Version = 0;
  long long FoldedCalls = 0;
  std::vector<TPathNode> Nodes;  ///< every node after its parent
  std::vector<int> Roots;        ///< the threads' roots, the main program's first

  bool Empty() const { return Nodes.empty(); }
  /// Adds node below its Parent (a root when -1, which must be listed already); returns its index.
  int Add(TPathNode node);
  /// The names from the root down to node, the root included.
  std::vector<std::string> PathOf(int node) const;
};

/// One call of the run-time's DumpResults.
struct TResultsDump {
  int FirstLine = 0;  ///< the line of its title
  std::string Program, Written, SortOrder;
  std::string Project;  ///< the user's project file; empty when the dump does not name it
  int SortMode = -1;  ///< the index of SortOrder among the sort order names; -1 when unknown
  double TotalTime = 0;
  long long TotalCalls = 0;
  long long RoutinesRun = 0;
  /// The probe cost the writing thread took off (nanoseconds) and the probed calls per
  /// millisecond of the run; HasCorrection is false in files without them.
  bool HasCorrection = false;
  double InnerCostNs = 0, CallCostNs = 0, CallsPerMs = 0;
  /// Header lines this reader does not interpret, kept as written.
  std::vector<std::string> Notes;
  std::vector<TRoutineResult> Routines;  ///< in listed order
  bool HasBreakdown = false;
  std::vector<TCallerBreakdown> Breakdown;  ///< in listed order
  /// The call paths; empty when the run wrote none (or in a layout newer than this reader's,
  /// which a note then says).
  TCallTree Paths;

  /// The label a person knows this dump by: its write time, or its position.
  std::string Label(size_t index) const;
};

struct TResultsFile {
  std::vector<TResultsDump> Dumps;
  /// Empty when the file was read; otherwise what is wrong, naming the line.
  std::string Error;
  int ErrorLine = 0;
  bool Ok() const { return Error.empty(); }
};

/// The sort order names, by sort mode, as the wizard lists them.
extern const std::vector<std::string> kSortOrderNames;

/// Parses every dump of a results file's text.
TResultsFile ReadResultsText(std::string_view text);
/// Loads and parses a results file; a file that cannot be read gives an error (which, like
/// every error of the reader, does not repeat the path).
TResultsFile ReadResultsFile(const std::string& path);

}  // namespace qv
