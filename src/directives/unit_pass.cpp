#include "directives/unit_pass.h"

#include <exception>

#include "directives/conditionals.h"
#include "directives/project_reader.h"
#include "instrument/engine.h"
#include "instrument/prepass.h"
#include "platform/file_system.h"
#include "platform/paths.h"
#include "shell/user_message.h"

namespace qv {

// A project's code tests them ({$IFDEF WIN32}) expecting them true.
StringList DelphiPredefinedSymbols(bool is32Bit) {
  return is32Bit ? StringList{"ver90", "win32", "cpu386"} : StringList{"ver80", "windows", "cpu86"};
}

void PreprocessSource(const TUnitPassSettings& settings, TReporter& reporter, StringList& lines,
                      const std::string& path) {
  const std::string optionSymbols = ";" + LowerCase(Trim(settings.conditionals)) + ";";
  // The predefined symbols come first; one the option file names as well is left to it, so
  // that every symbol stands in the list once and $UNDEF removes it for good.
  std::string defines;
  const StringList predefined = settings.predefinedSymbols.value_or(DelphiPredefinedSymbols(settings.locator.is32Bit));
  for (const std::string& symbol : predefined)
    if (!IsSymbolDefined(symbol, optionSymbols) && !IsSymbolDefined(symbol, defines + ";"))
      defines += ";" + LowerCase(symbol);
  defines += optionSymbols;
  // Each file starts from the version's switches as the option file sets them.
  TSwitchState switches = TSwitchState::Defaults(settings.locator.is32Bit);
  switches.Apply(settings.compilerSwitches);
  PreprocessLines(settings.locator, reporter, lines, path, defines, false, switches);
}

TPassOutcome PrepareUnit(const TUnitPassSettings& settings, TReporter& reporter, TRoutineTable& routines,
                         const std::string& unitPath) {
  const TUnitLocator& locator = settings.locator;
  StringList lines;
  try {
    lines = LoadStringList(locator.SourceFilePath(unitPath));
  } catch (const EFileTooLarge&) {
    reporter.WriteWorkLog("Unable to read " + unitPath);
    return TPassOutcome::Failure(FileTooLargeMessage(locator.SourceFilePath(unitPath)), kMbIconWarning);
  } catch (const std::exception&) {
    reporter.WriteWorkLog("Unable to read " + unitPath);
    return TPassOutcome::Failure("Unable to find the following source file: \r\n\r\n" + ExtractFileName(unitPath) +
                                     "\r\n\r\nPlease make sure that it has been added to the project, "
                                     "and run Quorvex again.",
                                 kMbIconWarning);
  }
  reporter.WriteWorkLog(unitPath + ", " + IntToStr(static_cast<long long>(lines.size())) + " lines...");

  // The form file may be missing (a unit without a form) or already copied with the project.
  const std::string formPath = ChangeFileExt(unitPath, ".DFM");
  if (const std::string form = ResolveExistingPath(locator.SourceFilePath(formPath)); !form.empty()) {
    const std::string formCopy = locator.WorkspaceFilePath(formPath);
    CopyFileTo(form, formCopy, true);
    SetArchiveOnly(formCopy);
  }

  // A byte-order mark is no text of the first line; it goes back in front when saving.
  const bool hadByteOrderMark = RemoveByteOrderMark(lines);
  try {
    PreprocessSource(settings, reporter, lines, unitPath);
  } catch (const EIncludeError& e) {
    return TPassOutcome::Failure(e.what(), e.Flags());
  }
  AddRuntimeUnitToUses(settings.runtimeUnit, lines);
  SplitBlockKeywords(lines);
  const std::string workspaceCopy = locator.WorkspaceFilePath(unitPath);
  TPassOutcome outcome =
      InstrumentSource(settings.instrument, reporter, routines, workspaceCopy, lines, TInstrumentKind::kUnit);
  if (outcome.failed) return outcome;
  if (hadByteOrderMark) PutByteOrderMark(lines);

  try {
    SaveStringList(lines, workspaceCopy);
  } catch (const std::exception&) {
    outcome = TPassOutcome::Failure(WriteFailureMessage(workspaceCopy), kMbIconWarning);
  }
  return outcome;
}

}  // namespace qv
