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
#include "preparation/side_by_side.h"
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

/// The number of the entry probe on a line; -1 when it holds none.
int ProbedNumber(const std::string& line) {
  const int p = Pos(kProfilerEnterProc, line);
  if (p == 0) return -1;
  const std::string rest = CopyFrom(line, p + Length(kProfilerEnterProc));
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

/// The origin as the viewer opens it: the path as the file system spells it.
void Locate(TRoutineLocation& at, const TLineOrigin& origin) {
  if (origin.File.empty()) return;
  at.File = ResolveExistingPath(origin.File);
  if (at.File.empty()) at.File = NativePath(origin.File);
  at.Line = origin.Line;
}

}  // namespace

void TPreparation::WriteRoutineMap(const std::string& projectPath, const StringList& units) {
  TRoutineMap map;
  map.Project = ExpandFileName(projectPath);
  map.Routines.resize(m_routines.names.size());
  for (size_t k = 0; k < m_routines.names.size(); ++k) {
    map.Routines[k].Number = static_cast<int>(k);
    map.Routines[k].Name = m_routines.names[k];
  }
  const TIncludeResolver resolveInclude = [this](const std::string& name, const std::string& from) {
    return LocateSourceFile(name, from, ".pas");
  };
  StringList sources{projectPath};
  sources.insert(sources.end(), units.begin(), units.end());
  // Each prepared file gives the places of its own routines, so the files are read side by
  // side. Of two sources with one workspace copy the later was saved last: only it counts.
  std::map<std::string, size_t> lastWithCopy;
  for (size_t s = 0; s < sources.size(); ++s) lastWithCopy[WorkspaceFilePath(sources[s])] = s;
  const std::string defines = InitialDefines(UnitPassSettings());
  RunSideBySide(static_cast<int>(sources.size()), m_iJobs, [&](int index) {
    const size_t s = static_cast<size_t>(index);
    const std::string& source = sources[s];
    if (lastWithCopy.at(WorkspaceFilePath(source)) != s) return;
    const std::string original = SourceFilePath(source);
    StringList prepared;
    try {
      prepared = LoadStringList(WorkspaceFilePath(source));
    } catch (const EFileError&) {
      return;
    }
    const TLineMap lines = BuildLineMap(original, prepared, resolveInclude, defines);
    std::vector<TProbedRoutine> routines = ProbedRoutines(prepared, m_routines.names);
    for (const TProbedRoutine& r : routines) Locate(map.Routines[static_cast<size_t>(r.Number)], lines.At(r.Heading + 1));
    // A nested routine stands, heading and body, between its parent's heading and the
    // parent's own body; the innermost such routine encloses it. In the order of the
    // headings, the routines still open form a stack, so each file costs its routines once.
    std::stable_sort(routines.begin(), routines.end(),
                     [](const TProbedRoutine& a, const TProbedRoutine& b) { return a.Heading < b.Heading; });
    std::vector<const TProbedRoutine*> open;
    for (const TProbedRoutine& r : routines) {
      while (!open.empty() && open.back()->Probe <= r.Probe) open.pop_back();
      if (!open.empty() && open.back()->Heading < r.Heading)
        map.Routines[static_cast<size_t>(r.Number)].Enclosing = m_routines.names[static_cast<size_t>(open.back()->Number)];
      open.push_back(&r);
    }
    // A library's routines are numbered in the project file without probes: found by
    // heading. Only those the project file's own pass numbered can stand there.
    if (s == 0) {
      const std::string projectUnit = UnitStem(WorkspaceFilePath(source));
      for (size_t k = 0; k < map.Routines.size() && k < m_slRoutineUnits.size() && m_slRoutineUnits[k] == projectUnit;
           ++k) {
        TRoutineLocation& at = map.Routines[k];
        for (int h = 0; at.File.empty() && h < static_cast<int>(prepared.size()); ++h)
          if (IsHeadingOf(prepared[static_cast<size_t>(h)], at.Name)) Locate(at, lines.At(h + 1));
      }
    }
  });
  try {
    SaveFileText(map.Text(), WorkspaceFilePath(kRoutineMapFileName));
  } catch (const EFileError&) {
    // The map only helps the viewer; the prepared project does not need it.
    WriteWorkLog("Unable to write " + std::string(kRoutineMapFileName));
  }
}

}  // namespace qv
