/*
 * Merges two dumps into one list and sorts it by the size of the own time change. Base rows create
 * entries; current rows complete them or add new ones, and a side without a row keeps its zeros.
 */
#include "results/comparison.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace qv {

std::vector<TRoutineChange> CompareDumps(const TResultsDump& base, const TResultsDump& current) {
  std::vector<TRoutineChange> changes;
  // (name, how many rows of that name came before) -> entry
  std::map<std::pair<std::string, int>, size_t> index;
  // With A listed twice in base and once in current, the keys are (A,0) and (A,1), and the current
  // row joins the first. The reference lasts until the next call, as push_back may move the
  // entries.
  const auto entry = [&](const TRoutineResult& r, std::map<std::string, int>& seen) -> TRoutineChange& {
    const auto key = std::make_pair(r.Name, seen[r.Name]++);
    auto [it, added] = index.emplace(key, changes.size());
    if (added) changes.push_back({.Name = r.Name});
    return changes[it->second];
  };
  std::map<std::string, int> seenInBase, seenInCurrent;
  for (const auto& r : base.Routines) {
    TRoutineChange& c = entry(r, seenInBase);
    c.InBase = true;
    c.BaseHits = r.Hits;
    c.BaseOwn = r.Own;
    c.BaseShare = r.Share;
  }
  for (const auto& r : current.Routines) {
    TRoutineChange& c = entry(r, seenInCurrent);
    c.InCurrent = true;
    c.CurrentHits = r.Hits;
    c.CurrentOwn = r.Own;
    c.CurrentShare = r.Share;
  }
  // Changes of -6 and +6 rank equal and go by name; the stable sort keeps rows of one name in
  // listed order.
  std::stable_sort(changes.begin(), changes.end(), [](const TRoutineChange& a, const TRoutineChange& b) {
    const double da = std::fabs(a.OwnChange()), db = std::fabs(b.OwnChange());
    if (da != db) return da > db;
    return a.Name < b.Name;
  });
  return changes;
}

}  // namespace qv
