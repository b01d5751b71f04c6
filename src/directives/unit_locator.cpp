/*
 * Turns the names in a project's source into paths by testing candidates on disk. A lookup builds
 * one first candidate from the name and the referring file, and only if that is not found walks
 * the search path, where the earliest hit wins. A failed lookup returns an empty string, which
 * callers must test. The methods are const and share the directories, search path and alias lists,
 * so these must be set beforehand.
 */
#include "directives/unit_locator.h"

#include "platform/file_system.h"
#include "platform/paths.h"

namespace qv {

std::string TUnitLocator::FirstCandidate(const std::string& name, const std::string& reference) const {
  std::string result = name;
  // A bare name takes the reference's directory; if the reference has none either, the project
  // directory is put in front below.
  if (ExtractFilePath(result).empty()) result = ExtractFilePath(reference) + result;

  const std::string dirPart = ExtractFilePath(result);
  if (StartsWith(dirPart, "..")) {
    // One leading ".." climbs from the reference's directory to its parent.
    const std::string referenceDir = ExcludeTrailingSeparator(Trim(ExtractFilePath(reference)));
    result = ExcludeTrailingSeparator(ExtractFilePath(referenceDir)) + CopyFrom(result, 3);
  } else if (!IsRootedPath(dirPart)) {
    result = ExtractFilePath(projectDir) + result;
  }
  return result;
}

std::string TUnitLocator::LocateSourceFile(const std::string& name, const std::string& reference,
                                           const std::string& defaultExt) const {
  std::string withExt = name;
  if (Pos(".", withExt) == 0 && !defaultExt.empty()) withExt += defaultExt;
  const std::string result = FirstCandidate(withExt, reference);
  if (FileFound(result)) return result;
  // Only the file name is searched for; a directory written in name counts for the first candidate
  // alone.
  return FindOnSearchPath(ExtractFileName(result), searchPath);
}

std::string TUnitLocator::LocateIncludeFile(const std::string& name, const std::string& reference) const {
  if (Pos(".", name) != 0) return LocateSourceFile(name, reference, "");
  // Delphi adds .pas; Free Pascal, which builds the copy here, also finds .inc and .pp.
  for (const char* ext : {".pas", ".inc", ".pp"})
    if (std::string found = LocateSourceFile(name + ext, reference, ext); !found.empty()) return found;
  return {};
}

std::string TUnitLocator::LocateUnitSource(const std::string& unitName, const std::string& reference) const {
  // As the file system spells it: the prepared copy then replaces the plain copy of the
  // project's files instead of standing beside it in another letter case.
  for (std::string_view ext : kUnitSourceExtensions)
    if (std::string first = FirstCandidate(unitName + std::string(ext), reference); FileFound(first))
      return ResolveExistingPath(first);
  std::string rest = Trim(searchPath);
  while (!rest.empty()) {
    // Directories are the outer loop, so a .p file in an earlier directory wins over a .pp file in
    // a later one.
    const std::string dir = TakeListItem(rest);
    for (std::string_view ext : kUnitSourceExtensions)
      if (std::string found = FindOnSearchPath(ExtractFileName(unitName) + std::string(ext), dir); !found.empty())
        return ResolveExistingPath(found);
  }
  return {};
}

std::string TUnitLocator::FindOnSearchPath(const std::string& fileName, const std::string& path) const {
  std::string rest = Trim(path);
  while (!rest.empty()) {
    std::string dir = TakeListItem(rest);
    // Relative entries hang on the project directory, not on the process's current one.
    if (!IsRootedPath(dir)) dir = ExtractFilePath(projectDir) + dir;
    const std::string candidate = ExpandFileName(IncludeTrailingSeparator(dir)) + ExtractFileName(fileName);
    if (FileFound(candidate)) return candidate;
  }
  return {};
}

bool FileFound(const std::string& name) { return !FindFiles(name, faAnyFile).empty(); }

std::string TUnitLocator::ResolveUnitAlias(const std::string& unitName, TReporter& reporter) const {
  const std::string key = Trim(LowerCase(unitName));
  // Stopping at the shorter list ignores a name without a target.
  for (size_t k = 0; k < aliasNames.size() && k < aliasTargets.size(); ++k) {
    if (LowerCase(aliasNames[k]) != key) continue;
    reporter.WriteWorkLog("   " + key + " is an alias of " + aliasTargets[k]);
    // The first match wins, and its target is not looked up as an alias again.
    return aliasTargets[k];
  }
  return unitName;
}

std::string TUnitLocator::WorkspaceFilePath(const std::string& name) const {
  // The directory part is dropped, so sources with the same file name in different directories
  // share one workspace path.
  std::string result = IncludeTrailingSeparator(workspaceDir) + ExtractFileName(name);
  if (ExtractFileDrive(result).empty()) result = ExtractFileDrive(workspaceDir) + result;
  return result;
}

std::string TUnitLocator::SourceFilePath(const std::string& name) const {
  if (!ExtractFilePath(name).empty()) return name;
  std::string result = IncludeTrailingSeparator(projectDir) + name;
  if (ExtractFileDrive(result).empty()) result = ExtractFileDrive(projectDir) + result;
  return result;
}

}  // namespace qv
