#pragma once
/// A preparation context for testing the text passes on their own: it keeps the log, the
/// messages and the routine list in plain fields and locates files on the real file system
/// beside the reference only. Whole-preparation tests use the real TPreparation instead.

#include <functional>
#include <string>
#include <vector>

#include "directives/directive_context.h"
#include "platform/strings.h"

namespace qv::test {

struct TTestMessage {
  std::string text;
  std::string caption;
  int flags = 0;
};

class TestContext : public TDirectiveContext {
 public:
  void WriteWorkLog(const std::string& line) override { m_slLog.push_back(line); }
  int ShowUserMessage(const std::string& text, const std::string& caption, int flags) override;
  void CloseWizard() override { ++m_iCloseCount; }
  void ProcessMessages() override;
  void SetFileLabel(const std::string& caption) override { m_slLabels.push_back(caption); }
  bool Cancelled() const override { return m_bCancelled; }
  void SetProfileFailed() override { m_bProfileFailed = true; }
  StringList& RoutineNames() override { return m_slRoutineNames; }
  const TProfileRules& ProfileRules() const override { return m_profileRules; }
  StringList& UnprofiledRoutines() override { return m_slUnprofiledRoutines; }
  bool Is32Bit() const override { return m_b32Bit; }
  std::string TargetExt() const override { return m_strTargetExt; }
  std::string OutputFileText() const override { return m_strOutputFile; }
  int SortModeIndex() const override { return m_iSortMode; }
  bool IncludeUncalledFuncs() const override { return m_bUncalled; }
  bool OverwriteFile() const override { return m_bOverwrite; }
  std::string ShortFileName(const std::string& path) override { return path; }

  /// name (with defaultExt added when it has no '.') beside the reference's directory, or empty.
  std::string LocateSourceFile(const std::string& name, const std::string& reference,
                               const std::string& defaultExt) override;
  std::string ResolveUnitAlias(const std::string& unitName) override { return unitName; }
  std::string WorkspaceFilePath(const std::string& name) const override;
  std::string SourceFilePath(const std::string& name) const override;
  void LoadTextLines(StringList& list, const std::string& fileName) override;
  std::string Conditionals() const override { return m_strConditionals; }
  std::string CompilerSwitches() const override { return m_strCompilerSwitches; }
  std::string RuntimeUnit() const override { return m_strRuntimeUnit; }
  std::string ProjectDir() const override { return m_strProjectDir; }

  StringList m_slLog;
  std::vector<TTestMessage> m_messages;
  std::vector<int> m_answers;  ///< consumed front first; OK when empty
  StringList m_slLabels;
  StringList m_slRoutineNames;
  TProfileRules m_profileRules;
  StringList m_slUnprofiledRoutines;
  int m_iCloseCount = 0;
  int m_iProcessMessagesCount = 0;
  std::function<void()> m_onProcessMessages;  ///< e.g. sets m_bCancelled, as a Cancel click
  bool m_bCancelled = false;
  bool m_bProfileFailed = false;
  bool m_b32Bit = true;
  std::string m_strTargetExt = ".EXE";
  std::string m_strOutputFile = "C:\\Out.txt";
  int m_iSortMode = 0;
  bool m_bUncalled = true;
  bool m_bOverwrite = false;
  std::string m_strConditionals;
  std::string m_strCompilerSwitches;
  std::string m_strRuntimeUnit = "QVCPU32";
  std::string m_strProjectDir;    ///< ends in '/'
  std::string m_strWorkspaceDir;  ///< ends in '/'
};

}  // namespace qv::test
