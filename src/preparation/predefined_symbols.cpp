#include "preparation/predefined_symbols.h"

#include <algorithm>
#include <vector>

#include "platform/file_system.h"
#include "platform/paths.h"
#include "platform/process.h"
#include "preparation/preparation.h"

namespace qv {

namespace {

/// The directory in the workspace where the compiler is asked; removed right afterwards.
constexpr const char* kProbeDirName = "QVProbe";

/// The word that begins text (up to a blank or the end).
std::string FirstWord(std::string_view text) {
  const std::string t = TrimLeft(text);
  const int blank = Pos(" ", t);
  return blank > 0 ? Copy(t, 1, blank - 1) : TrimRight(t);
}

}  // namespace

StringList ParsePredefinedSymbols(std::string_view compilerOutput) {
  StringList symbols;
  // The iterator found is good only until symbols changes, so each report line searches afresh.
  auto find = [&](const std::string& symbol) {
    return std::find_if(symbols.begin(), symbols.end(), [&](const std::string& s) { return SameText(s, symbol); });
  };
  for (const std::string& line : SplitLines(compilerOutput)) {
    // A message may follow a source position: "QVProbe.dpr(2,6)  Macro defined: X".
    const int at = Pos("Macro ", line);
    if (at == 0) continue;
    // "Macro " is six characters long. In the example above it stands at 19, so rest starts at 25
    // and reads "defined: X"; the nine characters of "defined: " are then skipped by copying from
    // 10.
    const std::string rest = CopyFrom(line, at + 6);
    std::string symbol;
    bool defined = true;
    if (StartsWith(rest, "defined: ")) {
      symbol = FirstWord(CopyFrom(rest, 10));
    } else if (StartsWith(rest, "undefined: ")) {
      symbol = FirstWord(CopyFrom(rest, 12));
      defined = false;
    } else if (Pos(" set to ", rest) > 0) {
      // In this form the name comes first: "ABC set to 5" gives ABC, and the value is dropped.
      symbol = FirstWord(rest);
    }
    if (symbol.empty()) continue;
    const auto known = find(symbol);
    // A repeated definition keeps the first spelling and place. A symbol that is undefined and
    // then defined again moves to the end, so defining A and B, then undefining and redefining A,
    // leaves B, A.
    if (defined && known == symbols.end()) symbols.push_back(symbol);
    if (!defined && known != symbols.end()) symbols.erase(known);
  }
  return symbols;
}

StringList TPreparation::PredefinedSymbols() const {
  return m_symbolSource == TSymbolSource::kFreePascal ? m_slPredefinedSymbols : DelphiPredefinedSymbols(m_b32Bit);
}

bool TPreparation::BuiltByFreePascal() const {
  if (IsLazarusProject()) return true;  // lazbuild, the Lazarus IDE or the stand-in
  const std::string ide = m_strDelphiBinDir + m_strDelphiExe;
  const std::string standIn = StandInDir() + m_strDelphiExe;
  if (ExpandFileName(ide) == ExpandFileName(standIn)) return true;
  // A copy of the stand-in elsewhere builds the same way.
  try {
    return FileExistsAt(standIn) && LoadStringList(ide) == LoadStringList(standIn);
  } catch (const std::exception&) {
    return false;
  }
}

bool TPreparation::AskPredefinedSymbols() {
  if (!m_bSymbolSourceChosen)
    m_symbolSource = BuiltByFreePascal() ? TSymbolSource::kFreePascal : TSymbolSource::kDelphi;
  WriteWorkLog(std::string("Symbols=") + (m_symbolSource == TSymbolSource::kFreePascal ? "fpc" : "delphi") +
               (m_bSymbolSourceChosen ? " (chosen)" : BuiltByFreePascal() ? " (built by Free Pascal)"
                                                                          : " (built by " + m_strDelphiName + ")"));
  if (m_symbolSource != TSymbolSource::kFreePascal) return true;
  // The IDE stand-in compiles the prepared copy; it names the compiler, so it is asked. A
  // Lazarus project may have found it as its IDE only.
  std::string standIn = StandInDir() + "DELPHI32.EXE";
  if (IsLazarusProject() && !FileExistsAt(standIn) && FileExistsAt(m_strDelphiBinDir + "DELPHI32.EXE"))
    standIn = m_strDelphiBinDir + "DELPHI32.EXE";
  const std::string probeDir = IncludeTrailingSeparator(m_strWorkspaceDir) + kProbeDirName + "/";
  std::vector<std::string> question{standIn, "--predefined-symbols", probeDir};
  // lazbuild compiles in the project's syntax mode, ObjFPC when the project names none; a
  // Delphi project goes to the compiler in Delphi mode, the stand-in's own default.
  if (IsLazarusProject()) question.push_back(m_lazarus.syntaxMode.empty() ? "objfpc" : LowerCase(m_lazarus.syntaxMode));
  std::string asked;
  for (size_t i = 1; i < question.size(); ++i) asked += " " + question[i];
  WriteWorkLog("Asking the Free Pascal compiler for its predefined symbols: " + standIn + asked);
  std::optional<TProgramRun> run;
  const bool probeDirMade = CreateDirectoryAt(probeDir);
  if (probeDirMade) run = RunProgramAndWait(question, probeDir);
  if (DirectoryExistsAt(probeDir)) RemoveDirectoryTree(probeDir);
  m_slPredefinedSymbols = run && run->exitCode == 0 ? ParsePredefinedSymbols(run->output) : StringList{};
  if (m_slPredefinedSymbols.empty()) {
    if (run)
      for (const std::string& line : SplitLines(run->output)) WriteWorkLog("   " + line);
    const std::string why = !probeDirMade          ? "the directory " + probeDir + " could not be created"
                            : !run                 ? "the IDE stand-in " + standIn + " could not be started"
                            : run->exitCode != 0   ? "the compiler stopped with exit code " + IntToStr(run->exitCode)
                                                   : "the compiler reported no symbols";
    ShowUserMessage("Quorvex could not ask the Free Pascal compiler for the symbols it predefines: " + why +
                        ".\r\n\r\nMake sure that Free Pascal is installed (the program fpc on the path, or the one "
                        "that the environment variable FPC names), or prepare with the Delphi version's symbols.",
                    kMessageCaption, kMbIconWarning);
    CloseWizard();
    return false;
  }
  std::string list;
  for (const std::string& symbol : m_slPredefinedSymbols) list += (list.empty() ? "" : ";") + symbol;
  WriteWorkLog("PredefinedSymbols=" + list);
  return true;
}

}  // namespace qv
