#pragma once
/// A wizard form on its own program directory and settings file, with the desktop's message
/// boxes, dialogs and help opener answered and recorded by the test.

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/qt_open_dialog.h"
#include "shell/environment.h"
#include "support/temp_dir.h"
#include "wizard/profiler_wizard.h"

class QComboBox;
class QPushButton;
class QWidget;

namespace qv::test {

struct TBoxShown {
  std::string text;
  std::string caption;
  int flags = 0;
};

class WizardTest : public ::testing::Test {
 protected:
  WizardTest();

  /// A form on this test's program directory and settings, shown on the (offscreen) screen.
  std::unique_ptr<TProfilerWizard> MakeWizard(std::vector<std::string> parameters = {});

  /// The fixture project copied out of the test data: its project file.
  std::string CopyFixtureProject(const std::string& name = "project");
  /// A stand-in IDE program in a BIN directory remembered for Delphi 2.0; it records its
  /// working directory and arguments in IdeRecord().
  void InstallIdeStandIn();
  std::string IdeRecord() const;

  /// The user's actions, as real input events.
  static void Click(QPushButton* button);
  static void Type(QComboBox* combo, const std::string& text);
  static void ClearAndType(QComboBox* combo, const std::string& text);
  static void Key(QWidget* widget, int key);
  static std::string Text(const QComboBox* combo);

  /// Walks from the introduction to the given page with valid entries (project, destination).
  void WalkTo(TProfilerWizard& wizard, int page, const std::string& project, const std::string& destination);
  /// Saves a picture of the window into the build directory.
  static void SaveScreenshot(QWidget* window, const std::string& name);

  std::string WorkLog() const;

  TempDir m_temp;
  std::string m_strProgramDir;
  std::string m_strSettingsFile;
  TEnvironment m_environment;

  bool m_bDesktopBoxes = false;       ///< the form shows real message boxes instead
  std::vector<TBoxShown> m_boxes;
  std::deque<int> m_boxAnswers;       ///< without one a box answers OK, or No to a question
  std::function<void()> m_onBox;      ///< runs while a box is "open"
  std::vector<std::string> m_helpUrls;
  bool m_bNoBrowser = false;  ///< the desktop opens no help page
  std::deque<std::optional<std::string>> m_dialogAnswers;  ///< without one a dialog is cancelled
  std::vector<TOpenDialog> m_dialogsRun;                   ///< each dialog as it was when run
};

}  // namespace qv::test
