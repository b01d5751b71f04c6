// Lines per second of the block keyword pre-pass and of the instrumentation engine over
// generated units of growing size; the figures staying flat as the size grows shows that
// both are linear. Usage: instrument_bench [lines] (default 100000).

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "generate_source.h"
#include "bench_reporter.h"
#include "instrument/engine.h"
#include "instrument/prepass.h"

namespace {

using namespace qv;

using TBenchReporter = bench::TBenchReporter;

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
    TLineNotes notes;  // as the preparation hands them from the pre-pass to the engine
    SplitBlockKeywords(lines, nullptr, &notes);
    const auto split = std::chrono::steady_clock::now();
    t.engineLines = lines.size();
    TBenchReporter reporter;
    TRoutineTable routines;
    const TInstrumentSettings settings{{"C:\\Out.txt", 0, false, true}, false, {}};
    const TPassOutcome outcome =
        InstrumentSource(settings, reporter, routines, "/bench/BenchUnit.pas", lines, TInstrumentKind::kUnit, std::move(notes));
    const auto done = std::chrono::steady_clock::now();
    t.prepassSeconds = std::min(t.prepassSeconds, Seconds(split - start));
    t.engineSeconds = std::min(t.engineSeconds, Seconds(done - split));
    t.routines = routines.names.size();
    t.failed = outcome.failed || outcome.nestingError;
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
