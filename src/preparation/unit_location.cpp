#include "platform/file_system.h"
#include "platform/paths.h"
#include "preparation/preparation.h"

namespace qv {

std::string TPreparation::LocateSourceFile(const std::string& name, const std::string& reference,
                                           const std::string& defaultExt) {
  std::string result = name;
  if (Pos(".", result) == 0 && !defaultExt.empty()) result += defaultExt;
  if (ExtractFilePath(result).empty()) result = ExtractFilePath(reference) + result;

  const std::string dirPart = ExtractFilePath(result);
  if (StartsWith(dirPart, "..")) {
    // One leading ".." climbs from the reference's directory to its parent.
    const std::string referenceDir = ExcludeTrailingSeparator(Trim(ExtractFilePath(reference)));
    result = ExcludeTrailingSeparator(ExtractFilePath(referenceDir)) + CopyFrom(result, 3);
  } else if (!IsRootedPath(dirPart)) {
    result = ExtractFilePath(m_strProjectDir) + result;
  }
  if (FileFound(result)) return result;
  return FindOnSearchPath(ExtractFileName(result), m_strSearchPath);
}

std::string TPreparation::FindOnSearchPath(const std::string& fileName, const std::string& searchPath) {
  std::string rest = Trim(searchPath);
  while (!rest.empty()) {
    std::string dir = TakeListItem(rest);
    if (!IsRootedPath(dir)) dir = ExtractFilePath(m_strProjectDir) + dir;
    const std::string candidate = ExpandFileName(IncludeTrailingSeparator(dir)) + ExtractFileName(fileName);
    if (FileFound(candidate)) return candidate;
  }
  return {};
}

bool TPreparation::FileFound(const std::string& name) const { return !FindFiles(name, faAnyFile).empty(); }

std::string TPreparation::ResolveUnitAlias(const std::string& unitName) {
  const std::string key = Trim(LowerCase(unitName));
  for (size_t k = 0; k < m_slAliasNames.size() && k < m_slAliasTargets.size(); ++k) {
    if (LowerCase(m_slAliasNames[k]) != key) continue;
    WriteWorkLog("   " + key + " is an alias of " + m_slAliasTargets[k]);
    return m_slAliasTargets[k];
  }
  return unitName;
}

// No 8.3 names exist here, so no scratch file is needed to ask for one.
std::string TPreparation::ShortFileName(const std::string& path) { return ShortPathName(path); }

}  // namespace qv
