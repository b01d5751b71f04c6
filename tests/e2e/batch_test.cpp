/*
 * Runs the built quorvex-prepare as a process of its own and checks what its user sees: exit
 * codes, messages, the work log, the settings file and the workspace copy. A test starts with a
 * new program directory, user tree and home, so what a second run in the same test knows comes
 * from what the first one left there. Several tests fork the program themselves to interrupt or
 * kill it, or hold the directory lock against it. Some compile the prepared copy with Free Pascal
 * and run it, to show that it still behaves as the user's program. The use of /proc, capabilities
 * and device files ties the tests to Linux.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <linux/capability.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <algorithm>
#include <optional>
#include <regex>
#include <set>
#include <random>
#include <thread>

#include "platform/file_lock.h"
#include "platform/ini_file.h"
#include "platform/paths.h"
#include "platform/strings.h"
#include "support/fpc.h"
#include "support/temp_dir.h"
#include "support/unwritable.h"

namespace qv {
namespace {

using test::ReadFile;
using test::TempDir;
using test::TreeSnapshot;
using test::Unwritable;
using test::WriteFile;
namespace fs = std::filesystem;

const std::string kFixtures = std::string(QUORVEX_TEST_DATA_DIR) + "/preparation/";

/// The built quorvex-prepare copied into a program directory of its own, with a dummy
/// run-time unit and a Delphi BIN directory; settings and home in a directory of their own.
class BatchRunner : public ::testing::Test {
 protected:
  void SetUp() override {
    m_scopedHome.emplace(m_home.Path());
    fs::copy_file(std::string(QUORVEX_BIN_DIR) + "/quorvex-prepare", m_program / "quorvex-prepare");
    WriteFile(m_program / "QVCPU32.dcu", "compiled run-time unit\r\n");
    // This script takes the place of the IDE. It writes its working directory to started.txt and
    // then each argument in brackets on a line of its own, so an argument split at a blank would
    // show as two lines. The .done file is made last: a test that waits for it cannot read a
    // half-written started.txt.
    WriteFile(m_program / "delphi/BIN/DELPHI32.EXE",
              "#!/bin/sh\n"
              "out=\"$(dirname \"$0\")/started.txt\"\n"
              "pwd > \"$out\"\n"
              "for a in \"$@\"; do echo \"[$a]\" >> \"$out\"; done\n"
              "touch \"$out.done\"\n");
    chmod((m_program / "delphi/BIN/DELPHI32.EXE").c_str(), 0755);
    test::CopyTree(kFixtures + "program", m_user.Path());
    // The fixture tree also carries expected outputs. They are no part of the user's sources, so
    // they go before the program sees the directory.
    fs::remove_all(m_user / "expected");
    fs::remove_all(m_user / "expected16");
  }
  // Ends the redirected home while the m_home directory still exists; the directories themselves
  // go later, with the fixture object.
  void TearDown() override { m_scopedHome.reset(); }

  // Runs to the end in the project directory, so relative names in args start from there. The exit
  // codes the tests look for are 0 for success, 1 for a run that stopped or was cancelled, 2 for a
  // wrong command line and 3 for a prepared copy that --check could not compile.
  test::TRunResult Run(std::vector<std::string> args) {
    args.insert(args.begin(), m_program / "quorvex-prepare");
    return test::RunProgram(args, m_user / "proj");
  }
  /// Starts quorvex-prepare in dir without waiting for it, its standard output and error
  /// into out; the child's id.
  pid_t StartRunner(const std::string& dir, const std::vector<std::string>& args, const std::string& out) {
    // The argument array is built before fork, so that the child has nothing left to allocate
    // before execv. The pointers lead into argv, which must not change once they are taken; execv
    // needs the closing null pointer.
    std::vector<std::string> argv{m_program / "quorvex-prepare"};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<char*> pointers;
    for (std::string& arg : argv) pointers.push_back(arg.data());
    pointers.push_back(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
      // The child leaves through _exit, so it neither runs the test program's exit handlers nor
      // flushes its buffers a second time. Code 126 means that the directory could not be entered,
      // 127 that the program could not be started.
      if (chdir(dir.c_str()) != 0) _exit(126);
      const int fd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      dup2(fd, 1);
      dup2(fd, 2);
      execv(pointers[0], pointers.data());
      _exit(127);
    }
    return pid;
  }
  std::string Settings(const std::string& section, const std::string& key) const {
    return ReadPrivateProfileString(section, key, "<none>", m_home / "config/Quorvex.Ini");
  }
  /// The fixture's project in full, which names its settings section.
  std::string Project() const { return m_user / "proj/Project1.dpr"; }
  /// The line of a successful run of the fixture's project.
  std::string Summary(const std::string& results) const {
    // The operator / binds tighter than +, so each path is joined before the text around it is
    // added: m_user / "proj/" + results is the project directory followed by the file name.
    return "Quorvex for Delphi: prepared 3 units and 5 routines of " + m_user / "proj/Project1.dpr in " +
           m_program / "QVTemp; the results will go to " + m_user / "proj/" + results + "; symbols: delphi\n";
  }
  StringList Log() const { return SplitLines(ReadFile(m_program / "WorkLog.txt")); }
  std::string Workspace(const std::string& name) const { return ReadFile(m_program / "QVTemp/" + name); }

  TempDir m_program, m_user, m_home;
  std::optional<test::ScopedHome> m_scopedHome;
};

/// A project of many units, long enough to prepare that an interrupt can land anywhere in it.
void WriteLargeProject(const std::string& dir, int units, int routines) {
  std::string project = "program Large;\r\nuses\r\n";
  for (int u = 1; u <= units; ++u) {
    // The last unit gets the semicolon that ends the uses clause, the others a comma. With 40
    // units of 150 routines, and a Run in each, the project holds 40 x 151 = 6040 routines.
    project += "  U" + std::to_string(u) + (u < units ? ",\r\n" : ";\r\n");
    std::string unit = "unit U" + std::to_string(u) + ";\r\ninterface\r\nprocedure Run;\r\nimplementation\r\n";
    for (int r = 0; r < routines; ++r) {
      unit += "{ routine " + std::to_string(r) + " }\r\nprocedure P" + std::to_string(r) +
              "(N: Integer);\r\nvar I: Integer;\r\nbegin\r\n  for I := 1 to N do\r\n  begin\r\n"
              "    if I > 2 then Exit;\r\n  end;\r\nend;\r\n";
    }
    // Run calls P0, so routines must be at least 1 for the units to compile.
    unit += "procedure Run;\r\nbegin\r\n  P0(1);\r\nend;\r\nend.\r\n";
    WriteFile(dir + "/U" + std::to_string(u) + ".pas", unit);
  }
  WriteFile(dir + "/Large.dpr", project + "begin\r\nend.\r\n");
}

/// How many times text holds part.
size_t Occurrences(const std::string& text, const std::string& part) {
  // The search goes on behind each match, so overlapping ones are not counted: "aa" occurs twice
  // in "aaaa". An empty part must not be passed, because it would be found at the same place
  // forever.
  size_t n = 0;
  for (size_t p = text.find(part); p != std::string::npos; p = text.find(part, p + part.size())) ++n;
  return n;
}

/// True when the process has a handler for SIGINT (the SigCgt mask of /proc/PID/status).
bool CatchesInterrupt(pid_t pid) {
  // The mask is hexadecimal with signal n at bit n - 1. SIGINT is 2, so its bit is 0x2; a mask
  // ending in 4002 has it and one ending in 4000 has not.
  for (const std::string& line : SplitLines(ReadFile("/proc/" + std::to_string(pid) + "/status")))
    if (StartsWith(line, "SigCgt:")) return (std::stoull(Trim(line.substr(7)), nullptr, 16) & (1ull << (SIGINT - 1))) != 0;
  return false;
}

TEST_F(BatchRunner, UsageErrorsTouchNothing) {
  // Each row breaks one rule of the command line: no project, an unknown option, a number out of
  // range or not a number, an absent or blank value, a value given to a plain switch, an unusable
  // routine pattern, options that exclude each other, or more than one project. The row with "--"
  // shows that ending the options does not lift the limit of one project.
  const std::vector<std::vector<std::string>> cases = {
      {},
      {"--frobnicate", "Project1"},
      {"--sort", "5", "Project1"},
      {"--sort", "two", "Project1"},
      {"Project1", "--output"},
      {"--support", " ", "Project1"},
      {"--append=yes", "Project1"},
      {"Project1", "Project2"},
      {"--exclude", "Next Random", "Project1"},
      {"--include", "", "Project1"},
      {"--exclude", "'x'", "Project1"},
      {"--no-rules", "--exclude", "NextRandom", "Project1"},
      {"--list-routines", "--start-ide", "Project1"},
      {"--no-rules=yes", "Project1"},
      {"--symbols", "gnu", "Project1"},
      {"--", "Project1", "Project2"},
      {"--jobs=0", "Project1"},
  };
  for (const auto& args : cases) {
    const auto result = Run(args);
    EXPECT_EQ(result.exitCode, 2) << (args.empty() ? "" : args[0]) << "\n" << result.output;
    // The error alone, then where to read more: the usage would bury it.
    const StringList lines = SplitLines(result.output);
    ASSERT_EQ(lines.size(), 2u) << result.output;
    EXPECT_TRUE(StartsWith(lines[0], "quorvex-prepare: ")) << result.output;
    EXPECT_EQ(lines[1], "Try 'quorvex-prepare --help' for more information.");
  }
  const auto help = Run({"--help"});
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_NE(help.output.find("--delphi-bin DIR"), std::string::npos);
  // Checked after the whole table and after --help, so none of these runs got as far as opening
  // the log or creating the settings directory.
  EXPECT_FALSE(fs::exists(m_program / "WorkLog.txt"));
  EXPECT_FALSE(fs::exists(m_home / "config"));
}

TEST_F(BatchRunner, ChecksOfTheFirstStepsStopBeforeThePreparation) {
  struct Case {
    std::vector<std::string> args;
    // The messages are compared whole, so they also fix how a name is resolved. Missing.pas is
    // looked for as Missing.dpr in the project directory and reported in full, while
    // ../lib/Unit2.pas is reported as the user typed it, with a project file suggested in its
    // directory.
    std::string message;
  } cases[] = {
      {{"Missing.pas"},
       "Quorvex for Delphi: the project file " + m_user / "proj/Missing.dpr" +
           " does not exist; give the path of the project's .dpr or .lpi file\n"},
      {{"."}, "Quorvex for Delphi: . is a directory; give the project file, such as " + m_user / "proj/Project1.dpr\n"},
      {{m_user / "lib"}, "Quorvex for Delphi: " + m_user / "lib" + " is a directory; give the project file, such as " +
                             m_user / "lib/Project1.dpr\n"},
      {{"../lib/Unit2.pas"}, "Quorvex for Delphi: ../lib/Unit2.pas is not a project file; give the project file "
                             "(.dpr or .lpi), such as " + m_user / "lib/Project1.dpr\n"},
      {{"--output", m_user / "no/such/dir/results.txt", "Project1"},
       "Quorvex for Delphi: cannot create the destination file " + m_user / "no/such/dir/results.txt" +
           ": the directory " + m_user / "no/such/dir" + " does not exist; create it or give another destination "
           "with --output\n"},
      {{"--output", m_user / "proj/data/", "Project1"},
       "Quorvex for Delphi: cannot create the destination file " + m_user / "proj/data/" +
           ": it is a directory; give a file name in it, such as " + m_user / "proj/data/results.txt\n"},
      // The name the results will go to is checked, with ".txt" added, not the name given.
      {{"--output", m_user / "proj/res", "Project1"},
       "Quorvex for Delphi: cannot create the destination file " + m_user / "proj/res.txt" +
           ": it is a directory; give a file name in it, such as " + m_user / "proj/res.txt/results.txt\n"},
      {{"--output", "Project1.dpr/o.txt", "Project1"},
       "Quorvex for Delphi: cannot create the destination file " + m_user / "proj/Project1.dpr/o.txt" + ": " +
           m_user / "proj/Project1.dpr is a file, not a directory; give another destination with --output\n"},
  };
  // The name given, res, is an ordinary writable file, while res.txt is a directory. A check of
  // the name as given would find nothing wrong, so the refusal shows that the extension is added
  // first. The file res must still be empty at the end.
  WriteFile(m_user / "proj/res", "");
  fs::create_directories(m_user / "proj/res.txt");
  for (const auto& c : cases) {
    const auto result = Run(c.args);
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.output, c.message);
  }
  EXPECT_FALSE(fs::exists(m_program / "QVTemp"));
  // The wizard would have closed: the program directory is recorded, no project's choices.
  EXPECT_EQ(Settings("Install", "RootDir"), m_program.Path());
  EXPECT_EQ(Settings(Project(), "SortMode"), "<none>");
  EXPECT_EQ(ReadFile(m_user / "proj/res"), "");
}

TEST_F(BatchRunner, ADestinationThatCannotBeWrittenIsRefusedBeforeAnythingIsPrepared) {
  const std::string bin = m_program / "delphi/BIN/";
  // The two cases differ in what is refused. kept.txt exists and is itself unwritable; ro/res
  // exists too, but the results would go to ro/res.txt, which has to be created, so there the
  // directory is at fault and the message names it.
  WriteFile(m_user / "kept.txt", "results of an earlier run\r\n");
  fs::create_directories(m_user / "ro");
  WriteFile(m_user / "ro/res", "not the results\r\n");
  const Unwritable file(m_user / "kept.txt"), dir(m_user / "ro");
  if (!file.Ok() || !dir.Ok()) GTEST_SKIP() << "cannot make a file unwritable here";
  // Root is kept out by the immutable flag, which the system words differently.
  const std::string reason = std::strerror(geteuid() == 0 ? EPERM : EACCES);
  const struct {
    std::string output;
    std::string message;
  } cases[] = {
      {m_user / "kept.txt", "cannot write to the destination file " + m_user / "kept.txt" + ": " + reason +
                                "; make it writable or give another destination with --output"},
      {m_user / "ro/res", "cannot create the destination file " + m_user / "ro/res.txt in " + m_user / "ro: " +
                              reason + "; make the directory writable or give another destination with --output"},
  };
  for (const auto& c : cases) {
    const auto result = Run({"--delphi-bin", bin, "--output", c.output, "Project1"});
    EXPECT_EQ(result.exitCode, 1) << c.output;
    EXPECT_EQ(result.output, "Quorvex for Delphi: " + c.message + "\n");
  }
  EXPECT_FALSE(fs::exists(m_program / "QVTemp"));
  EXPECT_EQ(ReadFile(m_user / "kept.txt"), "results of an earlier run\r\n");
  EXPECT_FALSE(fs::exists(m_user / "ro/res.txt"));
  // A refused destination must not be remembered either, or the next run without --output would
  // meet the same error.
  EXPECT_EQ(Settings(Project(), "OutputFile"), "<none>");
}

TEST_F(BatchRunner, PreparesWithTheOptionsThenWithTheRememberedChoices) {
  const std::string bin = m_program / "delphi/BIN/";
  auto first = Run({"-2", "--output", "results", "--sort", "3", "--breakdown", "--overwrite", "--support",
                    "data/img/logo.bmp", "--delphi-bin", bin, "Project1.pas"});
  // Project1.pas was given, yet the project prepared is Project1.dpr: the extension is replaced
  // when the project file lies beside it.
  ASSERT_EQ(first.exitCode, 0) << first.output;
  // The question is answered by --delphi-bin and not printed, and the directory remembered.
  EXPECT_EQ(first.output, "Quorvex for Delphi: using the IDE in " + bin + "\n" + Summary("results.txt"));
  EXPECT_EQ(Settings("Compile", "Delphi20BINDir"), bin);
  // The destination check creates the file the results will go to, empty.
  EXPECT_EQ(ReadFile(m_user / "proj/results.txt"), "");
  EXPECT_FALSE(fs::exists(m_user / "proj/results"));
  EXPECT_EQ(Workspace("data/img/logo.bmp"), ReadFile(m_user / "proj/data/img/logo.bmp"));
  EXPECT_NE(Workspace("Project1.dpr").find("       " + m_user / "proj/results.txt"), std::string::npos);
  EXPECT_NE(Workspace("QVFNLST.pas").find("Profiler.bCallerTreeProfile := True;"), std::string::npos);
  const StringList log = Log();
  ASSERT_GE(log.size(), 6u);
  EXPECT_TRUE(StartsWith(log[0], "*** Quorvex Starting at ")) << log[0];
  // The fourth log line repeats the command line with a blank after each argument, hence the blank
  // at the end.
  EXPECT_EQ(log[3], "-2 --output results --sort 3 --breakdown --overwrite --support data/img/logo.bmp --delphi-bin " +
                        bin + " Project1.pas ");
  EXPECT_TRUE(StartsWith(log[log.size() - 2], "*** Quorvex - End Run at ")) << log[log.size() - 2];
  // Every path in full, so that the project is known by it from anywhere.
  EXPECT_EQ(Settings("Projects", "MRUFile1"), Project());
  EXPECT_EQ(Settings("Output", "MRUFile1"), m_user / "proj/results.txt");
  // Choices are kept under a section named by the project's full path. Switches are stored as 1 or
  // 0, and the two file names, given relative to the project directory, are stored as full paths.
  for (const auto& [key, value] : {std::pair<const char*, std::string>{"ProjectType", "1"},
                                   {"SortMode", "3"},
                                   {"ShowBreakdown", "1"},
                                   {"AppendToFile", "0"},
                                   {"OverwriteFile", "1"},
                                   {"UncalledFuncs", "0"},
                                   {"OutputFile", m_user / "proj/results.txt"},
                                   {"SupportFile0", m_user / "proj/data/img/logo.bmp"}})
    EXPECT_EQ(Settings(Project(), key), value) << key;

  // The second run takes everything from the settings file, and asks nothing.
  const std::string dumpCall = "Profiler.DumpResults('" + m_user / "proj/results.txt', 3, False, True)";
  EXPECT_NE(Workspace("Project1.dpr").find(dumpCall), std::string::npos) << Workspace("Project1.dpr");
  // Without the workspace of the first run, the dump call found below must have been written by
  // the later runs, whose command lines give neither a destination nor a sort mode.
  fs::remove_all(m_program / "QVTemp");
  const auto second = Run({"Project1"});
  ASSERT_EQ(second.exitCode, 0) << second.output;
  EXPECT_EQ(second.output, Summary("results.txt"));
  EXPECT_EQ(Run({"--quiet", "Project1"}).output, "");
  EXPECT_NE(Workspace("Project1.dpr").find(dumpCall), std::string::npos);
  // From another directory, by another spelling of the same file, the same choices.
  for (const std::string& name : {std::string("proj/Project1"), m_user / "proj/../proj/Project1.dpr"}) {
    const auto elsewhere = test::RunProgram({m_program / "quorvex-prepare", "--quiet", name}, m_user.Path());
    ASSERT_EQ(elsewhere.exitCode, 0) << name << "\n" << elsewhere.output;
    EXPECT_NE(Workspace("Project1.dpr").find(dumpCall), std::string::npos) << name;
  }
  // The same file was reached by three spellings. An empty second entry shows that they were
  // brought to one name before being remembered; otherwise the project would have several sets of
  // choices.
  EXPECT_EQ(Settings("Projects", "MRUFile1"), Project());
  EXPECT_EQ(Settings("Projects", "MRUFile2"), "<none>");
  EXPECT_EQ(Workspace("data/img/logo.bmp"), ReadFile(m_user / "proj/data/img/logo.bmp"));
  // ".txt" is added to the name as given, though the working directory's path holds a dot.
  fs::create_directories(m_user / "run.d");
  const auto dotted =
      test::RunProgram({m_program / "quorvex-prepare", "--quiet", "--output", "res", "../proj/Project1"}, m_user / "run.d");
  // Here the working directory is run.d, so a search for an extension in the full path would find
  // ".d/res" and add nothing.
  ASSERT_EQ(dotted.exitCode, 0) << dotted.output;
  EXPECT_TRUE(fs::exists(m_user / "run.d/res.txt"));
  EXPECT_FALSE(fs::exists(m_user / "run.d/res"));

  // The prepared copy compiles and runs as the user's program does.
  const std::string ws = m_program / "QVTemp/";
  const auto compiled = test::CompileWithFpc(ws + "Project1.dpr", {test::TestRuntimeUnitDir()});
  ASSERT_EQ(compiled.exitCode, 0) << compiled.output;
  EXPECT_EQ(test::RunProgram({ws + "Project1"}, ws).output, "Hello (traced)\n42\nDONE!\n");
}

TEST_F(BatchRunner, ARuleThatNamesNoRoutineIsWarnedOfAndTheShownNamesAreRules) {
  // Add is nested in Twice: the viewer shows Twice.Add, and that is what the rule says.
  const auto run = Run({"-2", "--output", "results", "--include", "*", "--exclude", "Twice.Add", "--exclude", "Nothing*",
                        "--exclude", "*.Greeting", "--delphi-bin", m_program / "delphi/BIN/", "Project1"});
  ASSERT_EQ(run.exitCode, 0) << run.output;
  // Nothing* fits no routine. Greeting exists but is nested in nothing, so no shown name ends in
  // ".Greeting". Both rules must be warned of, while "*" and Twice.Add do match and must not be.
  const std::string warned = "--exclude Nothing*: no routine of the project matches";
  const std::string notNested = "--exclude *.Greeting: no routine of the project matches";
  EXPECT_NE(run.output.find("Quorvex for Delphi: warning: " + warned + "\n"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("Quorvex for Delphi: warning: " + notNested + "\n"), std::string::npos) << run.output;
  EXPECT_EQ(run.output.find("Twice.Add: no routine"), std::string::npos) << run.output;
  EXPECT_EQ(run.output.find("--include *:"), std::string::npos) << run.output;
  const StringList log = Log();
  EXPECT_NE(std::find(log.begin(), log.end(), warned), log.end());
  EXPECT_NE(std::find(log.begin(), log.end(), notNested), log.end());
  const std::string unit2 = Workspace("Unit2.pas");
  // First and last match at the same place mean that at most one EnterProc call is left in the
  // unit. The routine list then tells which of the two was kept: Twice is in it, the nested Add is
  // not.
  EXPECT_EQ(unit2.find("Profiler.EnterProc("), unit2.rfind("Profiler.EnterProc(")) << unit2;
  EXPECT_EQ(Workspace("QVFNLST.pas").find("'Add'"), std::string::npos);
  EXPECT_NE(Workspace("QVFNLST.pas").find("'Twice'"), std::string::npos);

  // A listing warns of the same rules, by the routines it lists.
  const auto listed = Run({"--list-routines", "--exclude", "Twice.Add", "--exclude", "Nothing*", "Project1"});
  ASSERT_EQ(listed.exitCode, 0) << listed.output;
  // A listing still shows a routine that the rules leave out, with a note behind it, so the user
  // can check the rules before preparing anything.
  EXPECT_NE(listed.output.find("Twice.Add  (not profiled by the rules)\n"), std::string::npos) << listed.output;
  EXPECT_NE(listed.output.find("Quorvex for Delphi: warning: " + warned + "\n"), std::string::npos) << listed.output;
  EXPECT_EQ(listed.output.find("Twice.Add: no routine"), std::string::npos) << listed.output;
}

TEST_F(BatchRunner, AListingLeavesTheWorkspaceAndTheKeptMapsAsTheyWere) {
  ASSERT_EQ(Run({"-2", "--output", "results", "--delphi-bin", m_program / "delphi/BIN/", "Project1"}).exitCode, 0);
  // An extra file of the kind a build leaves in the workspace. A listing that cleared or rebuilt
  // the workspace would remove or change it, and the snapshots would differ.
  WriteFile(m_program / "QVTemp/Project1", "the program the IDE compiled\n");
  const auto workspace = TreeSnapshot(m_program / "QVTemp");
  ASSERT_TRUE(fs::exists(m_program / "QVMaps"));
  const auto maps = TreeSnapshot(m_program / "QVMaps");

  const auto listed = Run({"--list-routines", "Project1"});
  ASSERT_EQ(listed.exitCode, 0) << listed.output;
  EXPECT_NE(listed.output.find("Twice.Add\n"), std::string::npos) << listed.output;
  EXPECT_EQ(TreeSnapshot(m_program / "QVTemp"), workspace);
  EXPECT_EQ(TreeSnapshot(m_program / "QVMaps"), maps);
  EXPECT_FALSE(fs::exists(m_program / "QVList"));
}

/// The symbols a Free Pascal compiler reports with -vc for an empty program in Delphi mode, by
/// its messages' own words; the last word about a symbol counts.
std::set<std::string> ReportedSymbols(const std::string& compiler, const TempDir& dir) {
  WriteFile(dir / "Probe.dpr", "program Probe;\nbegin\nend.\n");
  // With -vc the compiler reports its conditionals, and the two output options keep what it builds
  // in the probe's own directory. The program is empty, so what is reported comes from the
  // compiler and not from the source.
  const auto run = test::RunProgram({compiler, "-Mdelphi", "-vc", "-s", "-FU.", "-FE.", "Probe.dpr"}, dir.Path());
  std::set<std::string> symbols;
  // The groups tell the messages apart: 2 is a name after "defined:", 3 one after "undefined:" and
  // 4 one before "set to". So "Macro defined: FPC" inserts FPC, and a later "Macro undefined: FPC"
  // would take it out again. Names are put in upper case because Pascal symbols ignore it.
  static const std::regex kMacro(R"(Macro (defined: (\w+)|undefined: (\w+)|(\w+) set to ))");
  for (const std::string& line : SplitLines(run.output)) {
    std::smatch m;
    if (!std::regex_search(line, m, kMacro)) continue;
    if (m[3].matched)
      symbols.erase(UpperCase(m[3].str()));
    else
      symbols.insert(UpperCase(m[2].matched ? m[2].str() : m[4].str()));
  }
  return symbols;
}

TEST_F(BatchRunner, FreePascalSymbolsAreTheCompilersOwnThenTheOptionFilesOnes) {
  fs::create_directories(m_program / "ide");
  for (const char* ide : {"DELPHI.EXE", "DELPHI32.EXE"})
    fs::copy_file(std::string(QUORVEX_BIN_DIR) + "/ide/" + ide, m_program / "ide/" + ide);
  const auto result = Run({"--symbols", "fpc", "--delphi-bin", m_program / "delphi/BIN/", "Project1"});
  ASSERT_EQ(result.exitCode, 0) << result.output;
  std::string line;
  // CopyFrom counts from 1. "PredefinedSymbols=" is 18 characters long, so the list starts at
  // character 19.
  for (const std::string& l : Log())
    if (StartsWith(l, "PredefinedSymbols=")) line = CopyFrom(l, 19);
  StringList asked;
  // TakeListItem removes the item it returns from rest, so the loop ends when the list is used up.
  // A list instead of a set is filled first, so that a symbol named twice shows as a difference in
  // size.
  for (std::string rest = line; !rest.empty();) asked.push_back(TakeListItem(rest));
  std::set<std::string> askedSet;
  for (const std::string& s : asked) askedSet.insert(UpperCase(s));
  EXPECT_EQ(askedSet.size(), asked.size()) << line;  // each once

  TempDir probe;
  const std::set<std::string> reported = ReportedSymbols(QUORVEX_FPC, probe);
  EXPECT_EQ(askedSet, reported);
  for (const char* symbol : {"FPC", "FPC_DELPHI", "UNIX"}) EXPECT_TRUE(askedSet.count(symbol)) << symbol;
  // With the compiler's own symbols in force those of Delphi 2.0 must be gone, or code under
  // {$IFDEF WIN32} would be kept in a copy that Free Pascal builds for this system.
  for (const char* symbol : {"VER90", "WIN32", "CPU386"}) EXPECT_FALSE(askedSet.count(symbol)) << symbol;
  // The option file's symbols are defined after them.
  EXPECT_NE(Workspace("Unit1.pas").find("(traced)"), std::string::npos);
  // The workspace keeps nothing of the question.
  EXPECT_FALSE(fs::exists(m_program / "QVTemp/QVProbe"));
  EXPECT_FALSE(fs::exists(m_program / "QVTemp/QVProbe.dpr"));
}

// The default symbols are those of what builds the copy: the stand-in builds it with Free Pascal.
TEST_F(BatchRunner, TheDefaultSymbolsAreThoseOfWhatBuildsTheCopy) {
  // The conditional is resolved during the preparation, so the branch left in the copy tells which
  // symbols were in force: 'windows' needs WIN32 and 'other' appears without it.
  WriteFile(m_user / "sym/Where.dpr",
            "program Where;\r\nbegin\r\n{$IFDEF WIN32}\r\n  WriteLn('windows');\r\n{$ELSE}\r\n  WriteLn('other');\r\n"
            "{$ENDIF}\r\nend.\r\n");
  fs::create_directories(m_program / "ide");
  fs::copy_file(std::string(QUORVEX_BIN_DIR) + "/ide/DELPHI32.EXE", m_program / "ide/DELPHI32.EXE");
  struct TCase {
    std::string binDir;
    std::vector<std::string> options;
    const char* logLine;
    const char* summaryEnd;
    const char* branch;
  } cases[] = {
      {m_program / "ide/", {}, "Symbols=fpc (built by Free Pascal)", "; symbols: fpc", "'other'"},
      {m_program / "delphi/BIN/", {}, "Symbols=delphi (built by Delphi 2.0)", "; symbols: delphi", "'windows'"},
      {m_program / "ide/", {"--symbols", "delphi"}, "Symbols=delphi (chosen)", "; symbols: delphi", "'windows'"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.logLine);
    std::vector<std::string> args{m_program / "quorvex-prepare", "--delphi-bin", c.binDir};
    args.insert(args.end(), c.options.begin(), c.options.end());
    for (const char* a : {"--output", "r.txt", "Where.dpr"}) args.push_back(a);
    const auto result = test::RunProgram(args, m_user / "sym");
    ASSERT_EQ(result.exitCode, 0) << result.output;
    EXPECT_TRUE(EndsWith(Trim(result.output), c.summaryEnd)) << result.output;
    const StringList log = Log();
    EXPECT_NE(std::find(log.begin(), log.end(), c.logLine), log.end());
    EXPECT_NE(Workspace("Where.dpr").find(c.branch), std::string::npos) << Workspace("Where.dpr");
  }
}

TEST_F(BatchRunner, ALazarusBuildModeIsRememberedForTheProject) {
  fs::create_directories(m_program / "ide");
  fs::copy_file(std::string(QUORVEX_BIN_DIR) + "/ide/DELPHI32.EXE", m_program / "ide/DELPHI32.EXE");
  WriteFile(m_user / "laz/Modes.lpr", "program Modes;\nbegin\n{$IFDEF FAST}\n  WriteLn('fast');\n{$ENDIF}\nend.\n");
  // Only the Release mode passes -dFAST and Default is the mode marked as default, so the WriteLn
  // kept or dropped in Modes.lpr shows which mode was applied.
  WriteFile(m_user / "laz/Modes.lpi",
            "<?xml version=\"1.0\"?>\n<CONFIG><ProjectOptions><BuildModes><Item Name=\"Default\" Default=\"True\"/>"
            "<Item Name=\"Release\"><CompilerOptions><Other><CustomOptions Value=\"-dFAST\"/></Other></CompilerOptions>"
            "</Item></BuildModes><Units><Unit><Filename Value=\"Modes.lpr\"/><IsPartOfProject Value=\"True\"/></Unit>"
            "</Units></ProjectOptions><CompilerOptions/></CONFIG>\n");
  const auto run = [&](std::vector<std::string> options) {
    options.insert(options.begin(), m_program / "quorvex-prepare");
    for (const char* a : {"--output", "r.txt", "Modes.lpi"}) options.push_back(a);
    return test::RunProgram(options, m_user / "laz");
  };
  // The rows run in order against one settings file, so they cannot be rearranged: the plain runs
  // after the second row expect what that row left behind. It also shows that "release" is matched
  // without regard to case and recorded as the project spells it.
  struct TCase {
    std::vector<std::string> options;
    int exitCode;
    const char* mode;  ///< the BuildMode= line, nullptr when it stopped
    bool fast;
  } cases[] = {
      {{}, 0, "BuildMode=Default", false},
      {{"--build-mode", "release"}, 0, "BuildMode=Release", true},
      {{}, 0, "BuildMode=Release", true},  // remembered
      {{"--build-mode", "Debug"}, 1, nullptr, false},
      {{}, 0, "BuildMode=Release", true},  // the unknown one was not remembered
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.options.empty() ? "no option" : c.options.back());
    const auto result = run(c.options);
    ASSERT_EQ(result.exitCode, c.exitCode) << result.output;
    if (!c.mode) {
      EXPECT_NE(result.output.find("has no build mode Debug (it has: Default, Release)."), std::string::npos)
          << result.output;
      // A run that stopped has written no build mode to look for, so only its message is checked.
      continue;
    }
    const StringList log = Log();
    EXPECT_NE(std::find(log.begin(), log.end(), c.mode), log.end());
    EXPECT_EQ(Workspace("Modes.lpr").find("'fast'") != std::string::npos, c.fast);
  }
}

TEST_F(BatchRunner, FreePascalSymbolsThatCannotBeAskedStopThePreparation) {
  fs::create_directories(m_program / "ide");
  fs::copy_file(std::string(QUORVEX_BIN_DIR) + "/ide/DELPHI32.EXE", m_program / "ide/DELPHI32.EXE");
  const std::vector<std::string> args{"--symbols", "fpc", "--delphi-bin", m_program / "delphi/BIN/", "Project1"};
  // The compiler is named through the FPC environment variable, which env sets for this one run.
  // The path does not exist, and the stopped compiler is reported with exit code 127, the usual
  // one for a command that was not found.
  std::vector<std::string> withMissingCompiler{"/usr/bin/env", "FPC=" + m_program / "no-such-fpc",
                                               m_program / "quorvex-prepare"};
  withMissingCompiler.insert(withMissingCompiler.end(), args.begin(), args.end());
  const auto missing = test::RunProgram(withMissingCompiler, m_user / "proj");
  EXPECT_EQ(missing.exitCode, 1) << missing.output;
  EXPECT_NE(missing.output.find("Quorvex for Delphi: Quorvex could not ask the Free Pascal compiler for the "
                                "symbols it predefines: the compiler stopped with exit code 127."),
            std::string::npos)
      << missing.output;
  EXPECT_FALSE(fs::exists(m_program / "QVTemp/Project1.dpr"));

  fs::remove(m_program / "ide/DELPHI32.EXE");
  const auto noStandIn = Run(args);
  EXPECT_EQ(noStandIn.exitCode, 1) << noStandIn.output;
  EXPECT_NE(noStandIn.output.find("the IDE stand-in " + m_program / "ide/DELPHI32.EXE could not be started."),
            std::string::npos)
      << noStandIn.output;
}

TEST_F(BatchRunner, WithoutDelphiThePreparationFails) {
  // The dummy IDE does lie in the program directory, but nothing points to it: there is no
  // --delphi-bin, no remembered directory and no ide directory. It must not be found by chance.
  const auto result = Run({"Project1"});
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_EQ(result.output,
            "Quorvex for Delphi: Unable to find Delphi 2.0: no remembered BIN directory, no program associated with "
            ".dpr files and no IDE stand-in beside Quorvex holds DELPHI32.EXE; give the directory that holds it "
            "with --delphi-bin DIR\n");
  // The work log keeps the wizard's words.
  EXPECT_NE(ReadFile(m_program / "WorkLog.txt").find("Unable to find Delphi 2.0 on this machine."), std::string::npos);
  EXPECT_EQ(Settings("Compile", "Delphi20BINDir"), "<none>");
  EXPECT_EQ(Settings(Project(), "ProjectType"), "1");  // the preparation had started
}

TEST_F(BatchRunner, DelphiBinIsTakenBeforeTheStandInAndSaysWhenItHoldsNoIde) {
  fs::create_directories(m_program / "ide");
  fs::copy_file(std::string(QUORVEX_BIN_DIR) + "/ide/DELPHI32.EXE", m_program / "ide/DELPHI32.EXE");
  const std::string bin = m_program / "delphi/BIN/";
  const auto chosen = Run({"--delphi-bin", bin, "Project1"});
  ASSERT_EQ(chosen.exitCode, 0) << chosen.output;
  const StringList log = Log();
  EXPECT_NE(std::find(log.begin(), log.end(), "DelphiBIN=" + bin), log.end()) << ReadFile(m_program / "WorkLog.txt");
  EXPECT_EQ(Settings("Compile", "Delphi20BINDir"), bin);

  // Without the option the remembered choice is found again; a wrong one stops the run.
  EXPECT_EQ(Run({"--quiet", "Project1"}).output, "");
  const auto wrong = Run({"--delphi-bin", m_user.Path(), "Project1"});
  EXPECT_EQ(wrong.exitCode, 1);
  EXPECT_EQ(wrong.output, "Quorvex for Delphi: Unable to find Delphi 2.0: the directory " + m_user.Path() +
                              " given with --delphi-bin does not hold DELPHI32.EXE; give the Delphi BIN directory "
                              "that holds it\n");
  EXPECT_EQ(Settings("Compile", "Delphi20BINDir"), bin);
}

TEST_F(BatchRunner, StartsTheIdeOnThePreparedCopy) {
  const std::string bin = m_program / "delphi/BIN/";
  const auto result = Run({"--delphi-bin", bin, "--start-ide", "Project1"});
  ASSERT_EQ(result.exitCode, 0) << result.output;
  // The script may still be running when quorvex-prepare has ended, so its marker is waited for,
  // up to 500 x 20 ms = 10 seconds.
  for (int i = 0; i < 500 && !fs::exists(bin + "started.txt.done"); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  // The IDE is started in the workspace and given the bare project name, so it opens the prepared
  // copy and not the user's file.
  EXPECT_EQ(ReadFile(bin + "started.txt"), m_program / "QVTemp\n[Project1.dpr]\n");
  const StringList log = Log();
  ASSERT_GE(log.size(), 4u);
  EXPECT_EQ(log[log.size() - 4], "Starting Delphi Environment...");  // then the end of the run
}

TEST_F(BatchRunner, QuotesBracesAndRelativePathsMeanWhatTheySay) {
  // A program directory holding a quote and a brace, a destination holding a brace, a project
  // named by a relative path whose project file links an object file by a relative name.
  const std::string program = m_home / "o'ne}il prog/";
  fs::create_directories(program);
  for (const char* f : {"quorvex-prepare", "QVCPU32.dcu"}) fs::copy_file(m_program / f, program + f);
  WriteFile(m_home / "util.c", "int qv_thrice(int x) { return 3 * x; }\n");
  const auto object = test::RunProgram({"cc", "-c", "-o", m_user / "proj/util.o", m_home / "util.c"}, m_home.Path());
  if (object.exitCode != 0) GTEST_SKIP() << "no C compiler for the object file";
  std::string project = ReadFile(m_user / "proj/Project1.dpr");
  // The copy is compiled in another directory, where the relative name util.o would lead nowhere.
  // The preparation therefore has to write the full path, in quotes.
  project.replace(project.find("procedure Report"), 0,
                  "{$L util.o}\r\nfunction qv_thrice(x: longint): longint; cdecl; external name 'qv_thrice';\r\n\r\n");
  // The call goes in before the last "end.", so its result, 3 x 5 = 15, is the final line of the
  // output. It shows that the object file was linked and not merely named.
  project.replace(project.rfind("end."), 0, "  Report(IntToStr(qv_thrice(5)));\r\n");
  WriteFile(m_user / "proj/Project1.dpr", project);
  // Taken after the object file and the changed project are in place, so that the comparison at
  // the end covers just the preparation, the compilation and the run. The results go to m_home for
  // the same reason.
  const std::string before = TreeSnapshot(m_user.Path());
  const std::string results = m_home / "res}ults.txt";

  const auto prepared = test::RunProgram(
      {program + "quorvex-prepare", "--delphi-bin", m_program / "delphi/BIN/", "--output", results, "proj/Project1.dpr"},
      m_user.Path());
  ASSERT_EQ(prepared.exitCode, 0) << prepared.output;
  const std::string ws = program + "QVTemp/";
  const std::string text = ReadFile(ws + "Project1.dpr");
  // A quote inside a Pascal string is written twice, so the path with o'ne must appear as o''ne in
  // the uses clause.
  EXPECT_NE(text.find(" '" + ReplaceAll(ws, "'", "''") + "Unit3.pas' ;"), std::string::npos) << text;
  EXPECT_NE(text.find("{$L '" + m_user / "proj/util.o' }"), std::string::npos) << text;
  // Against the real run-time unit, which writes the results file.
  const auto compiled = test::CompileWithFpc(ws + "Project1.dpr", {QUORVEX_BIN_DIR});
  ASSERT_EQ(compiled.exitCode, 0) << compiled.output << text;
  EXPECT_EQ(test::RunProgram({ws + "Project1"}, ws).output, "Hello (traced)\n42\nDONE!\n15\n");
  EXPECT_NE(ReadFile(results).find("Report"), std::string::npos) << ReadFile(results);
  EXPECT_EQ(TreeSnapshot(m_user.Path()), before);
}

TEST_F(BatchRunner, AProjectNameWithQuotesReachesTheIdeWhole) {
  const std::string bin = m_program / "delphi/BIN/";
  // The blank and the double quotes would break the name apart if the command line were put
  // together without care. One bracketed line from the script shows that it arrived as a single
  // argument.
  const std::string name = "my \"best\" app.dpr";
  fs::copy_file(m_user / "proj/Project1.dpr", m_user / ("proj/" + name));
  const auto result = Run({"--delphi-bin", bin, "--start-ide", name});
  ASSERT_EQ(result.exitCode, 0) << result.output;
  for (int i = 0; i < 500 && !fs::exists(bin + "started.txt.done"); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_EQ(ReadFile(bin + "started.txt"), m_program / "QVTemp\n[" + name + "]\n");
}

/// The user's sources of tests/data/batch/broken, with the program's real run-time unit and
/// IDE stand-in, whose compiler the compile check uses.
class BrokenSources : public BatchRunner {
 protected:
  void SetUp() override {
    BatchRunner::SetUp();
    // --check really compiles, so the dummy .dcu gives way to the built Free Pascal unit, which
    // needs both its .ppu and its .o file.
    fs::remove(m_program / "QVCPU32.dcu");
    for (const char* file : {"QVCPU32.ppu", "QVCPU32.o"})
      fs::copy_file(std::string(QUORVEX_BIN_DIR) + "/" + file, m_program / file);
    test::CopyTree(std::string(QUORVEX_BIN_DIR) + "/ide", m_program / "ide");
    test::CopyTree(std::string(QUORVEX_TEST_DATA_DIR) + "/batch/broken", m_user / "broken");
  }
  test::TRunResult RunIn(std::vector<std::string> args) {
    args.insert(args.begin(), m_program / "quorvex-prepare");
    return test::RunProgram(args, m_user / "broken");
  }
};

TEST_F(BrokenSources, CheckNamesTheOriginalLineOfACompileError) {
  const auto result = RunIn({"--check", "--output", "results.txt", "Broken.dpr"});
  EXPECT_EQ(result.exitCode, 3) << result.output;
  const StringList lines = SplitLines(result.output);
  // The error at line 16 of Calc.pas, where the prepared copy has it elsewhere; then the verdict.
  ASSERT_EQ(lines.size(), 2u) << result.output;
  EXPECT_TRUE(StartsWith(lines[0], "Quorvex for Delphi: " + m_user / "broken/Calc.pas(16) Error: "))
      << lines[0];
  EXPECT_NE(lines[0].find(" (prepared copy: "), std::string::npos) << lines[0];
  EXPECT_NE(lines[0].find("Calc.pas line 15)"), std::string::npos) << lines[0];
  EXPECT_EQ(lines[1], "Quorvex for Delphi: the prepared copy in " + m_program / "QVTemp does not compile");
  EXPECT_NE(ReadFile(m_program / "WorkLog.txt").find("The prepared copy does not compile."), std::string::npos);

  // Mended, the same project compiles and the run ends as usual.
  WriteFile(m_user / "broken/Calc.pas", ReplaceAll(ReadFile(m_user / "broken/Calc.pas"), "A +;", "A + B;"));
  const auto mended = RunIn({"--check", "--quiet", "Broken.dpr"});
  EXPECT_EQ(mended.exitCode, 0) << mended.output;
  EXPECT_EQ(mended.output, "");
}

TEST_F(BrokenSources, CheckWithoutTheStandInSaysSo) {
  fs::remove_all(m_program / "ide");
  // Without the ide directory no IDE would be found and the run would stop sooner. The
  // --delphi-bin directory gets it as far as the compile check; it is given without a closing
  // slash and shown with one.
  const auto result = RunIn({"--check", "--delphi-bin", m_program / "delphi/BIN", "--output", "results.txt", "Broken.dpr"});
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_EQ(result.output, "Quorvex for Delphi: using the IDE in " + m_program / "delphi/BIN/" +
                               "\nQuorvex for Delphi: the compile check could not start " + m_program /
                               "ide/DELPHI32.EXE; is Quorvex installed completely?\n");
}

TEST_F(BrokenSources, ANestingErrorNamesTheOriginalLineAndTheWorkLog) {
  const auto result = RunIn({"--output", "results.txt", "Nesting.dpr"});
  EXPECT_EQ(result.exitCode, 1);
  // The path and the line are those of the user's file. The run ends with 1 and not 3, since the
  // preparation itself failed and there was no copy to compile.
  EXPECT_EQ(result.output, "Quorvex for Delphi: Quorvex is unable to profile your project: the blocks of " +
                               m_user / "broken/Extra.pas do not nest around line 14, possibly due to a syntax "
                               "error there; the work log " + m_program / "WorkLog.txt shows the source around it\n");
  EXPECT_NE(ReadFile(m_program / "WorkLog.txt")
                .find("Block nesting error in the original source " + m_user / "broken/Extra.pas around line 14"),
            std::string::npos);
}

TEST_F(BatchRunner, InterruptCancelsThePreparation) {
  // Another preparation holds the workspace, so that the runner waits while it is interrupted.
  TDirectoryLock other;
  ASSERT_EQ(other.TryLock(m_program.Path()), TLockResult::kTaken);
  WriteFile(m_program / "WorkLog.txt", "the other run's log\r\n");
  const std::string bin = m_program / "delphi/BIN/";

  const std::string out = m_home / "stderr.txt";
  const pid_t pid = StartRunner(m_user / "proj", {"--delphi-bin", bin, "Project1"}, out);
  // Until the handler is in place SIGINT would end the process by its default action, and
  // WIFEXITED below would be false. The loop makes up to 20000 checks, 50 microseconds or more
  // apart, so at least a second in all.
  for (int i = 0; i < 20000 && !CatchesInterrupt(pid); ++i) std::this_thread::sleep_for(std::chrono::microseconds(50));
  kill(pid, SIGINT);
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status)) << ReadFile(out);
  EXPECT_EQ(WEXITSTATUS(status), 1) << ReadFile(out);
  EXPECT_EQ(ReadFile(out), "Quorvex for Delphi: Cancelled...\n");
  // It never held the program directory: the other run's log and the workspace are untouched.
  EXPECT_EQ(ReadFile(m_program / "WorkLog.txt"), "the other run's log\r\n");
  EXPECT_FALSE(fs::exists(m_program / "QVTemp"));
}

TEST_F(BatchRunner, ASecondRunInTheSameProgramDirectoryWaitsThenStops) {
  const std::string bin = m_program / "delphi/BIN/";
  {  // While another preparation holds the workspace, the runner gives up with a message.
    // The lock lives in this block, so it is given up at the closing brace, before the two runs
    // below compete for the same directory.
    TDirectoryLock other;
    ASSERT_EQ(other.TryLock(m_program.Path()), TLockResult::kTaken);
    WriteFile(m_program / "WorkLog.txt", "the other run's log\r\n");
    const std::string user = TreeSnapshot(m_user.Path());
    const std::string settings = ReadFile(m_home / "config/Quorvex.Ini");
    const auto result = Run({"--delphi-bin", bin, "Project1"});
    EXPECT_EQ(result.exitCode, 1) << result.output;
    EXPECT_NE(result.output.find("Quorvex for Delphi: Another preparation is using the workspace in '" +
                                 IncludeTrailingSeparator(m_program.Path()) + "'."),
              std::string::npos)
        << result.output;
    EXPECT_FALSE(fs::exists(m_program / "QVTemp"));
    EXPECT_EQ(TreeSnapshot(m_user.Path()), user);
    EXPECT_EQ(ReadFile(m_program / "WorkLog.txt"), "the other run's log\r\n");
    // A refused run must not even have touched the settings, so that it leaves no trace beside the
    // run that goes on.
    EXPECT_EQ(ReadFile(m_home / "config/Quorvex.Ini"), settings);
  }
  // Two runs at once, a long one and a short one started just after it: each one's workspace
  // is whole when it ends, and the log is the later run's alone.
  WriteLargeProject(m_user / "large", 40, 150);
  const StringList units = {"Unit1.pas", "Unit2.pas", "Unit3.pas", "QVFNLST.pas", "Project1.dpr"};
  for (const int gapMs : {0, 50}) {
    // The thread writes element 0 and this thread element 1. Both elements exist from the start
    // and are read after the join, so no lock is needed.
    std::vector<test::TRunResult> results(2);
    std::thread longRun([&] {
      results[0] = test::RunProgram({m_program / "quorvex-prepare", "--delphi-bin", bin, "Large.dpr"}, m_user / "large");
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(gapMs));
    results[1] = Run({"--delphi-bin", bin, "Project1"});
    longRun.join();
    // The one that waited may have waited too long: it is refused, and the other's log stands.
    const bool refused = results[1].exitCode == 1 || results[0].exitCode == 1;
    for (const auto& result : results)
      EXPECT_TRUE(result.exitCode == 0 ||
                  (result.exitCode == 1 && result.output.find("Another preparation is using") != std::string::npos))
          << gapMs << "\n" << result.output;
    // The lock is held by one of the two at any time, so one may be refused for having waited too
    // long, but not both.
    EXPECT_FALSE(results[0].exitCode == 1 && results[1].exitCode == 1) << gapMs;
    const std::string log = ReadFile(m_program / "WorkLog.txt");
    // Two runs writing to one log could leave zero bytes: when one empties the file, the other
    // goes on at its old position and the gap reads as zeros.
    EXPECT_EQ(log.find('\0'), std::string::npos) << gapMs;
    EXPECT_EQ(log.find("*** Quorvex Starting at "), 0u) << gapMs;
    EXPECT_EQ(Occurrences(log, "*** Quorvex Starting at "), 1u) << gapMs;
    EXPECT_EQ(Occurrences(log, "*** Quorvex - End Run at "), 1u) << gapMs;
    EXPECT_TRUE(EndsWith(log, " ***\r\n\r\n")) << gapMs;
    // The log and the workspace are those of the same run: the later one that went on.
    const bool largeLast = log.find("Large.dpr") != std::string::npos;
    // U40.pas is the last unit of the large project, so its presence shows whose workspace this
    // is. It must agree with the project named in the log.
    EXPECT_EQ(largeLast, fs::exists(m_program / "QVTemp/U40.pas")) << gapMs;
    if (refused) {
      // When one run was refused, the log is that of the run that was not: the large project's if
      // the short run, element 1, was turned away.
      EXPECT_EQ(largeLast, results[1].exitCode == 1) << gapMs;
    }
    if (!largeLast) {
      for (const auto& unit : units) EXPECT_TRUE(fs::exists(m_program / ("QVTemp/" + unit))) << unit;
    }
  }
}

TEST_F(BatchRunner, TheWorkLogIsWrittenOnlyAsARegularFileOfItsOwn) {
  const std::string bin = m_program / "delphi/BIN/";
  const std::string log = m_program / "WorkLog.txt";
  const std::string elsewhere = m_home / "elsewhere.txt";
  const struct {
    std::string what;
    std::function<void()> make;
  } cases[] = {
      {"a FIFO", [&] { ASSERT_EQ(mkfifo(log.c_str(), 0644), 0); }},
      {"a link to a file elsewhere", [&] { fs::create_symlink(elsewhere, log); }},
      {"a second name of a file elsewhere", [&] { fs::create_hard_link(elsewhere, log); }},
      {"a link to a device", [&] { fs::create_symlink("/dev/null", log); }},
      {"a directory", [&] { fs::create_directory(log); }},
  };
  for (const auto& c : cases) {
    WriteFile(elsewhere, "not a log\r\n");
    c.make();
    // symlink_status looks at the link itself and not at what it leads to, so a link replaced by a
    // regular file is noticed when the type is compared after the run.
    const auto type = fs::symlink_status(log).type();
    // A run that waited for a reader of the FIFO would never end: it is stopped after a while.
    const std::string out = m_home / "stderr.txt";
    const pid_t pid = StartRunner(m_user / "proj", {"--delphi-bin", bin, "Project1"}, out);
    int status = 0;
    // Waits up to 6000 x 10 ms = 60 seconds without blocking. A run that has ended is reaped here
    // with its status, after which kill finds no process and status is kept. One that still hangs
    // is killed, and WIFEXITED then reports it.
    for (int i = 0; i < 6000 && waitpid(pid, &status, WNOHANG) == 0; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (kill(pid, SIGKILL) == 0) waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status)) << c.what << ": the run did not end";
    EXPECT_EQ(WEXITSTATUS(status), 0) << c.what << "\n" << ReadFile(out);
    EXPECT_EQ(ReadFile(elsewhere), "not a log\r\n") << c.what;
    EXPECT_EQ(fs::symlink_status(log).type(), type) << c.what;
    EXPECT_TRUE(fs::exists(m_program / "QVTemp/QVFNLST.pas")) << c.what;
    fs::remove(log);
  }
  // A regular log left by an earlier run is emptied and written again.
  WriteFile(log, std::string(5000, '\x01'));
  ASSERT_EQ(Run({"--delphi-bin", bin, "Project1"}).exitCode, 0);
  EXPECT_EQ(ReadFile(log).find("*** Quorvex Starting at "), 0u);
  // The 5000 filler bytes would show at the end if the new log were written over the old one
  // without emptying it first.
  EXPECT_EQ(ReadFile(log).find('\x01'), std::string::npos);
}

TEST_F(BatchRunner, FifosAndDevicesAreNeverRead) {
  const std::string bin = m_program / "delphi/BIN/";
  // A FIFO that the project does not use, and a resource that is a link to an endless device.
  ASSERT_EQ(mkfifo((m_user / "proj/Notes.pas").c_str(), 0644), 0);
  fs::remove(m_user / "proj/Project1.res");
  // Reading /dev/zero has no end, so a copy that followed this link would fill the disk. Files the
  // project can do without are passed over and the run succeeds, unlike the unit further down,
  // without which it has to stop.
  fs::create_symlink("/dev/zero", m_user / "proj/Project1.res");
  auto result = Run({"--delphi-bin", bin, "Project1"});
  EXPECT_EQ(result.exitCode, 0) << result.output;
  EXPECT_FALSE(fs::exists(m_program / "QVTemp/Notes.pas"));
  EXPECT_FALSE(fs::exists(m_program / "QVTemp/Project1.res"));

  // A unit that is a FIFO says so, at once.
  const std::string unit2 = m_user / "lib/Unit2.pas";
  const std::string text2 = ReadFile(unit2);
  fs::remove(unit2);
  ASSERT_EQ(mkfifo(unit2.c_str(), 0644), 0);
  result = Run({"--delphi-bin", bin, "Project1"});
  EXPECT_EQ(result.exitCode, 1) << result.output;
  EXPECT_NE(result.output.find("The source file '" + unit2 + "' is not a regular file."), std::string::npos)
      << result.output;

  // The option file, the project file or an include that is a FIFO: each says so at once.
  fs::remove(unit2);
  // The unit is put back, so that each of the following runs has a single fault and its message
  // cannot come from the one before.
  WriteFile(unit2, text2);
  const struct {
    std::string file;
    std::string message;
  } fifos[] = {
      {m_user / "proj/Project1.dof", "The option file '" + m_user / "proj/Project1.dof' is not a regular file."},
      {m_user / "proj/Project1.dpr", "Unable to open the specified Delphi project."},
      {m_user / "proj/common.inc", "This included file could not be opened by Quorvex."},
  };
  for (const auto& c : fifos) {
    const std::string kept = ReadFile(c.file);
    fs::remove(c.file);
    ASSERT_EQ(mkfifo(c.file.c_str(), 0644), 0);
    result = Run({"--delphi-bin", bin, "Project1"});
    EXPECT_EQ(result.exitCode, 1) << result.output;
    EXPECT_NE(result.output.find(c.message), std::string::npos) << result.output;
    // The FIFO has to go before the text is written again: opening it for writing would wait for a
    // reader.
    fs::remove(c.file);
    WriteFile(c.file, kept);
  }

  // A unit beyond the size limit (sparse: it takes no room) says so.
  fs::remove(unit2);
  WriteFile(unit2, "unit Unit2;");
  // One megabyte over the limit of 64 MB. Only the first few bytes are ever written, so the
  // message must come from the size and not from the contents.
  fs::resize_file(unit2, 65 * 1024 * 1024);
  result = Run({"--delphi-bin", bin, "Project1"});
  EXPECT_EQ(result.exitCode, 1) << result.output;
  EXPECT_NE(result.output.find("The file '" + unit2 + "' is larger than 64 MB."), std::string::npos) << result.output;
}

/// Without root's power to pass file permissions, so that a file's mode means what it says.
void WithoutPermissionOverride() {
  // Taken out of the bounding set, the two capabilities are lost at the next exec, even to root.
  // Dropping them needs CAP_SETPCAP; without it the calls fail with no effect, which is why
  // PermissionsBind looks for that capability first.
  prctl(PR_CAPBSET_DROP, CAP_DAC_OVERRIDE, 0, 0, 0);
  prctl(PR_CAPBSET_DROP, CAP_DAC_READ_SEARCH, 0, 0, 0);
}

/// True when a mode binds the runner: not root, or root that may give up the power to pass it.
bool PermissionsBind() {
  if (geteuid() != 0) return true;
  // CapEff is a hexadecimal mask with one bit for each capability. CAP_SETPCAP is number 8, so a
  // mask of 100 has it. Root without it, as in some containers, gives false, and the cases that
  // depend on file modes are left out.
  for (const std::string& line : SplitLines(ReadFile("/proc/self/status")))
    if (StartsWith(line, "CapEff:")) return (std::stoull(Trim(line.substr(7)), nullptr, 16) >> CAP_SETPCAP) & 1;
  return false;
}

void MakeSocket(const std::string& path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // The path and its closing zero must both fit into sun_path, so the length has to be strictly
  // less than the size of the field.
  ASSERT_LT(path.size(), sizeof address.sun_path);
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_EQ(bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
  // Closing the descriptor leaves the name in the file system, and that entry is what the tests
  // need: a socket file that nobody listens on.
  close(fd);
}

TEST_F(BatchRunner, EachFaultOfAFileOrDirectoryGetsItsOwnMessage) {
  const std::string bin = m_program / "delphi/BIN/";
  const std::string ppu = m_program / "QVCPU32.ppu";
  const std::string unit2 = m_user / "lib/Unit2.pas";
  const std::string settings = m_home / "config/Quorvex.Ini";
  const std::vector<std::string> prepare{"--delphi-bin", bin, "Project1"};
  auto replace = [](const std::string& path, const std::function<void(const std::string&)>& make) {
    fs::remove(path);
    make(path);
  };
  auto fifo = [](const std::string& p) { ASSERT_EQ(mkfifo(p.c_str(), 0644), 0); };
  // A link is used because making a device node needs root. Type checks that follow links see a
  // character device.
  auto device = [](const std::string& p) { fs::create_symlink("/dev/null", p); };
  auto unreadable = [](const std::string& p) { fs::permissions(p, fs::perms::none); };
  const std::string notRegularPpu = "The run-time unit file '" + ppu + "' is not a regular file.";
  const std::string notRegularUnit = "The source file '" + unit2 + "' is not a regular file.";
  // Each case names a fault, the action that makes it, the arguments and the one message expected.
  // needsPermissions marks those that rely on a file mode, which does not bind a root that cannot
  // give up its power to pass it.
  const struct {
    std::string what;
    std::function<void()> make;
    std::vector<std::string> args;
    std::string message;
    bool needsPermissions = false;
  } cases[] = {
      {"a destination below a file", [] {}, {"--output", m_user / "proj/Project1.dpr/o.txt", "Project1"},
       "cannot create the destination file " + m_user / "proj/Project1.dpr/o.txt: " + m_user /
           "proj/Project1.dpr is a file, not a directory; give another destination with --output"},
      {"a destination in a directory that cannot be searched",
       [&] { fs::permissions(m_user / "lib", fs::perms::owner_read | fs::perms::owner_write); },
       {"--output", m_user / "lib/o.txt", "Project1"},
       "cannot create the destination file " + m_user / "lib/o.txt: the directory " + m_user /
           "lib cannot be searched: Permission denied; give another destination with --output",
       true},
      {"a project directory that cannot be searched", [&] { fs::permissions(m_user / "proj", fs::perms::owner_read); },
       {m_user / "proj/Project1.dpr"},
       "the project file " + m_user / "proj/Project1.dpr cannot be reached: the directory " + m_user /
           "proj cannot be searched: Permission denied",
       true},
      {"an unreadable run-time unit", [&] { unreadable(ppu); }, prepare,
       "Quorvex could not read the file '" + ppu + "': Permission denied.", true},
      {"a run-time unit that is a FIFO", [&] { replace(ppu, fifo); }, prepare, notRegularPpu},
      {"a run-time unit that is a socket", [&] { replace(ppu, MakeSocket); }, prepare, notRegularPpu},
      {"a run-time unit that is a device", [&] { replace(ppu, device); }, prepare, notRegularPpu},
      {"a unit that is a FIFO", [&] { replace(unit2, fifo); }, prepare, notRegularUnit},
      {"a unit that is a socket", [&] { replace(unit2, MakeSocket); }, prepare, notRegularUnit},
      {"a unit that is a device", [&] { replace(unit2, device); }, prepare, notRegularUnit},
      {"a unit that is a directory", [&] { replace(unit2, [](const std::string& p) { fs::create_directory(p); }); },
       prepare, notRegularUnit},
      {"an unreadable unit", [&] { unreadable(unit2); }, prepare,
       "Quorvex could not read the file '" + unit2 + "': Permission denied.", true},
      {"an unreadable settings file", [&] { unreadable(settings); }, prepare,
       "Unable to read " + settings + ": Permission denied.", true},
  };
  const bool permissionsBind = PermissionsBind();
  for (const auto& c : cases) {
    if (c.needsPermissions && !permissionsBind) continue;
    // Each case starts from the whole fixture, with the Free Pascal pair of run-time files.
    for (const char* dir : {"proj", "lib"}) fs::permissions(m_user / dir, fs::perms::owner_all);
    for (const auto& entry : fs::directory_iterator(m_user.Path())) fs::remove_all(entry.path());
    test::CopyTree(kFixtures + "program", m_user.Path());
    fs::remove_all(m_program / "QVTemp");
    fs::remove(m_program / "QVCPU32.dcu");
    // Removed before it is written again, because an earlier case may have left a FIFO, a socket
    // or a link to /dev/null here, and WriteFile would then not give a regular file.
    fs::remove(ppu);
    WriteFile(ppu, "compiled run-time unit\r\n");
    WriteFile(m_program / "QVCPU32.o", "object\r\n");
    // A settings file has to be there for the case that makes it unreadable. Writing it anew also
    // drops the choices remembered by the case before.
    WriteFile(settings, "[Install]\r\nRootDir=" + m_program.Path() + "\r\n");
    c.make();
    const auto result = test::RunProgram(
        [&] {
          std::vector<std::string> argv{m_program / "quorvex-prepare"};
          argv.insert(argv.end(), c.args.begin(), c.args.end());
          return argv;
        }(),
        m_user / "proj", WithoutPermissionOverride);
    EXPECT_EQ(result.exitCode, 1) << c.what << "\n" << result.output;
    // Counted and not just found, so that a message printed twice, say by two steps that each
    // report the fault, fails as well.
    EXPECT_EQ(Occurrences(result.output, "Quorvex for Delphi: " + c.message + "\n"), 1u) << c.what << "\n"
                                                                                          << result.output;
    // A settings file that cannot be read is left as it is.
    fs::permissions(settings, fs::perms::owner_read | fs::perms::owner_write);
    if (c.message.find(settings) != std::string::npos) {
      EXPECT_EQ(ReadFile(settings), "[Install]\r\nRootDir=" + m_program.Path() + "\r\n") << c.what;
    }
  }
}

TEST_F(BatchRunner, AKilledRunLeavesTheOldSettingsFileOrTheNewOneNeverACutOne) {
  const std::string bin = m_program / "delphi/BIN/";
  // A whole run comes first, so that the file already holds the sections that must survive each
  // kill.
  ASSERT_EQ(Run({"--delphi-bin", bin, "Project1"}).exitCode, 0);
  const std::string settings = m_home / "config/Quorvex.Ini";
  // Killed at moments spread over a whole run, which rewrites the file many times.
  for (int delay = 0; delay < 60; ++delay) {
    // The sort mode changes between runs, 1 for delays 0, 4, 8 and so on and 2 for the others, so
    // that the file gets new contents and is not just written again as it was.
    const pid_t pid = StartRunner(m_user / "proj", {"--sort", delay % 4 ? "2" : "1", "Project1"}, "/dev/null");
    // The moments run from 0 to just under 60 ms. For example, delay 5 gives 5 x 1000 + 2 x 300 =
    // 5600 microseconds. SIGKILL cannot be caught, so the program has no chance to tidy up.
    std::this_thread::sleep_for(std::chrono::microseconds(delay * 1000 + (delay % 3) * 300));
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    const std::string text = ReadFile(settings);
    // The remembered directory, the project's section and the closing line end lie in different
    // places of the file. An emptied or cut file would lack at least one of them.
    ASSERT_NE(text.find("[Compile]\r\nDelphi20BINDir=" + bin + "\r\n"), std::string::npos) << delay << "\n" << text;
    ASSERT_NE(text.find("[" + Project() + "]\r\n"), std::string::npos) << delay << "\n" << text;
    ASSERT_TRUE(EndsWith(text, "\r\n")) << delay;
  }
}

TEST_F(BatchRunner, ALineBreakInAProjectOrDestinationNameIsRefused) {
  const std::string bin = m_program / "delphi/BIN/";
  ASSERT_EQ(Run({"--delphi-bin", bin, "Project1"}).exitCode, 0);
  const std::string settings = ReadFile(m_home / "config/Quorvex.Ini");
  // A project directory whose name would add a section and key to the settings file.
  const std::string evil = m_user / "p\n[Compile]\nDelphi20BINDir=/evil/\n";
  fs::create_directories(evil);
  // The project is really there under that name, so the refusal is due to the name and not to a
  // file that could not be found.
  fs::copy(m_user / "proj", evil, fs::copy_options::recursive);
  const struct {
    std::vector<std::string> args;
    std::string shown;
  } cases[] = {
      {{evil + "Project1.dpr"}, m_user / "p<LF>[Compile]<LF>Delphi20BINDir=/evil/<LF>Project1.dpr"},
      {{"--output", m_user / "out\r\n[Compile]\r\nDelphi20BINDir=/evil/", "Project1"},
       m_user / "out<CR><LF>[Compile]<CR><LF>Delphi20BINDir=/evil/"},
  };
  for (const auto& c : cases) {
    const auto result = Run(c.args);
    EXPECT_EQ(result.exitCode, 1) << result.output;
    EXPECT_NE(result.output.find("Quorvex for Delphi: The name '" + c.shown + "' holds a line break."),
              std::string::npos)
        << result.output;
    // Compared with the file of the good run: a name with breaks in it would otherwise be written
    // as lines of their own, and the next run would read them as a section and a key.
    EXPECT_EQ(ReadFile(m_home / "config/Quorvex.Ini"), settings);
  }
}

TEST_F(BatchRunner, ALongRememberedDestinationComesBackWhole) {
  const std::string bin = m_program / "delphi/BIN/";
  const std::string dir = m_home / std::string(150, 'd');
  fs::create_directories(dir);
  const std::string destination = dir + "/results.txt";
  // The directory name has 150 characters and "/results.txt" has 12, which makes 162 before the
  // path of the home directory is counted. The destination is thus longer than that by the whole
  // of that path.
  ASSERT_GT(destination.size(), 162u);
  ASSERT_EQ(Run({"--delphi-bin", bin, "--output", destination, "Project1"}).exitCode, 0);
  // The file is removed so that it can only come back through the remembered name.
  fs::remove(destination);
  const auto second = Run({"Project1"});
  ASSERT_EQ(second.exitCode, 0) << second.output;
  EXPECT_TRUE(fs::exists(destination));  // created again by the destination check, in full
  EXPECT_NE(Workspace("Project1.dpr").find("Profiler.DumpResults('" + destination + "'"), std::string::npos);
  EXPECT_EQ(Settings("Output", "MRUFile1"), destination);
  int entries = 0;
  for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir)) ++entries;
  // A name cut short within its last part would have left another file here, so the directory must
  // hold exactly the one.
  EXPECT_EQ(entries, 1);
}

TEST_F(BatchRunner, ASupportFileOutsideTheProjectIsNamedInAWarning) {
  const std::string bin = m_program / "delphi/BIN/";
  const auto result = Run({"--delphi-bin", bin, "--support", "../lib/Unit2.dfm", "Project1"});
  // The run goes on: a support file that cannot be placed in the workspace is worth a warning, but
  // does not stop the preparation.
  EXPECT_EQ(result.exitCode, 0) << result.output;
  EXPECT_NE(result.output.find("Quorvex for Delphi: warning: the support file " + m_user / "lib/Unit2.dfm" +
                               " lies outside the project directory " + m_user / "proj/" + " and is not copied"),
            std::string::npos)
      << result.output;
  EXPECT_FALSE(fs::exists(m_program / "QVTemp/Unit2.dfm"));
}

// On a terminal the gauge line is rewritten as the units go by; once Cancel has been
// announced nothing follows it.
TEST_F(BatchRunner, NothingIsPrintedAfterCancelledOnATerminal) {
  WriteLargeProject(m_user / "large", 40, 150);
  // A pseudo-terminal makes the program see a terminal as its output, which a file or a pipe would
  // not. The test reads at the master end what a user would see.
  const int master = posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_GE(master, 0);
  ASSERT_EQ(grantpt(master), 0);
  ASSERT_EQ(unlockpt(master), 0);
  const std::string terminal = ptsname(master);
  std::string program = m_program / "quorvex-prepare", jobs = "--jobs", one = "1", bin = "--delphi-bin",
              binDir = m_program / "delphi/BIN/", project = "Large.dpr";
  char* argv[] = {program.data(), jobs.data(), one.data(), bin.data(), binDir.data(), project.data(), nullptr};
  const std::string dir = m_user / "large";
  const pid_t pid = fork();
  if (pid == 0) {
    // A new session frees the child from the test's own terminal. Both output streams then go to
    // the pseudo-terminal, so messages and gauge arrive in the order in which they were written.
    setsid();
    const int fd = open(terminal.c_str(), O_RDWR);
    if (fd < 0 || chdir(dir.c_str()) != 0) _exit(126);
    dup2(fd, 1);
    dup2(fd, 2);
    execv(argv[0], argv);
    _exit(127);
  }
  std::string output;
  bool interrupted = false;
  char buffer[4096];
  // On Linux the read fails once the child has closed the last descriptor of the terminal, so the
  // loop ends with the program. The flag makes sure that a single interrupt is sent, though "
  // lines" stays in the collected output.
  for (ssize_t n; (n = read(master, buffer, sizeof buffer)) > 0;) {
    output.append(buffer, static_cast<size_t>(n));
    // Interrupted once the gauge counts the lines of a unit.
    if (!interrupted && output.find(" lines") != std::string::npos) {
      kill(pid, SIGINT);
      interrupted = true;
    }
  }
  close(master);
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_TRUE(interrupted) << output;
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1) << output;
  const size_t cancelled = output.find("Quorvex for Delphi: Cancelled...");
  ASSERT_NE(cancelled, std::string::npos) << output;
  const std::string after = output.substr(cancelled + std::string("Quorvex for Delphi: Cancelled...").size());
  // Line ends are allowed after the message, carriage returns among them, because the terminal
  // turns a line feed into both. Any other text would be a gauge drawn after the cancellation.
  EXPECT_TRUE(after.find_first_not_of("\r\n") == std::string::npos) << "after Cancelled...: " << after;
}

TEST_F(BatchRunner, CtrlCAtAnyMomentCancelsCleanly) {
  WriteLargeProject(m_user / "large", 40, 150);
  const std::string bin = m_program / "delphi/BIN/";
  const std::string out = m_home / "stderr.txt";
  auto start = [&] {
    const pid_t pid = StartRunner(m_user / "large", {"--delphi-bin", bin, "Large.dpr"}, out);
    // From the moment the program catches SIGINT, which it does before main: no program can
    // catch a signal while the loader is still mapping it.
    for (int i = 0; i < 20000 && !CatchesInterrupt(pid); ++i) std::this_thread::sleep_for(std::chrono::microseconds(50));
    return pid;
  };
  auto wait = [](pid_t pid) {
    int status = 0;
    // waitpid is called again when a signal breaks it off, so that status holds the child's real
    // end and no process is left behind.
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return status;
  };

  const auto began = std::chrono::steady_clock::now();
  // One undisturbed run gives the time scale for the interrupts. It is timed from the fork, while
  // the delays below start once the handler is in place, so they can reach a little further into
  // the run.
  ASSERT_EQ(WEXITSTATUS(wait(start())), 0) << ReadFile(out);
  const auto whole = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - began);

  // The fixed seed gives the same random sequence each time, but the delays still follow the speed
  // of the machine through latest.
  std::mt19937 random(15);
  int cancelled = 0;
  constexpr int kRuns = 16;
  // A run that ended before its moment says the machine runs faster now than when the whole
  // run was timed: later moments are drawn from before that one.
  long latest = static_cast<long>(whole.count() * 9 / 10);
  // The upper limit starts at nine tenths of the measured time, so that few interrupts come after
  // the end of the run.
  for (int run = 0; run < kRuns; ++run) {
    const auto delay = std::chrono::microseconds(std::uniform_int_distribution<long>(0, latest)(random));
    const pid_t pid = start();
    std::this_thread::sleep_for(delay);
    // A run that has already ended is still waiting to be reaped, so the signal cannot reach
    // another process with the same number.
    kill(pid, SIGINT);
    if (run % 2 == 1) {  // a second Ctrl-C soon after the first
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
      kill(pid, SIGINT);
    }
    const int status = wait(pid);
    const std::string what = "run " + std::to_string(run) + ", " + std::to_string(delay.count()) + " us";
    ASSERT_TRUE(WIFEXITED(status)) << what << ": ended by signal " << WTERMSIG(status);
    const std::string output = ReadFile(out);
    const StringList log = SplitLines(ReadFile(m_program / "WorkLog.txt"));
    ASSERT_GE(log.size(), 2u) << what;
    // Cancelled or not, the log must end with the closing entry, which shows that the program left
    // in its usual way and was not cut off.
    EXPECT_TRUE(StartsWith(log[log.size() - 2], "*** Quorvex - End Run at ")) << what;
    const size_t logged = std::count(log.begin(), log.end(), "User cancelled...");
    if (WEXITSTATUS(status) == 1) {
      ++cancelled;
      // Exactly one message and one log entry are expected, also in the odd runs with their second
      // Ctrl-C: the repeat must neither announce the cancellation again nor end the program at
      // once.
      EXPECT_EQ(Occurrences(output, "Quorvex for Delphi: Cancelled...\n"), 1u) << what << "\n" << output;
      EXPECT_EQ(logged, 1u) << what;
    } else {
      // The interrupt came after the outcome stood: a whole, uncancelled run.
      EXPECT_EQ(WEXITSTATUS(status), 0) << what << "\n" << output;
      EXPECT_EQ(logged, 0u) << what;
      EXPECT_TRUE(fs::exists(m_program / "QVTemp/QVFNLST.pas")) << what;
      // The limit drops to three quarters of the delay that came too late, but not below 1000
      // microseconds. After a whole run at 80000 the next moments are drawn from 0 to 60000.
      latest = std::max(1000L, static_cast<long>(delay.count()) * 3 / 4);
    }
  }
  // Without this, a machine on which most interrupts came too late would pass while hardly testing
  // a cancellation. At least 8 of the 16 runs must have been cancelled.
  EXPECT_GE(cancelled, kRuns / 2) << "the interrupts should mostly land while the preparation runs";
}

}  // namespace
}  // namespace qv
