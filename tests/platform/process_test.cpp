/*
 * Tests the splitting and quoting of Windows command lines, the starting of programs and the
 * search for the program that belongs to a document. The programs started are shell scripts that
 * write their working directory and arguments to a file, then create a marker, which the test
 * polls for because the start does not wait. Tests that depend on the environment change it
 * through a guard that restores the old value at the end of its scope, so the guard has to be
 * alive while the tested call runs.
 */
#include "platform/process.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <optional>
#include <thread>

#include "platform/paths.h"
#include "support/temp_dir.h"

namespace qv {
namespace {

using test::ReadFile;
using test::TempDir;
using test::WriteFile;

/// Sets an environment variable for one test and puts the old value back.
class ScopedEnv {
 public:
  // An empty optional removes the variable, which is not the same as setting it to empty text. The
  // old value is copied before the change, because setenv may invalidate what getenv returned.
  ScopedEnv(const char* name, std::optional<std::string> value) : m_name(name) {
    if (const char* old = std::getenv(name)) m_old = old;
    if (value) setenv(name, value->c_str(), 1);
    else unsetenv(name);
  }
  ~ScopedEnv() {
    // Without an old value the variable was not set before, so it is removed again and not left
    // empty.
    if (m_old) setenv(m_name, m_old->c_str(), 1);
    else unsetenv(m_name);
  }

