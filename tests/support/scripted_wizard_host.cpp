/*
 * Stands in for the user in tests: boxes and dialogs are recorded first, then answered from the
 * front of a queue, or with a default once it is empty.
 */
#include "support/scripted_wizard_host.h"

namespace qv::test {

int ScriptedWizardHost::MessageBox(const std::string& text, const std::string& caption, int flags) {
  m_messages.push_back({text, caption, flags});
  if (!m_answers.empty()) {
    const int answer = m_answers.front();
    m_answers.pop_front();
    return answer;
  }
  return flags == kMbYesNoWarning ? kIdNo : kIdOk;
}

void ScriptedWizardHost::ProcessMessages() {
  ++m_iProcessMessagesCount;
  // Runs after the count is raised, so the callback sees the current call included.
  if (m_onProcessMessages) m_onProcessMessages();
}

void ScriptedWizardHost::SetFileLabel(const std::string& text, bool) { m_labels.push_back(text); }

std::optional<std::string> ScriptedWizardHost::RunFindDelphiDialog(const std::string& initialDir,
                                                                   const std::string&) {
  m_dialogInitialDirs.push_back(initialDir);
  if (m_dialogAnswers.empty()) return std::nullopt;
  // Copied before pop_front destroys it; a queued nullopt also means cancelled.
  auto answer = m_dialogAnswers.front();
  m_dialogAnswers.pop_front();
  return answer;
}

}  // namespace qv::test
