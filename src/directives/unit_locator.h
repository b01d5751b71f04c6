#pragma once
/// Where the sources a project names are found, and where their prepared copies go: the
/// project directory, the option file's search path and unit aliases, the workspace.

#include <string>

#include "instrument/reporter.h"
#include "platform/strings.h"

namespace qv {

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
  std::string FindOnSearchPath(const std::string& fileName, const std::string& searchPath) const;
  /// The unit an alias stands for (the line logged), else unitName itself.
  std::string ResolveUnitAlias(const std::string& unitName, TReporter& reporter) const;
  /// The file-name part of name in the workspace.
  std::string WorkspaceFilePath(const std::string& name) const;
  /// name in the project directory when it has no directory part, else name.
  std::string SourceFilePath(const std::string& name) const;
};

/// True when name exists as a file or directory (asked the way Windows answers).
bool FileFound(const std::string& name);

}  // namespace qv
