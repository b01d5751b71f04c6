/*
 * Checks that one named lock admits a single running copy per runtime directory, and that a later
 * copy brings back the first one's window and exits. The mutex tests work inside this process,
 * while the two copy tests start the real program through QProcess. Copies meet only when they
 * share the runtime directory, which holds the lock and socket, and the settings file, which holds
 * the published window handle.
 */
#include "shell/single_instance.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QElapsedTimer>
#include <memory>
#include <QProcess>
#include <QTest>

#include "platform/qt_text.h"
#include "shell/environment.h"
#include "shell/qt_startup.h"
#include "support/temp_dir.h"
#include "wizard_fixture.h"

namespace qv::test {
namespace {

/// Waits, handling this process's events meanwhile, until the process has ended.
bool WaitForEnd(QProcess& process, int milliseconds) {
  // Short qWait slices keep this process's event loop turning, which a blocking waitForFinished
  // would not do. A process still running at the limit gives false.
  QElapsedTimer clock;
  clock.start();
  while (process.state() != QProcess::NotRunning && clock.elapsed() < milliseconds) QTest::qWait(20);
  return process.state() == QProcess::NotRunning;
}

// Starts from the inherited environment and replaces three entries, so two programs given the same
// pair of directories find each other and others stay apart.
QProcessEnvironment ProgramEnvironment(const std::string& configDir, const std::string& runtimeDir) {
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert("QT_QPA_PLATFORM", "offscreen");
  environment.insert("XDG_CONFIG_HOME", ToQString(configDir));
  environment.insert("XDG_RUNTIME_DIR", ToQString(runtimeDir));
  return environment;
}

TEST(NamedMutex, OnlyOneHolderAtATime) {
  auto first = std::make_unique<TNamedMutex>();
  ASSERT_TRUE(first->Create("Quorvex mutex test"));
  EXPECT_TRUE(first->Held());
  TNamedMutex second;
  // Same name, same process: the lock has to exclude a second object here too, not only another
  // process.
  EXPECT_FALSE(second.Create("Quorvex mutex test"));
  EXPECT_FALSE(second.Held());
  TNamedMutex other;
  EXPECT_TRUE(other.Create("Quorvex mutex test 2"));
  // Destroying the holder must release the name, or the last Create would fail.
  first.reset();
  TNamedMutex again;
  EXPECT_TRUE(again.Create("Quorvex mutex test"));
}

TEST(NamedMutex, LivesInTheRuntimeDirectory) {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  ASSERT_NE(runtime, nullptr);
  EXPECT_EQ(NamedObjectPath("Quorvex for Delphi", ".lock"), std::string(runtime) + "/Quorvex for Delphi.lock");
  // Copied because the pointer from getenv may not survive unsetenv; the value is put back below
  // for the tests that run later in this process.
  const std::string saved = runtime;
  unsetenv("XDG_RUNTIME_DIR");
  EXPECT_EQ(ActivationSocketPath("Quorvex for Delphi"), "/tmp/Quorvex for Delphi.socket");
  setenv("XDG_RUNTIME_DIR", saved.c_str(), 1);
}

// The first copy is this process, with a real wizard minimised; the second is the program.
TEST_F(WizardTest, ASecondCopyRestoresTheFirstCopysWindowAndEnds) {
  TNamedMutex mutex;
  ASSERT_FALSE(IsAlreadyRunning(Environment, mutex));
  auto wizard = MakeWizard({"-hide"});
  ASSERT_TRUE(wizard->isMinimized());
  // The handle is stored as decimal text, where the started program can read it.
  Environment.WriteString("Exec", "Window", std::to_string(wizard->winId()));
  TActivationListener listener(wizard.get());
  ASSERT_TRUE(listener.Listening());

  QProcess second;
  // The same directories as this process, so the program finds this mutex and these settings.
  second.setProcessEnvironment(ProgramEnvironment(std::getenv("XDG_CONFIG_HOME"), std::getenv("XDG_RUNTIME_DIR")));
  second.start(QUORVEX_PROGRAM, {"-2", "Second"});
  ASSERT_TRUE(WaitForEnd(second, 20000));
  EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(second.exitCode(), 0);
  // The restore may be handled after the second copy has ended, so allow up to 50 waits of 20 ms,
  // about a second.
  for (int waited = 0; wizard->isMinimized() && waited < 50; ++waited) QTest::qWait(20);
  EXPECT_FALSE(wizard->isMinimized());
  EXPECT_TRUE(wizard->isVisible());

  // A handle that is not this window's is ignored.
  wizard->showMinimized();
  Environment.WriteString("Exec", "Window", "12345");
  second.start(QUORVEX_PROGRAM, {});
  ASSERT_TRUE(WaitForEnd(second, 20000));
  EXPECT_EQ(second.exitCode(), 0);
  // Nothing signals that a request was ignored, so a wrong restore gets 100 ms to show itself.
  QTest::qWait(100);
  EXPECT_TRUE(wizard->isMinimized());
}

// Both copies are the program.
TEST(SingleInstance, TheProgramHoldsTheMutexAndPublishesItsWindow) {
  TempDir sandbox;
  const std::string config = sandbox / "config/";
  const std::string runtime = sandbox / "runtime/";
  mkdir(config.c_str(), 0700);
  mkdir(runtime.c_str(), 0700);
  const TEnvironment settings(config + "Quorvex.Ini");

  QProcess first;
  first.setProcessEnvironment(ProgramEnvironment(config, runtime));
  first.start(QUORVEX_PROGRAM, {"-hide"});
  ASSERT_TRUE(first.waitForStarted());
  QElapsedTimer clock;
  // Zero stands for "not published yet"; poll until the first copy writes its handle, for at most
  // 20 seconds.
  clock.start();
  while (settings.ReadInteger("Exec", "Window", 0) == 0 && clock.elapsed() < 20000) QTest::qWait(50);
  EXPECT_NE(settings.ReadInteger("Exec", "Window", 0), 0);
  EXPECT_EQ(first.state(), QProcess::Running);

  QProcess second;
  second.setProcessEnvironment(ProgramEnvironment(config, runtime));
  second.start(QUORVEX_PROGRAM, {"-2", "Second"});
  EXPECT_TRUE(WaitForEnd(second, 20000));
  EXPECT_EQ(second.exitCode(), 0);
  EXPECT_EQ(first.state(), QProcess::Running);

  // A killed process runs no cleanup of its own, so the lock must come free just because its
  // holder has died.
  first.kill();
  first.waitForFinished();
  // With the first copy gone, the mutex is free again.
  QProcess third;
  third.setProcessEnvironment(ProgramEnvironment(config, runtime));
  third.start(QUORVEX_PROGRAM, {});
  ASSERT_TRUE(third.waitForStarted());
  // False means still running after 1.5 seconds: this copy found no holder and stayed up.
  EXPECT_FALSE(third.waitForFinished(1500));
  third.kill();
  third.waitForFinished();
}

}  // namespace
}  // namespace qv::test
