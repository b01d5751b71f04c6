/*
 * Turns one dump into the text of a callgrind profile. The routines that ran are written with
 * their own cost, each followed by the calls the breakdown lists for it; after them come
 * artificial callers for the calls that no probed routine made. Lines are gathered in a list and
 * joined at the end. The two name tables are shared by both parts, so the order in which names are
 * written decides where their full text appears.
 */
#include <algorithm>
#include <cmath>
#include <map>

#include "platform/strings.h"
#include "results/export.h"

namespace qv {

namespace {

/// Microseconds as whole nanoseconds: the format's costs are integers.
long long Nanoseconds(double us) { return std::llround(us * 1000.0); }

/// Names the format compresses: the first use gives "(n) text", later ones "(n)".
class TNameTable {
 public:
  std::string Ref(const std::string& text) {
    // The size is read before the insertion, so numbers start at 1: the first Ref of "Foo" gives
    // "(1) Foo", the next one "(1)", and a new name then gets "(2)".
    auto [it, added] = m_ids.emplace(text, static_cast<int>(m_ids.size()) + 1);
    const std::string id = "(" + IntToStr(it->second) + ")";
    return added ? id + " " + text : id;
  }

 private:
  std::map<std::string, int> m_ids;
};

}  // namespace

std::string ExportCallgrind(const TResultsDump& dump, const TRoutineMap& map) {
  const auto fileOf = [&](const std::string& name) {
    const TRoutineLocation* r = map.Find(name);
    return r && !r->File.empty() ? r->File : std::string("???");
  };
  const auto lineOf = [&](const std::string& name) {
    const TRoutineLocation* r = map.Find(name);
    return r ? r->Line : 0;
  };
  // Points into dump.Breakdown, which must not change while the map is used. If a caller is listed
  // twice, emplace keeps the first entry.
  std::map<std::string, const TCallerBreakdown*> callees;
  for (const auto& b : dump.Breakdown) callees.emplace(b.Caller, &b);

  long long total = 0, corrected = 0;
  for (const auto& r : dump.Routines) {
    // Each time is rounded before it is added, so that the total equals the sum of the cost lines
    // below. Two times of 0.0004 us count as 0 + 0, not as 1 ns. Routines without hits are left
    // out here as they are there.
    total += r.Hits > 0 ? Nanoseconds(r.Own) : 0;
    corrected += r.Hits > 0 ? Nanoseconds(r.Correction) : 0;
  }
  // The probe cost taken off is a second event, so that a reader sees it beside each own
  // time; the calls carry none (it is not known by caller).
  const bool correction = dump.HasCorrection;
  const auto costs = [&](long long own, long long corr) {
    return IntToStr(own) + (correction ? " " + IntToStr(corr) : std::string());
  };
  StringList out = {"# callgrind format", "version: 1", "creator: Quorvex for Delphi", "cmd: " + dump.Program,
                    "desc: Written: " + dump.Written, "desc: Sort order: " + dump.SortOrder, "positions: line",
                    "event: ns : Time (ns)"};
  if (correction) out.push_back("event: corr : Probe correction (ns)");
  out.push_back(correction ? "events: ns corr" : "events: ns");
  out.push_back("summary: " + costs(total, corrected));
  out.push_back("");
  TNameTable files, functions;
  for (const auto& r : dump.Routines) {
    if (r.Hits <= 0) continue;
    const std::string file = fileOf(r.Name);
    const int line = lineOf(r.Name);
    out.push_back("fl=" + files.Ref(file));
    out.push_back("fn=" + functions.Ref(map.DisplayName(r.Name)));
    out.push_back(IntToStr(line) + " " + costs(Nanoseconds(r.Own), Nanoseconds(r.Correction)));
    const auto it = callees.find(r.Name);
    if (it == callees.end()) continue;
    for (const auto& c : it->second->Callees) {
      out.push_back("cfl=" + files.Ref(fileOf(c.Callee)));
      out.push_back("cfn=" + functions.Ref(map.DisplayName(c.Callee)));
      out.push_back("calls=" + IntToStr(c.Calls) + " " + IntToStr(lineOf(c.Callee)));
      // The inclusive cost of the calls line just above; the format needs it directly after that
      // line. The line number is the caller's heading, as the place of the call is not known.
      out.push_back(IntToStr(line) + " " + IntToStr(Nanoseconds(c.Total)));
    }
  }
  // The code without probes around the outermost calls, as their caller: KCachegrind then
  // counts those calls too.
  struct TOuterCall {
    long long Calls = 0;
    double Total = 0;
  };
  std::map<std::string, std::map<std::string, TOuterCall>> outer;  // root -> routine -> calls
  if (!dump.Paths.Empty()) {
    for (int root : dump.Paths.Roots) {
      const TPathNode& r = dump.Paths.Nodes[static_cast<size_t>(root)];
      for (int child : r.Children) {
        const TPathNode& c = dump.Paths.Nodes[static_cast<size_t>(child)];
        // Added up, because several roots may share a name and would otherwise overwrite each
        // other's calls.
        outer[r.Name][c.Name].Calls += c.Hits;
        outer[r.Name][c.Name].Total += c.Total;
      }
    }
  } else {
    std::map<std::string, TOuterCall> probed;
    for (const auto& b : dump.Breakdown)
      for (const auto& c : b.Callees) {
        probed[c.Callee].Calls += c.Calls;
        // A routine's calls to itself count as calls, but their time already lies within the outer
        // call's total and would be taken off twice.
        if (c.Callee != b.Caller) probed[c.Callee].Total += c.Total;
      }
    for (const auto& r : dump.Routines)
      if (r.Hits > probed[r.Name].Calls)
        outer["(main program)"][r.Name] = {r.Hits - probed[r.Name].Calls, std::max(0.0, r.Total - probed[r.Name].Total)};
  }
  for (const auto& [root, calls] : outer) {
    // The main block stands in the project file.
    out.push_back("fl=" + files.Ref(map.Project.empty() ? std::string("???") : map.Project));
    out.push_back("fn=" + functions.Ref(root));
    // The root has no own cost, so the entry leaves the profile's total as it is.
    out.push_back("0 0");
    for (const auto& [callee, c] : calls) {
      out.push_back("cfl=" + files.Ref(fileOf(callee)));
      out.push_back("cfn=" + functions.Ref(map.DisplayName(callee)));
      out.push_back("calls=" + IntToStr(c.Calls) + " " + IntToStr(lineOf(callee)));
      out.push_back("0 " + IntToStr(Nanoseconds(c.Total)));
    }
  }
  out.push_back("totals: " + costs(total, corrected));
  std::string text;
  for (const auto& l : out) text += l + "\n";
  return text;
}

}  // namespace qv
