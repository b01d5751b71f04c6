#pragma once
/// Large synthetic Delphi projects on disk for the preparation benchmark: a project file in
/// the IDE's layout naming N units of about M lines each, found in three ways (explicit path,
/// explicit path into a subdirectory, search path), form files, nested include files, an
/// option file with a search path, aliases and conditionals, comments of every kind and
/// conditional blocks whose inactive branches would not compile. The same shape always gives
/// the same bytes.

#include <cstdint>
#include <string>

#include "platform/strings.h"

namespace qv::bench {

struct TProjectShape {
  int unitCount = 10;
  int unitLines = 5000;       ///< lines of one unit, approximately (at least this many)
  std::uint64_t seed = 1996;  ///< the decorations depend on it, nothing else does
};

struct TGeneratedProject {
  std::string projectFile;  ///< root/proj/Bench.dpr
  std::string projectDir;   ///< root/proj/
  long long sourceLines = 0;  ///< lines of the project file, the units and the include files
  long long sourceBytes = 0;
  int unitCount = 0;
  /// What the program prints when it runs, prepared or not.
  std::string expectedOutput;
};

/// A unit of about lineCount lines; index (from 1) makes its names unique in the project;
/// includeLine is its interface's include directive.
StringList GenerateBenchUnit(const std::string& unitName, int index, int lineCount, const std::string& includeLine,
                             std::uint64_t seed);

/// Writes the project below root (which must exist and end in '/').
TGeneratedProject GenerateProject(const std::string& root, const TProjectShape& shape);

}  // namespace qv::bench
