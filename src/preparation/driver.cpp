#include <algorithm>
#include <exception>
#include <unordered_set>

#include "directives/unit_pass.h"
#include "instrument/engine.h"
#include "instrument/header.h"
#include "instrument/runtime_calls.h"
#include "platform/file_system.h"
#include "platform/paths.h"
#include "preparation/preparation.h"

namespace qv {

namespace {

struct TDelphiVersion {
  const char* logLine;
  bool is32Bit;
  const char* exe;
  const char* name;
  const char* key;
  std::string_view runtimeUnit;
};

constexpr TDelphiVersion kDelphi10{"Processing 16-bit project...", false, "DELPHI.EXE", "Delphi 1.0", "Delphi10",
                                   kRuntimeUnit16};
constexpr TDelphiVersion kDelphi20{"Processing 32-bit project...", true, "DELPHI32.EXE", "Delphi 2.0", "Delphi20",
                                   kRuntimeUnit32};

constexpr const char* kWorkspaceErrorMessage =
    "Quorvex was unable to create a temporary directory.  Make sure that there is enough free space on the drive "
    "and that it is not write-protected.  \r\n\r\n"
    "Refer to the Technical Support section of the help file for more information.  ";

/// The comment put at the top of the prepared project file. The path is only shown there: a
/// "}" in it would end the comment and a line break would split it, so neither is written.
StringList NoteBanner(std::string resultsPath) {
  for (char& c : resultsPath)
    if (c == '}') c = ')';
    else if (c == '\r' || c == '\n') c = ' ';
  return {"{ --[ NOTE ]----------------------------------------- ",
          "    This project has been prepared by Quorvex.   ",
          "    Run the project now to produce profile results.   ",
          std::string(54, ' '),
          "    Results will be placed in:                        ",
          std::string(7, ' ') + resultsPath,
          " --------------------------------------------------- }",
          ""};
}

/// The gauge after unit i of n: from 5 towards 98, truncated.
int UnitProgress(int i, int n) { return i * 93 / n + 5; }

}  // namespace

bool TPreparation::SaveProjectFile(const std::string& projectPath) {
  const std::string target = WorkspaceFilePath(projectPath);
  try {
    if (m_bProjectByteOrderMark) {
      StringList marked = m_slProjectLines;
      PutByteOrderMark(marked);
      SaveStringList(marked, target);
    } else {
      SaveStringList(m_slProjectLines, target);
    }
  } catch (const EFileError&) {
    ReportCopyFailure(target, kReadOnlyOrDiskSpaceMessage);
    return false;
  }
  return true;
}

void TPreparation::NoteRoutineUnits(const std::string& sourcePath) {
  m_slRoutineUnits.resize(m_routines.names.size(), UnitStem(sourcePath));
}

bool TPreparation::AcceptUnit(const std::string& unitPath, TPreparedUnit& unit, const TRoutinePlaces& places, int i,
                              int n) {
  const bool failedBefore = m_bProfileFailed;
  const int firstNumber = static_cast<int>(RoutineCount());
  SaveUnit(Locator(), unitPath, unit, firstNumber);
  if (unit.outcome.nestingError) m_bProfileFailed = true;
  if (unit.outcome.failed) {
    ReportFailure(unit.outcome);
    return false;
  }
  if (!ListUnitRoutines(unitPath, firstNumber, unit.routines, places)) return false;
  NoteRulesNamed(m_routines.named, unit.routines.named);
  unit.routines = {};
  m_preparedFiles.emplace_back(WorkspaceFilePath(unitPath), SourceFilePath(unitPath));
  m_iUnitCount = i + 1;
  if (m_bProfileFailed && !failedBefore) LocateNestingError(SourceFilePath(unitPath), WorkspaceFilePath(unitPath));
  m_host.SetProgress(UnitProgress(i, n));
  ProcessMessages();
  return true;
}

StringList TPreparation::UnmatchedRuleWarnings() const {
  StringList warnings;
  const TProfileRules& rules = m_choices.m_profileRules;
  for (size_t k = 0; k < rules.size(); ++k)
    if (k >= m_routines.named.size() || !m_routines.named[k]) warnings.push_back(UnmatchedRuleWarning(rules[k]));
  return warnings;
}

void TPreparation::PrepareProject() {
  ForgetRoutineList();
  m_iListedRoutines = 0;
  m_iListedUnprofiled = 0;
  try {
    PrepareProjectStages();
  } catch (...) {
    ForgetRoutineList();
    throw;
  }
  // The routine list is no output: it stays only for a front end that lists the routines.
  if (!m_bKeepRoutineList || m_bCancelled || m_bWizardClosed || m_bProfileFailed) ForgetRoutineList();
}

void TPreparation::PrepareProjectStages() {
  // Nothing else writes the workspace or changes the user's tree meanwhile: each directory
  // is read once, not once for every name that is not spelt as stored.
  TDirectoryListings listings;
  auto fail = [this](const std::string& message) {
    ShowUserMessage(message, kMessageCaption, kMbIconWarning);
    CloseWizard();
  };

  m_preparedFiles.clear();
  ForgetRoutinePlaces();
  m_nestingErrorOrigin = {};
  m_iUnitCount = 0;
  m_usedUnitSources.clear();

  // 1. The version settings.
  SetFileLabel("");
  const TDelphiVersion& version = m_choices.m_cboProjectType == 0 ? kDelphi10 : kDelphi20;
  m_b32Bit = version.is32Bit;
  m_strDelphiExe = version.exe;
  m_strDelphiName = version.name;
  m_strDelphiKey = version.key;
  m_strRuntimeUnit = std::string(version.runtimeUnit);
  WriteWorkLog(version.logLine);
  for (const TProfileRule& rule : m_choices.m_profileRules) WriteWorkLog("Profile rule: " + RuleText(rule));

  // 2-4. The destination's extension, the recent lists, the project directory. Every path
  // is taken in full from here on, so that it is remembered as the same file from anywhere.
  m_choices.m_cboOutputFile.text = DestinationFilePath(m_choices.m_cboOutputFile.text);
  m_choices.m_cboProjectName.text = RememberedPath(m_choices.m_cboProjectName.text);
  for (std::string& file : m_choices.m_rsgSupportFiles) file = RememberedPath(file);
  AddToRecentList(m_environment, keys::kProjects, m_choices.m_cboProjectName);
  AddToRecentList(m_environment, keys::kOutput, m_choices.m_cboOutputFile);
  if (const std::string error = m_environment.TakeWriteError(); !error.empty()) return fail(error);
  const std::string projectName = m_choices.m_cboProjectName.text;
  m_strProjectDir = ExtractFilePath(ExpandFileName(projectName));

  // 5. The workspace.
  try {
    bool succeeded = false;
    m_strWorkspaceDir = CreateWorkspace(succeeded);
    if (!succeeded) return;
    listings.KnownEmpty(m_strWorkspaceDir);
  } catch (const std::exception&) {
    return fail(kWorkspaceErrorMessage);
  }

  // 6-8. The Delphi installation and the project.
  if (!FindDelphiBinDir()) {
    WriteWorkLog("Unable to find Delphi BIN directory.");
    return fail("Unable to find " + m_strDelphiName + " on this machine.\n\r" +
                "This application requires that Delphi be installed.");
  }
  if (const std::string error = m_environment.TakeWriteError(); !error.empty()) return fail(error);
  WriteWorkLog("DelphiBIN=" + m_strDelphiBinDir);
  // Absolute before anything is derived from it: the prepared copy is compiled from the workspace.
  std::string projectPath = SourceFilePath(ExpandFileName(projectName));
  WriteWorkLog("Name=" + projectPath);

  // 9-12. Conflicts, options, copies. A Lazarus project's .lpi stands for the option file,
  // and its main source for the project file.
  StringList units;
  m_lazarus = {};
  const std::string lpi = LazarusProjectFileOf(projectPath);
  if (CheckNameConflicts()) return CloseWizard();
  if (!lpi.empty()) {
    if (!ReadLazarusProjectFile(lpi)) return;
    projectPath = m_lazarus.mainSource;
  } else if (!ReadOptionFile(projectPath)) {
    return;
  }
  if (!AskPredefinedSymbols()) return;
  m_host.SetProgress(2);
  // However the stages end, the workspace holds every source of the project directory.
  struct TLeftoverSources {
    TPreparation& preparation;
    ~TLeftoverSources() {
      try {
        preparation.CopyDeferredSources(false);
      } catch (...) {
      }
    }
  } leftovers{*this};
  if (!CopyProject(projectPath, units)) return CloseWizard();
  if (m_bCancelled) return;
  std::unordered_set<std::string> listed;
  for (const std::string& unit : units) listed.insert(LowerCase(unit));
  for (const std::string& unit : m_lazarus.projectUnits)
    if (!listed.count(LowerCase(unit)) && FileExistsAt(unit)) {
      listed.insert(LowerCase(unit));
      units.push_back(unit);
    }

  WriteWorkLog("");
  WriteWorkLog("Project type is " + m_strTargetExt);
  WriteWorkLog("");
  SetFileLabel("");
  ProcessMessages();

  // 16. The project file: a library gets its exit procedure only, a program probes and its epilogue.
  const std::string workspaceProject = WorkspaceFilePath(projectPath);
  const TUnitPassSettings settings = UnitPassSettings();
  const auto instrument = [&](TInstrumentKind kind) {
    const TPassOutcome outcome =
        InstrumentSource(settings.instrument, *this, m_routines, workspaceProject, m_slProjectLines, kind);
    if (outcome.nestingError) m_bProfileFailed = true;
    if (outcome.failed) ReportFailure(outcome);
    return !outcome.failed;
  };
  if (m_strTargetExt != ".DLL" && !instrument(TInstrumentKind::kRoutines)) return;
  if (!instrument(TInstrumentKind::kMainBlock)) return;
  NoteRoutineUnits(workspaceProject);
  if (!SaveProjectFile(projectPath)) return;
  m_preparedFiles.emplace_back(workspaceProject, projectPath);
  if (m_bProfileFailed) LocateNestingError(projectPath, workspaceProject);

  // 18. A stale compiled target, read-only or not.
  m_strTargetFile = ChangeFileExt(projectPath, m_strTargetExt);
  const std::string staleTarget = GuardedDeletePath(WorkspaceFilePath(m_strTargetFile));
  SetArchiveOnly(staleTarget);
  DeleteFileAt(staleTarget);
  if (m_bCancelled) return;

  // 20-22. The units.
  WriteWorkLog("");
  WriteWorkLog("Examining source files...");
  const bool unitsPrepared = PrepareUnits(settings, units);
  // Even after a failure: the workspace holds every source of the project directory.
  if (!CopyDeferredSources(unitsPrepared) || !unitsPrepared) return;
  for (const std::string& warning : UnmatchedRuleWarnings()) WriteWorkLog(warning);

  // 23. The banner.
  const StringList banner = NoteBanner(ExpandFileName(Trim(m_choices.m_cboOutputFile.text)));
  m_slProjectLines.insert(m_slProjectLines.begin(), banner.begin(), banner.end());
  if (!SaveProjectFile(projectPath)) return;
  SetArchiveOnly(workspaceProject);
  SetFileLabel("");
  if (m_bCancelled) return;

  m_host.SetProgress(100);
  ProcessMessages();

  // 27. What the IDE needs besides the sources, unless a source could not be instrumented.
  if (m_bProfileFailed) return;
  WriteWorkLog("");
  const bool closedBefore = m_bWizardClosed;
  WriteRegistrationUnit();
  if (m_bWizardClosed && !closedBefore) return;  // its save failed: no later stage runs
  WriteRoutineMap(projectPath);
  if (IsLazarusProject()) return WriteLazarusProjectFile();
  try {
    WriteOptionFile();
  } catch (const std::exception& e) {
    fail(e.what());
  }
}

}  // namespace qv
