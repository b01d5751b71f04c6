#include "shell/environment.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include "platform/file_system.h"
#include "support/temp_dir.h"

namespace qv {
namespace {

using test::ReadFile;
using test::TempDir;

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

TEST_F(Settings, FailedWriteIsIgnored) {
  test::WriteFile(m_dir / "file", "");
  const TEnvironment env(m_dir / "file/q.ini");  // its directory is a file
  env.WriteString("A", "B", "C");
  EXPECT_EQ(env.ReadString("A", "B", "none"), "none");
}

}  // namespace
}  // namespace qv
