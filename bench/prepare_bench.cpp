// Whole preparations of generated projects of growing size, each in a process of its own so
// that peak memory is that size's alone: wall time, the time against a plain recursive copy of
// the same project made in the same process, lines per second, peak resident memory against
// the bound the largest source file sets, and the growth against the previous size. Then the
// work log on its own, line by line.
//
// Usage: prepare_bench [--sizes 20x5000,200x5000,200x5000@1,2000x5000;1x1000000;2000x100]
//                      [--rounds N] [--jobs N] [--root DIR]
//                      (units x lines[@jobs]; each ';' group is a table of its own; with
//                       --root the projects are kept there)
//        prepare_bench --verify      (a small project: original and prepared copy compiled
//                                     with fpc and run; both must print the same)
//        prepare_bench --child PROGRAM_DIR PROJECT OUTPUT ROUNDS JOBS USER_DIR   (one measurement)

#include <sys/resource.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "generate_project.h"
#include "platform/file_system.h"
#include "platform/paths.h"
#include "preparation/preparation.h"
#include "support/fpc.h"
#include "support/scripted_wizard_host.h"
#include "support/temp_dir.h"

namespace {

using namespace qv;
namespace fs = std::filesystem;

double Seconds(std::chrono::steady_clock::duration d) { return std::chrono::duration<double>(d).count(); }

/// The process's peak resident set (VmHWM) in KiB.
long PeakResidentKb() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (StartsWith(line, "VmHWM:")) return std::atol(line.c_str() + 6);
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

/// The bytes this process has read and written through system calls so far (/proc/self/io).
std::pair<long long, long long> BytesReadWritten() {
  std::ifstream io("/proc/self/io");
  long long read = 0, written = 0;
  for (std::string line; std::getline(io, line);) {
    if (StartsWith(line, "rchar:")) read = std::atoll(line.c_str() + 6);
    if (StartsWith(line, "wchar:")) written = std::atoll(line.c_str() + 6);
  }
  return {read, written};
}

double CpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

long long BytesBelow(const std::string& dir) {
  long long bytes = 0;
  std::error_code ec;
  for (const auto& e : fs::recursive_directory_iterator(dir, ec))
    if (e.is_regular_file()) bytes += static_cast<long long>(e.file_size());
  return bytes;
}

/// A program directory as an installation leaves it: the run-time unit, a Delphi BIN
/// directory remembered in the settings file.
void SetUpProgramDir(const std::string& programDir) {
  test::WriteFile(programDir + "QVCPU32.dcu", "compiled run-time unit\r\n");
  test::WriteFile(programDir + "delphi/BIN/DELPHI32.EXE", "");
  TEnvironment(programDir + "Quorvex.Ini").WriteString("Compile", "Delphi20BINDir", programDir + "delphi/BIN/");
}

struct TRunFigures {
  double seconds = 0;  ///< the best round
  double medianSeconds = 0;
  double cpuSeconds = 0;
  double copySeconds = 0;  ///< a plain recursive copy of the user's project, the median
  double copyRatio = 0;    ///< the median of the rounds' preparation / copy
  long peakKb = 0, startKb = 0;
  long long logLines = 0, routines = 0, workspaceBytes = 0;
  long long bytesRead = 0, bytesWritten = 0;  ///< by the preparation's system calls
  std::string failure;  ///< empty when the preparation went through
};

/// One preparation as the wizard's Next on step 3 runs it, with the work log in its file.
TRunFigures Prepare(const std::string& programDir, const std::string& project, const std::string& output,
                    int jobs = 1) {
  TRunFigures f;
  TEnvironment environment(programDir + "Quorvex.Ini");
  test::ScriptedWizardHost host;
  TWizardChoices choices;
  choices.m_cboProjectName.text = project;
  choices.m_cboProjectType = 1;
  choices.m_cboOutputFile.text = output;
  choices.m_cboSortMode = 2;
  choices.m_cbShowBreakdown = true;
  TPreparation preparation(host, choices, environment, programDir);
  preparation.WorkLog().Start(programDir + "WorkLog.txt");
  preparation.MarkPreparationStarted();
  preparation.SetJobs(jobs);

  const double cpuStart = CpuSeconds();
  const auto ioStart = BytesReadWritten();
  const auto start = std::chrono::steady_clock::now();
  preparation.PrepareProject();
  f.seconds = Seconds(std::chrono::steady_clock::now() - start);
  f.cpuSeconds = CpuSeconds() - cpuStart;
  const auto ioEnd = BytesReadWritten();
  f.bytesRead = ioEnd.first - ioStart.first;
  f.bytesWritten = ioEnd.second - ioStart.second;
  preparation.WorkLog().Stop();

  if (!host.m_messages.empty()) f.failure = host.m_messages[0].text;
  else if (preparation.WizardClosed()) f.failure = "the wizard was closed";
  else if (preparation.ProfileFailed()) f.failure = "a source could not be instrumented";
  f.logLines = static_cast<long long>(preparation.WorkLog().Lines().size());
  f.routines = static_cast<long long>(preparation.RoutineCount());
  return f;
}

/// The wall seconds of a plain recursive copy of dir into a new directory, as cp -r makes it.
double PlainCopySeconds(const std::string& dir, const std::string& target) {
  fs::remove_all(target);
  const auto start = std::chrono::steady_clock::now();
  fs::copy(dir, target, fs::copy_options::recursive);
  const double seconds = Seconds(std::chrono::steady_clock::now() - start);
  fs::remove_all(target);
  return seconds;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const size_t n = values.size();
  return n == 0 ? 0 : n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

/// Each round a preparation and right after it a plain copy of the user's project: the
/// median of the rounds' ratios holds when the machine's speed drifts.
int RunChild(const std::string& programDir, const std::string& project, const std::string& output, int rounds,
             int jobs, const std::string& userDir) {
  const long startKb = PeakResidentKb();
  TRunFigures best;
  std::vector<double> seconds, copies, ratios;
  for (int round = 0; round < rounds; ++round) {
    TRunFigures f = Prepare(programDir, project, output, jobs);
    if (!f.failure.empty()) {
      std::printf("failure=%s\n", ReplaceAll(f.failure, "\n", " ").c_str());
      return 1;
    }
    const double copy = PlainCopySeconds(userDir, programDir + "plain-copy");
    seconds.push_back(f.seconds);
    copies.push_back(copy);
    ratios.push_back(f.seconds / copy);
    if (round == 0 || f.seconds < best.seconds) best = f;
  }
  std::printf("seconds=%.6f median=%.6f cpu=%.6f copy=%.6f ratio=%.3f start_kb=%ld peak_kb=%ld log_lines=%lld "
              "routines=%lld workspace_bytes=%lld bytes_read=%lld bytes_written=%lld\n",
              best.seconds, Median(seconds), best.cpuSeconds, Median(copies), Median(ratios), startKb, PeakResidentKb(),
              best.logLines, best.routines, BytesBelow(programDir + "QVTemp"), best.bytesRead, best.bytesWritten);
  return 0;
}

/// Runs this program again with --child and reads back its one line of figures.
TRunFigures MeasureInChild(const std::string& programDir, const std::string& project, const std::string& output,
                           int rounds, int jobs, const std::string& userDir) {
  const test::TRunResult run =
      test::RunProgram({ProgramExecutablePath(), "--child", programDir, project, output, std::to_string(rounds),
                        std::to_string(jobs), userDir},
                       programDir);
  TRunFigures f;
  std::istringstream words(run.output);
  for (std::string word; words >> word;) {
    const auto eq = word.find('=');
    if (eq == std::string::npos) continue;
    const std::string key = word.substr(0, eq), value = word.substr(eq + 1);
    if (key == "seconds") f.seconds = std::atof(value.c_str());
    else if (key == "median") f.medianSeconds = std::atof(value.c_str());
    else if (key == "copy") f.copySeconds = std::atof(value.c_str());
    else if (key == "ratio") f.copyRatio = std::atof(value.c_str());
    else if (key == "cpu") f.cpuSeconds = std::atof(value.c_str());
    else if (key == "start_kb") f.startKb = std::atol(value.c_str());
    else if (key == "peak_kb") f.peakKb = std::atol(value.c_str());
    else if (key == "log_lines") f.logLines = std::atoll(value.c_str());
    else if (key == "routines") f.routines = std::atoll(value.c_str());
    else if (key == "workspace_bytes") f.workspaceBytes = std::atoll(value.c_str());
    else if (key == "bytes_read") f.bytesRead = std::atoll(value.c_str());
    else if (key == "bytes_written") f.bytesWritten = std::atoll(value.c_str());
  }
  if (run.exitCode != 0) f.failure = run.output.empty() ? "exit code " + std::to_string(run.exitCode) : run.output;
  return f;
}

struct TSize {
  int units = 0, lines = 0;
  int jobs = 0;  ///< 0: the default
};

std::vector<TSize> ParseSizes(const std::string& text) {
  std::vector<TSize> sizes;
  std::stringstream items(text);
  for (std::string item; std::getline(items, item, ',');) {
    TSize s;
    const int read = std::sscanf(item.c_str(), "%dx%d@%d", &s.units, &s.lines, &s.jobs);
    if (read >= 2 && s.units > 0 && s.lines > 0 && s.jobs >= 0) sizes.push_back(s);
  }
  return sizes;
}

/// The size of the largest file below dir.
long long LargestFileBelow(const std::string& dir) {
  long long largest = 0;
  std::error_code ec;
  for (const auto& e : fs::recursive_directory_iterator(dir, ec))
    if (e.is_regular_file()) largest = std::max(largest, static_cast<long long>(e.file_size()));
  return largest;
}

int RunSizes(const std::vector<TSize>& sizes, int rounds, int defaultJobs, const std::string& root, bool keep) {
  std::printf("%-12s %4s %10s %9s %9s %8s %8s %7s %10s %8s %8s  %s\n", "units x M", "jobs", "lines", "routines",
              "seconds", "cpu s", "copy s", "x copy", "lines/s", "peak MiB", "bound", "against the previous size");
  double previousSeconds = 0, previousLines = 0;
  std::string previousDir;
  bench::TGeneratedProject project;
  for (const TSize& size : sizes) {
    const int jobs = size.jobs > 0 ? size.jobs : defaultJobs;
    const std::string shape = std::to_string(size.units) + "x" + std::to_string(size.lines);
    const std::string dir = root + shape + "/";
    const auto genStart = std::chrono::steady_clock::now();
    // A row of the same shape as the one before runs on the same project, with other jobs.
    if (dir != previousDir) {
      if (!keep && !previousDir.empty()) fs::remove_all(previousDir);
      fs::remove_all(dir);
      project = bench::GenerateProject(dir + "user/", {size.units, size.lines});
      previousDir = dir;
    }
    const double genSeconds = Seconds(std::chrono::steady_clock::now() - genStart);
    SetUpProgramDir(dir + "program/");
    const TRunFigures f =
        MeasureInChild(dir + "program/", project.projectFile, dir + "out/results.txt", rounds, jobs, dir + "user");
    if (!f.failure.empty()) {
      std::fprintf(stderr, "%s: the preparation failed: %s\n", shape.c_str(), f.failure.c_str());
      return 1;
    }
    const double lines = static_cast<double>(project.sourceLines);
    // Peak memory at most three times the largest source file and 50 MiB.
    const double bound = 3.0 * static_cast<double>(LargestFileBelow(dir + "user")) / (1024.0 * 1024.0) + 50.0;
    char growth[96] = "";
    if (previousLines > 0)
      std::snprintf(growth, sizeof growth, "x%.2f lines, x%.2f time", lines / previousLines,
                    f.medianSeconds / previousSeconds);
    std::printf("%-12s %4d %10lld %9lld %9.3f %8.3f %8.3f %7.1f %10.0f %8.1f %8.1f  %s\n", shape.c_str(), jobs,
                project.sourceLines, f.routines, f.medianSeconds, f.cpuSeconds, f.copySeconds, f.copyRatio,
                lines / f.medianSeconds, f.peakKb / 1024.0, bound, growth);
    std::fflush(stdout);
    if (std::getenv("QUORVEX_BENCH_VERBOSE"))
      std::printf("    generated in %.2f s, %lld bytes; process start %.1f MiB; %lld log lines, %.1f MiB written; "
                  "read %.2fx the sources, wrote %.2fx the workspace\n",
                  genSeconds, project.sourceBytes, f.startKb / 1024.0, f.logLines,
                  static_cast<double>(f.workspaceBytes) / (1024.0 * 1024.0),
                  static_cast<double>(f.bytesRead) / static_cast<double>(project.sourceBytes),
                  static_cast<double>(f.bytesWritten) / static_cast<double>(f.workspaceBytes));
    previousSeconds = f.medianSeconds;
    previousLines = lines;
  }
  if (!keep && !previousDir.empty()) fs::remove_all(previousDir);
  return 0;
}

off_t FileSize(const std::string& path) {
  struct stat st{};
  return stat(path.c_str(), &st) == 0 ? st.st_size : -1;
}

/// The work log alone: the time per line must stay flat as the log grows, and the file must
/// hold every line written so far at every moment.
int RunWorkLog() {
  test::TempDir temp;
  std::printf("%-10s %9s %11s  %s\n", "log lines", "seconds", "ns/line", "against the previous size");
  double previousPerLine = 0;
  for (int n : {20000, 80000, 320000}) {
    const std::string path = temp / ("WorkLog" + std::to_string(n) + ".txt");
    TWorkLog log;
    log.Start(path);
    long long bytes = 0;
    bool complete = true;
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < n; ++i) {
      const std::string line = "C:/Projects/Bench/Unit" + std::to_string(i % 500) + ".pas, 5000 lines...";
      log.WriteWorkLog(line);
      bytes += static_cast<long long>(line.size()) + 2;
      if (i == n / 2) complete = complete && FileSize(path) == bytes;
    }
    const double seconds = Seconds(std::chrono::steady_clock::now() - start);
    complete = complete && FileSize(path) == bytes;
    log.Stop();
    if (!complete) {
      std::fprintf(stderr, "the work log file did not hold every line written\n");
      return 1;
    }
    const double perLine = seconds * 1e9 / n;
    char growth[64] = "";
    if (previousPerLine > 0) std::snprintf(growth, sizeof growth, "x4 lines, x%.2f per line", perLine / previousPerLine);
    std::printf("%-10d %9.3f %11.0f  %s\n", n, seconds, perLine, growth);
    previousPerLine = perLine;
  }
  return 0;
}

/// A small generated project is compiled and run as it is and as prepared: the generator's
/// output is valid Delphi, the preparation keeps it so, and the prepared copy profiles.
int RunVerify() {
  test::TempDir temp;
  const bench::TGeneratedProject project = bench::GenerateProject(temp / "user/", {8, 700});
  test::CopyTree(temp / "user", temp / "original");
  const std::string original = temp / "original/proj/Bench.dpr";
  const test::TRunResult built = test::CompileWithFpc(
      original, {temp / "original/lib"}, {"-dBENCH", "-dFAST", "-Fi" + (temp / "original/proj/inc")});
  if (built.exitCode != 0) {
    std::fprintf(stderr, "the generated project does not compile:\n%s", built.output.c_str());
    return 1;
  }
  const test::TRunResult ran = test::RunProgram({temp / "original/proj/Bench"}, temp / "original/proj");
  if (ran.output != project.expectedOutput) {
    std::fprintf(stderr, "the generated project printed '%s'\n", ran.output.c_str());
    return 1;
  }

  SetUpProgramDir(temp / "program/");
  fs::create_directories(temp / "out");
  const TRunFigures f = Prepare(temp / "program/", project.projectFile, temp / "out/results.txt");
  if (!f.failure.empty()) {
    std::fprintf(stderr, "the preparation failed: %s\n", f.failure.c_str());
    return 1;
  }
  const std::string workspace = temp / "program/QVTemp/";
  const test::TRunResult prepared = test::CompileWithFpc(workspace + "Bench.dpr", {QUORVEX_BIN_DIR});
  if (prepared.exitCode != 0) {
    std::fprintf(stderr, "the prepared copy does not compile:\n%s", prepared.output.c_str());
    return 1;
  }
  const test::TRunResult profiled = test::RunProgram({workspace + "Bench"}, workspace);
  const std::string results = test::ReadFile(temp / "out/results.txt");
  if (profiled.output != project.expectedOutput || results.find("Entry1") == std::string::npos) {
    std::fprintf(stderr, "the prepared copy printed '%s'; results:\n%s", profiled.output.c_str(), results.c_str());
    return 1;
  }
  std::printf("verified: %d units, %lld lines, %lld routines; original and prepared copy print %s", project.unitCount,
              project.sourceLines, f.routines, project.expectedOutput.c_str());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (args.size() == 7 && args[0] == "--child")
    return RunChild(args[1], args[2], args[3], std::atoi(args[4].c_str()), std::atoi(args[5].c_str()), args[6]);
  if (args.size() == 1 && args[0] == "--verify") return RunVerify();

  std::string sizes = "20x5000,200x5000,200x5000@1,2000x5000;1x1000000;2000x100", root;
  int rounds = 3;
  int jobs = TPreparation::DefaultJobs();
  for (size_t i = 0; i + 1 < args.size(); i += 2) {
    if (args[i] == "--sizes") sizes = args[i + 1];
    else if (args[i] == "--rounds") rounds = std::max(1, std::atoi(args[i + 1].c_str()));
    else if (args[i] == "--root") root = args[i + 1];
    else if (args[i] == "--jobs") jobs = std::max(1, std::atoi(args[i + 1].c_str()));
    else {
      std::fprintf(stderr, "unknown option %s\n", args[i].c_str());
      return 2;
    }
  }
  if (args.size() % 2 != 0) {
    std::fprintf(stderr, "usage: prepare_bench [--sizes NxM[@JOBS],...] [--rounds N] [--jobs N] [--root DIR] | --verify\n");
    return 2;
  }
  std::unique_ptr<test::TempDir> temp;
  const bool keep = !root.empty();
  if (keep) {
    root = IncludeTrailingSeparator(ExpandFileName(root));
    fs::create_directories(root);
  } else {
    temp = std::make_unique<test::TempDir>();
    root = temp->Path();
  }
  std::stringstream groups(sizes);
  for (std::string group; std::getline(groups, group, ';');) {
    const std::vector<TSize> parsed = ParseSizes(group);
    if (parsed.empty()) {
      std::fprintf(stderr, "no sizes in '%s'\n", group.c_str());
      return 2;
    }
    if (const int failed = RunSizes(parsed, rounds, jobs, root, keep)) return failed;
    std::printf("\n");
  }
  return RunWorkLog();
}
