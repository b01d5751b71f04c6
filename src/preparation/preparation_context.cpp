/*
 * Sets up a preparation run, clears its state for the next one, and passes messages, labels and
 * log lines on to the wizard host and the work log. Program files and library files are looked up
 * under two directories, both kept with a trailing separator; they are the same until
 * SetLibraryDir sets another. A failed pass ends in ReportFailure, which shows its message before
 * it closes the wizard.
 */
#include "platform/file_system.h"
#include "platform/paths.h"
#include "preparation/preparation.h"
#include "shell/user_message.h"

namespace qv {

TPreparation::TPreparation(WizardHost& host, TWizardChoices& choices, const TEnvironment& environment,
                           std::string programDir)
    : m_host(host),
      m_choices(choices),
      m_environment(environment),
      m_strProgramDir(IncludeTrailingSeparator(programDir)),
      m_strLibraryDir(m_strProgramDir) {}

TPreparation::~TPreparation() { ForgetRoutineList(); }

void TPreparation::ResetRun() {
  m_bProfileFailed = false;
  m_bCancelled = false;
  // Drops the list file of an earlier run as well, so its routines cannot reappear once the counts
  // below are back at zero.
  ForgetRoutineList();
  m_iListedRoutines = 0;
  m_iListedUnprofiled = 0;
  m_routines = {};
  m_slAliasNames.clear();
  m_slAliasTargets.clear();
  m_strWorkspaceDir.clear();
  m_bPreparationStarted = false;
  m_bAutoAdvance = false;
}

void TPreparation::WriteWorkLog(const std::string& line) { m_slWorkLog.WriteWorkLog(line); }

int TPreparation::ShowUserMessage(const std::string& text, const std::string& caption, int flags) {
  return qv::ShowUserMessage(m_host, m_slWorkLog, text, caption, flags);
}

std::string TPreparation::ProgramFilePath(const std::string& name) const {
  return qv::ProgramFilePath(m_strProgramDir, name);
}

void TPreparation::SetLibraryDir(const std::string& dir) { m_strLibraryDir = IncludeTrailingSeparator(dir); }

std::string TPreparation::LibraryFilePath(const std::string& name) const {
  return qv::ProgramFilePath(m_strLibraryDir, name);
}

void TPreparation::ReportFailure(const TPassOutcome& outcome) {
  ShowUserMessage(outcome.message, kMessageCaption, outcome.flags);
  CloseWizard();
}

void TPreparation::CloseWizard() {
  m_bWizardClosed = true;
  m_host.CloseWizard();
}

void TPreparation::ProcessMessages() { m_host.ProcessMessages(); }

void TPreparation::SetFileLabel(const std::string& caption) { m_host.SetFileLabel(caption, false); }


}  // namespace qv
