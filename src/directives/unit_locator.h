#pragma once
/// Where the sources a project names are found, and where their prepared copies go: the
/// project directory, the option file's search path and unit aliases, the workspace.

#include <array>
#include <string>
#include <string_view>

#include "instrument/reporter.h"
#include "platform/strings.h"

namespace qv {

/// The extensions of unit sources, in the order in which Free Pascal tries them in a directory.
inline constexpr std::array<std::string_view, 3> kUnitSourceExtensions{".pp", ".pas", ".p"};

struct TUnitLocator {
  std::string projectDir;    ///< the project file's directory, ending in the separator
  std::string workspaceDir;  ///< where the prepared copies go
  std::string searchPath;    ///< the option file's, as written there
  StringList aliasNames;     ///< the option file's unit aliases, name k standing for target k
  StringList aliasTargets;
  bool is32Bit = true;

  /// The found file's path, or empty: name (defaultExt added when it has no '.') beside the
  /// reference, else in the project directory, else along the search path.
  std::string LocateSourceFile(const std::string& name, const std::string& reference,
                               const std::string& defaultExt) const;
  /// The file an include directive names, or empty: as LocateSourceFile, a name without
  /// extension tried as NAME.pas, then NAME.inc and NAME.pp.
  std::string LocateIncludeFile(const std::string& name, const std::string& reference) const;
  /// The source of the unit a uses clause names without a path: in each directory the
  /// locator tries (as LocateSourceFile), the first of kUnitSourceExtensions that is there,
  /// spelt as the file system spells it.
  std::string LocateUnitSource(const std::string& unitName, const std::string& reference) const;
  std::string FindOnSearchPath(const std::string& fileName, const std::string& searchPath) const;
  /// The unit an alias stands for (the line logged), else unitName itself.
  std::string ResolveUnitAlias(const std::string& unitName, TReporter& reporter) const;
  /// The file-name part of name in the workspace.
  std::string WorkspaceFilePath(const std::string& name) const;
  /// name in the project directory when it has no directory part, else name.
  std::string SourceFilePath(const std::string& name) const;

 private:
  /// Where LocateSourceFile looks first for name (extension already added).
  std::string FirstCandidate(const std::string& name, const std::string& reference) const;
};

/// True when name exists as a file or directory (asked the way Windows answers).
bool FileFound(const std::string& name);

}  // namespace qv
