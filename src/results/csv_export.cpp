#include "platform/strings.h"
#include "results/export.h"

namespace qv {

namespace {

/// A field quoted when it holds a comma, a quote or a line break.
std::string CsvField(const std::string& text) {
  // Inner quotes are doubled: a"b becomes "a""b".
  if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
  return "\"" + ReplaceAll(text, "\"", "\"\"") + "\"";
}

}  // namespace

std::string ExportCsv(const TResultsFile& results, int run, const TRoutineMap& map) {
  // New columns go at the end, so that a reader of the older columns reads them where it did.
  std::string out = "run,written,routine,hits,own_us,own_callees_us,per_call_us,share_pct,file,line,correction_us,bound\r\n";
  for (size_t k = 0; k < results.Dumps.size(); ++k) {
    if (run >= 0 && static_cast<size_t>(run) != k) continue;
    const TResultsDump& d = results.Dumps[k];
    for (const auto& r : d.Routines) {
      const TRoutineLocation* at = map.Find(r.Name);
      const StringList fields = {IntToStr(static_cast<long long>(k + 1)), d.Written, map.DisplayName(r.Name),
                                 IntToStr(r.Hits), FixedDecimals(r.Own, 3), FixedDecimals(r.Total, 3), FixedDecimals(r.PerCall, 3),
                                 FixedDecimals(r.Share, 2), at ? at->File : "", at && at->Line ? IntToStr(at->Line) : "",
                                 d.HasCorrection ? FixedDecimals(r.Correction, 3) : "", r.Bound ? "1" : "0"};
      for (size_t f = 0; f < fields.size(); ++f) out += (f ? "," : "") + CsvField(fields[f]);
      out += "\r\n";
    }
  }
  return out;
}

}  // namespace qv
