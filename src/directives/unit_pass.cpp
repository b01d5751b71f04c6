#include "directives/unit_pass.h"

#include <exception>

#include "directives/conditionals.h"
#include "directives/project_reader.h"
#include "instrument/emitters.h"
#include "instrument/engine.h"
#include "instrument/prepass.h"
#include "platform/file_system.h"
#include "platform/paths.h"
#include "platform/process.h"
#include "shell/user_message.h"

namespace qv {

// A project's code tests them ({$IFDEF WIN32}) expecting them true.
StringList DelphiPredefinedSymbols(bool is32Bit) {
  return is32Bit ? StringList{"ver90", "win32", "cpu386"} : StringList{"ver80", "windows", "cpu86"};
}

std::string InitialDefines(const TUnitPassSettings& settings) {
  const std::string optionSymbols = ";" + LowerCase(Trim(settings.conditionals)) + ";";
  // The predefined symbols come first; one the option file names as well is left to it, so
  // that every symbol stands in the list once and $UNDEF removes it for good.
  std::string defines;
  const StringList predefined = settings.predefinedSymbols.value_or(DelphiPredefinedSymbols(settings.locator.is32Bit));
  for (const std::string& symbol : predefined)
    if (!IsSymbolDefined(symbol, optionSymbols) && !IsSymbolDefined(symbol, defines + ";"))
      defines += ";" + LowerCase(symbol);
  return defines + optionSymbols;
}

void PreprocessSource(const TUnitPassSettings& settings, TReporter& reporter, StringList& lines,
                      const std::string& path) {
  const std::string defines = InitialDefines(settings);
  // Each file starts from the version's switches as the option file sets them.
  TSwitchState switches = TSwitchState::Defaults(settings.locator.is32Bit);
  switches.Apply(settings.compilerSwitches);
  PreprocessLines(settings.locator, reporter, lines, path, defines, false, switches);
}

namespace {

/// A unit long enough for its freed memory to be worth a walk over the heap.
constexpr size_t kLongUnitLines = 100000;

}  // namespace

TPreparedUnit PrepareUnitText(const TUnitPassSettings& settings, TReporter& reporter, const std::string& unitPath) {
  const TUnitLocator& locator = settings.locator;
  TPreparedUnit unit;
  StringList& lines = unit.lines;
  try {
    lines = LoadStringList(locator.SourceFilePath(unitPath));
  } catch (const EFileTooLarge&) {
    reporter.WriteWorkLog("Unable to read " + unitPath);
    unit.outcome = TPassOutcome::Failure(FileTooLargeMessage(locator.SourceFilePath(unitPath)), kMbIconWarning);
    return unit;
  } catch (const std::exception&) {
    reporter.WriteWorkLog("Unable to read " + unitPath);
    // Found but no file to read: adding it to the project would not help.
    const std::string source = locator.SourceFilePath(unitPath);
    const std::string message = !PathExistsAt(source) ? "Unable to find the following source file: \r\n\r\n" +
                                                            ExtractFileName(unitPath) +
                                                            "\r\n\r\nPlease make sure that it has been added to "
                                                            "the project, and run Quorvex again."
                                : !IsRegularFileAt(source) ? NotRegularFileMessage("source file", source)
                                                           : UnreadableFileMessage(source);
    unit.outcome = TPassOutcome::Failure(message, kMbIconWarning);
    return unit;
  }
  reporter.WriteWorkLog(unitPath + ", " + IntToStr(static_cast<long long>(lines.size())) + " lines...");
  unit.formFile = ResolveExistingPath(locator.SourceFilePath(ChangeFileExt(unitPath, ".DFM")));
  // A Lazarus unit's form.
  if (unit.formFile.empty()) unit.formFile = ResolveExistingPath(locator.SourceFilePath(ChangeFileExt(unitPath, ".lfm")));

  // A byte-order mark is no text of the first line; it goes back in front when saving.
  const bool hadByteOrderMark = RemoveByteOrderMark(lines);
  try {
    PreprocessSource(settings, reporter, lines, unitPath);
  } catch (const EIncludeError& e) {
    unit.outcome = TPassOutcome::Failure(e.what(), e.Flags());
    return unit;
  }
  unit.usedUnits = ReadUsedUnitNames(lines);
  AddRuntimeUnitToUses(settings.runtimeUnit, lines);
  AddExceptionsSwitch(lines);
  // The engine reads a line it has not changed from the pre-pass's note of it.
  TLineNotes notes;
  SplitBlockKeywords(lines, &reporter, &notes);
  // Numbered from 0: the unit's first number is known only once the units before it are.
  TInstrumentSettings instrument = settings.instrument;
  instrument.markRoutineNumbers = true;
  unit.outcome = InstrumentSource(instrument, reporter, unit.routines, locator.WorkspaceFilePath(unitPath), lines,
                                  TInstrumentKind::kUnit, std::move(notes));
  if (hadByteOrderMark) PutByteOrderMark(lines);
  // What the passes of a long unit freed would otherwise stay with the process while its
  // routines are placed and it is saved, the stage at which it is largest.
  if (lines.size() >= kLongUnitLines) ReturnFreedMemory();
  return unit;
}

void SaveUnit(const TUnitLocator& locator, const std::string& unitPath, TPreparedUnit& unit, int firstNumber) {
  // The form file may be missing (a unit without a form) or already copied with the project.
  if (!unit.formFile.empty()) {
    const bool lazarusForm = LowerCase(ExtractFileExt(unit.formFile)) == ".lfm";
    const std::string formCopy = locator.WorkspaceFilePath(ChangeFileExt(unitPath, lazarusForm ? ".lfm" : ".DFM"));
    CopyFileTo(unit.formFile, formCopy, true);
    SetArchiveOnly(formCopy);
  }
  if (unit.outcome.failed) return;
  ShiftRoutineNumbers(unit.lines, firstNumber);
  const std::string workspaceCopy = locator.WorkspaceFilePath(unitPath);
  try {
    SaveStringList(unit.lines, workspaceCopy);
  } catch (const std::exception&) {
    const bool nestingError = unit.outcome.nestingError;
    unit.outcome = TPassOutcome::Failure(WriteFailureMessage(workspaceCopy), kMbIconWarning);
    unit.outcome.nestingError = nestingError;
  }
}

void AppendRoutines(TRoutineTable& routines, TRoutineTable&& unitRoutines) {
  for (std::string& name : unitRoutines.names) routines.names.push_back(std::move(name));
  for (std::string& name : unitRoutines.unprofiled) routines.unprofiled.push_back(std::move(name));
  NoteRulesNamed(routines.named, unitRoutines.named);
}

TPassOutcome PrepareUnit(const TUnitPassSettings& settings, TReporter& reporter, TRoutineTable& routines,
                         const std::string& unitPath) {
  TPreparedUnit unit = PrepareUnitText(settings, reporter, unitPath);
  SaveUnit(settings.locator, unitPath, unit, static_cast<int>(routines.names.size()));
  AppendRoutines(routines, std::move(unit.routines));
  return unit.outcome;
}

}  // namespace qv
