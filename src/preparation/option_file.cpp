/*
 * Loads a project's compiler settings into the preparation's state and later writes them out,
 * adjusted, for the workspace copy. The settings come from an INI-style option file or from a
 * Lazarus project file, and both readers fill the same search path, conditionals and switches.
 * Each writer works from what its reader left in that state, so the reader has to run first. A
 * failed read shows a message, closes the wizard and returns false.
 */
#include "directives/unit_locator.h"
#include "platform/file_system.h"
#include "platform/ini_file.h"
#include "platform/paths.h"
#include "preparation/preparation.h"

namespace qv {

namespace {

/// Blanks, tabs, vertical tabs and form feeds taken out of a symbol or alias list.
std::string WithoutBlanks(const std::string& s) {
  std::string r;
  for (char c : Trim(s))
    if (c != ' ' && c != '\t' && c != '\v' && c != '\f') r += c;
  return r;
}

/// The [Compiler] section's letter keys that say 0 or 1, as a switch list ("A+,B-").
std::string CompilerSwitchList(const std::string& optionFile) {
  std::string list;
  for (char letter = 'A'; letter <= 'Z'; ++letter) {
    const std::string value = ReadPrivateProfileString("Compiler", std::string(1, letter), "", optionFile);
    // A missing key reads as "" and is skipped here, as is a key holding a number other than 0 or
    // 1.
    if (value != "0" && value != "1") continue;
    if (!list.empty()) list += ",";
    list += std::string(1, letter) + (value == "1" ? "+" : "-");
  }
  return list;
}

}  // namespace

bool TPreparation::ReadOptionFile(const std::string& projectPath) {
  // Cleared before the early return below, so that a project without an option file does not keep
  // an earlier one's path and switches.
  m_strSearchPath.clear();
  m_strCompilerSwitches.clear();
  m_strOptionFile = ChangeFileExt(projectPath, m_b32Bit ? ".dof" : ".opt");
  if (!FileFound(m_strOptionFile)) {
    WriteWorkLog("No option file was processed.");
    return true;
  }
  // A missing file is normal and returns true above; one that is there but unreadable stops the
  // preparation.
  if (!IsReadableFileAt(m_strOptionFile)) {
    ShowUserMessage(IsRegularFileAt(m_strOptionFile) ? UnreadableFileMessage(m_strOptionFile)
                                                     : NotRegularFileMessage("option file", m_strOptionFile),
                    kMessageCaption, kMbIconWarning);
    CloseWizard();
    return false;
  }
  // Only the ends are trimmed, since directory names may hold blanks; symbols and aliases lose
  // theirs everywhere.
  m_strSearchPath = Trim(ReadPrivateProfileString("Directories", "SearchPath", "", m_strOptionFile));
  m_strConditionals = WithoutBlanks(ReadPrivateProfileString("Directories", "Conditionals", "", m_strOptionFile));
  m_strCompilerSwitches = CompilerSwitchList(m_strOptionFile);
  m_strUnitAliases = WithoutBlanks(ReadPrivateProfileString("Compiler", "UnitAliases", "", m_strOptionFile));
  WriteWorkLog("SearchPath=" + m_strSearchPath);
  WriteWorkLog("UnitAliases=" + m_strUnitAliases);
  WriteWorkLog("Conditionals=" + m_strConditionals);
  ParseUnitAliases(m_strUnitAliases, m_slAliasNames, m_slAliasTargets);
  return true;
}

bool TPreparation::ReadLazarusProjectFile(const std::string& lpiPath) {
  m_strCompilerSwitches.clear();
  m_lazarus = ReadLazarusProject(lpiPath, m_choices.m_strBuildMode);
  if (!m_lazarus.error.empty()) {
    // A build mode the project does not have is not remembered in place of the one it had.
    m_choices.m_strBuildMode = Trim(m_environment.ReadString(
        ProjectSection(m_environment, m_choices.m_cboProjectName.text), keys::kBuildMode, ""));
    ShowUserMessage(m_lazarus.error, kMessageCaption, kMbIconWarning);
    // Reset only after the message, which is read from m_lazarus.error; with lpiPath empty again,
    // IsLazarusProject() is false.
    m_lazarus = {};
    CloseWizard();
    return false;
  }
  m_strOptionFile = lpiPath;
  // Units and include files are both looked for along the one search path here.
  std::string path;
  // Unit directories come before include directories, and entries that are empty or hold a macro
  // are dropped.
  for (const std::string* list : {&m_lazarus.otherUnitFiles, &m_lazarus.includeFiles}) {
    std::string rest = *list;
    while (!Trim(rest).empty())
      if (const std::string entry = TakeListItem(rest); !entry.empty() && !HasMacro(entry))
        path += (path.empty() ? "" : ";") + entry;
  }
  m_strSearchPath = path;
  m_strConditionals.clear();
  for (const std::string& symbol : m_lazarus.defines) m_strConditionals += (m_strConditionals.empty() ? "" : ";") + symbol;
  WriteWorkLog("LazarusProject=" + lpiPath);
  WriteWorkLog("BuildMode=" + m_lazarus.buildMode);
  WriteWorkLog("MainSource=" + m_lazarus.mainSource);
  WriteWorkLog("SyntaxMode=" + m_lazarus.syntaxMode);
  WriteWorkLog("SearchPath=" + m_strSearchPath);
  WriteWorkLog("Conditionals=" + m_strConditionals);
  return true;
}

void TPreparation::WriteLazarusProjectFile() {
  WriteWorkLog("Writing the prepared Lazarus project file.");
  const std::string target = WorkspaceFilePath(ChangeFileExt(m_lazarus.mainSource, ".lpi"));
  // Gives the workspace copy of a file, or an empty string when none has been made.
  const auto prepared = [&](const std::string& original) {
    const std::string copy = WorkspaceFilePath(original);
    return FileExistsAt(copy) ? copy : std::string();
  };
  if (const std::string error = WriteLazarusProject(m_lazarus, target, m_strWorkspaceDir, prepared); !error.empty()) {
    ShowUserMessage(error, kMessageCaption, kMbIconWarning);
    CloseWizard();
  }
}

// Appends to both lists in step, so an alias and its target share an index. For "WinTypes=Windows"
// eq is 9: characters 1 to 8 are the name, and the target starts at 10. An item without "=" is
// skipped.
void TPreparation::ParseUnitAliases(const std::string& text, StringList& names, StringList& targets) {
  std::string rest = Trim(text);
  while (!rest.empty()) {
    const std::string item = TakeListItem(rest);
    if (const int eq = Pos("=", item)) {
      names.push_back(Trim(Copy(item, 1, eq - 1)));
      targets.push_back(Trim(CopyFrom(item, eq + 1)));
    }
  }
}

void TPreparation::WriteOptionFile() {
  WriteWorkLog("Writing modified option file.");
  const std::string optionFile = WorkspaceFilePath(m_strOptionFile);
  std::string newPath;
  bool projectDirSeen = false;
  std::string rest = Trim(m_strSearchPath);
  while (!rest.empty()) {
    std::string entry = TakeListItem(rest);
    // The file written lies in the workspace, so a relative entry is tied to the project
    // directory, which must end in a separator: "lib" under "C:\app\" becomes "C:\app\lib".
    if (!IsRootedPath(entry)) entry = m_strProjectDir + entry;
    newPath += entry + ";";
    // Compared in expanded form, so another spelling of the project directory counts too and it is
    // not added twice.
    if (ExpandFileName(entry) == ExpandFileName(m_strProjectDir)) projectDirSeen = true;
  }
  // The workspace follows the user's own entries; with an empty search path, it and the project
  // directory are the whole path.
  newPath += ShortPathName(m_strWorkspaceDir) + ";";
  if (!projectDirSeen) newPath += ShortPathName(m_strProjectDir) + ";";
  if (!WritePrivateProfileString("Directories", "SearchPath", newPath, optionFile))
    throw EIniFileError("Unable to write to " + optionFile);
}

}  // namespace qv
