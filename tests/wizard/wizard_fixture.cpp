/*
 * Builds a wizard form on a temporary directory and drives it with simulated key and mouse events.
 * The hooks given to the form record each box, help address and dialog in the fixture and take
 * answers from the front of its queues, so a test queues answers before the action that needs
 * them. The hooks capture the fixture's this pointer, so they must not be called once the fixture
 * is gone.
 */
#include "wizard_fixture.h"

#include <sys/stat.h>

#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "platform/qt_text.h"
#include "shell/wizard_host.h"

namespace qv::test {

// Members initialize in declaration order: m_temp must stay declared before the paths built from
// it, and m_strSettingsFile before m_environment.
WizardTest::WizardTest()
    : m_strProgramDir(m_temp / "prog/"),
      m_strSettingsFile(m_temp / "Quorvex.Ini"),
      m_environment(m_strSettingsFile) {
  // The compiled run-time unit lies beside the program.
  WriteFile(m_strProgramDir + "QVCPU32.dcu", "compiled run-time unit\n");
  WriteFile(m_strProgramDir + "QVCPU16.dcu", "compiled run-time unit\n");
}

std::unique_ptr<TProfilerWizard> WizardTest::MakeWizard(std::vector<std::string> parameters) {
  TProfilerWizard::THooks hooks;
  hooks.messageBox = [this](const std::string& text, const std::string& caption, int flags) {
    m_boxes.push_back({text, caption, flags});
    // Runs after the box is recorded and before its answer is chosen, so the callback can inspect
    // m_boxes.back() and still queue the answer.
    if (m_onBox) m_onBox();
    int answer = flags == kMbYesNoWarning ? kIdNo : kIdOk;
    if (!m_boxAnswers.empty()) {
      answer = m_boxAnswers.front();
      m_boxAnswers.pop_front();
    }
    return answer;
  };
  hooks.helpOpener = [this](const QUrl& url) {
    m_helpUrls.push_back(FromQString(url.toString()));
    return !m_bNoBrowser;
  };
  hooks.dialogRunner = [this](const TOpenDialog& dialog) -> std::optional<std::string> {
    m_dialogsRun.push_back(dialog);
    // A queued nullopt cancels too, which lets a test queue nullopt and then a path to cancel the
    // first dialog and answer the second.
    if (m_dialogAnswers.empty()) return std::nullopt;
    std::optional<std::string> answer = m_dialogAnswers.front();
    m_dialogAnswers.pop_front();
    return answer;
  };
  // The hooks are passed at construction, so m_bDesktopBoxes must be set before MakeWizard,
  // whereas m_bNoBrowser is read at each help call.
  if (m_bDesktopBoxes) hooks.messageBox = nullptr;
  auto wizard = std::make_unique<TProfilerWizard>(m_environment, m_strProgramDir, std::move(parameters), hooks);
  // A form that is already closed after construction is returned unshown, and a minimized one is
  // not waited for because it would not become active.
  if (!wizard->Closed()) {
    wizard->show();
    if (!wizard->windowState().testFlag(Qt::WindowMinimized)) {
      wizard->activateWindow();
      EXPECT_TRUE(QTest::qWaitForWindowActive(wizard.get()));
    }
  }
  return wizard;
}

std::string WizardTest::CopyFixtureProject(const std::string& name) {
  const std::string dir = m_temp / (name + "/");
  CopyTree(std::string(QUORVEX_WIZARD_TEST_DATA) + "/" + name, dir);
  return dir + "Project1.dpr";
}

void WizardTest::InstallIdeStandIn() {
  const std::string bin = m_temp / "Delphi 2.0/BIN/";
  // The script writes the working directory, then one argument per line, to a side file and
  // renames it at the end, so started.txt never appears half written.
  WriteFile(bin + "DELPHI32.EXE",
            "#!/bin/sh\n"
            "record=\"$(dirname \"$0\")/started.txt\"\n"
            "pwd > \"$record.new\"\n"
            "for a in \"$@\"; do printf '%s\\n' \"$a\" >> \"$record.new\"; done\n"
            "mv \"$record.new\" \"$record\"\n");
  chmod((bin + "DELPHI32.EXE").c_str(), 0755);
  m_environment.WriteString(keys::kCompile, "Delphi20BINDir", bin);
}

std::string WizardTest::IdeRecord() const { return ReadFile(m_temp / "Delphi 2.0/BIN/started.txt"); }

// A failed ASSERT leaves only this function; the calling test goes on.
void WizardTest::Click(QPushButton* button) {
  ASSERT_TRUE(button->isVisible()) << button->objectName().toStdString();
  QTest::mouseClick(button, Qt::LeftButton);
}

void WizardTest::Type(QComboBox* combo, const std::string& text) {
  combo->lineEdit()->setFocus();
  combo->lineEdit()->end(false);
  QTest::keyClicks(combo->lineEdit(), ToQString(text));
}

void WizardTest::ClearAndType(QComboBox* combo, const std::string& text) {
  combo->lineEdit()->setFocus();
  combo->lineEdit()->selectAll();
  // Backspace deletes the selection by itself, so an empty text still leaves the field empty.
  QTest::keyClick(combo->lineEdit(), Qt::Key_Backspace);
  QTest::keyClicks(combo->lineEdit(), ToQString(text));
}

void WizardTest::Key(QWidget* widget, int key) { QTest::keyClick(widget, static_cast<Qt::Key>(key)); }

std::string WizardTest::Text(const QComboBox* combo) { return FromQString(combo->currentText()); }

// Fills in page 1 and page 2 as it passes them; from page 0 to page 3 it clicks forward three
// times. The ASSERT also ends the loop when a page refuses to advance, which would otherwise
// repeat forever.
void WizardTest::WalkTo(TProfilerWizard& wizard, int page, const std::string& project,
                        const std::string& destination) {
  while (wizard.VisiblePage() < page) {
    const int before = wizard.VisiblePage();
    if (before == 1) ClearAndType(wizard.m_cboProjectName, project);
    if (before == 2) ClearAndType(wizard.m_cboOutputFile, destination);
    Click(wizard.m_cmdForward);
    ASSERT_EQ(wizard.VisiblePage(), before + 1) << "stuck on page " << before;
  }
}

void WizardTest::SaveScreenshot(QWidget* window, const std::string& name) {
  QDir().mkpath(QUORVEX_SCREENSHOT_DIR);
  EXPECT_TRUE(window->grab().save(QString(QUORVEX_SCREENSHOT_DIR) + "/" + ToQString(name) + ".png"));
}

std::string WizardTest::WorkLog() const { return ReadFile(m_strProgramDir + "WorkLog.txt"); }

}  // namespace qv::test
