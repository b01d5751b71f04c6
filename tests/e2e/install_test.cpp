/*
 * Checks the built software from the outside: installs it below temporary directories, runs the
 * installed programs as separate processes and compares what they print and write with what is
 * expected. One fixture stages a new installation for each of its tests and gives the programs a
 * home of their own; the other packs a Debian package once and shares its path through static
 * members. The man page test makes its own installation under a second prefix, and the README test
 * reads only the source tree. The option tables linked into the test are the reference for both.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <regex>
#include <set>
#include <thread>

#include "batch/batch_options.h"
#include "platform/strings.h"
#include "shell/command_options.h"
#include "support/fpc.h"
#include "support/temp_dir.h"
#include "viewer/view_command.h"
#include "wizard/wizard_options.h"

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
  // DESTDIR goes in front of the prefix while copying, so the files land in m_stage/usr although
  // the installation is configured for /usr. A failed ASSERT here keeps the test body from running
  // on a half-filled stage.
  void SetUp() override {
    const auto install = test::RunProgram(
        {"/usr/bin/env", "DESTDIR=" + m_stage.Path(), QUORVEX_CMAKE, "--install", kBuild, "--prefix", "/usr"}, kBuild);
    ASSERT_EQ(install.exitCode, 0) << install.output;
  }
  /// Runs an installed program with nothing of the caller's home: HOME is home, and the XDG
  /// directories are its defaults below it.
  test::TRunResult RunInstalled(const std::string& program, std::vector<std::string> args, const std::string& dir) {
    // Everything goes in front of the caller's arguments, because env reads its own options and
    // assignments first and takes the next word as the program. The slash binds tighter than the
    // plus, so the stage's bin directory is joined first and the program name appended. args is a
    // copy, so the caller's list stays as it was.
    args.insert(args.begin(), {"/usr/bin/env", "-u", "XDG_DATA_HOME", "-u", "XDG_CONFIG_HOME", "HOME=" + m_home.Path(),
                               m_stage / "usr/bin/" + program});
    return test::RunProgram(args, dir);
  }

  // Kept apart so that the stage and the user's project can be compared before and after a run,
  // while the programs write into the home.
  TempDir m_stage, m_home, m_user;
};

TEST_F(Installed, TheExampleRunsEndToEndWithAFreshHomeAndWritesNothingUnderThePrefix) {
  test::CopyTree(std::string(QUORVEX_SOURCE_DIR) + "/examples/ShapeStats", m_user / "ShapeStats");
  // Both snapshots come before the first program starts, so the --version runs are covered by the
  // comparison at the end too.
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
  // With XDG_DATA_HOME unset, the data directory is the XDG default below HOME.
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

/// A compressed file's text.
std::string Gunzipped(const std::string& file) {
  // With -c the text goes to standard output and the compressed file stays in place. The exit code
  // is not passed on, so callers have to check the text for something they expect.
  return test::RunProgram({"/bin/gzip", "-dc", file}, ".").output;
}

TEST(InstalledManPages, ListEveryOptionOfTheirProgramAndTheFilesOfTheirPrefix) {
  TempDir stage;
  // A prefix other than /usr makes a path that was written into a page as /usr show up; the
  // fixture's installation could not tell the two apart.
  const auto install = test::RunProgram(
      {"/usr/bin/env", "DESTDIR=" + stage.Path(), QUORVEX_CMAKE, "--install", kBuild, "--prefix", "/opt/qv"}, kBuild);
  ASSERT_EQ(install.exitCode, 0) << install.output;
  const std::vector<std::pair<std::string, std::vector<TOptionText>>> programs = {
      {"quorvex", OptionTexts(WizardOptionTable())},
      {"quorvex-prepare", OptionTexts(BatchOptionTable())},
      {"quorvex-view", OptionTexts(ViewOptionTable())},
  };
  for (const auto& [program, options] : programs) {
    SCOPED_TRACE(program);
    const std::string page = Gunzipped(stage / "opt/qv/share/man/man1/" + program + ".1.gz");
    ASSERT_NE(page.find(".SH OPTIONS\n"), std::string::npos) << page;
    // The second argument of substr is a length, hence the subtraction. The assertion above is
    // needed first: a start of npos would make substr throw. Cutting at FILES keeps an option that
    // is mentioned only in a later section from counting as listed.
    const std::string list = page.substr(page.find(".SH OPTIONS\n"), page.find(".SH FILES") - page.find(".SH OPTIONS\n"));
    for (const TOptionText& option : options)
      for (const std::string& name : option.names) {
        // For a name N with the argument A this is \fBN\fR \fIA\fR, both escaped as the page has
        // them; without an argument only the bold part remains. Each spelling of an option needs
        // its own tag.
        const std::string tag = "\\fB" + RoffEscape(name) + "\\fR" +
                                (option.argument.empty() ? "" : " \\fI" + RoffEscape(option.argument) + "\\fR");
        EXPECT_NE(list.find(tag), std::string::npos) << name << " is missing from\n" << list;
      }
    // This and the next check search the whole page, so its text can neither use an @ nor mention
    // a system path below /usr/.
    EXPECT_EQ(page.find('@'), std::string::npos) << "a placeholder is left:\n" << page;
    EXPECT_EQ(page.find("/usr/"), std::string::npos) << "a path outside the prefix:\n" << page;
    EXPECT_NE(page.find("/opt/qv/share/doc/quorvex/"), std::string::npos);
    // man reads it without a complaint.
    const auto shown = test::RunProgram({"/usr/bin/env", "MANWIDTH=80", "man", "--warnings", "-l", stage / "opt/qv/share/man/man1/" + program + ".1.gz"}, ".");
    EXPECT_EQ(shown.output.find("warning"), std::string::npos) << shown.output;
  }
  // The entry must name the final prefix without the stage directory in front of it.
  EXPECT_NE(ReadFile(stage / "opt/qv/share/doc-base/quorvex").find("Index: /opt/qv/share/doc/quorvex/help/index.html\n"),
            std::string::npos);
}

TEST(Readme, ItsTableOfTheBatchRunnersOptionsHasEveryOption) {
  // The README's table is written by hand: this keeps it from missing an option of the table.
  std::set<std::string> listed;
  // Captures from the dash to the next blank or backtick, so a cell with `--output FILE` yields
  // --output without its argument.
  const std::regex spelling("`(-[^` ]+)");
  for (const std::string& line : SplitLines(ReadFile(std::string(QUORVEX_SOURCE_DIR) + "/README.md")))
    if (StartsWith(line, "| `")) {
      for (auto m = std::sregex_iterator(line.begin(), line.end(), spelling); m != std::sregex_iterator(); ++m)
        listed.insert((*m)[1].str());
    }
  for (const TOptionText& option : OptionTexts(BatchOptionTable()))
    for (const std::string& name : option.names) {
      if (name == "-h") continue;  // the short form stands in --help's row
      EXPECT_TRUE(listed.count(name)) << name << " is not in the README's table";
    }
}

TEST_F(Installed, EveryRelativeLinkOfTheInstalledDocumentsLeadsToAnInstalledFile) {
  const fs::path docs = m_stage / "usr/share/doc/quorvex";
  const std::regex markdownLink(R"(\]\(([^)\s]+)\))");
  // The delimiter re is needed because the pattern itself contains a closing bracket followed by a
  // quote, which would end a plain raw string early.
  const std::regex htmlLink(R"re((?:href|src)="([^"]+)")re");
  int followed = 0;
  for (const auto& entry : fs::recursive_directory_iterator(docs)) {
    const std::string ext = entry.path().extension().string();
    if (ext != ".md" && ext != ".html") continue;
    const std::string text = ReadFile(entry.path().string());
    const std::regex& link = ext == ".md" ? markdownLink : htmlLink;
    for (auto m = std::sregex_iterator(text.begin(), text.end(), link); m != std::sregex_iterator(); ++m) {
      std::string target = (*m)[1].str();
      // Other sites, mail addresses and anchors within the same page name no installed file.
      if (target.find("://") != std::string::npos || StartsWith(target, "mailto:") || StartsWith(target, "#")) continue;
      // step1.html#top becomes step1.html; without a # find gives npos and the target stays whole.
      target = target.substr(0, target.find('#'));
      // Links are resolved from the directory of the document that holds them. A link to a
      // directory fails, as only regular files count.
      EXPECT_TRUE(fs::is_regular_file(entry.path().parent_path() / target))
          << fs::relative(entry.path(), docs).string() << " links to " << target;
      ++followed;
    }
  }
  // Keeps the test from passing without having checked a single link.
  EXPECT_GT(followed, 0) << "no link found under " << docs;
}

/// Every file the Debian package holds, by its path below /.
std::set<std::string> PackageFiles(const std::string& deb) {
  const auto listing = test::RunProgram({"/usr/bin/dpkg-deb", "--contents", deb}, ".");
  std::set<std::string> files;
  for (const std::string& line : SplitLines(listing.output)) {
    if (line.empty() || line[0] == 'd') continue;  // directories
    // The listing is in the style of tar, with the path last. Skipping the blank and the dot but
    // not the slash turns " ./usr/bin/quorvex" into "/usr/bin/quorvex".
    const size_t at = line.find(" ./");
    if (at != std::string::npos) files.insert(line.substr(at + 2));
  }
  return files;
}

/// The Debian package, built once for the tests that look at it.
class DebianPackage : public ::testing::Test {
 protected:
  // Without the packaging tools s_out stays null, which SetUp turns into a skip. If packing yields
  // no .deb file, s_deb stays empty and each test fails with the kept output of cpack.
  static void SetUpTestSuite() {
    if (!fs::exists("/usr/bin/dpkg-deb") || !fs::exists("/usr/bin/dpkg-shlibdeps")) return;
    s_out = new TempDir;
    const auto packed = test::RunProgram(
        {QUORVEX_CPACK, "-G", "DEB", "--config", kBuild + "/CPackConfig.cmake", "-B", s_out->Path()}, kBuild);
    s_cpackOutput = packed.output;
    for (const auto& e : fs::directory_iterator(s_out->Path()))
      if (e.path().extension() == ".deb") s_deb = e.path().string();
  }
  static void TearDownTestSuite() {
    delete s_out;
    s_out = nullptr;
  }
  void SetUp() override {
    if (!s_out) GTEST_SKIP() << "dpkg-deb and dpkg-shlibdeps (dpkg-dev) are needed to build the package";
    ASSERT_FALSE(s_deb.empty()) << s_cpackOutput;
  }

  // Static because GoogleTest makes a new fixture object for each test, while the package is to be
  // built once. A pointer lets the directory wait until the suite starts.
  static inline TempDir* s_out = nullptr;
  static inline std::string s_deb, s_cpackOutput;
};

TEST_F(DebianPackage, HoldsTheInstalledLayout) {
  const std::string& deb = s_deb;
  // Compared as a whole set: a file newly installed, renamed or dropped has to be changed here
  // too.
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
      "/usr/share/doc-base/quorvex",
      "/usr/share/doc/quorvex/README.md",
      "/usr/share/doc/quorvex/changelog.Debian.gz",
      "/usr/share/doc/quorvex/copyright",
      "/usr/share/doc/quorvex/docs/flame-view.png",
      "/usr/share/doc/quorvex/docs/install.md",
      "/usr/share/doc/quorvex/docs/results-file.md",
      "/usr/share/doc/quorvex/docs/viewer.png",
      "/usr/share/doc/quorvex/help/index.html",
      "/usr/share/doc/quorvex/help/introduction.html",
      "/usr/share/doc/quorvex/help/step1.html",
      "/usr/share/doc/quorvex/help/step2.html",
      "/usr/share/doc/quorvex/help/step3.html",
      "/usr/share/doc/quorvex/help/step4.html",
      "/usr/share/doc/quorvex/help/style.css",
      "/usr/share/doc/quorvex/help/support.html",
      "/usr/share/icons/hicolor/scalable/apps/quorvex.svg",
      "/usr/share/lintian/overrides/quorvex",
      "/usr/share/man/man1/quorvex-prepare.1.gz",
      "/usr/share/man/man1/quorvex-view.1.gz",
      "/usr/share/man/man1/quorvex.1.gz",
      "/usr/share/mime/packages/quorvex.xml",
  };
  EXPECT_EQ(PackageFiles(deb), expected);

  // The package's stand-in entry names the stand-in where the package puts it.
  const auto control = test::RunProgram({"/usr/bin/dpkg-deb", "--field", deb, "Depends"}, ".");
  EXPECT_NE(control.output.find("fpc"), std::string::npos) << control.output;
  TempDir unpacked;
  ASSERT_EQ(test::RunProgram({"/usr/bin/dpkg-deb", "-x", deb, unpacked.Path()}, ".").exitCode, 0);
  // The line breaks on both sides make this match a complete line, so neither a longer key nor
  // further arguments would pass.
  EXPECT_NE(ReadFile(unpacked / "usr/share/applications/quorvex-delphi-ide.desktop")
                .find("\nExec=/usr/lib/quorvex/ide/DELPHI32.EXE %f\n"),
            std::string::npos);
  EXPECT_NE(ReadFile(unpacked / "usr/share/mime/packages/quorvex.xml").find("<glob pattern=\"*.dpr\"/>"),
            std::string::npos);
}

TEST_F(DebianPackage, LintianFindsNothingToReport) {
  if (!fs::exists("/usr/bin/lintian")) GTEST_SKIP() << "lintian is not installed (scripts/ensure-deps.sh installs it)";
  const auto lint = test::RunProgram({"/usr/bin/lintian", s_deb}, ".");
  std::string reported;
  // Only errors and warnings are gathered, so a failure shows just these lines. Tags named in the
  // package's own overrides file are not reported as such.
  for (const std::string& line : SplitLines(lint.output))
    if (StartsWith(line, "E: ") || StartsWith(line, "W: ")) reported += line + "\n";
  EXPECT_EQ(reported, "");
  EXPECT_EQ(lint.exitCode, 0) << lint.output;
  // The programs carry no debug information, and are hardened as Debian's are.
  TempDir unpacked;
  ASSERT_EQ(test::RunProgram({"/usr/bin/dpkg-deb", "-x", s_deb, unpacked.Path()}, ".").exitCode, 0);
  for (const char* program : {"quorvex", "quorvex-prepare", "quorvex-view"}) {
    // One call prints the section table, where debug sections would appear, and the dynamic
    // section, whose flags show binding at start (BIND_NOW) and a position-independent executable
    // (PIE).
    const auto header = test::RunProgram({"/usr/bin/readelf", "-Sd", unpacked / "usr/bin/" + program}, ".");
    EXPECT_EQ(header.output.find(".debug_"), std::string::npos) << program;
    EXPECT_NE(header.output.find("BIND_NOW"), std::string::npos) << program;
    EXPECT_NE(header.output.find("PIE"), std::string::npos) << program;
  }
}

}  // namespace
}  // namespace qv
