#pragma once
/// The preparation of one project: its state from stage to stage and every operation that
/// turns the user's choices into a prepared copy in the workspace.

#include <atomic>
#include <functional>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <string>
#include <utility>
#include <vector>

#include "directives/unit_locator.h"
#include "directives/unit_pass.h"
#include "instrument/engine.h"
#include "instrument/reporter.h"
#include "platform/file_lock.h"
#include "platform/file_system.h"
#include "preparation/choices.h"
#include "preparation/predefined_symbols.h"
#include "preparation/compile_check.h"
#include "preparation/lazarus_project.h"
#include "preparation/line_map.h"
#include "preparation/routine_locations.h"
#include "shell/environment.h"
#include "shell/user_message.h"
#include "shell/wizard_host.h"
#include "shell/work_log.h"

namespace qv {

/// True when the prepared project file is a library's.
bool IsLibraryProject(const StringList& lines);
/// A support file is copied only from below the project directory (which ends in a separator).
bool SupportFileInProject(const std::string& path, const std::string& projectDir);

/// The preparation's state from stage to stage, in declaration order. Only the preparation
/// changes it; the front ends read it through TPreparation::State().
struct TPreparationState {
  std::string m_strProjectDir;
  std::string m_strWorkspaceDir;
  std::string m_strDelphiBinDir;
  /// The routines numbered so far, and those the project's rules left out.
  TRoutineTable m_routines;
  std::string m_strTargetFile;
  bool m_bPreparationStarted = false;
  std::string m_strTargetExt;
  StringList m_slProjectLines;
  std::string m_strOptionFile;
  std::string m_strSearchPath;
  std::string m_strConditionals;
  /// The option file's [Compiler] switch letters as a switch list ("A+,B-"), empty without one.
  std::string m_strCompilerSwitches;
  std::string m_strUnitAliases;
  StringList m_slAliasNames;
  StringList m_slAliasTargets;
  TWorkLog m_slWorkLog;
  bool m_bAutoAdvance = false;
  bool m_bProfileFailed = false;
  /// Read by the units being prepared side by side, set by the Cancel button.
  std::atomic<bool> m_bCancelled = false;
  bool m_b32Bit = true;
  std::string m_strDelphiName;
  std::string m_strDelphiExe;
  std::string m_strDelphiKey;
  std::string m_strRuntimeUnit;
  /// The project file began with a byte-order mark, which its prepared copy keeps first.
  bool m_bProjectByteOrderMark = false;
  /// How many units are prepared side by side; 1: one after the other, in the window's thread.
  int m_iJobs = 1;
  /// Where the symbols the compiler defines by itself come from.
  TSymbolSource m_symbolSource = TSymbolSource::kDelphi;
  /// The Lazarus project read, when the project is one (lpiPath empty otherwise).
  TLazarusProject m_lazarus;
  /// The front end chose the source; otherwise it is that of what builds the copy.
  bool m_bSymbolSourceChosen = false;
  /// The symbols asked from the Free Pascal compiler (with TSymbolSource::kFreePascal).
  StringList m_slPredefinedSymbols;
  /// The unit of each entry of m_routines.names, as the rules name it.
  StringList m_slRoutineUnits;
  /// Where each routine of m_routines stands, found as its file was prepared; the files the
  /// places of every routine name, once each; the routines each workspace copy placed (first
  /// number, count), and those whose places a later source with the same copy took away.
  std::vector<TRoutinePlace> m_routinePlaces;
  StringList m_placeFiles;
  std::unordered_map<std::string, int> m_placeFileIndex;
  std::unordered_map<std::string, std::pair<int, size_t>> m_placedCopies;
  std::vector<std::pair<int, size_t>> m_unplacedRanges;
};

namespace test {
struct TPreparationAccess;
}  // namespace test

class TPreparation : public TReporter, private TPreparationState {
 public:
  /// programDir is the directory beside which the workspace, the run-time unit and the log lie.
  TPreparation(WizardHost& host, TWizardChoices& choices, const TEnvironment& environment,
               std::string programDir);
  ~TPreparation() override;

