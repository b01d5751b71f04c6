#pragma once
/// A window host for tests: answers message boxes from a queue and records every call.

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "shell/wizard_host.h"

namespace qv::test {

struct TShownMessage {
  std::string text;
  std::string caption;
  int flags = 0;
};

class ScriptedWizardHost : public WizardHost {
 public:
  int MessageBox(const std::string& text, const std::string& caption, int flags) override;
  void ProcessMessages() override;
  void CloseWizard() override { ++m_iCloseCount; }
  void SetProgress(int value) override { m_progress.push_back(value); }
  void SetFileLabel(const std::string& text, bool repaintNow) override;
  std::optional<std::string> RunFindDelphiDialog(const std::string& initialDir,
                                                 const std::string& fileName) override;

  /// Answers for the next message boxes; without one a box answers OK (or No for Yes/No).
  std::deque<int> m_answers;
  /// Answers for the next dialogs; without one the dialog is cancelled.
  std::deque<std::optional<std::string>> m_dialogAnswers;
  /// Runs inside ProcessMessages, as a Cancel click would.
  std::function<void()> m_onProcessMessages;

  std::vector<TShownMessage> m_messages;
  std::vector<int> m_progress;
  std::vector<std::string> m_labels;
  std::vector<std::string> m_dialogInitialDirs;
  int m_iProcessMessagesCount = 0;
  int m_iCloseCount = 0;
};

}  // namespace qv::test
