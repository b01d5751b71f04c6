#include "directives/unit_pass.h"

#include <exception>

#include "directives/conditionals.h"
#include "directives/project_reader.h"
#include "instrument/emitters.h"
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

void PreprocessSource(TDirectiveContext& context, StringList& lines, const std::string& path) {
  const std::string optionSymbols = ";" + LowerCase(Trim(context.Conditionals())) + ";";
  // The predefined symbols come first; one the option file names as well is left to it, so
  // that every symbol stands in the list once and $UNDEF removes it for good.
  std::string defines;
  for (const std::string& symbol : context.PredefinedSymbols())
    if (!IsSymbolDefined(symbol, optionSymbols) && !IsSymbolDefined(symbol, defines + ";"))
      defines += ";" + LowerCase(symbol);
  defines += optionSymbols;
  // Each file starts from the version's switches as the option file sets them.
  TSwitchState switches = TSwitchState::Defaults(context.Is32Bit());
  switches.Apply(context.CompilerSwitches());
  PreprocessLines(context, lines, path, defines, false, switches);
}

bool PrepareUnit(TDirectiveContext& context, const std::string& unitPath) {
  StringList lines;
  try {
    context.LoadTextLines(lines, context.SourceFilePath(unitPath));
  } catch (const EFileTooLarge&) {
    context.WriteWorkLog("Unable to read " + unitPath);
    context.ShowUserMessage(FileTooLargeMessage(context.SourceFilePath(unitPath)), kMessageCaption, kMbIconWarning);
    context.CloseWizard();
    return false;
  } catch (const std::exception&) {
    context.WriteWorkLog("Unable to read " + unitPath);
    context.ShowUserMessage("Unable to find the following source file: \r\n\r\n" + ExtractFileName(unitPath) +
                                "\r\n\r\nPlease make sure that it has been added to the project, "
                                "and run Quorvex again.",
                            kMessageCaption, kMbIconWarning);
    context.CloseWizard();
    return false;
  }
  context.WriteWorkLog(unitPath + ", " + IntToStr(static_cast<long long>(lines.size())) + " lines...");

  // The form file may be missing (a unit without a form) or already copied with the project.
  const std::string formPath = ChangeFileExt(unitPath, ".DFM");
  CopyFileTo(context.SourceFilePath(formPath), context.WorkspaceFilePath(formPath), true);
  SetArchiveOnly(context.WorkspaceFilePath(formPath));

  // A byte-order mark is no text of the first line; it goes back in front when saving.
  const bool hadByteOrderMark = RemoveByteOrderMark(lines);
  try {
    PreprocessSource(context, lines, unitPath);
  } catch (const std::exception&) {
    return false;  // an include that failed has shown its message and closed the wizard
  }
  AddRuntimeUnitToUses(context, lines);
  SplitBlockKeywords(lines);
  InstrumentSource(context, context.WorkspaceFilePath(unitPath), lines, 0, BindEmitter(context, EmitEnterProbe),
                   BindEmitter(context, EmitExitProbe), true, true);
  if (hadByteOrderMark) PutByteOrderMark(lines);

  const std::string workspaceCopy = context.WorkspaceFilePath(unitPath);
  try {
    SaveStringList(lines, workspaceCopy);
  } catch (const std::exception&) {
    context.ShowUserMessage(WriteFailureMessage(workspaceCopy), kMessageCaption, kMbIconWarning);
    context.CloseWizard();
    return false;
  }
  return true;
}

}  // namespace qv
