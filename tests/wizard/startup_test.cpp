/*
 * Starts the built programs as child processes without a display and checks their exit code, their
 * output and that no settings directory appears. A table of cases drives one loop, and each round
 * gets its own temporary home, so one case cannot see what another left behind.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/strings.h"
#include "support/fpc.h"
#include "support/temp_dir.h"

namespace qv {
namespace {

/// The window programs started as from a console without a graphical session.
TEST(StartUp, WithoutADisplayTheProgramsSaySoInOneLineAndTouchNothing) {
  struct Case {
    std::string program;
    std::vector<std::string> args;
    int exitCode;
    std::string output;  ///< exact, or its beginning when it ends in "..."
  };
  const std::string view = std::string(QUORVEX_BIN_DIR) + "/quorvex-view";
  const std::vector<Case> cases = {
      {QUORVEX_PROGRAM, {}, 1, "no display: quorvex needs a graphical session; quorvex-prepare prepares without one\n"},
      {QUORVEX_PROGRAM, {"-2", "Project1.dpr"}, 1,
       "no display: quorvex needs a graphical session; quorvex-prepare prepares without one\n"},
      {view, {"results.txt"}, 1,
       "no display: quorvex-view needs a graphical session; quorvex-view --export writes without one\n"},
      // What needs no window still answers.
      {QUORVEX_PROGRAM, {"-2", "--HELP"}, 0, "Usage: quorvex [switches] [PROJECT]\n..."},
      {QUORVEX_PROGRAM, {"--version"}, 0, "quorvex (Quorvex for Delphi) ..."},
      {view, {"--frobnicate"}, 2, "quorvex-view: unknown option --frobnicate\nTry 'quorvex-view --help' for more information.\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.program + " " + JoinLines(c.args));
    test::TempDir home;
    // env drops each variable named after -u before it starts the program. QT_QPA_PLATFORM has to
    // go too, since an inherited value such as offscreen would let Qt start without a display.
    // HOME and the XDG directories point into the temporary home, which keeps the user's own
    // settings out of the test.
    std::vector<std::string> argv{"/usr/bin/env",     "-u", "DISPLAY", "-u", "WAYLAND_DISPLAY", "-u",
                                  "QT_QPA_PLATFORM", "HOME=" + home.Path(), "XDG_CONFIG_HOME=" + home / "config",
                                  "XDG_RUNTIME_DIR=" + home.Path(), c.program};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    const test::TRunResult run = test::RunProgram(argv, home.Path());
    EXPECT_EQ(run.exitCode, c.exitCode) << run.output;
    // The three dots are cut off before comparing, so the --version case needs output that begins
    // with "quorvex (Quorvex for Delphi) " and accepts whatever follows.
    if (EndsWith(c.output, "..."))
      EXPECT_TRUE(StartsWith(run.output, c.output.substr(0, c.output.size() - 3))) << run.output;
    else
      EXPECT_EQ(run.output, c.output);
    EXPECT_FALSE(std::filesystem::exists(home / "config")) << "settings written";
  }
}

}  // namespace
}  // namespace qv