 private:
  // Just the pointer is kept, so the name has to outlive the guard; string literals do.
  const char* m_name;
  std::optional<std::string> m_old;
};

// The first line names the shell and the mode adds execute permission; the system needs both to
// run the file directly.
void WriteScript(const std::string& path, const std::string& body) {
  WriteFile(path, "#!/bin/sh\n" + body);
  chmod(path.c_str(), 0755);
}

/// The detached program is not waited for: poll for the file it writes when it is done.
std::string WaitForFile(const std::string& path) {
  // 500 rounds of 20 ms give the program about ten seconds.
  for (int i = 0; i < 500; ++i) {
    // The script creates the marker after its last write. Waiting for the output file itself could
    // catch it half written.
    if (access((path + ".done").c_str(), F_OK) == 0) return ReadFile(path);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return "(not written)";
}

/// Writes its working directory and each argument in brackets to out.txt in its own directory.
const char* const kRecorder =
    "out=\"$(dirname \"$0\")/out.txt\"\n"
    "pwd > \"$out\"\n"
    "for a in \"$@\"; do echo \"[$a]\" >> \"$out\"; done\n"
    "touch \"$out.done\"\n";

TEST(SplitCommandLine, SplitsAsAWindowsCommandLine) {
  struct Case {
    const char* text;
    StringList expected;
  } cases[] = {
      {"", {}},
      {"   ", {}},
      {"Project1.dpr", {"Project1.dpr"}},
      {"\"My Project.dpr\"", {"My Project.dpr"}},
      {"  a \t b  ", {"a", "b"}},
      {"a\"b c\"d e", {"ab cd", "e"}},
      {"\"\"", {""}},
      {"\"a\"\"b\"", {"a\"b"}},
      {"C:\\Dir\\ x", {"C:\\Dir\\", "x"}},
      {"a\\\\\"b c\"", {"a\\b c"}},   // two backslashes before a quote: one backslash, quote groups
      {"a\\\\\\\"b", {"a\\\"b"}},     // three: one backslash and a literal quote
      {"\"unclosed arg", {"unclosed arg"}},
  };
  for (const auto& c : cases) EXPECT_EQ(SplitCommandLine(c.text), c.expected) << c.text;
}

TEST(QuoteCommandLineArgument, EveryArgumentComesBackWhole) {
  struct Case {
    const char* arg;
    const char* always;  ///< quoted always
    const char* needed;  ///< quoted only when it must be
  } cases[] = {
      {"Project1.dpr", "\"Project1.dpr\"", "Project1.dpr"},
      {"my \"best\" app.dpr", "\"my \\\"best\\\" app.dpr\"", "\"my \\\"best\\\" app.dpr\""},
      {"", "\"\"", "\"\""},
      {"dir\\", "\"dir\\\\\"", "dir\\"},
      {"a\\\"b", "\"a\\\\\\\"b\"", "\"a\\\\\\\"b\""},
      {"tab\there", "\"tab\there\"", "\"tab\there\""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(QuoteCommandLineArgument(c.arg, true), c.always) << c.arg;
    EXPECT_EQ(QuoteCommandLineArgument(c.arg, false), c.needed) << c.arg;
    // Both forms have to split back into exactly one argument. The empty one would vanish without
    // its quotes.
    EXPECT_EQ(SplitCommandLine(QuoteCommandLineArgument(c.arg, true)), StringList{c.arg}) << c.arg;
    EXPECT_EQ(SplitCommandLine(QuoteCommandLineArgument(c.arg, false)), StringList{c.arg}) << c.arg;
  }
}

TEST(StartProgram, StartsDetachedInTheWorkingDirectoryWithGroupedArguments) {
  TempDir dir;
  const std::string program = dir / "bin dir/DELPHI32.EXE";
  WriteScript(program, kRecorder);
  // Written to bring its directory into being, which then serves as the working directory.
  test::WriteFile(dir / "work space/keep", "");

  const int result = StartProgram(program, "\"My Project.dpr\" -x", dir / "work space");
  // Follows the Windows convention that a result above 32 means the program was started.
  EXPECT_GT(result, 32);
  EXPECT_EQ(WaitForFile(dir / "bin dir/out.txt"), dir.Path() + "work space\n[My Project.dpr]\n[-x]\n");
}

TEST(StartProgram, FailuresGiveTheWindowsResults) {
  TempDir dir;
  WriteScript(dir / "ok", kRecorder);
  WriteFile(dir / "plain.txt", "not a program\n");
  // The length is given because the text contains a zero byte, at which the plain constructor
  // would stop after three characters.
  WriteFile(dir / "windows.exe", std::string("MZ\x90\0", 4));
  // With execute permission set, the failure comes from the format of the file. The file plain.txt
  // lacks it and gives kStartAccessDenied instead.
  chmod((dir / "windows.exe").c_str(), 0755);
  const std::string noWineDir = dir / "nowine/";
  WriteFile(noWineDir + "placeholder", "");
  // Narrows the search to a directory without wine, so a copy installed on the machine cannot
  // change the last row.
  const ScopedEnv path("PATH", noWineDir);

  struct Case {
    std::string program, workDir;
    int expected;
  } cases[] = {
      {dir / "missing", dir.Path(), kStartFileNotFound},
      {"no-such-program-anywhere", dir.Path(), kStartFileNotFound},
      {dir / "plain.txt", dir.Path(), kStartAccessDenied},
      {dir.Path(), dir.Path(), kStartAccessDenied},
      {dir / "ok", dir / "no such dir", kStartPathNotFound},
      {dir / "windows.exe", dir.Path(), kStartBadFormat},  // no wine on PATH
  };
  for (const auto& c : cases) EXPECT_EQ(StartProgram(c.program, "", c.workDir), c.expected) << c.program;
}

TEST(StartProgram, WindowsProgramRunsThroughWine) {
  TempDir dir;
  WriteScript(dir / "path/wine", kRecorder);
  // Gets no execute permission, since it is wine that is executed and this file is merely its
  // argument.
  WriteFile(dir / "DELPHI.EXE", std::string("MZ\x90\0", 4));
  const ScopedEnv path("PATH", dir / "path:/usr/bin:/bin");

  EXPECT_GT(StartProgram(dir / "DELPHI.EXE", "Project1.dpr", dir.Path()), 32);
  EXPECT_EQ(WaitForFile(dir / "path/out.txt"),
            ExcludeTrailingSeparator(dir.Path()) + "\n[" + dir.Path() + "DELPHI.EXE]\n[Project1.dpr]\n");
}

TEST(FindAssociatedProgram, DesktopDefaultForTheDocumentsType) {
  if (FindProgramOnPath("xdg-mime").empty()) GTEST_SKIP() << "xdg-mime is not installed";
  TempDir dir;
  WriteScript(dir / "Delphi 2.0/BIN/DELPHI32.EXE", "exit 0\n");
  // The lookup goes through a chain: the document's type text/plain leads to qvdelphi.desktop,
  // whose Exec line names DELPHI32.EXE without a directory, and that is found in the BIN directory
  // at the front of PATH.
  WriteFile(dir / "config/mimeapps.list", "[Default Applications]\ntext/plain=qvdelphi.desktop\n");
  WriteFile(dir / "data/applications/qvdelphi.desktop",
            "[Desktop Entry]\nType=Application\nName=Delphi\nExec=DELPHI32.EXE %f\n");
  WriteFile(dir / "Proj/Project1.dpr", "program Project1;\nbegin\nend.\n");
  const char* oldPath = std::getenv("PATH");
  const ScopedEnv path("PATH", dir / "Delphi 2.0/BIN:" + std::string(oldPath ? oldPath : "/usr/bin:/bin"));
  const ScopedEnv config("XDG_CONFIG_HOME", dir / "config");
  const ScopedEnv data("XDG_DATA_HOME", dir / "data");
  // A named desktop may have a defaults list of its own that comes before mimeapps.list, so none
  // is named.
  const ScopedEnv desktop("XDG_CURRENT_DESKTOP", std::nullopt);

  EXPECT_EQ(FindAssociatedProgram("Project1.dpr", dir / "Proj/"), dir / "Delphi 2.0/BIN/DELPHI32.EXE");

  // Without a default for the type there is no program.
  WriteFile(dir / "config/mimeapps.list", "[Default Applications]\n");
  // With the user's default gone, the system's data directories could still offer a program for
  // plain text, so they are pointed at a directory that does not exist.
  const ScopedEnv noSystemData("XDG_DATA_DIRS", dir / "nothing");
  EXPECT_EQ(FindAssociatedProgram("Project1.dpr", dir / "Proj/"), "");
}

}  // namespace
}  // namespace qv