  const TPreparationState& State() const { return *this; }
  TWorkLog& WorkLog() { return m_slWorkLog; }
  /// A new run of the wizard: nothing prepared, nothing failed or cancelled.
  void ResetRun();
  /// Cancel was pressed: every stage stops at its next test.
  void Cancel() { m_bCancelled = true; }
  /// Next on step 3 was pressed: the choices are remembered for the project from now on.
  void MarkPreparationStarted() { m_bPreparationStarted = true; }
  /// The command line asked to go on to the preparation at once.
  void SetAutoAdvance() { m_bAutoAdvance = true; }
  bool ProfileFailed() const { return m_bProfileFailed; }
  /// How many units are prepared side by side (at least 1). The written files are the same
  /// for any number.
  void SetJobs(int jobs) { m_iJobs = jobs < 1 ? 1 : jobs; }
  /// The jobs when none are asked for: one per core, but one core left beside more than two
  /// to the thread that takes the units in their order; more jobs than that were not faster.
  static int DefaultJobs();
  /// Where the symbols the compiler defines by itself are to come from.
  void SetSymbolSource(TSymbolSource source) {
    m_symbolSource = source;
    m_bSymbolSourceChosen = true;
  }
  TSymbolSource SymbolSource() const { return m_symbolSource; }
  bool IsLazarusProject() const { return !m_lazarus.lpiPath.empty(); }
  /// Reads the Lazarus project's file in place of an option file; false when it failed
  /// (shown, the wizard closed).
  bool ReadLazarusProjectFile(const std::string& lpiPath);
  /// Writes the prepared .lpi beside the prepared main source.
  void WriteLazarusProjectFile();
  /// True when the IDE program found is the stand-in installed with the program, which builds
  /// the copy with Free Pascal.
  bool BuiltByFreePascal() const;
  /// A BIN directory the user named for this run: it is looked in first, and remembered when
  /// it holds the IDE; when it does not, no other directory is taken in its place.
  void ChooseDelphiBinDir(const std::string& dir) { m_strChosenDelphiBinDir = dir; }

  // --- Work log and messages.
  void WriteWorkLog(const std::string& line) override;
  int ShowUserMessage(const std::string& text, const std::string& caption, int flags);
  /// Shows a failed pass's message and closes the wizard.
  void ReportFailure(const TPassOutcome& outcome);
  /// The file-name part of name beside the program.
  std::string ProgramFilePath(const std::string& name) const;
  const std::string& ProgramDir() const { return m_strProgramDir; }
  /// Where the compiled run-time units and the IDE stand-in (ide/) are read from: the program
  /// directory unless the front end says otherwise (an installed program).
  void SetLibraryDir(const std::string& dir);
  /// The file-name part of name in the library directory.
  std::string LibraryFilePath(const std::string& name) const;
  /// The directory of the IDE stand-in installed with the program.
  std::string StandInDir() const { return m_strLibraryDir + "ide/"; }

  // --- Driver.
  void PrepareProject();
  /// Saves m_slProjectLines to the workspace copy of the project file; false when it failed
  /// (the message has been shown and the wizard closed).
  bool SaveProjectFile(const std::string& projectPath);
  /// Gives the routines numbered since the last call the unit of the source just prepared.
  void NoteRoutineUnits(const std::string& sourcePath);
  /// Prepares the units, m_iJobs side by side, and takes each in its order as the serial
  /// run does: numbers, log lines, files, the gauge. False when the preparation stops there
  /// (a failure has been shown, or Cancel pressed).
  /// The units that the prepared units' uses clauses reach are added to units as each unit is
  /// taken, so the list and its order are the same at every number of jobs.
  bool PrepareUnits(const TUnitPassSettings& settings, StringList& units);
  /// The sources of the user's own that a unit's uses clauses name and that are not on the
  /// unit list yet (m_listedUnits), in their order, each logged and added to m_listedUnits.
  StringList NewUsedUnits(const StringList& usedNames);
  /// Saves unit i of n, prepared, and takes its routines and log place; false on a failure.
  /// places are those of the unit's routines, numbered from 0.
  bool AcceptUnit(const std::string& unitPath, TPreparedUnit& unit, const TRoutinePlaces& places, int i, int n);

