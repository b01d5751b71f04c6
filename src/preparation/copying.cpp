#include <algorithm>
#include <cctype>
#include <exception>
#include <unordered_set>

#include "directives/conditionals.h"
#include "directives/project_reader.h"
#include "directives/unit_pass.h"
#include "instrument/lexical.h"
#include "instrument/prepass.h"
#include "platform/file_system.h"
#include "platform/paths.h"
#include "preparation/preparation.h"

namespace qv {

namespace {

constexpr const char* kRequiredFilesMessage = "Required files are missing.  Please re-run the Quorvex setup program.";
constexpr const char* kSupportReadOnlyMessage =
    "One or more support files are marked as read-only in the QVTemp directory or there is insufficent disk "
    "space to copy files.";

constexpr const char* kProjectFileKinds[] = {".dfm", ".lfm", ".pas", ".pp", ".p", ".res", ".dof", ".opt", ".ini", ".ico", ".bmp"};

bool IsProjectFileKind(const std::string& name) {
  const std::string ext = LowerCase(ExtractFileExt(name));
  for (const char* kind : kProjectFileKinds)
    if (ext == kind) return true;
  return false;
}

bool IsPascalSource(const std::string& name) {
  const std::string ext = LowerCase(ExtractFileExt(name));
  return ext == ".pas" || ext == ".pp" || ext == ".p";
}

/// The non-blank pieces of a relative directory, split at its separators.
StringList DirectoryPieces(const std::string& dir) {
  StringList pieces;
  std::string piece;
  // The added separator flushes the last piece, which would otherwise be lost: "img/big" gives
  // "img" and "big". Doubled separators leave only blank pieces, which are dropped.
  for (const char c : dir + '/') {
    if (IsPathSeparator(c)) {
      if (!IsBlank(piece)) pieces.push_back(piece);
      piece.clear();
    } else {
      piece += c;
    }
  }
  return pieces;
}

// Tested on the trimmed piece, so ".. " with a blank counts as well. A single "." is refused along
// with "..".
bool ClimbsOut(const std::string& piece) {
  const std::string p = Trim(piece);
  return p == "." || p == "..";
}

/// The identifier that text begins with; empty when it begins with anything else.
std::string FirstWord(const std::string& text) {
  int end = 0;
  while (std::isalnum(static_cast<unsigned char>(CharAt(text, end + 1))) || CharAt(text, end + 1) == '_') ++end;
  return Copy(text, 1, end);
}

std::string WithSeparator(const std::string& dir) { return EndsWithSeparator(dir) ? dir : dir + kPathSeparator; }

}  // namespace

// Closing the wizard does not unwind the caller, which must still return false itself.
void TPreparation::ReportCopyFailure(const std::string& target, const std::string& readOnlyMessage) {
  ShowUserMessage(WriteFailureMessage(target, readOnlyMessage), kMessageCaption, kMbIconWarning);
  CloseWizard();
}

void TPreparation::ReportProjectFileCopyFailure(const std::string& source, const std::string& target) {
  if (IsReadableFileAt(source)) return ReportCopyFailure(target, kReadOnlyOrDiskSpaceMessage);
  ShowUserMessage(UnreadableFileMessage(source), kMessageCaption, kMbIconWarning);
  CloseWizard();
}

bool IsLibraryProject(const StringList& lines) {
  // Only the heading says so: the word also serves as a hint directive (X: Integer library;).
  for (const std::string& line : lines) {
    std::string code = Trim(line);
    while (StartsWith(code, "{")) {  // the directives that comment removal left
      const int close = Pos("}", code);
      // Cuts one directive and looks again, so "{$R *.res} library Demo;" is judged by "library
      // Demo;". Without a closing brace the rest of the line counts as empty and the next line is
      // tried.
      code = close > 0 ? Trim(CopyFrom(code, close + 1)) : std::string();
    }
    // The first line with code settles the answer, whatever follows: "program Demo;" returns false
    // at once.
    if (!code.empty()) return LowerCase(FirstWord(code)) == "library";
  }
  return false;
}

// A plain prefix test, so projectDir must end with its separator: "C:\App" would also accept
// "C:\AppOld\a.bmp". An empty directory is refused because it would be a prefix of every path.
bool SupportFileInProject(const std::string& path, const std::string& projectDir) {
  return !projectDir.empty() && StartsWith(path, projectDir);
}

bool TPreparation::CopyProject(const std::string& projectPath, StringList& units) {
  m_deferredSources.clear();
  // The compiled run-time unit: Delphi's unit file, else Free Pascal's pair of files.
  StringList runtimeFiles{m_strRuntimeUnit + ".dcu"};
  if (!FileExistsAt(LibraryFilePath(runtimeFiles.front())))
    runtimeFiles = {m_strRuntimeUnit + ".ppu", m_strRuntimeUnit + ".o"};
  for (const std::string& file : runtimeFiles) {
    const std::string source = LibraryFilePath(file);
    const std::string target = WorkspaceFilePath(file);
    if (!CopyFileTo(source, target, true)) {
      ShowUserMessage(FileExistsAt(target)        ? kReadOnlyOrDiskSpaceMessage
                      : !PathExistsAt(source)     ? kRequiredFilesMessage
                      : !IsRegularFileAt(source)  ? NotRegularFileMessage("run-time unit file", source)
                      : !IsReadableFileAt(source) ? UnreadableFileMessage(source)
                                                  : kDiskSpaceMessage,
                      kMessageCaption, kMbIconWarning);
      CloseWizard();
      return false;
    }
    SetArchiveOnly(target);
  }

  if (!CopyProjectFiles(m_strProjectDir, "*.*", true)) return false;
  if (!CopySupportFiles()) return false;
  m_host.SetProgress(5);

  m_slProjectLines.clear();
  m_host.SetFileLabel(projectPath, true);
  try {
    m_slProjectLines = LoadStringList(SourceFilePath(projectPath));
  } catch (const EFileTooLarge&) {
    m_slProjectLines.clear();
    ShowUserMessage(FileTooLargeMessage(SourceFilePath(projectPath)), kMessageCaption, kMbIconWarning);
    return false;
  } catch (const std::exception&) {
    m_slProjectLines.clear();
    ShowUserMessage("Unable to open the specified Delphi project.", kMessageCaption, kMbIconWarning);
    return false;
  }
  // The mark goes back in front of the saved file; no pass may take it for text.
  m_bProjectByteOrderMark = RemoveByteOrderMark(m_slProjectLines);

  try {
    PreprocessSource(UnitPassSettings(), *this, m_slProjectLines, projectPath);
  } catch (const EIncludeError& e) {
    ReportFailure(TPassOutcome::Failure(e.what(), e.Flags()));
    return false;
  }

  m_strTargetExt = IsLibraryProject(m_slProjectLines) ? ".DLL" : ".EXE";

  ReadProjectUses(Locator(), *this, m_slProjectLines, units);
  AddRuntimeUnitToProjectUses(m_strRuntimeUnit, m_slProjectLines);
  AddExceptionsSwitch(m_slProjectLines);
  SplitBlockKeywords(m_slProjectLines, this);
  return true;
}

bool TPreparation::CopyProjectFiles(const std::string& sourceDir, const std::string& pattern, bool deferSources) {
  // A directory that may be searched but not listed would lose every form file without a word.
  if (!CanListDirectory(sourceDir)) {
    ShowUserMessage("Quorvex could not list the files of the directory '" + sourceDir + "'.", kMessageCaption,
                    kMbIconWarning);
    CloseWizard();
    return false;
  }
  std::unordered_set<std::string> deferredTargets;
  for (const TSearchEntry& entry : FindFiles(WithSeparator(sourceDir) + pattern, faAnyFile)) {
    if (entry.isDirectory || !IsProjectFileKind(entry.name)) continue;
    const std::string source = SourceFilePath(entry.name);
    // A FIFO, a device or a dangling link is no file of the project; one the project uses
    // fails later, where it is read, with that file's own message.
    if (!IsRegularFileAt(source)) {
      WriteWorkLog("Skipped " + source + ": not a regular file");
      continue;
    }
    const std::string target = WorkspaceFilePath(entry.name);
    // Most sources are prepared and written by their unit's pass: only those left over are
    // copied, once the units are done. An unreadable one, or a second name for the same
    // copy, still stops the preparation here.
    if (deferSources && IsPascalSource(entry.name) && IsReadableFileAt(source)) {
      if (deferredTargets.insert(LowerCase(target)).second) {
        m_deferredSources.emplace_back(source, target);
        continue;
      }
      // A second name for the same copy: the first is made now, and this one fails on it.
      CopyDeferredSources(false);
    }
    if (!CopyFileTo(source, target, true)) {
      // The copies before this one are in the workspace, as they were made in turn.
      CopyDeferredSources(false);
      ReportProjectFileCopyFailure(source, target);
      return false;
    }
    SetArchiveOnly(target);
  }
  return true;
}

bool TPreparation::CopyDeferredSources(bool reportFailure) {
  std::vector<std::pair<std::string, std::string>> sources;
  sources.swap(m_deferredSources);
  for (const auto& [source, target] : sources) {
    // A copy made before the units were prepared would have been overwritten by what wrote
    // the target since.
    if (PathExistsAt(target)) continue;
    if (CopyFileTo(source, target, true)) {
      SetArchiveOnly(target);
    } else if (reportFailure) {
      ReportProjectFileCopyFailure(source, target);
      return false;
    }
  }
  return true;
}

bool TPreparation::CopySupportFiles() {
  for (const std::string& path : m_choices.m_rsgSupportFiles) {
    if (IsBlank(path)) continue;
    if (!SupportFileInProject(path, m_strProjectDir)) {
      WriteWorkLog("Skipped support file " + path + ": it lies outside the project directory");
      continue;
    }
    const std::string relative = CopyFrom(path, Length(m_strProjectDir) + 1);
    const std::string fileName = ExtractFileName(relative);
    const StringList pieces = DirectoryPieces(ExtractFilePath(relative));
    // A support file keeps its place below the workspace; nothing may climb out of it.
    if (ClimbsOut(fileName) || std::any_of(pieces.begin(), pieces.end(), ClimbsOut)) {
      WriteWorkLog("Skipped support file " + path);
      continue;
    }

    std::string destination = m_strWorkspaceDir;
    for (const std::string& piece : pieces) {
      destination = WithSeparator(destination) + piece;
      if (!DirectoryExists(destination) && !CreateDirectoryAt(destination)) {
        ShowUserMessage("Quorvex could not create the directory '" + destination + "'.", kMessageCaption,
                        kMbIconWarning);
        CloseWizard();
        return false;
      }
    }
    const std::string target = WithSeparator(destination) + fileName;
    if (!CopyFileTo(path, target, false)) {
      const std::string problem = !PathExistsAt(path)        ? "The support file '" + path + "' does not exist."
                                  : !IsRegularFileAt(path)   ? NotRegularFileMessage("support file", path)
                                  : !IsReadableFileAt(path)  ? UnreadableFileMessage(path)
                                                             : std::string();
      if (problem.empty()) {
        ReportCopyFailure(target, kSupportReadOnlyMessage);
      } else {
        ShowUserMessage(problem, kMessageCaption, kMbIconWarning);
        CloseWizard();
      }
      return false;
    }
    SetArchiveOnly(target);
  }
  return true;
}

}  // namespace qv
