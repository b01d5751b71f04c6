#include "directives/unit_locator.h"
#include "instrument/lexical.h"
#include "platform/file_system.h"
#include "platform/ini_file.h"
#include "platform/paths.h"
#include "platform/process.h"
#include "preparation/preparation.h"

namespace qv {

namespace {

/// The Windows buffers the two look-ups were read into hold this many characters.
constexpr size_t kProfileBufferSize = 1024;
constexpr size_t kAssociationBufferSize = 1024;

/// The associated program as the shell's buffer gave it: cut before the first blank at or
/// after the first ".", so that arguments after the program name are dropped.
std::string ProgramFromAssociation(std::string text) {
  if (text.size() > kAssociationBufferSize) text.resize(kAssociationBufferSize);
  for (char& c : text)
    if (c == '\0') c = ' ';
  if (const int dot = Pos(".", text); dot > 0)
    if (const int blank = CharPosFrom(' ', text, dot); blank > 0) text = Copy(text, 1, blank - 1);
  return text;
}

/// The dialog starts in the directory itself, without its final separator unless it is a root.
std::string DialogInitialDir(const std::string& binDir) {
  if (binDir == "/" || binDir == "\\" || (binDir.size() == 3 && binDir[1] == ':')) return binDir;
  return ExcludeTrailingSeparator(binDir);
}

}  // namespace

bool TPreparation::FindDelphiBinDir() {
  const std::string key = m_strDelphiKey + keys::kBinDirSuffix;
  if (!m_strChosenDelphiBinDir.empty()) {
    m_strDelphiBinDir = AddTrailingBackslash(m_strChosenDelphiBinDir);
    const bool chosenFound = FileFound(m_strDelphiBinDir + m_strDelphiExe);
    if (chosenFound)
      m_environment.WritePath(keys::kCompile, key, m_strDelphiBinDir);
    else
      WriteWorkLog("The BIN directory given, " + m_strDelphiBinDir + ", does not hold " + m_strDelphiExe + ".");
    return chosenFound;
  }
  m_strDelphiBinDir = m_environment.ReadPath(keys::kCompile, key);
  if (m_strDelphiBinDir.empty()) {
    if (!m_b32Bit) {
      std::string expert = ReadPrivateProfileString("Experts", "ExptDemo", "", "Delphi.ini");
      if (expert.size() >= kProfileBufferSize) expert.resize(kProfileBufferSize - 1);
      m_strDelphiBinDir = Trim(ExtractFilePath(expert));
    } else {
      const std::string program =
          FindAssociatedProgram(ExtractFileName(m_choices.m_cboProjectName.text), m_strProjectDir);
      m_strDelphiBinDir = Trim(ExtractFilePath(ProgramFromAssociation(program)));
    }
  }
  m_strDelphiBinDir = AddTrailingBackslash(m_strDelphiBinDir);
  bool found = !m_strDelphiBinDir.empty() && FileFound(m_strDelphiBinDir + m_strDelphiExe);

  // Before asking: the stand-in installed with the program, which takes the IDE's place here.
  if (!found && FileFound(StandInDir() + m_strDelphiExe)) {
    m_strDelphiBinDir = StandInDir();
    found = true;
    WriteWorkLog("Using the IDE stand-in installed with Quorvex: " + m_strDelphiBinDir + m_strDelphiExe);
  }

  if (!found) {
    const std::string question = "Quorvex is unable to find your " + m_strDelphiName +
                                 " BIN directory.  This directory contains the program " + m_strDelphiExe +
                                 " that is required to compile your project.\r\n\r\n"
                                 "Do you wish to search for it manually?";
    if (ShowUserMessage(question, kMessageCaption, kMbYesNoWarning) != kIdNo) {
      // A cancelled dialog leaves the bare program name, whose directory part is empty.
      const std::string chosen =
          m_host.RunFindDelphiDialog(DialogInitialDir(m_strDelphiBinDir), m_strDelphiExe).value_or(m_strDelphiExe);
      m_strDelphiBinDir = AddTrailingBackslash(Trim(ExtractFilePath(chosen)));
      found = FileFound(m_strDelphiBinDir + m_strDelphiExe);
    }
  }

  if (found) m_environment.WritePath(keys::kCompile, key, m_strDelphiBinDir);
  return found;
}

void TPreparation::StartDelphi() {
  WriteWorkLog("");
  WriteWorkLog("Starting Delphi Environment...");
  std::string projectName = ExtractFileName(m_choices.m_cboProjectName.text);
  if (IsLazarusProject()) {
    // The prepared .lpi, named after the main source; the Lazarus IDE opens it when installed.
    projectName = ExtractFileName(ChangeFileExt(m_lazarus.mainSource, ".lpi"));
    if (const std::string lazarus = FindProgramOnPath(kLazarusIdeProgram); !lazarus.empty()) {
      WriteWorkLog("Starting the Lazarus IDE " + lazarus + " on " + projectName);
      if (StartProgram(lazarus, QuoteCommandLineArgument(projectName, true), m_strWorkspaceDir) > 32) return;
      WriteWorkLog("Unable to start the Lazarus IDE.");
    } else {
      WriteWorkLog("The Lazarus IDE (" + std::string(kLazarusIdeProgram) + ") is not installed; starting " +
                   m_strDelphiBinDir + m_strDelphiExe);
    }
  }
  const std::string program = m_strDelphiBinDir + m_strDelphiExe;
  const int result = m_b32Bit ? StartProgram(program, QuoteCommandLineArgument(projectName, true), m_strWorkspaceDir)
                              : StartProgram(ShortPathName(program), QuoteCommandLineArgument(projectName, false),
                                             ShortPathName(m_strWorkspaceDir));
  if (result <= 32) {
    WriteWorkLog("Unable to start the " + m_strDelphiName + " IDE.");
    ShowUserMessage("Unable to start the " + m_strDelphiName + " environment.\n\r" +
                        "Please check your Delphi installation and try again",
                    kMessageCaption, kMbIconWarning);
    CloseWizard();
  }
}

}  // namespace qv
