/*
 * Checks ProgramLayoutFor against real directories under a temporary root, because the result
 * depends on what exists next to the given directory. One test runs each XDG_DATA_HOME case
 * through both outcomes, installed and beside the program. The environment belongs to the whole
 * process, so the old values are copied before they are changed.
 */
#include "shell/program_layout.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>

#include "support/temp_dir.h"

namespace qv {
namespace {

using test::TempDir;

TEST(ProgramLayout, BesideTheProgramUnlessInstalledBesideLibQuorvex) {
  TempDir root;
  std::filesystem::create_directories(root / "prefix/lib/quorvex");
  std::filesystem::create_directories(root / "prefix/bin");
  std::filesystem::create_directories(root / "build/bin");
  const char* savedHome = std::getenv("HOME");
  // Copied at once, since a later setenv may invalidate the storage getenv returned; after that
  // the pointer only tells whether the variable was set.
  const std::string home = savedHome ? savedHome : "";
  const char* savedData = std::getenv("XDG_DATA_HOME");
  const std::string data = savedData ? savedData : "";
  setenv("HOME", (root / "home").c_str(), 1);

  struct Case {
    const char* xdgDataHome;  ///< nullptr: unset
    std::string dataDir;
  } cases[] = {
      {nullptr, root / "home/.local/share/quorvex/"},
      {"relative/data", root / "home/.local/share/quorvex/"},  // not absolute: ignored
      {"/srv/data", "/srv/data/quorvex/"},
  };
  for (const Case& c : cases) {
    if (c.xdgDataHome)
      setenv("XDG_DATA_HOME", c.xdgDataHome, 1);
    else
      unsetenv("XDG_DATA_HOME");
    const TProgramLayout installed = ProgramLayoutFor(root / "prefix/bin");
    EXPECT_TRUE(installed.Installed);
    EXPECT_EQ(installed.DataDir, c.dataDir);
    EXPECT_EQ(installed.LibraryDir, root / "prefix/lib/quorvex/");
    EXPECT_EQ(installed.DocDir, root / "prefix/share/doc/quorvex/");

    // A build tree, or a bin/ without lib/quorvex/ beside it: everything beside the program.
    for (const std::string& dir : {root / "build/bin/", root / "prefix/lib/"}) {
      // prefix/lib/ shares its parent with lib/quorvex, so finding that directory is not enough to
      // count as installed; build/bin/ has the right name but no lib/quorvex next to it.
      const TProgramLayout beside = ProgramLayoutFor(dir);
      EXPECT_FALSE(beside.Installed) << dir;
      EXPECT_EQ(beside.DataDir, dir);
      EXPECT_EQ(beside.LibraryDir, dir);
      EXPECT_EQ(beside.DocDir, dir);
    }
  }
  if (savedData) setenv("XDG_DATA_HOME", data.c_str(), 1);
  else unsetenv("XDG_DATA_HOME");
  if (savedHome) setenv("HOME", home.c_str(), 1);
}

}  // namespace
}  // namespace qv
