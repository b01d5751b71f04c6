// The viewer tests need one QApplication, and a home of their own.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <QApplication>

#include "shell/qt_startup.h"
#include "support/temp_dir.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  if (GTEST_FLAG_GET(list_tests)) return RUN_ALL_TESTS();  // listing needs no window

  qv::test::TempDir sandbox;
  for (const char* dir : {"config", "home"}) mkdir((sandbox / dir).c_str(), 0700);
  setenv("XDG_CONFIG_HOME", (sandbox / "config").c_str(), 1);
  setenv("HOME", (sandbox / "home").c_str(), 1);

  QApplication application(argc, argv);
  qv::ApplyWizardStyle(application);
  return RUN_ALL_TESTS();
}
