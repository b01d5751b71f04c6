/*
 * Holds what the exporters and their callers share: number text, the format words and the default
 * output path.
 */
#include "results/export.h"

#include <charconv>

#include "platform/paths.h"
#include "platform/strings.h"

namespace qv {

// std::to_chars ignores the locale and rounds: 2.346 with 2 decimals gives 2.35.
std::string FixedDecimals(double value, int decimals) {
  char buf[64];
  const auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, decimals);
  return std::string(buf, r.ptr);
}

// When the result is false, format keeps its earlier value.
bool ParseExportFormat(const std::string& word, TExportFormat& format) {
  const std::string w = LowerCase(word);
  if (w == "callgrind") format = TExportFormat::Callgrind;
  else if (w == "speedscope") format = TExportFormat::Speedscope;
  else if (w == "csv") format = TExportFormat::Csv;
  else return false;
  return true;
}

// For dir/run.txt the three results are dir/callgrind.out.run.txt, dir/run.speedscope.json and
// dir/run.csv.
std::string DefaultExportPath(const std::string& resultsPath, TExportFormat format) {
  switch (format) {
    case TExportFormat::Callgrind:
      return ExtractFilePath(resultsPath) + "callgrind.out." + ExtractFileName(resultsPath);
    case TExportFormat::Speedscope:
      return ChangeFileExt(resultsPath, ".speedscope.json");
    case TExportFormat::Csv:
      break;
  }
  return ChangeFileExt(resultsPath, ".csv");
}

}  // namespace qv
