#pragma once
/// A Lazarus project file (.lpi, XML): what the preparation reads of it into its plan, and the
/// prepared copy written into the workspace with every other element kept.

#include <functional>
#include <string>

#include "platform/strings.h"

namespace qv {

/// What a .lpi says, with the build mode chosen; paths as written unless said otherwise.
struct TLazarusProject {
  std::string lpiPath;
  std::string mainSource;      ///< the program file, absolute
  StringList projectUnits;     ///< the other units marked as part of the project, absolute
  std::string otherUnitFiles;  ///< the unit search path, ";"-separated, relative to the .lpi
  std::string includeFiles;    ///< the include search path, the same way
  std::string syntaxMode;      ///< empty: the compiler's default
  std::string customOptions;
  StringList defines;          ///< the -d options of customOptions
  std::string buildMode;       ///< the build mode read
  std::string error;           ///< why the file could not be read; empty when it was
};

/// The program of the Lazarus IDE (Debian's lazarus-ide), looked for on PATH.
inline constexpr const char* kLazarusIdeProgram = "lazarus-ide";

/// True for a path whose extension is .lpi, ignoring case.
bool IsLazarusProjectFile(const std::string& path);

/// The .lpi of a project named by its .lpi, or by a .lpr (or another main source) with its
/// .lpi beside it; empty for any other project.
std::string LazarusProjectFileOf(const std::string& projectPath);

/// Reads lpiPath with the build mode named buildMode (empty: the default one).
/// A Lazarus path list entry names a directory on this machine only without a macro.
bool HasMacro(const std::string& entry);

TLazarusProject ReadLazarusProject(const std::string& lpiPath, const std::string& buildMode);

/// The prepared copy of the project at target (in workspaceDir): every search path the
/// workspace first, then the original directories as absolute paths; unit output and target
/// inside the workspace; each unit file named where its copy lies (preparedFile gives the
/// workspace copy of an original, empty when there is none); the chosen build mode's options
/// the ones built by default. Returns the error text, empty on success.
std::string WriteLazarusProject(const TLazarusProject& project, const std::string& target,
                                const std::string& workspaceDir,
                                const std::function<std::string(const std::string&)>& preparedFile);

}  // namespace qv
