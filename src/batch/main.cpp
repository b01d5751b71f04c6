// quorvex-prepare: prepares a Delphi project for profiling as the wizard does, without a window.

#include <algorithm>
#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <exception>
#include <filesystem>

#include "batch/batch_host.h"
#include "batch/batch_options.h"
#include "platform/file_system.h"
#include "platform/paths.h"
#include "preparation/preparation.h"
#include "results/routine_map.h"
#include "shell/environment.h"
#include "shell/program_layout.h"
#include "shell/user_message.h"

namespace qv {

namespace {

constexpr int kExitPrepared = 0;
constexpr int kExitStopped = 1;
constexpr int kExitUsage = 2;
constexpr int kExitDoesNotCompile = 3;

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

/// A project file in dir to name as an example: the first by name, else "Project1.dpr".
std::string ExampleProjectIn(const std::string& dir) {
  StringList names;
  for (const TSearchEntry& f : FindFiles(IncludeTrailingSeparator(dir) + "*.dpr", faAnyFile))
    if (!f.isDirectory) names.push_back(f.name);
  std::sort(names.begin(), names.end());
  return IncludeTrailingSeparator(dir) + (names.empty() ? "Project1.dpr" : names.front());
}

/// Why the project named on the command line cannot be prepared, in words that say what to
/// give instead; empty when the project file exists.
std::string ProjectProblem(const TBatchOptions& options, const std::string& project) {
  if (FileExistsAt(project)) return "";
  if (const std::string blocked = BlockedWayText(ExpandFileName(project)); !blocked.empty())
    return "the project file " + ExpandFileName(project) + " cannot be reached: " + blocked;
  const std::string given = ExpandFileName(options.projectAsGiven);
  if (DirectoryExistsAt(given))
    return options.projectAsGiven + " is a directory; give the project file, such as " + ExampleProjectIn(given);
  if (FileExistsAt(given))
    return options.projectAsGiven + " is not a project file; give the project file (.dpr or .lpi), such as " +
           ExampleProjectIn(ExtractFilePath(given));
  return "the project file " + ExpandFileName(project) + " does not exist; give the path of the project's .dpr or .lpi file";
}

/// Why the results cannot go to the destination file, and what to do about it.
std::string DestinationProblem(const TDestinationCheck& check) {
  const std::string& path = check.File;
  const std::string dir = ExcludeTrailingSeparator(ExtractFilePath(path));
  const std::string another = "give another destination with --output";
  switch (check.Fault) {
    case TDestinationFault::kDrivePath:
      return "cannot create the destination file " + path + ": a drive path names no file here; give a path such as " +
             ExpandFileName("results.txt");
    case TDestinationFault::kDirectory:
      return "cannot create the destination file " + path + ": it is a directory; give a file name in it, such as " +
             IncludeTrailingSeparator(path) + "results.txt";
    case TDestinationFault::kNoDirectory:
      if (!check.Blocker.empty())
        return "cannot create the destination file " + path + ": " + check.Blocker + " is a file, not a directory; " +
               another;
      return "cannot create the destination file " + path + ": the directory " + dir +
             " does not exist; create it or " + another;
    case TDestinationFault::kDirectoryNotWritable:
      return "cannot create the destination file " + path + " in " + dir + ": " + std::strerror(check.Errno) +
             "; make the directory writable or " + another;
    case TDestinationFault::kNotWritable:
      // A directory on the way that may not be searched: making the file writable would not help.
      if (const std::string blocked = BlockedWayText(path); !blocked.empty())
        return "cannot create the destination file " + path + ": " + blocked + "; " + another;
      return "cannot write to the destination file " + path + ": " + std::strerror(check.Errno) +
             "; make it writable or " + another;
    case TDestinationFault::kNone:
      break;
  }
  return {};
}

/// What Next on steps 1 and 2 checks before the preparation may start; a run that only
/// lists the routines writes no results and needs no destination.
bool ChoicesAccepted(TPreparation& preparation, BatchHost& host, const TBatchOptions& options) {
  const bool needsDestination = !options.listRoutines;
  const TWizardChoices& choices = preparation.Choices();
  StringList names{choices.m_cboProjectName.text, choices.m_cboOutputFile.text};
  names.insert(names.end(), choices.m_rsgSupportFiles.begin(), choices.m_rsgSupportFiles.end());
  for (const std::string& name : names) {
    if (const std::string message = LineBreakInNameMessage(name); !message.empty()) {
      preparation.ShowUserMessage(message, kMessageCaption, kMbIconWarning);
      return false;
    }
  }
  if (const std::string problem = ProjectProblem(options, choices.m_cboProjectName.text); !problem.empty()) {
    preparation.WriteWorkLog(kProjectMissingMessage);
    host.Notice(problem);
    return false;
  }
  if (!needsDestination) return true;
  if (const TDestinationCheck check = CheckDestinationFile(choices.m_cboOutputFile.text);
      check.Fault != TDestinationFault::kNone) {
    int flags = 0;
    preparation.WriteWorkLog(DestinationFaultMessage(check, flags));
    host.Notice(DestinationProblem(check));
    return false;
  }
  return true;
}

/// The batch runner's words for the preparation's messages where the wizard's leave a user
/// of the command line guessing.
std::string BatchText(const TPreparation& preparation, const TBatchOptions& options, const std::string& text) {
  const bool notFound = StartsWith(text, "Unable to find " + preparation.State().m_strDelphiName + " on this machine.");
  if (notFound && options.delphiBinDir)
    return "Unable to find " + preparation.State().m_strDelphiName + ": the directory " + *options.delphiBinDir +
           " given with --delphi-bin does not hold " + preparation.State().m_strDelphiExe +
           "; give the Delphi BIN directory that holds it";
  if (notFound)
    return "Unable to find " + preparation.State().m_strDelphiName + ": no remembered BIN directory, no program associated " +
           "with .dpr files and no IDE stand-in beside Quorvex holds " + preparation.State().m_strDelphiExe +
           "; give the directory that holds it with --delphi-bin DIR";
  if (text == kProfileFailedMessage) {
    const TLineOrigin& origin = preparation.NestingErrorOrigin();
    const std::string log = preparation.ProgramFilePath("WorkLog.txt");
    if (origin.File.empty())
      return "Quorvex is unable to profile your project: a source could not be instrumented, possibly due to a "
             "syntax error; the work log " + log + " shows the source around it";
    return "Quorvex is unable to profile your project: the blocks of " + origin.File + " do not nest around line " +
           IntToStr(origin.Line) + ", possibly due to a syntax error there; the work log " + log +
           " shows the source around it";
  }
  return text;
}

/// The compile check: each error against the user's file and line; the exit status.
int CheckCompiles(TPreparation& preparation, BatchHost& host) {
  const TCompileCheck check = preparation.CheckPreparedCopy();
  // A Ctrl-C reaches the compiler too: its verdict then means nothing.
  host.ProcessMessages();
  if (preparation.Cancelled()) return kExitStopped;
  if (!check.Ran) {
    host.Notice("the compile check could not start " + preparation.StandInDir() + preparation.State().m_strDelphiExe +
                "; is Quorvex installed completely?");
    return kExitStopped;
  }
  for (const TCompileError& error : check.Errors) host.Notice(CompileErrorText(error));
  if (check.Compiled) return kExitPrepared;
  if (check.Errors.empty()) host.Notice(Trim(check.Output));
  host.Notice("the prepared copy in " + ExcludeTrailingSeparator(preparation.State().m_strWorkspaceDir) + " does not compile");
  return kExitDoesNotCompile;
}

/// The preparation, the compile check and the IDE start, as asked; the exit status.
int Prepare(TPreparation& preparation, BatchHost& host, const TBatchOptions& options) {
  preparation.MarkPreparationStarted();
  preparation.PrepareProject();
  if (preparation.Cancelled() || preparation.WizardClosed()) return kExitStopped;
  if (preparation.ProfileFailed()) {
    preparation.ShowUserMessage(kProfileFailedMessage, kMessageCaption, kMbIconWarning);
    preparation.CloseWizard();
    return kExitStopped;
  }
  if (options.delphiBinDir) host.Notice("using the IDE in " + preparation.State().m_strDelphiBinDir);
  for (const std::string& warning : preparation.UnmatchedRuleWarnings()) host.Notice("warning: " + warning);
  if (options.listRoutines) return kExitPrepared;
  if (options.check) {
    host.ProcessMessages();
    if (preparation.Cancelled()) return kExitStopped;
    if (const int status = CheckCompiles(preparation, host); status != kExitPrepared) return status;
  }
  if (!options.quiet)
    host.Notice("prepared " + IntToStr(preparation.UnitCount()) + " units and " +
                IntToStr(static_cast<long long>(preparation.RoutineCount())) + " routines of " +
                ExpandFileName(preparation.Choices().m_cboProjectName.text) + " in " +
                ExcludeTrailingSeparator(preparation.State().m_strWorkspaceDir) +
                "; the results will go to " + ExpandFileName(Trim(preparation.Choices().m_cboOutputFile.text)) +
                "; symbols: " + (preparation.SymbolSource() == TSymbolSource::kFreePascal ? "fpc" : "delphi"));
  if (!options.startIde) return kExitPrepared;
  host.ProcessMessages();  // a Ctrl-C before Finish cancels
  if (preparation.Cancelled()) return kExitStopped;
  preparation.StartDelphi();
  return preparation.WizardClosed() ? kExitStopped : kExitPrepared;
}

/// Every routine the preparation numbered, with its unit and the name the viewer shows, marked
/// when the rules leave it out; then a warning for each rule that named none of them.
void PrintRoutineList(TPreparation& preparation, const TProfileRules& rules, BatchHost& host) {
  int width = 0;
  // Every routine is numbered here, so each enclosing routine is in the map too.
  TRoutineMap map;
  preparation.ForEachRoutine([&](const TNumberedRoutine& r) {
    width = std::max(width, static_cast<int>(r.Unit.size()));
    TRoutineLocation at;
    at.Number = r.Number;
    at.Name = r.Name;
    at.Enclosing = r.Enclosing;
    map.Routines.push_back(std::move(at));
  });
  TRulesNamed named;
  preparation.ForEachRoutine([&](const TNumberedRoutine& r) {
    const std::string shown = map.DisplayName(std::string(r.Name));
    const bool profiled = ProfilesRoutine(rules, r.Unit, r.Name, shown, &named);
    std::printf("%-*s  %s%s\n", width, std::string(r.Unit).c_str(), shown.c_str(),
                profiled ? "" : "  (not profiled by the rules)");
  });
  std::fflush(stdout);
  for (size_t k = 0; k < rules.size(); ++k)
    if (k >= named.size() || !named[k]) {
      host.Notice("warning: " + UnmatchedRuleWarning(rules[k]));
      preparation.WriteWorkLog(UnmatchedRuleWarning(rules[k]));
    }
}

int Run(int argc, char** argv) {
  std::string error;
  const std::optional<TBatchOptions> options = ParseBatchOptions(argc, argv, error);
  if (!options) {
    std::fprintf(stderr, "quorvex-prepare: %s\n%s", error.c_str(), UsageHint("quorvex-prepare").c_str());
    return kExitUsage;
  }
  if (options->help || options->version) {
    std::fputs(options->help ? BatchUsage().c_str() : VersionText("quorvex-prepare").c_str(), stdout);
    return kExitPrepared;
  }

  BatchHost host;
  TWizardChoices choices;
  const TProgramLayout layout = CurrentProgramLayout();
  CreateDataDirectory(layout);
  TPreparation preparation(host, choices, Environment, layout.DataDir);
  preparation.SetLibraryDir(layout.LibraryDir);
  if (options->symbols) preparation.SetSymbolSource(*options->symbols);
  if (options->delphiBinDir) preparation.ChooseDelphiBinDir(*options->delphiBinDir);
  preparation.SetJobs(options->jobs.value_or(TPreparation::DefaultJobs()));
  host.m_batchText = [&](const std::string& text) { return BatchText(preparation, *options, text); };
  host.m_onCancel = [&] {
    preparation.CloseWizard();
    preparation.Cancel();
    host.Notice("Cancelled...");
    preparation.WriteWorkLog("User cancelled...");
  };
  TWorkLog& log = preparation.WorkLog();
  log.WriteWorkLog("*** Quorvex Starting at " + NowText() + " ***");
  log.WriteWorkLog("");
  // The log and the workspace are one run's at a time: a run that does not get them writes
  // neither, and leaves the settings as they are.
  if (!preparation.StartWorkLog(true)) return kExitStopped;

  // The wizard's start: the recent lists, then the choices remembered for this project.
  LoadRecentList(Environment, keys::kProjects, choices.m_cboProjectName, true);
  LoadRecentList(Environment, keys::kOutput, choices.m_cboOutputFile, false);
  choices.m_cboProjectName.text = options->project;
  LoadProjectSettings(Environment, choices);
  ApplyBatchOptions(*options, choices);
  // The rules the settings keep; a listing numbers every routine, to show what they leave out.
  const TProfileRules rules = choices.m_profileRules;
  if (options->noRules || options->listRoutines) choices.m_profileRules.clear();
  if (options->listRoutines) {
    preparation.KeepRoutineList();
    preparation.UseScratchWorkspace();
  }
  LogCommandLine(log, options->parameters);
  log.WriteWorkLog("");

  int status = kExitStopped;
  if (ChoicesAccepted(preparation, host, *options)) {
    // The preparation only logs a support file it leaves out; a script should hear of it.
    const std::string projectDir = ExtractFilePath(ExpandFileName(choices.m_cboProjectName.text));
    for (const std::string& file : choices.m_rsgSupportFiles)
      if (!IsBlank(file) && !SupportFileInProject(RememberedPath(file), projectDir))
        host.Notice("warning: the support file " + file + " lies outside the project directory " + projectDir +
                    " and is not copied");
    try {
      status = Prepare(preparation, host, *options);
      if (status == kExitPrepared && options->listRoutines) PrintRoutineList(preparation, rules, host);
    } catch (const std::exception& e) {
      preparation.ShowUserMessage(e.what(), kMessageCaption, kMbIconWarning);
      status = kExitStopped;
    }
  }

  preparation.RemoveScratchWorkspace();
  // A Ctrl-C that came after the last look still cancels; from here on the outcome stands.
  host.ProcessMessages();
  BatchHost::HoldInterrupts();
  if (preparation.Cancelled()) status = kExitStopped;
  host.EndProgress();
  choices.m_profileRules = rules;
  // A listing leaves the project's choices as they were.
  SaveSettings(Environment, choices, layout.DataDir, preparation.State().m_bPreparationStarted && !options->listRoutines);
  if (const std::string error = Environment.TakeWriteError(); !error.empty()) {
    preparation.ShowUserMessage(error, kMessageCaption, kMbIconWarning);
    status = kExitStopped;
  }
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
