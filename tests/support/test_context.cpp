/*
 * Answers the text passes' calls from plain fields and the real file system. Messages are recorded
 * and answered from a queue, each chance to cancel runs the test's own hook, and file names are
 * resolved against the reference, workspace or project directory.
 */
#include "support/test_context.h"

#include "platform/file_system.h"
#include "platform/paths.h"

namespace qv::test {

int TestContext::ShowUserMessage(const std::string& text, const std::string& caption, int flags) {
  m_messages.push_back({text, caption, flags});
  m_slLog.push_back("");
  m_slLog.push_back("*** User Message ***");
  m_slLog.push_back(text);
  // Without a queued answer, flags of exactly 52 give 7 and other flags give 1.
  if (m_answers.empty()) return flags == 52 ? 7 : 1;
  const int answer = m_answers.front();
  m_answers.erase(m_answers.begin());
  return answer;
}

void TestContext::ProcessMessages() {
  ++m_iProcessMessagesCount;
  if (m_onProcessMessages) m_onProcessMessages();
}

std::string TestContext::LocateSourceFile(const std::string& name, const std::string& reference,
                                          const std::string& defaultExt) {
  std::string result = name;
  if (result.find('.') == std::string::npos) result += defaultExt;
  // The extension is already on: "Unit1" with ".pas" beside "/p/Main.dpr" is looked for as
  // "/p/Unit1.pas". A rooted name ignores the reference.
  if (!IsRootedPath(result)) result = ExtractFilePath(reference) + result;
  return PathExistsAt(result) ? result : std::string();
}

std::string TestContext::WorkspaceFilePath(const std::string& name) const {
  return IncludeTrailingSeparator(m_strWorkspaceDir) + ExtractFileName(name);
}

std::string TestContext::SourceFilePath(const std::string& name) const {
  return ExtractFilePath(name).empty() ? IncludeTrailingSeparator(m_strProjectDir) + name : name;
}

void TestContext::LoadTextLines(StringList& list, const std::string& fileName) { list = LoadStringList(fileName); }

}  // namespace qv::test
