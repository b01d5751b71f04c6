#include "shell/environment.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "platform/file_system.h"
#include "support/temp_dir.h"

namespace qv {
namespace {

using test::ReadFile;
using test::TempDir;
namespace fs = std::filesystem;

/// Points the Windows directory at a temporary directory for the test's lifetime.
class Settings : public ::testing::Test {
 protected:
  void SetUp() override {
    if (const char* old = getenv("XDG_CONFIG_HOME")) m_saved = old, m_hadOld = true;
    setenv("XDG_CONFIG_HOME", (m_dir / "config").c_str(), 1);
  }
  void TearDown() override {
    if (m_hadOld)
      setenv("XDG_CONFIG_HOME", m_saved.c_str(), 1);
    else
      unsetenv("XDG_CONFIG_HOME");
  }
  TempDir m_dir;
  std::string m_saved;
  bool m_hadOld = false;
};

TEST_F(Settings, FreshMachineReadsDefaultsAndFirstWriteCreatesTheFile) {
  const TEnvironment env(keys::kSettingsFile);
  EXPECT_EQ(env.GetFileName(), "Quorvex.Ini");
  EXPECT_EQ(Environment.GetFileName(), "Quorvex.Ini");
  EXPECT_EQ(env.ReadInteger(keys::kExec, keys::kWindow, 0), 0);
  EXPECT_EQ(env.ReadInteger(keys::kDefaults, keys::kFormLeft, -1), -1);
  EXPECT_EQ(env.ReadString(keys::kProjects, std::string(keys::kMruFile) + "1", ""), "");
  EXPECT_FALSE(PathExistsAt(m_dir / "config"));

  env.WriteString(keys::kExec, keys::kWindow, "4711");
  EXPECT_EQ(ReadFile(m_dir / "config/Quorvex.Ini"), "[Exec]\r\nWindow=4711\r\n");
  EXPECT_EQ(env.ReadInteger("EXEC", "window", 0), 4711);
  env.WriteString(keys::kDefaults, keys::kFormLeft, "-20");
  env.WriteString(keys::kDefaults, keys::kFormTop, "junk");
  EXPECT_EQ(env.ReadInteger(keys::kDefaults, keys::kFormLeft, -1), -20);
  EXPECT_EQ(env.ReadInteger(keys::kDefaults, keys::kFormTop, -1), 0);
}

TEST_F(Settings, TextsAreCutAsTheFixedBuffersCutThem) {
  const TEnvironment env(m_dir / "q.ini");
  const std::string longPath = "/" + std::string(200, 'd') + "/Project1.dpr";  // 214 characters
  env.WriteString(keys::kProjects, "MRUFile1", longPath);
  // Stored cut to 129 characters, read back cut to 127.
  EXPECT_EQ(ReadFile(m_dir / "q.ini"), "[Projects]\r\nMRUFile1=" + longPath.substr(0, 129) + "\r\n");
  EXPECT_EQ(env.ReadString(keys::kProjects, "MRUFile1", ""), longPath.substr(0, 127));
  EXPECT_EQ(env.ReadString(keys::kProjects, "Absent", longPath), longPath.substr(0, 127));

  // A section named by a long path keeps its first 255 characters.
  const std::string section = std::string(300, 's');
  env.WriteString(section, keys::kSortMode, "3");
  EXPECT_EQ(env.ReadInteger(section.substr(0, 255), keys::kSortMode, 0), 3);
  EXPECT_EQ(env.ReadInteger(section.substr(0, 255) + "x", keys::kSortMode, 0), 3);
  EXPECT_EQ(env.ReadInteger(section.substr(0, 254), keys::kSortMode, 0), 0);

  const std::string longKey = std::string(140, 'k');
  env.WriteString("K", longKey, "1");
  EXPECT_EQ(env.ReadInteger("K", longKey.substr(0, 129), 0), 1);
}

TEST_F(Settings, RememberedPathsAreReadAndWrittenInFull) {
  const TEnvironment env(m_dir / "q.ini");
  const std::string destination = "/" + std::string(150, 'd') + "/results.txt";  // 162 characters
  EXPECT_TRUE(env.WritePath("P", keys::kOutputFile, destination));
  EXPECT_EQ(env.ReadPath("P", keys::kOutputFile), destination);
  EXPECT_EQ(env.ReadPath("P", "Absent"), "");
  EXPECT_EQ(env.TakeWriteError(), "");
}

TEST_F(Settings, FailedWriteKeepsTheOldFileAndIsReported) {
  test::WriteFile(m_dir / "file", "");
  const TEnvironment nowhere(m_dir / "file/q.ini");  // its directory is a file
  EXPECT_FALSE(nowhere.WriteString("A", "B", "C"));
  EXPECT_EQ(nowhere.ReadString("A", "B", "none"), "none");
  EXPECT_EQ(nowhere.TakeWriteError(), "Unable to write to " + m_dir / "file/q.ini.");
  EXPECT_EQ(nowhere.TakeWriteError(), "");  // taken once
  EXPECT_FALSE(nowhere.WriteString("A", "B", "C"));
  EXPECT_EQ(nowhere.TakeWriteError(), "");  // and not told again while nothing is written

  // A settings file that is a link to an endless device is neither read nor written.
  fs::create_symlink("/dev/zero", m_dir / "zero.ini");
  const TEnvironment zero(m_dir / "zero.ini");
  EXPECT_EQ(zero.ReadString("A", "B", "none"), "none");
  EXPECT_FALSE(zero.WriteString("A", "B", "C"));
  EXPECT_EQ(zero.TakeWriteError(), "Unable to read " + m_dir / "zero.ini: not a regular file.");
  EXPECT_TRUE(fs::is_symlink(m_dir / "zero.ini"));

  // A link to a real settings file stays a link; the file it names is replaced.
  test::WriteFile(m_dir / "real.ini", "[A]\r\nB=old\r\n");
  fs::create_symlink(m_dir / "real.ini", m_dir / "link.ini");
  EXPECT_TRUE(TEnvironment(m_dir / "link.ini").WriteString("A", "B", "new"));
  EXPECT_TRUE(fs::is_symlink(m_dir / "link.ini"));
  EXPECT_EQ(ReadFile(m_dir / "real.ini"), "[A]\r\nB=new\r\n");

  // The disk fills up while the file is written (a file size limit stands in for it, in a
  // child process): the old file stays whole, and no temporary file is left beside it.
  const std::string old = "[A]\r\nB=" + std::string(100, 'o') + "\r\n";
  test::WriteFile(m_dir / "full.ini", old);
  const pid_t pid = fork();
  if (pid == 0) {
    signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{64, 64};
    setrlimit(RLIMIT_FSIZE, &limit);
    const TEnvironment full(m_dir / "full.ini");
    const bool written = full.WriteString("A", "C", "more");
    _exit(!written && full.TakeWriteError() == "Unable to write to " + m_dir / "full.ini." ? 0 : 1);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(ReadFile(m_dir / "full.ini"), old);
  int entries = 0;
  for ([[maybe_unused]] const auto& e : fs::directory_iterator(m_dir.Path())) ++entries;
  EXPECT_EQ(entries, 5);  // file, zero.ini, real.ini, link.ini, full.ini and nothing else
}

TEST_F(Settings, ALineBreakIsNeverWritten) {
  const TEnvironment env(m_dir / "q.ini");
  ASSERT_TRUE(env.WriteString("Compile", "Delphi20BINDir", "/opt/delphi/"));
  const std::string before = ReadFile(m_dir / "q.ini");
  const struct {
    std::string section, key, value, shown;
  } cases[] = {
      {"/p\n[Compile]\nDelphi20BINDir=/evil/\n/P.dpr", "SortMode", "0", "/p<LF>[Compile]<LF>Delphi20BINDir=/evil/<LF>/P.dpr"},
      {"Output", "MRUFile1", "/x\r\nDelphi20BINDir=/evil/", "/x<CR><LF>Delphi20BINDir=/evil/"},
      {"Output", "Key\r", "1", "Key<CR>"},
  };
  for (const auto& c : cases) {
    EXPECT_FALSE(env.WritePath(c.section, c.key, c.value)) << c.shown;
    EXPECT_EQ(env.TakeWriteError(), "The text '" + c.shown + "' holds a line break and cannot be stored in " +
                                        m_dir / "q.ini.");
    EXPECT_EQ(ReadFile(m_dir / "q.ini"), before);
  }
}

}  // namespace
}  // namespace qv
