#include "results/export.h"

#include "platform/paths.h"
#include "platform/strings.h"

namespace qv {

bool ParseExportFormat(const std::string& word, TExportFormat& format) {
  const std::string w = LowerCase(word);
  if (w == "callgrind") format = TExportFormat::Callgrind;
  else if (w == "speedscope") format = TExportFormat::Speedscope;
  else if (w == "csv") format = TExportFormat::Csv;
  else return false;
  return true;
}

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
