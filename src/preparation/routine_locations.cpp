#include <algorithm>
#include <map>
#include <vector>

#include "instrument/header.h"
#include "instrument/lexical.h"
#include "instrument/runtime_calls.h"
#include "platform/file_system.h"
#include "platform/paths.h"
#include "preparation/line_map.h"
#include "preparation/preparation.h"
#include "preparation/routine_locations.h"
#include "results/routine_map.h"

namespace qv {

namespace {

/// A probed routine in a prepared file: its number, and the 0-based lines of its heading and
/// of its entry probe.
struct TProbedRoutine {
  int Number = -1;
  int Heading = -1;
  int Probe = -1;
};

bool IsNameChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '.';
}

/// True when the line is the heading of the routine called name ("procedure Name", "function
/// TClass.Name", "program Name", ...).
bool IsHeadingOf(const std::string& line, const std::string& name) {
  const std::string lowerName = LowerCase(name);
  // Most lines do not name the routine at all: only those are normalized.
  if (LowerCase(line).find(lowerName) == std::string::npos) return false;
  const std::string normalized = NormalizeLine(line);
  for (const char* word : {"procedure", "function", "constructor", "destructor", "program", "library"}) {
    const std::string heading = " " + std::string(word) + " " + lowerName;
    const int p = Pos(heading, normalized);
    if (p > 0 && !IsNameChar(CharAt(normalized, p + Length(heading)))) return true;
  }
  return false;
}

/// The number of the entry probe on a line (its mark, when not shifted yet, passed over);
/// -1 when it holds none.
int ProbedNumber(const std::string& line) {
  const int p = Pos(kProfilerEnterProc, line);
  if (p == 0) return -1;
  std::string rest = CopyFrom(line, p + Length(kProfilerEnterProc));
  if (!rest.empty() && rest[0] == kRoutineNumberMark) rest.erase(0, 1);
  const int close = Pos(")", rest);
  if (close < 2) return -1;
  const std::string digits = Copy(rest, 1, close - 1);
  return digits.find_first_not_of("0123456789") == std::string::npos ? static_cast<int>(StrToIntLeading(digits)) : -1;
}

/// Every probed routine of a prepared file, with the line of its heading: the nearest line
/// above the probe that is a heading of its name (the probe's own line when there is none).
std::vector<TProbedRoutine> ProbedRoutines(const StringList& prepared, const StringList& names) {
  std::vector<TProbedRoutine> found;
  for (int i = 0; i < static_cast<int>(prepared.size()); ++i) {
    const int n = ProbedNumber(prepared[static_cast<size_t>(i)]);
    if (n < 0 || n >= static_cast<int>(names.size())) continue;
    TProbedRoutine r{n, i, i};
    for (int h = i; h >= 0; --h)
      if (IsHeadingOf(prepared[static_cast<size_t>(h)], names[static_cast<size_t>(n)])) {
        r.Heading = h;
        break;
      }
    found.push_back(r);
  }
  return found;
}

}  // namespace

TRoutinePlaces LocateRoutines(const std::string& originalPath, const StringList& prepared, const StringList& names,
                              size_t byHeading, const TIncludeResolver& resolveInclude, const std::string& defines) {
  TRoutinePlaces places;
  places.ByNumber.resize(names.size());
  std::vector<TProbedRoutine> routines = ProbedRoutines(prepared, names);
  // Of the first byHeading routines, those no probe names stand at their first heading.
  std::vector<bool> probed(std::min(byHeading, names.size()));
  for (const TProbedRoutine& r : routines)
    if (static_cast<size_t>(r.Number) < probed.size()) probed[static_cast<size_t>(r.Number)] = true;
  std::vector<std::pair<int, int>> headed;  // number, 0-based heading line
  for (size_t k = 0; k < probed.size(); ++k)
    for (int h = 0; !probed[k] && h < static_cast<int>(prepared.size()); ++h)
      if (IsHeadingOf(prepared[static_cast<size_t>(h)], names[k])) {
        headed.emplace_back(static_cast<int>(k), h);
        break;
      }

  // Only the heading lines need their origin.
  std::vector<int> asked;
  asked.reserve(routines.size() + headed.size());
  for (const TProbedRoutine& r : routines) asked.push_back(r.Heading + 1);
  for (const auto& [number, heading] : headed) asked.push_back(heading + 1);
  // The origin as the viewer opens it: the path as the file system spells it, asked once a file.
  std::map<std::string, int> fileIndex;
  const auto locate = [&](int number, const TLineOrigin& origin) {
    if (origin.File.empty()) return;
    auto [it, added] = fileIndex.try_emplace(origin.File, static_cast<int>(places.Files.size()));
    if (added) {
      std::string file = ResolveExistingPath(origin.File);
      places.Files.push_back(file.empty() ? NativePath(origin.File) : std::move(file));
    }
    places.ByNumber[static_cast<size_t>(number)].File = it->second;
    places.ByNumber[static_cast<size_t>(number)].Line = origin.Line;
  };
  // Each as it is found: the origins of a large unit's routines are not held together.
  ForEachLineOrigin(originalPath, prepared, asked, resolveInclude, defines, [&](size_t i, const TLineOrigin& origin) {
    locate(i < routines.size() ? routines[i].Number : headed[i - routines.size()].first, origin);
  });

  // A nested routine stands, heading and body, between its parent's heading and the
  // parent's own body; the innermost such routine encloses it. In the order of the
  // headings, the routines still open form a stack, so each file costs its routines once.
  std::stable_sort(routines.begin(), routines.end(),
                   [](const TProbedRoutine& a, const TProbedRoutine& b) { return a.Heading < b.Heading; });
  std::vector<const TProbedRoutine*> open;
  for (const TProbedRoutine& r : routines) {
    while (!open.empty() && open.back()->Probe <= r.Probe) open.pop_back();
    if (!open.empty() && open.back()->Heading < r.Heading)
      places.ByNumber[static_cast<size_t>(r.Number)].Enclosing = open.back()->Number;
    open.push_back(&r);
  }
  return places;
}

