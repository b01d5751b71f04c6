// The IDE stand-in in the program directory, on the bundled example as the user wrote it:
// started the way the IDE start does, it compiles with the option file's search path and
// conditionals, runs the program and logs both.

#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>

#include "e2e/profiling_support.h"

namespace qv::test {
namespace {

namespace fs = std::filesystem;

const std::string kExample = std::string(QUORVEX_TEST_DATA_DIR) + "/../../examples/ShapeStats";

const std::string kExampleOutput =
    "Skipped broken: these sides make no triangle\n"
    "Skipped dot: the radius must be positive\n"
    "Shape statistics\n"
    "garden          rectangle  102.00    large\n"
    "    perimeter 41.00\n"
    "pond            circle     38.48     medium\n"
    "    perimeter 21.99\n"
    "    estimated area 38.49\n"
    "sail            triangle   6.00      small\n"
    "    perimeter 12.00\n"
    "unit circle     circle     3.14      small\n"
    "    perimeter 6.28\n"
    "    estimated area 3.14\n"
    "table top       rectangle  1.44      small\n"
    "    perimeter 5.00\n"
    "5 shapes, total area 151.07\n"
    "15 lines.\n";

struct TStandInCase {
  const char* what;
  const char* program;                  ///< DELPHI32.EXE or DELPHI.EXE
  std::string projectName;              ///< the example's project file renamed to this
  std::string optionExt;                ///< the example's option file given this extension
  std::vector<std::string> parameters;  ///< as the IDE start passes them after splitting
};

void PrintTo(const TStandInCase& c, std::ostream* os) { *os << c.what; }

class IdeStandIn : public ::testing::TestWithParam<TStandInCase> {};

TEST_P(IdeStandIn, CompilesAndRunsTheExampleFromAPathWithBlanks) {
  const TStandInCase& c = GetParam();
  SCOPED_TRACE(c.what);
  TempDir temp;
  const std::string dir = temp / "My Projects/Shape Stats/";
  CopyTree(kExample, dir);
  const std::string stem = fs::path(c.projectName).stem().string();
  fs::rename(dir + "ShapeStats.dpr", dir + c.projectName);
  fs::rename(dir + "ShapeStats.dof", dir + stem + c.optionExt);

  std::vector<std::string> argv{"/usr/bin/env", std::string("FPC=") + QUORVEX_FPC,
                                std::string(QUORVEX_BIN_DIR) + "/ide/" + c.program};
  argv.insert(argv.end(), c.parameters.begin(), c.parameters.end());
  const TRunResult run = RunProgram(argv, dir);
  const std::string log = ReadFile(dir + stem + ".log");
  EXPECT_EQ(run.exitCode, 0) << log;
  EXPECT_NE(log.find("Running " + stem + "\n" + kExampleOutput + "Program exit code 0.\nIDE stand-in finished.\n"),
            std::string::npos)
      << log;
  // Compiled units stay in the project's directory, not beside the unit found on the path.
  EXPECT_TRUE(fs::exists(dir + "Geometry.ppu"));
  EXPECT_FALSE(fs::exists(dir + "lib/Geometry.ppu"));
}

INSTANTIATE_TEST_SUITE_P(
    Starts, IdeStandIn,
    ::testing::Values(
        TStandInCase{"Delphi 2.0: the quoted name arrives whole, options from the .dof", "DELPHI32.EXE",
                     "Shape Stats.dpr", ".dof", {"Shape Stats.dpr"}},
        TStandInCase{"Delphi 1.0: the unquoted name arrives in pieces, options from the .opt", "DELPHI.EXE",
                     "Shape Stats.dpr", ".opt", {"Shape", "Stats.dpr"}}),
    [](const auto& info) { return std::string(info.param.program == std::string("DELPHI.EXE") ? "Delphi1" : "Delphi2"); });

TEST(IdeStandInFailure, LogsACompilationThatFails) {
  TempDir temp;
  WriteFile(temp / "Broken.dpr", "program Broken;\nbegin\n  Writeln('x')\n  Writeln('y');\nend.\n");
  const TRunResult run =
      RunProgram({"/usr/bin/env", std::string("FPC=") + QUORVEX_FPC, std::string(QUORVEX_BIN_DIR) + "/ide/DELPHI32.EXE",
                  "Broken.dpr"},
                 temp.Path());
  const std::string log = ReadFile(temp / "Broken.log");
  EXPECT_NE(run.exitCode, 0);
  EXPECT_NE(log.find("Broken.dpr(4,3) Fatal: Syntax error"), std::string::npos) << log;
  EXPECT_NE(log.find("Compilation failed"), std::string::npos) << log;
  EXPECT_EQ(log.find("Running"), std::string::npos) << log;
  EXPECT_NE(log.find("IDE stand-in finished."), std::string::npos);
}

}  // namespace
}  // namespace qv::test
