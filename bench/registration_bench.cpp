// The registration unit of projects with many routines, compiled by Free Pascal and run: a
// program registers every number through the units written, enters the first, a middle and the
// last routine and writes its results, which must name those routines. Time to write the units,
// time fpc takes, and how many units there are.
//
// Usage: registration_bench [ROUTINES ...]   (default: 1000 66000 250000)
//        registration_bench --16 [ROUTINES ...]   (the 16-bit text: written and counted, not compiled)

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/file_system.h"
#include "platform/strings.h"
#include "preparation/preparation.h"
#include "support/fpc.h"
#include "support/preparation_access.h"
#include "support/scripted_wizard_host.h"
#include "support/temp_dir.h"

namespace {

using namespace qv;
namespace fs = std::filesystem;

double Seconds(std::chrono::steady_clock::duration d) { return std::chrono::duration<double>(d).count(); }

/// Names as a large project's look: qualified, of varied length.
std::string RoutineName(int k) {
  return "TUnit" + std::to_string(k % 300) + "Form.Handler" + std::to_string(k) + (k % 3 == 0 ? "Changed" : "");
}

int CountUnits(const std::string& dir) {
  int units = 0;
  for (const auto& e : fs::directory_iterator(dir))
    if (e.path().extension() == ".pas" && StartsWith(e.path().filename().string(), "QVFNL")) ++units;
  return units;
}

/// The program that uses the registration unit through the run-time, as a prepared copy does.
std::string ProgramText(int n, const std::string& results) {
  std::string body;
  for (int k : {0, n / 2, n - 1})
    body += "  Profiler.EnterProc(" + std::to_string(k) + ");\r\n  Profiler.ExitProc(" + std::to_string(k) + ");\r\n";
  return "program Reg;\r\nuses QVCPU32;\r\nbegin\r\n" + body + "  Profiler.DumpResults('" + results +
         "', 3, False, True);\r\nend.\r\n";
}

int RunSize(int n, bool is16Bit) {
  test::TempDir program;
  test::ScriptedWizardHost host;
  TWizardChoices choices;
  TEnvironment env(program / "Quorvex.Ini");
  TPreparation preparation(host, choices, env, program.Path());
  const std::string workspace = program / "QVTemp/";
  fs::create_directories(workspace);
  TPreparationState& state = test::StateOf(preparation);
  state.m_strWorkspaceDir = workspace;
  state.m_strProjectDir = program.Path();
  state.m_strRuntimeUnit = is16Bit ? "QVCPU16" : "QVCPU32";
  state.m_routines.names.reserve(static_cast<size_t>(n));
  for (int k = 0; k < n; ++k) state.m_routines.names.push_back(RoutineName(k));

  const auto start = std::chrono::steady_clock::now();
  preparation.WriteRegistrationUnit();
  const double writeSeconds = Seconds(std::chrono::steady_clock::now() - start);
  if (!host.m_messages.empty()) {
    std::fprintf(stderr, "%d routines: %s\n", n, host.m_messages[0].text.c_str());
    return 1;
  }
  const int units = CountUnits(workspace);
  if (is16Bit) {
    std::printf("%10d %6d %9.3f\n", n, units, writeSeconds);
    return 0;
  }

  test::WriteFile(workspace + "Reg.dpr", ProgramText(n, workspace + "results.txt"));
  const auto compileStart = std::chrono::steady_clock::now();
  const test::TRunResult built = test::CompileWithFpc(workspace + "Reg.dpr", {QUORVEX_BIN_DIR});
  const double compileSeconds = Seconds(std::chrono::steady_clock::now() - compileStart);
  if (built.exitCode != 0) {
    std::fprintf(stderr, "%d routines in %d units do not compile:\n%s", n, units, built.output.c_str());
    return 1;
  }
  const test::TRunResult ran = test::RunProgram({workspace + "Reg"}, workspace);
  const std::string results = fs::exists(workspace + "results.txt") ? test::ReadFile(workspace + "results.txt") : "";
  for (int k : {0, n / 2, n - 1})
    if (ran.exitCode != 0 || results.find(RoutineName(k) + " ") == std::string::npos) {
      std::fprintf(stderr, "%d routines: the results do not name %s (exit %d):\n%s%s", n, RoutineName(k).c_str(),
                   ran.exitCode, ran.output.c_str(), results.c_str());
      return 1;
    }
  std::printf("%10d %6d %9.3f %9.3f  compiled, ran and named its routines\n", n, units, writeSeconds, compileSeconds);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  const bool is16Bit = !args.empty() && args[0] == "--16";
  if (is16Bit) args.erase(args.begin());
  std::vector<int> sizes;
  for (const std::string& a : args) {
    const int n = std::atoi(a.c_str());
    if (n <= 0) {
      std::fprintf(stderr, "usage: registration_bench [--16] [ROUTINES ...]\n");
      return 2;
    }
    sizes.push_back(n);
  }
  if (sizes.empty()) sizes = {1000, 66000, 250000};
  std::printf("%10s %6s %9s %9s\n", "routines", "units", "write s", is16Bit ? "" : "fpc s");
  for (int n : sizes)
    if (const int failed = RunSize(n, is16Bit)) return failed;
  return 0;
}
