#pragma once
/// The routine map the preparation leaves in the workspace: for every routine number the
/// routine's name, where it stands in the user's original sources and the routine it is
/// nested in. The results name routines only, so the map is joined to them by name.

#include <string>
#include <unordered_map>
#include <vector>

#include "platform/strings.h"
#include "results/results_file.h"

namespace qv {

/// The file name of the map in the workspace, beside the registration unit.
inline constexpr const char* kRoutineMapFileName = "QVFNMAP.txt";

struct TRoutineLocation {
  int Number = -1;
  std::string Name;       ///< as the results name it
  std::string File;       ///< the user's original source file; empty when unknown
  int Line = 0;           ///< 1-based line of the routine's heading there; 0 when unknown
  std::string Enclosing;  ///< the name of the routine it is nested in; empty at the top
};

class TRoutineMap {
 public:
  std::string Project;  ///< the user's project file
  std::vector<TRoutineLocation> Routines;  ///< by number

  /// The map's text: a title line, the project, one tab-separated line per number.
  std::string Text() const;
  /// Parses Text()'s form; false (and the map empty) when text is not a routine map.
  bool Parse(const std::string& text);
  /// Loads path; false when there is none or it is not a map.
  bool Load(const std::string& path);

  /// Where the routine of this name stands: null when no number has the name, or when
  /// numbers of the same name stand in different places (the results cannot tell them apart).
  const TRoutineLocation* Find(const std::string& name) const;

  /// The name a person knows a routine by: a nested routine under its parent's name
  /// ("Outer.Inner" style, parent first), otherwise the name itself.
  std::string DisplayName(const std::string& name) const;

 private:
  /// Name -> indexes in Routines, made on first use and again when Routines has changed.
  const std::vector<size_t>* Numbered(const std::string& name) const;
  mutable std::unordered_map<std::string, std::vector<size_t>> m_byName;
  mutable const TRoutineLocation* m_indexedData = nullptr;
  mutable size_t m_indexedSize = 0;
};

/// The map's text line by line, as Text() puts it: the head lines, then one line per number.
StringList RoutineMapHead(const std::string& project);
std::string RoutineMapLine(int number, const std::string& name, const std::string& file, int line,
                           const std::string& enclosing);

/// Where the map of the program that wrote a dump lies: beside the program (the workspace the
/// program was compiled in). Empty when the dump names no program.
std::string RoutineMapBesideProgram(const TResultsDump& dump);

/// Where the preparations that keep their workspace in dataDir keep the newest map of each
/// project: dataDir/QVMaps/<project's name>-<its path's hash>.txt. Another project prepared
/// in the same workspace does not replace it.
std::string StoredRoutineMapPath(const std::string& dataDir, const std::string& project);

/// The maps that may be a dump's, in the order to try: the one kept for the project the dump
/// names, in the directory that holds the program's workspace, then the one beside the program.
StringList RoutineMapCandidates(const TResultsDump& dump);

/// Loads into map the first of paths that is a map of the dump's project (any map when the
/// dump names none, as older results do); the path loaded, or empty.
std::string LoadRoutineMapOf(const TResultsDump& dump, const StringList& paths, TRoutineMap& map);

}  // namespace qv
