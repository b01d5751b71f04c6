// Lines per second of the block keyword pre-pass and of the instrumentation engine over
// generated units of growing size; the figures staying flat as the size grows shows that
// both are linear. Usage: instrument_bench [lines] (default 100000).

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "generate_source.h"
#include "instrument/emitters.h"
#include "instrument/engine.h"
#include "instrument/prepass.h"

namespace {

using namespace qv;

/// A preparation that only counts: no window, nothing written.
class BenchContext : public TInstrumentContext {
 public:
  void WriteWorkLog(const std::string&) override {}
  int ShowUserMessage(const std::string& text, const std::string&, int) override {
    m_strMessage = text;
    return 1;
  }
  void CloseWizard() override {}
  void ProcessMessages() override {}
  void SetFileLabel(const std::string&) override {}
  bool Cancelled() const override { return false; }
  void SetProfileFailed() override { m_bProfileFailed = true; }
  StringList& RoutineNames() override { return m_slRoutineNames; }
  const TProfileRules& ProfileRules() const override { return m_profileRules; }
  StringList& UnprofiledRoutines() override { return m_slUnprofiledRoutines; }
  bool Is32Bit() const override { return true; }
  std::string TargetExt() const override { return ".EXE"; }
  std::string OutputFileText() const override { return "C:\\Out.txt"; }
  int SortModeIndex() const override { return 0; }
  bool IncludeUncalledFuncs() const override { return false; }
  bool OverwriteFile() const override { return true; }
  std::string ShortFileName(const std::string& path) override { return path; }

  StringList m_slRoutineNames;
  TProfileRules m_profileRules;
  StringList m_slUnprofiledRoutines;
  std::string m_strMessage;
  bool m_bProfileFailed = false;
};

double Seconds(std::chrono::steady_clock::duration d) { return std::chrono::duration<double>(d).count(); }

struct TTiming {
  double prepassSeconds = 1e9, engineSeconds = 1e9;
  size_t sourceLines = 0, engineLines = 0, routines = 0;
  bool failed = false;
};

TTiming Measure(int lineCount) {
  const StringList source = bench::GenerateUnitSource("BenchUnit", lineCount);
  TTiming t;
  t.sourceLines = source.size();
  for (int round = 0; round < 3; ++round) {  // the best of three
    StringList lines = source;
    const auto start = std::chrono::steady_clock::now();
    SplitBlockKeywords(lines);
    const auto split = std::chrono::steady_clock::now();
    t.engineLines = lines.size();
    BenchContext context;
    InstrumentSource(context, "/bench/BenchUnit.pas", lines, 0, BindEmitter(context, EmitEnterProbe),
                     BindEmitter(context, EmitExitProbe), true, true);
    const auto done = std::chrono::steady_clock::now();
    t.prepassSeconds = std::min(t.prepassSeconds, Seconds(split - start));
    t.engineSeconds = std::min(t.engineSeconds, Seconds(done - split));
    t.routines = context.m_slRoutineNames.size();
    t.failed = context.m_bProfileFailed || !context.m_strMessage.empty();
  }
  return t;
}

}  // namespace

int main(int argc, char** argv) {
  const int target = argc > 1 ? std::max(1000, std::atoi(argv[1])) : 100000;
  std::printf("%10s %10s %10s %16s %16s\n", "lines", "pre-pass", "routines", "pre-pass lines/s", "engine lines/s");
  for (int size : {target / 4, target / 2, target}) {
    const TTiming t = Measure(size);
    if (t.failed) {
      std::fprintf(stderr, "the generated unit of %d lines did not instrument cleanly\n", size);
      return 1;
    }
    std::printf("%10zu %10zu %10zu %16.0f %16.0f\n", t.sourceLines, t.engineLines, t.routines,
                static_cast<double>(t.sourceLines) / t.prepassSeconds,
                static_cast<double>(t.engineLines) / t.engineSeconds);
  }
  return 0;
}