  // --- Workspace.
  /// The workspace path; succeeded is false when it has shown its message and closed the wizard.
  std::string CreateWorkspace(bool& succeeded);
  bool RemoveDirectoryTree(const std::string& dir);
  /// Takes the lock on the directory that holds the workspace, waiting a few seconds for a
  /// preparation that holds it; false when it shows its message (or was cancelled meanwhile).
  bool LockWorkspace(const std::string& dir);
  /// Takes the workspace lock, then starts the work log beside the program: only the run that
  /// holds the program directory writes its log. With waitForLock the lock is waited for as
  /// LockWorkspace does, and false means this run may not go on (the lines stay in memory).
  /// Without it one attempt is made; when another run holds the directory the log starts
  /// once LockWorkspace takes it for the preparation.
  bool StartWorkLog(bool waitForLock);
  /// path when it lies in the program's directory tree; otherwise the program ends (code 20).
  std::string GuardedDeletePath(const std::string& path);
  std::string WorkspaceFilePath(const std::string& name) const;
  std::string SourceFilePath(const std::string& name) const;
  bool DirectoryExists(const std::string& path) const;

  // --- Copying.
  bool CopyProject(const std::string& projectPath, StringList& units);
  /// Copies the files of sourceDir of the kinds a project holds; with deferSources its Pascal
  /// sources are left to CopyDeferredSources.
  bool CopyProjectFiles(const std::string& sourceDir, const std::string& pattern, bool deferSources = false);
  /// Copies the Pascal sources of the project directory whose workspace copy nothing has
  /// written meanwhile (the units not prepared); false when one failed and reportFailure
  /// (the message has been shown and the wizard closed).
  bool CopyDeferredSources(bool reportFailure);
  bool CopySupportFiles();
  /// Shows readOnlyMessage when target exists, else the disk-space message; closes the wizard.
  void ReportCopyFailure(const std::string& target, const std::string& readOnlyMessage);
  /// Why a file of the project directory could not be copied: unreadable, else as ReportCopyFailure.
  void ReportProjectFileCopyFailure(const std::string& source, const std::string& target);

  // --- Predefined symbols.
  /// With TSymbolSource::kFreePascal, asks the compiler (through the IDE stand-in, which
  /// compiles with it) for the symbols it predefines; false when it could not be asked (the
  /// message has been shown and the wizard closed).
  bool AskPredefinedSymbols();
  /// The symbols the compiler defines by itself, before the option file's.
  StringList PredefinedSymbols() const;

  // --- Option files.
  /// False when the option file is there but cannot be read (the message has been shown and
  /// the wizard closed): its search path and symbols would be missing from the prepared copy.
  bool ReadOptionFile(const std::string& projectPath);
  static void ParseUnitAliases(const std::string& text, StringList& names, StringList& targets);
  void WriteOptionFile();

  // --- Unit location.
  /// Where the passes look for sources and put their copies, from the state above.
  TUnitLocator Locator() const;
  /// What every unit pass is given, from the state above and the choices.
  TUnitPassSettings UnitPassSettings() const;
  std::string LocateSourceFile(const std::string& name, const std::string& reference,
                               const std::string& defaultExt) const;

  /// "--exclude X: no routine of the project matches" for each rule of this preparation that
  /// named no routine; the preparation logs them once its units are prepared.
  StringList UnmatchedRuleWarnings() const;

  // --- Registration unit and name conflicts.
  void WriteRegistrationUnit();
  /// The first chunk of every registration unit after QVFNLST, as much as one unit holds
  /// going to each; empty when QVFNLST holds them all.
  std::vector<int> RegistrationUnitStarts();
  /// The places of a source's routines, numbered from firstNumber on, in the preparation's
  /// files (enclosing routines by their numbers); an earlier source with the same workspace
  /// copy loses the places of its routines.
  std::vector<TRoutinePlace> PlaceRoutines(const std::string& sourcePath, int firstNumber, const TRoutinePlaces& places);
  void ForgetRoutinePlaces();

