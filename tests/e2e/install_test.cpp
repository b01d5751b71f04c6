/*
 * Installs the build into a staging directory and runs the programs from there, then packs the
 * same build as a Debian package and checks what it holds. The Installed fixture installs anew for
 * each of its tests and gives the programs a home of their own, so that their writes can be told
 * from the installed tree and the user's project. The package test works without the fixture: it
 * compares the packed paths with a fixed set, then unpacks the package to read two of its text
 * files.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <set>
#include <thread>

#include "platform/strings.h"
#include "support/fpc.h"
#include "support/temp_dir.h"

namespace qv {
namespace {

using test::ReadFile;
using test::TempDir;
using test::TreeSnapshot;
namespace fs = std::filesystem;

const std::string kBuild = QUORVEX_BUILD_DIR;

/// The build installed under DESTDIR with the prefix /usr, as a package would be.
class Installed : public ::testing::Test {
 protected:
  // DESTDIR goes in front of the prefix, so a file meant for /usr/bin lands in usr/bin below
  // m_stage and the real /usr stays untouched. A failed installation is a fatal failure, which
  // keeps the test body from running.
  void SetUp() override {
    const auto install = test::RunProgram(
        {"/usr/bin/env", "DESTDIR=" + m_stage.Path(), QUORVEX_CMAKE, "--install", kBuild, "--prefix", "/usr"}, kBuild);
    ASSERT_EQ(install.exitCode, 0) << install.output;
  }
  /// Runs an installed program with nothing of the caller's home: HOME is home, and the XDG
  /// directories are its defaults below it.
  test::TRunResult RunInstalled(const std::string& program, std::vector<std::string> args, const std::string& dir) {
    // The order matters to env: its -u options come first, then the HOME setting, then the
    // program. The caller's args are already in the vector and so end up behind it.
    args.insert(args.begin(), {"/usr/bin/env", "-u", "XDG_DATA_HOME", "-u", "XDG_CONFIG_HOME", "HOME=" + m_home.Path(),
                               m_stage / "usr/bin/" + program});
    return test::RunProgram(args, dir);
  }

  TempDir m_stage, m_home, m_user;
};

TEST_F(Installed, TheExampleRunsEndToEndWithAFreshHomeAndWritesNothingUnderThePrefix) {
  test::CopyTree(std::string(QUORVEX_SOURCE_DIR) + "/examples/ShapeStats", m_user / "ShapeStats");
  // Both snapshots have to follow the copy and precede the first run, so that the comparisons at
  // the end cover every program started in between.
  const std::string installedTree = TreeSnapshot(m_stage.Path());
  const std::string userTree = TreeSnapshot(m_user.Path());

  for (const std::string program : {"quorvex", "quorvex-prepare"}) {
    const auto version = RunInstalled(program, {"--version"}, m_user.Path());
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_TRUE(StartsWith(version.output, program + " (Quorvex for Delphi) ")) << version.output;
  }

  // No --delphi-bin: the stand-in installed with the program is the IDE.
  const std::string results = m_home / "ShapeStats-profile.txt";
  const auto prepared = RunInstalled(
      "quorvex-prepare", {"-2", "--output", results, "--overwrite", "--start-ide", "--check", "ShapeStats.dpr"},
      m_user / "ShapeStats");
  ASSERT_EQ(prepared.exitCode, 0) << prepared.output;
  const std::string data = m_home / ".local/share/quorvex/";
  EXPECT_NE(prepared.output.find(" in " + data + "QVTemp; the results will go to " + results), std::string::npos)
      << prepared.output;
  const std::string log = data + "QVTemp/ShapeStats.log";
  for (int i = 0; i < 1500 && ReadFile(log).find("IDE stand-in finished.") == std::string::npos; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_NE(ReadFile(log).find("Program exit code 0."), std::string::npos) << ReadFile(log);
  EXPECT_TRUE(StartsWith(ReadFile(results), "Quorvex profile results")) << ReadFile(results);

  const std::string workLog = ReadFile(data + "WorkLog.txt");
  EXPECT_NE(workLog.find("Using the IDE stand-in installed with Quorvex: " + m_stage / "usr/lib/quorvex/ide/DELPHI32.EXE"),
            std::string::npos)
      << workLog;
  EXPECT_TRUE(fs::exists(m_home / ".config/Quorvex.Ini"));
  EXPECT_EQ(TreeSnapshot(m_stage.Path()), installedTree) << "a run wrote under the installation";
  EXPECT_EQ(TreeSnapshot(m_user.Path()), userTree) << "a run wrote the user's project";
}

/// Every file the Debian package holds, by its path below /.
std::set<std::string> PackageFiles(const std::string& deb) {
  const auto listing = test::RunProgram({"/usr/bin/dpkg-deb", "--contents", deb}, ".");
  std::set<std::string> files;
  for (const std::string& line : SplitLines(listing.output)) {
    if (line.empty() || line[0] == 'd') continue;  // directories
    // A line ending in " ./usr/bin/quorvex" gives "/usr/bin/quorvex": adding 2 skips the blank and
    // the dot but keeps the slash.
    const size_t at = line.find(" ./");
    if (at != std::string::npos) files.insert(line.substr(at + 2));
  }
  return files;
}

TEST(DebianPackage, HoldsTheInstalledLayout) {
  if (!fs::exists("/usr/bin/dpkg-deb") || !fs::exists("/usr/bin/dpkg-shlibdeps"))
    GTEST_SKIP() << "dpkg-deb and dpkg-shlibdeps (dpkg-dev) are needed to build the package";
  TempDir out;
  const auto packed =
      test::RunProgram({QUORVEX_CPACK, "-G", "DEB", "--config", kBuild + "/CPackConfig.cmake", "-B", out.Path()}, kBuild);
  ASSERT_EQ(packed.exitCode, 0) << packed.output;
  std::string deb;
  for (const auto& e : fs::directory_iterator(out.Path()))
    if (e.path().extension() == ".deb") deb = e.path().string();
  ASSERT_FALSE(deb.empty()) << packed.output;

  const std::set<std::string> expected{
      "/usr/bin/quorvex",
      "/usr/bin/quorvex-prepare",
      "/usr/bin/quorvex-view",
      "/usr/lib/quorvex/QVCPU16.o",
      "/usr/lib/quorvex/QVCPU16.ppu",
      "/usr/lib/quorvex/QVCPU32.o",
      "/usr/lib/quorvex/QVCPU32.ppu",
      "/usr/lib/quorvex/ide/DELPHI.EXE",
      "/usr/lib/quorvex/ide/DELPHI32.EXE",
      "/usr/share/applications/quorvex-delphi-ide.desktop",
      "/usr/share/applications/quorvex.desktop",
      "/usr/share/doc/quorvex/README.md",
      "/usr/share/doc/quorvex/install.md",
      "/usr/share/doc/quorvex/results-file.md",
      "/usr/share/doc/quorvex/help/index.html",
      "/usr/share/doc/quorvex/help/introduction.html",
      "/usr/share/doc/quorvex/help/step1.html",
      "/usr/share/doc/quorvex/help/step2.html",
      "/usr/share/doc/quorvex/help/step3.html",
      "/usr/share/doc/quorvex/help/step4.html",
      "/usr/share/doc/quorvex/help/style.css",
      "/usr/share/doc/quorvex/help/support.html",
      "/usr/share/icons/hicolor/scalable/apps/quorvex.svg",
      "/usr/share/man/man1/quorvex-prepare.1",
      "/usr/share/mime/packages/quorvex.xml",
  };
  // Comparing whole sets fails on an extra file as well as on a missing one, so a change to what
  // is installed needs the list above changed with it.
  EXPECT_EQ(PackageFiles(deb), expected);

  // The package's stand-in entry names the stand-in where the package puts it.
  const auto control = test::RunProgram({"/usr/bin/dpkg-deb", "--field", deb, "Depends"}, ".");
  EXPECT_NE(control.output.find("fpc"), std::string::npos) << control.output;
  TempDir unpacked;
  ASSERT_EQ(test::RunProgram({"/usr/bin/dpkg-deb", "-x", deb, unpacked.Path()}, ".").exitCode, 0);
  // The line breaks on both sides pin the whole Exec line, so a path with a staging directory in
  // front would not match.
  EXPECT_NE(ReadFile(unpacked / "usr/share/applications/quorvex-delphi-ide.desktop")
                .find("\nExec=/usr/lib/quorvex/ide/DELPHI32.EXE %f\n"),
            std::string::npos);
  EXPECT_NE(ReadFile(unpacked / "usr/share/mime/packages/quorvex.xml").find("<glob pattern=\"*.dpr\"/>"),
            std::string::npos);
}

}  // namespace
}  // namespace qv
