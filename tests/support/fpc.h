#pragma once
/// Compiling and running Pascal sources with the real Free Pascal compiler.

#include <functional>
#include <string>
#include <vector>

namespace qv::test {

struct TRunResult {
  int exitCode = -1;
  std::string output;  ///< standard output and standard error together
};

/// Runs a program with arguments (no shell), in workDir, with standard input from /dev/null;
/// inChild runs in the child just before the program is started.
TRunResult RunProgram(const std::vector<std::string>& argv, const std::string& workDir,
                      const std::function<void()>& inChild = {});

/// fpc -Mdelphi on mainFile in its directory, with extra unit directories; output files go
/// beside the source. The exit code is 0 when it compiled.
TRunResult CompileWithFpc(const std::string& mainFile, const std::vector<std::string>& unitDirs = {},
                          const std::vector<std::string>& extraOptions = {});

/// The test run-time unit (declares Profiler with the members the generated code uses).
std::string TestRuntimeUnitDir();

}  // namespace qv::test