  // --- The routines numbered. Those of the project file stay in m_routines; those of the
  // units go, as each unit is taken, to a file in the workspace, read back in their order.
  /// Every routine numbered so far.
  size_t RoutineCount() const { return m_routines.names.size() + m_iListedRoutines; }
  /// Writes the routines of a unit numbered from firstNumber on, with their unit and places,
  /// to the routine list; false when that failed (the message has been shown and the wizard
  /// closed).
  bool ListUnitRoutines(const std::string& unitPath, int firstNumber, const TRoutineTable& routines,
                        const TRoutinePlaces& places);
  /// Calls onRoutine for every routine numbered, in the order of the numbers; raises
  /// EFileError when the routine list cannot be read.
  void ForEachRoutine(const std::function<void(const TNumberedRoutine&)>& onRoutine);
  /// Removes the routine list from the workspace (RoutineCount still counts its routines).
  void ForgetRoutineList();
  /// The routine list stays after a successful preparation, until the next one or the end of
  /// this object, for a front end that lists the routines.
  void KeepRoutineList() { m_bKeepRoutineList = true; }
  /// Prepares in a workspace of its own beside the real one, which RemoveScratchWorkspace
  /// takes away, and keeps no routine map for the project: a listing leaves the workspace,
  /// its compiled program and the maps of earlier results as they were.
  void UseScratchWorkspace() { m_bScratchWorkspace = true; }
  void RemoveScratchWorkspace();
  /// Writes the routine map beside the registration unit: for every routine number the
  /// original file, line and enclosing routine, as the units were placed and from the
  /// project file in memory.
  void WriteRoutineMap(const std::string& projectPath);
  bool CheckNameConflicts();

  // --- Delphi BIN directory and IDE start.
  bool FindDelphiBinDir();
  void StartDelphi();

  // --- Where the prepared files came from, and whether they compile.
  /// The line map of a prepared file in the workspace against the user's original.
  TLineMap PreparedLineMap(const std::string& originalPath, const std::string& workspacePath);
  /// The original place of the nesting-error marker in a prepared file, logged; empty when
  /// the file holds none.
  TLineOrigin LocateNestingError(const std::string& originalPath, const std::string& workspacePath);
  /// Where the first nesting error of this preparation stands in the user's sources.
  const TLineOrigin& NestingErrorOrigin() const { return m_nestingErrorOrigin; }
  /// Compiles the prepared copy with the IDE stand-in's compiler and places its errors in the
  /// user's sources.
  TCompileCheck CheckPreparedCopy();
  /// The units prepared by the last preparation.
  int UnitCount() const { return m_iUnitCount; }

  // --- The window, and what the passes report.
  void CloseWizard();
  void ProcessMessages() override;
  void SetFileLabel(const std::string& caption) override;
  bool Cancelled() const override { return m_bCancelled; }

  /// True once CloseWizard has been called (a failure, Cancel or Finish).
  bool WizardClosed() const { return m_bWizardClosed; }
  WizardHost& Host() { return m_host; }
  TWizardChoices& Choices() { return m_choices; }
  const TEnvironment& Settings() const { return m_environment; }

 private:
  // White-box tests of single stages set the state those start from.
  friend struct test::TPreparationAccess;

  /// Starts the work log's file when StartWorkLog left it waiting for the lock, now taken.
  void StartAwaitedWorkLog();
  /// The stages of PrepareProject, which stop at the first that fails.
  void PrepareProjectStages();

  WizardHost& m_host;
  TWizardChoices& m_choices;
  const TEnvironment& m_environment;
  std::string m_strProgramDir;
  std::string m_strLibraryDir;
  std::string m_strChosenDelphiBinDir;
  /// Every prepared file: its workspace copy and the user's original.
  std::vector<std::pair<std::string, std::string>> m_preparedFiles;
  TLineOrigin m_nestingErrorOrigin;
  int m_iUnitCount = 0;
  /// The source each unit name that a uses clause names was found at (lower case -> path,
  /// empty when none): many units use the same ones.
  std::unordered_map<std::string, std::string> m_usedUnitSources;
  /// The units on the list PrepareUnits works through, in lower case as SameText compares.
  std::unordered_set<std::string> m_listedUnits;
  /// The Pascal sources of the project directory and their workspace copies, not made yet.
  std::vector<std::pair<std::string, std::string>> m_deferredSources;
  /// The units' routines written to the routine list (open while units are taken), and how
  /// many of them there are, and of those the rules left out.
  std::unique_ptr<TLineWriter> m_routineList;
  std::string m_strRoutineListPath;  ///< empty while there is no list
  size_t m_iListedRoutines = 0;
  size_t m_iListedUnprofiled = 0;
  bool m_bKeepRoutineList = false;
  bool m_bScratchWorkspace = false;
  bool m_bWizardClosed = false;
  /// The work log waits for the workspace lock before it writes its file.
  bool m_bLogAwaitsLock = false;
  /// Held from the start of the work log or the workspace's creation until this object ends,
  /// so that no other run writes the log meanwhile and Finish starts the IDE on this
  /// preparation's copy and no other.
  TDirectoryLock m_workspaceLock;
};

}  // namespace qv
