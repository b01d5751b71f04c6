/*
 * Holds what the export formats share: number formatting, the choice of format and file name, and
 * the split of a dump's own time into stacks. ExportFolded writes the stacks from OwnTimeStacks as
 * text, one per line.
 */
#include "results/export.h"

#include <charconv>
#include <cmath>
#include <map>

#include "platform/paths.h"
#include "platform/strings.h"

namespace qv {

std::string FixedDecimals(double value, int decimals) {
  char buf[64];
  const auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, decimals);
  return std::string(buf, r.ptr);
}

// On false, format keeps the value it had.
bool ParseExportFormat(const std::string& word, TExportFormat& format) {
  const std::string w = LowerCase(word);
  if (w == "callgrind") format = TExportFormat::Callgrind;
  else if (w == "speedscope") format = TExportFormat::Speedscope;
  else if (w == "csv") format = TExportFormat::Csv;
  else if (w == "folded") format = TExportFormat::Folded;
  else return false;
  return true;
}

std::string DefaultExportPath(const std::string& resultsPath, TExportFormat format) {
  switch (format) {
    case TExportFormat::Callgrind:
      // The name goes in front and the extension stays: "runs/app.txt" becomes
      // "runs/callgrind.out.app.txt", while the other formats replace ".txt".
      return ExtractFilePath(resultsPath) + "callgrind.out." + ExtractFileName(resultsPath);
    case TExportFormat::Speedscope:
      return ChangeFileExt(resultsPath, ".speedscope.json");
    case TExportFormat::Folded:
      return ChangeFileExt(resultsPath, ".folded");
    case TExportFormat::Csv:
      break;
  }
  return ChangeFileExt(resultsPath, ".csv");
}

std::vector<TOwnStack> OwnTimeStacks(const TResultsDump& dump) {
  std::vector<TOwnStack> stacks;
  if (!dump.Paths.Empty()) {
    for (size_t k = 0; k < dump.Paths.Nodes.size(); ++k)
      if (dump.Paths.Nodes[k].Own > 0) stacks.push_back({dump.Paths.PathOf(static_cast<int>(k)), dump.Paths.Nodes[k].Own});
    return stacks;
  }
  // Own time already given to a caller's stack, by routine. The rest becomes a stack of one name:
  // with 10 us of own time and 4 and 3 us under two callers, 3 us stand alone, so the time is not
  // counted twice.
  std::map<std::string, double> underCallers;
  for (const auto& b : dump.Breakdown)
    for (const auto& c : b.Callees) {
      if (c.Own > 0) stacks.push_back({{b.Caller, c.Callee}, c.Own});
      underCallers[c.Callee] += c.Own;
    }
  for (const auto& r : dump.Routines)
    if (r.Hits > 0 && r.Own - underCallers[r.Name] > 0) stacks.push_back({{r.Name}, r.Own - underCallers[r.Name]});
  return stacks;
}

std::string ExportFolded(const TResultsDump& dump, const TRoutineMap& map) {
  std::string text;
  for (const TOwnStack& s : OwnTimeStacks(dump)) {
    const long long ns = std::llround(s.Own * 1000.0);
    // A stack may have own time and still round to nothing: 0.0004 us is 0.4 ns, which gives 0 and
    // no line.
    if (ns <= 0) continue;
    for (size_t k = 0; k < s.Names.size(); ++k) {
      // The separator may not stand inside a frame.
      std::string frame = map.DisplayName(s.Names[k]);
      for (char& c : frame)
        if (c == ';') c = ',';
      text += (k ? ";" : "") + frame;
    }
    text += " " + IntToStr(ns) + "\n";
  }
  return text;
}

}  // namespace qv
