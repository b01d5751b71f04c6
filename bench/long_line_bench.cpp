// Time and peak memory of the text passes over one unit whose line grows very long: each
// pattern is repeated on one line at growing lengths, and each length runs in a child process
// of its own so that its peak resident memory is its alone. Linear when the time and memory
// ratios follow the length ratio.
// Usage: long_line_bench [kilobytes ...] (default 25 50 100 200)

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "directives/conditionals.h"
#include "directives/project_reader.h"
#include "bench_reporter.h"
#include "instrument/engine.h"
#include "instrument/prepass.h"

namespace {

using namespace qv;

using TBenchReporter = bench::TBenchReporter;

struct TPattern {
  const char* name;
  const char* before;  ///< the unit up to the long line
  const char* piece;   ///< repeated to make the long line
  const char* after;
};

const TPattern kPatterns[] = {
    {"end; end; ...", "unit L;\r\ninterface\r\nimplementation\r\nprocedure P;\r\nbegin\r\n", "end; ",
     "\r\nend.\r\n"},
    {"begin begin ...", "unit L;\r\ninterface\r\nimplementation\r\nprocedure P;\r\nbegin\r\n", "begin ",
     "\r\nend;\r\nend.\r\n"},
    {"(* in a record", "unit L;\r\ninterface\r\ntype\r\n  R = record\r\n", "(*", "\r\n  end;\r\nimplementation\r\nend.\r\n"},
    {"{ comment } ...", "unit L;\r\ninterface\r\nimplementation\r\nprocedure P;\r\nbegin\r\n", "x; { c } ",
     "\r\nend;\r\nend.\r\n"},
    {"x := 'it''s'; ...", "unit L;\r\ninterface\r\nimplementation\r\nprocedure P;\r\nbegin\r\n",
     "x := 'it''s'; ", "\r\nend;\r\nend.\r\n"},
};

/// Every text pass of a unit's preparation over the text; the seconds it took.
double RunPasses(const std::string& text) {
  const auto start = std::chrono::steady_clock::now();
  TUnitLocator locator;
  locator.projectDir = "/nonexistent/";
  locator.workspaceDir = "/nonexistent/";
  TBenchReporter reporter;
  const bool verbose = std::getenv("QUORVEX_BENCH_VERBOSE") != nullptr;
  auto mark = [&, last = start](const char* stage) mutable {
    const auto now = std::chrono::steady_clock::now();
    if (verbose) std::fprintf(stderr, "  %-28s %8.3f s\n", stage, std::chrono::duration<double>(now - last).count());
    last = now;
  };
  StringList lines = SplitLines(text);
  PreprocessLines(locator, reporter, lines, "/nonexistent/L.pas", ";ver90;win32;", false);
  mark("comments and conditionals");
  AddRuntimeUnitToUses("QVCPU32", lines);
  mark("uses clause");
  SplitBlockKeywords(lines);
  mark("block keyword pre-pass");
  TRoutineTable routines;
  const TInstrumentSettings settings{{"/tmp/out.txt", 0, false, true}, false, {}};
  InstrumentSource(settings, reporter, routines, "/nonexistent/L.pas", lines, TInstrumentKind::kUnit);
  mark("engine");
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

struct TFigures {
  double seconds = 0;
  double peakMiB = 0;
  bool ok = false;
};

/// One pattern at one length, in a child process: its time and its peak resident memory.
TFigures Measure(const TPattern& pattern, size_t bytes) {
  int pipeEnds[2];
  if (pipe(pipeEnds) != 0) return {};
  const pid_t pid = fork();
  if (pid == 0) {
    close(pipeEnds[0]);
    std::string line;
    while (line.size() < bytes) line += pattern.piece;
    const double seconds = RunPasses(std::string(pattern.before) + line + pattern.after);
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const double figures[2] = {seconds, usage.ru_maxrss / 1024.0};
    _exit(write(pipeEnds[1], figures, sizeof figures) == sizeof figures ? 0 : 1);
  }
  close(pipeEnds[1]);
  double figures[2] = {0, 0};
  const bool read_ok = read(pipeEnds[0], figures, sizeof figures) == sizeof figures;
  close(pipeEnds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  return {figures[0], figures[1], read_ok && WIFEXITED(status) && WEXITSTATUS(status) == 0};
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<size_t> kilobytes;
  for (int k = 1; k < argc; ++k) kilobytes.push_back(std::strtoul(argv[k], nullptr, 10));
  if (kilobytes.empty()) kilobytes = {25, 50, 100, 200};
  for (const TPattern& pattern : kPatterns) {
    std::printf("%s\n%8s %10s %10s   %s\n", pattern.name, "KB", "seconds", "peak MiB", "ratio to the row above");
    TFigures previous;
    size_t previousKb = 0;
    for (size_t kb : kilobytes) {
      const TFigures f = Measure(pattern, kb * 1024);
      if (!f.ok) {
        std::printf("%8zu  failed\n", kb);
        break;
      }
      std::printf("%8zu %10.3f %10.1f", kb, f.seconds, f.peakMiB);
      if (previousKb > 0)
        std::printf("   x%.2f length, x%.2f time, x%.2f memory", double(kb) / previousKb, f.seconds / previous.seconds,
                    f.peakMiB / previous.peakMiB);
      std::printf("\n");
      std::fflush(stdout);
      previous = f;
      previousKb = kb;
    }
    std::printf("\n");
  }
  return 0;
}
