/*
 * Runs the compiler over the prepared workspace and traces what it reports back to the user's own
 * sources. CheckPreparedCopy starts the compiler, has its output parsed into errors, and looks up
 * each error's file among m_preparedFiles to build a line map that turns the prepared line into an
 * origin. Errors without an origin keep their prepared position in the log text.
 * LocateNestingError works without the compiler: it searches one prepared copy for the nesting
 * error marker and maps that line alone.
 */
#include "preparation/compile_check.h"

#include <map>

#include "instrument/engine.h"
#include "platform/file_system.h"
#include "platform/paths.h"
#include "platform/process.h"
#include "preparation/preparation.h"
#include "preparation/routine_locations.h"

namespace qv {

namespace {

/// The whole decimal number at the start of text, its length in used; -1 when there is none.
int LeadingNumber(std::string_view text, size_t& used) {
  used = 0;
  int value = 0;
  // Stopping after nine digits keeps the value within a 32-bit int, since 999999999 still fits.
  while (used < text.size() && used < 9 && text[used] >= '0' && text[used] <= '9')
    value = value * 10 + (text[used++] - '0');
  return used == 0 ? -1 : value;
}

/// "File(12,5) Error: text" or "File(12) Fatal: text"; nothing for other lines.
std::optional<TCompileError> ParseErrorLine(std::string_view line) {
  for (const std::string_view kind : {") Error: ", ") Fatal: "}) {
    const size_t close = line.find(kind);
    if (close == std::string_view::npos) continue;
    const size_t open = line.rfind('(', close);
    if (open == std::string_view::npos || open == 0) continue;
    size_t used = 0;
    TCompileError error;
    error.PreparedFile = std::string(line.substr(0, open));
    error.PreparedLine = LeadingNumber(line.substr(open + 1), used);
    if (error.PreparedLine < 0) continue;
    size_t p = open + 1 + used;
    // In "File(12,5) Error: text" the number 12 uses two characters, so p lands on the comma and 5
    // is read after it. Without a comma, or without digits behind it, the column is 0.
    if (p < close && line[p] == ',') error.Column = std::max(0, LeadingNumber(line.substr(p + 1), used));
    // Skips the parenthesis and the blank, so the text begins with "Error: " or "Fatal: ".
    error.Text = std::string(line.substr(close + 2));
    // The count of errors at the end of a module names no place of its own.
    if (StartsWith(error.Text, "Fatal: There were ") || StartsWith(error.Text, "Fatal: Compilation aborted"))
      return std::nullopt;
    return error;
  }
  return std::nullopt;
}

}  // namespace

std::vector<TCompileError> ParseCompilerErrors(const std::string& output) {
  std::vector<TCompileError> errors;
  for (const std::string& line : SplitLines(output))
    if (auto error = ParseErrorLine(line)) errors.push_back(std::move(*error));
  return errors;
}

std::string CompileErrorText(const TCompileError& error) {
  const std::string prepared = error.PreparedFile + " line " + IntToStr(error.PreparedLine);
  // An empty origin means that no original line is known, so only the prepared position can be
  // given.
  if (error.Origin.File.empty()) return prepared + ": " + error.Text;
  return error.Origin.File + "(" + IntToStr(error.Origin.Line) + ") " + error.Text + " (prepared copy: " +
         prepared + ")";
}

TLineMap TPreparation::PreparedLineMap(const std::string& originalPath, const std::string& workspacePath) {
  return BuildLineMapOfFiles(originalPath, workspacePath, IncludeResolverOf(Locator()),
                             InitialDefines(UnitPassSettings()));
}

// The origin is empty when the copy cannot be read, holds no marker, or has its marker on a line
// that maps to no original. Only the first marker counts.
TLineOrigin TPreparation::LocateNestingError(const std::string& originalPath, const std::string& workspacePath) {
  StringList prepared;
  try {
    prepared = LoadStringList(workspacePath);
  } catch (const std::exception&) {
    return {};
  }
  // A mark left in front of the first line would keep it from comparing equal to the marker.
  RemoveByteOrderMark(prepared);
  for (size_t i = 0; i < prepared.size(); ++i) {
    if (prepared[i] != kNestingErrorMarker) continue;
    // The copy is read already: only the marker's line is mapped.
    TLineOrigin origin = LineOrigins(originalPath, prepared, {static_cast<int>(i) + 1}, IncludeResolverOf(Locator()),
                                     InitialDefines(UnitPassSettings()))
                             .front();
    if (origin.File.empty()) return origin;
    WriteWorkLog("Block nesting error in the original source " + origin.File + " around line " +
                 IntToStr(origin.Line));
    // Later calls leave the first origin found in place.
    if (m_nestingErrorOrigin.File.empty()) m_nestingErrorOrigin = origin;
    return origin;
  }
  return {};
}

TCompileCheck TPreparation::CheckPreparedCopy() {
  TCompileCheck check;
  // A Lazarus project is built from its prepared .lpi, named after the main source.
  const std::string projectFile = IsLazarusProject() ? ExtractFileName(ChangeFileExt(m_lazarus.mainSource, ".lpi"))
                                                     : ExtractFileName(m_choices.m_cboProjectName.text);
  const std::string compiler = StandInDir() + (m_b32Bit ? "DELPHI32.EXE" : "DELPHI.EXE");
  WriteWorkLog("");
  WriteWorkLog("Checking that the prepared copy compiles: " + compiler + " --compile-only " + projectFile);
  // The project is passed by bare file name, so the workspace has to be the working directory.
  const auto run = RunProgramAndWait({compiler, "--compile-only", projectFile}, m_strWorkspaceDir);
  if (!run) {
    WriteWorkLog("The compiler could not be started.");
    return check;
  }
  check.Ran = true;
  // The exit code alone decides; a failed run may still leave Errors empty when no line of the
  // output parses.
  check.Compiled = run->exitCode == 0;
  check.Output = run->output;
  check.Errors = ParseCompilerErrors(run->output);
  // A file with several errors is mapped once.
  std::map<std::string, TLineMap> maps;
  for (TCompileError& error : check.Errors) {
    const std::string name = ExtractFileName(error.PreparedFile);
    for (const auto& [workspaceFile, original] : m_preparedFiles) {
      // Directories are ignored in the comparison, letter case is not. An error whose file matches
      // no entry keeps its empty origin.
      if (ExtractFileName(workspaceFile) != name) continue;
      auto [map, added] = maps.try_emplace(workspaceFile);
      if (added) map->second = PreparedLineMap(original, workspaceFile);
      error.Origin = map->second.At(error.PreparedLine);
      break;
    }
    WriteWorkLog(CompileErrorText(error));
  }
  WriteWorkLog(check.Compiled ? "The prepared copy compiles." : "The prepared copy does not compile.");
  return check;
}

}  // namespace qv
