#pragma once
/// Writing a results file in the formats that profile viewers open: a callgrind profile
/// (KCachegrind, QCachegrind, callgrind_annotate), a speedscope JSON file, and CSV.

#include <string>
#include <vector>

#include "results/results_file.h"
#include "results/routine_map.h"

namespace qv {

enum class TExportFormat { Callgrind, Speedscope, Csv, Folded };

/// "callgrind", "speedscope", "csv" or "folded" (letter case ignored); false for any other word.
bool ParseExportFormat(const std::string& word, TExportFormat& format);

/// The value with that many decimals after a point, whatever the locale (the viewer sets the user's).
std::string FixedDecimals(double value, int decimals);

/// Where an export goes when no name is given: beside the results, "callgrind.out." followed
/// by the results' file name (the name KCachegrind looks for), or the results' name with
/// ".speedscope.json", ".csv" or ".folded" in place of its extension.
std::string DefaultExportPath(const std::string& resultsPath, TExportFormat format);

/// The dump `run` as a callgrind profile: each routine's own time in nanoseconds as its cost
/// at its heading's line (and the probe correction as a second cost where the dump has it), each caller to callee edge with its calls and the callee's time in
/// those calls as the inclusive cost. The main program (and each thread's start) calls the
/// routines no probed routine called.
std::string ExportCallgrind(const TResultsDump& dump, const TRoutineMap& map);

/// Every dump as one sampled profile each, in microseconds; run `activeRun` is shown first.
/// Each call path's own time is the weight of its whole stack. A dump without call paths
/// gives direct calls only: a routine's own time under each caller (by the breakdown) and
/// the rest on its own.
std::string ExportSpeedscope(const TResultsFile& results, size_t activeRun, const TRoutineMap& map);

/// One stack with its own time: the routines from the outermost (a thread's root first when
/// the dump has call paths) to the one whose own time it is.
struct TOwnStack {
  std::vector<std::string> Names;
  double Own = 0;  ///< microseconds
};
/// The dump's own times by stack, as speedscope and the folded form take them; stacks
/// without own time are left out.
std::vector<TOwnStack> OwnTimeStacks(const TResultsDump& dump);

/// The dump as folded stacks, the "a;b;c N" lines flamegraph.pl and speedscope read: N is
/// the own time of that stack in whole nanoseconds.
std::string ExportFolded(const TResultsDump& dump, const TRoutineMap& map);

/// One line per routine of every dump (run < 0) or of dump `run`, with a line of column names first.
std::string ExportCsv(const TResultsFile& results, int run, const TRoutineMap& map);

}  // namespace qv
