// quorvex-prepare: prepares a Delphi project for profiling as the wizard does, without a window.

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <ctime>
#include <exception>

#include "batch/batch_host.h"
#include "batch/batch_options.h"
#include "platform/file_system.h"
#include "platform/paths.h"
#include "preparation/preparation.h"
#include "shell/environment.h"
#include "shell/user_message.h"

namespace qv {

namespace {

constexpr int kExitPrepared = 0;
constexpr int kExitStopped = 1;
constexpr int kExitUsage = 2;

/// The local date and time as the banners show them: short date, a blank, long time.
std::string NowText() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char buf[128];
  return std::strftime(buf, sizeof buf, "%x %X", &local) ? buf : "";
}

void LogCommandLine(TWorkLog& log, const std::vector<std::string>& parameters) {
  if (parameters.empty()) {
    log.WriteWorkLog("No command line parameters passed.");
  } else {
    log.WriteWorkLog("Command line parameters:");
    std::string line;
    for (const std::string& p : parameters) line += Trim(p) + " ";
    log.WriteWorkLog(line);
  }
}

/// What Next on steps 1 and 2 checks before the preparation may start; a run that only
/// lists the routines writes no results and needs no destination.
bool ChoicesAccepted(TPreparation& preparation, bool needsDestination) {
  const TWizardChoices& choices = preparation.Choices();
  if (!FileExistsAt(choices.m_cboProjectName.text)) {
    preparation.ShowUserMessage(kProjectMissingMessage, kMessageCaption, kMbIconWarning);
    return false;
  }
  if (needsDestination && !CreateDestinationFile(choices.m_cboOutputFile.text)) {
    preparation.ShowUserMessage(InvalidDestinationMessage(choices.m_cboOutputFile.text), kMessageCaption,
                                kMbIconInformation);
    return false;
  }
  return true;
}

/// The preparation and, when asked, the IDE start; the exit status.
int Prepare(TPreparation& preparation, BatchHost& host, bool startIde) {
  preparation.MarkPreparationStarted();
  preparation.PrepareProject();
  if (preparation.Cancelled() || preparation.WizardClosed()) return kExitStopped;
  if (preparation.ProfileFailed()) {
    preparation.ShowUserMessage(kProfileFailedMessage, kMessageCaption, kMbIconWarning);
    preparation.CloseWizard();
    return kExitStopped;
  }
  if (!startIde) return kExitPrepared;
  host.ProcessMessages();  // a Ctrl-C before Finish cancels
  if (preparation.Cancelled()) return kExitStopped;
  preparation.StartDelphi();
  return preparation.WizardClosed() ? kExitStopped : kExitPrepared;
}

/// Every routine the preparation numbered, with its unit, marked when the rules leave it out.
void PrintRoutineList(const TPreparation& preparation, const TProfileRules& rules) {
  const StringList& names = preparation.State().m_routines.names;
  const StringList& units = preparation.State().m_slRoutineUnits;
  int width = 0;
  for (const std::string& unit : units) width = std::max(width, Length(unit));
  for (size_t k = 0; k < names.size() && k < units.size(); ++k) {
    const bool profiled = ProfilesRoutine(rules, units[k], names[k]);
    std::printf("%-*s  %s%s\n", width, units[k].c_str(), names[k].c_str(),
                profiled ? "" : "  (not profiled by the rules)");
  }
}

int Run(int argc, char** argv) {
  std::string error;
  const std::optional<TBatchOptions> options = ParseBatchOptions(argc, argv, error);
  if (!options) {
    std::fprintf(stderr, "quorvex-prepare: %s\n\n%s", error.c_str(), BatchUsage().c_str());
    return kExitUsage;
  }
  if (options->help) {
    std::fputs(BatchUsage().c_str(), stdout);
    return kExitPrepared;
  }

  BatchHost host(options->delphiBinDir);
  TWizardChoices choices;
  const std::string programDir = ProgramDirectory();
  TPreparation preparation(host, choices, Environment, programDir);
  preparation.SetSymbolSource(options->symbols);
  TWorkLog& log = preparation.WorkLog();
  log.Start(ProgramFilePath("WorkLog.txt"));
  log.WriteWorkLog("*** Quorvex Starting at " + NowText() + " ***");
  log.WriteWorkLog("");

  // The wizard's start: the recent lists, then the choices remembered for this project.
  LoadRecentList(Environment, keys::kProjects, choices.m_cboProjectName, true);
  LoadRecentList(Environment, keys::kOutput, choices.m_cboOutputFile, false);
  choices.m_cboProjectName.text = options->project;
  LoadProjectSettings(Environment, choices);
  ApplyBatchOptions(*options, choices);
  // The rules the settings keep; a listing numbers every routine, to show what they leave out.
  const TProfileRules rules = choices.m_profileRules;
  if (options->noRules || options->listRoutines) choices.m_profileRules.clear();
  LogCommandLine(log, options->parameters);
  log.WriteWorkLog("");

  host.m_onCancel = [&] {
    preparation.CloseWizard();
    preparation.Cancel();
    host.SetFileLabel("Cancelled...", true);
    preparation.WriteWorkLog("User cancelled...");
  };

  int status = kExitStopped;
  if (ChoicesAccepted(preparation, !options->listRoutines)) {
    try {
      status = Prepare(preparation, host, options->startIde);
      if (status == kExitPrepared && options->listRoutines) PrintRoutineList(preparation, rules);
    } catch (const std::exception& e) {
      preparation.ShowUserMessage(e.what(), kMessageCaption, kMbIconWarning);
      status = kExitStopped;
    }
  }

  host.EndProgress();
  choices.m_profileRules = rules;
  // A listing leaves the project's choices as they were.
  SaveSettings(Environment, choices, programDir, preparation.State().m_bPreparationStarted && !options->listRoutines);
  log.WriteWorkLog("");
  log.WriteWorkLog("*** Quorvex - End Run at " + NowText() + " ***");
  log.WriteWorkLog("");
  return status;
}

}  // namespace

}  // namespace qv

int main(int argc, char** argv) {
  std::setlocale(LC_TIME, "");
  return qv::Run(argc, argv);
}
