#pragma once
/// The comparison of two dumps (runs): how each routine's own time and share changed.

#include <string>
#include <vector>

#include "results/results_file.h"

namespace qv {

struct TRoutineChange {
  std::string Name;
  bool InBase = false, InCurrent = false;
  long long BaseHits = 0, CurrentHits = 0;
  double BaseOwn = 0, CurrentOwn = 0;      ///< microseconds
  double BaseShare = 0, CurrentShare = 0;  ///< percent
  double OwnChange() const { return CurrentOwn - BaseOwn; }
  double ShareChange() const { return CurrentShare - BaseShare; }
};

/// One entry per routine of either dump, largest change of own time first (by size, either
/// way), equal changes by name. Routines of the same name are paired in listed order.
std::vector<TRoutineChange> CompareDumps(const TResultsDump& base, const TResultsDump& current);

}  // namespace qv