TIncludeResolver IncludeResolverOf(const TUnitLocator& locator) {
  return [locator](const std::string& name, const std::string& from) {
    std::string found = locator.LocateIncludeFile(name, from);
    if (!found.empty() || IsRootedPath(name) || locator.projectDir.empty()) return found;
    // As the unit pass does: a name found nowhere else is taken in the project's directory.
    found = IncludeTrailingSeparator(locator.projectDir) + (Pos(".", name) == 0 ? name + ".pas" : name);
    return FileExistsAt(found) ? found : std::string();
  };
}

std::vector<TRoutinePlace> TPreparation::PlaceRoutines(const std::string& sourcePath, int firstNumber,
                                                       const TRoutinePlaces& places) {
  // Of two sources with one workspace copy the later was saved last: only it counts.
  const std::string copy = WorkspaceFilePath(sourcePath);
  const auto [earlier, added] = m_placedCopies.try_emplace(copy, std::make_pair(firstNumber, places.ByNumber.size()));
  if (!added) {
    m_unplacedRanges.push_back(earlier->second);
    earlier->second = {firstNumber, places.ByNumber.size()};
  }
  std::vector<int> files(places.Files.size());
  for (size_t f = 0; f < files.size(); ++f) {
    const auto [it, fileAdded] = m_placeFileIndex.try_emplace(places.Files[f], static_cast<int>(m_placeFiles.size()));
    if (fileAdded) m_placeFiles.push_back(places.Files[f]);
    files[f] = it->second;
  }
  std::vector<TRoutinePlace> placed(places.ByNumber.size());
  for (size_t k = 0; k < places.ByNumber.size(); ++k) {
    const TRoutinePlace& place = places.ByNumber[k];
    if (place.File >= 0) {
      placed[k].File = files[static_cast<size_t>(place.File)];
      placed[k].Line = place.Line;
    }
    if (place.Enclosing >= 0) placed[k].Enclosing = firstNumber + place.Enclosing;
  }
  return placed;
}

void TPreparation::ForgetRoutinePlaces() {
  m_routinePlaces = {};
  m_placeFiles = {};
  m_placeFileIndex = {};
  m_placedCopies = {};
  m_unplacedRanges = {};
}

void TPreparation::WriteRoutineMap(const std::string& projectPath) {
  // The project file is in memory, as saved. A library's routines are numbered in it without
  // probes: found by heading. Only those the project file's own pass numbered can stand there.
  const size_t inMemory = m_routines.names.size();
  if (m_placedCopies.find(WorkspaceFilePath(projectPath)) == m_placedCopies.end()) {
    StringList prepared = m_slProjectLines;
    if (m_bProjectByteOrderMark) PutByteOrderMark(prepared);
    const std::string projectUnit = UnitStem(WorkspaceFilePath(projectPath));
    size_t byHeading = 0;
    while (byHeading < inMemory && byHeading < m_slRoutineUnits.size() && m_slRoutineUnits[byHeading] == projectUnit)
      ++byHeading;
    m_routinePlaces = PlaceRoutines(projectPath, 0,
                                    LocateRoutines(SourceFilePath(projectPath), prepared, m_routines.names, byHeading,
                                                   IncludeResolverOf(Locator()), InitialDefines(UnitPassSettings())));
  }
  const std::string target = WorkspaceFilePath(kRoutineMapFileName);
  const std::string project = ExpandFileName(projectPath);
  // Kept for the project as well, where the next project's preparation does not replace it:
  // the results name the project, and the viewer finds its map there.
  std::string kept = m_bScratchWorkspace ? std::string() : StoredRoutineMapPath(m_strProgramDir, project);
  try {
    // Line by line into the files: a large project's map is never held whole.
    TLineWriter map(target);
    std::unique_ptr<TLineWriter> keptMap;
    if (!kept.empty()) {
      const std::string dir = ExcludeTrailingSeparator(ExtractFilePath(kept));
      if (!DirectoryExists(dir)) CreateDirectoryAt(dir);
      try {
        keptMap = std::make_unique<TLineWriter>(kept);
      } catch (const EFileError&) {
        WriteWorkLog("Unable to write " + kept);
      }
    }
    const auto writeLine = [&](const std::string& line) {
      map.WriteLine(line);
      if (keptMap) keptMap->WriteLine(line);
    };
    for (const std::string& line : RoutineMapHead(project)) writeLine(line);
    ForEachRoutine([&](const TNumberedRoutine& r) {
      writeLine(RoutineMapLine(r.Number, std::string(r.Name),
                               r.File < 0 ? std::string() : m_placeFiles[static_cast<size_t>(r.File)], r.Line,
                               std::string(r.Enclosing)));
    });
    map.Close();
    if (keptMap) keptMap->Close();
  } catch (const EFileError&) {
    // The map only helps the viewer; the prepared project does not need it.
    WriteWorkLog("Unable to write " + std::string(kRoutineMapFileName));
  }
  ForgetRoutinePlaces();
}

}  // namespace qv
