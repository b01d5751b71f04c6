/*
 * Writes a routine map as tab-separated text, reads it back, and looks routines up by name for
 * results that carry names only. The free functions work out where a dump's map may lie.
 * LoadRoutineMapOf tries such paths in order through Load and Parse until a map fits the dump's
 * project. Find and DisplayName then answer from a name index that Numbered builds on demand.
 */
#include "results/routine_map.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "platform/file_system.h"
#include "platform/paths.h"
#include "platform/strings.h"

namespace qv {

namespace {

constexpr const char* kMapTitle = "Quorvex routine map";
constexpr const char* kMapStoreDir = "QVMaps/";
constexpr const char* kProjectLabel = "Project:\t";

/// Splits at tabs.
std::vector<std::string> Fields(const std::string& line) {
  // Starts with one empty field, so n tabs give n + 1 fields and empty ones are kept. A top-level
  // routine's line ends in a tab, and its empty last field still counts towards the five that
  // Parse needs.
  std::vector<std::string> fields(1);
  for (char c : line) {
    if (c == '\t')
      fields.emplace_back();
    else
      fields.back() += c;
  }
  return fields;
}

}  // namespace

StringList RoutineMapHead(const std::string& project) { return {kMapTitle, kProjectLabel + project}; }

std::string RoutineMapLine(int number, const std::string& name, const std::string& file, int line,
                           const std::string& enclosing) {
  return IntToStr(number) + "\t" + name + "\t" + file + "\t" + IntToStr(line) + "\t" + enclosing;
}

std::string TRoutineMap::Text() const {
  StringList lines = RoutineMapHead(Project);
  for (const auto& r : Routines) lines.push_back(RoutineMapLine(r.Number, r.Name, r.File, r.Line, r.Enclosing));
  return JoinLines(lines);
}

bool TRoutineMap::Parse(const std::string& text) {
  Project.clear();
  Routines.clear();
  const StringList lines = SplitLines(text);
  if (lines.size() < 2 || lines[0] != kMapTitle || !StartsWith(lines[1], kProjectLabel)) return false;
  // The label is 9 characters long, so the project starts at position 10, counted from 1.
  Project = CopyFrom(lines[1], Length(kProjectLabel) + 1);
  for (size_t k = 2; k < lines.size(); ++k) {
    auto f = Fields(lines[k]);
    if (f.size() < 5) continue;
    TRoutineLocation r;
    r.Number = static_cast<int>(StrToIntLeading(f[0]));
    r.Name = f[1];
    // The last two fields are taken from the end because only the path may hold tabs. With six
    // fields, 5 is the enclosing name, 4 the line, and 2 and 3 are joined again as the file.
    r.Enclosing = f.back();
    r.Line = static_cast<int>(StrToIntLeading(f[f.size() - 2]));
    // A tab in the path itself leaves the file in more than one field.
    for (size_t j = 2; j + 2 < f.size(); ++j) r.File += (j > 2 ? "\t" : "") + f[j];
    Routines.push_back(r);
  }
  return true;
}

bool TRoutineMap::Load(const std::string& path) {
  std::error_code ec;
  // The error_code overload makes a failed file query return false instead of throwing.
  if (path.empty() || !std::filesystem::is_regular_file(path, ec)) return false;
  try {
    return Parse(LoadFileText(path));
  } catch (const EFileError&) {
    return false;
  }
}

const std::vector<size_t>* TRoutineMap::Numbered(const std::string& name) const {
  if (m_indexedData != Routines.data() || m_indexedSize != Routines.size()) {
    m_byName.clear();
    for (size_t k = 0; k < Routines.size(); ++k) m_byName[Routines[k].Name].push_back(k);
    m_indexedData = Routines.data();
    m_indexedSize = Routines.size();
  }
  const auto it = m_byName.find(name);
  return it == m_byName.end() ? nullptr : &it->second;
}

const TRoutineLocation* TRoutineMap::Find(const std::string& name) const {
  const std::vector<size_t>* numbers = Numbered(name);
  if (!numbers) return nullptr;
  const TRoutineLocation* found = &Routines[numbers->front()];
  for (size_t k : *numbers) {
    const TRoutineLocation& r = Routines[k];
    if (found->File != r.File || found->Line != r.Line || found->Enclosing != r.Enclosing) return nullptr;
  }
  return found;
}

std::string TRoutineMap::DisplayName(const std::string& name) const {
  std::string shown = name;
  const TRoutineLocation* r = Find(name);
  // A bounded walk: a damaged map must not loop.
  for (int depth = 0; r && !r->Enclosing.empty() && depth < 64; ++depth) {
    // Prefixes grow outwards: "Inner" becomes "Outer.Inner", and the walk goes on from Outer. It
    // stops once a name is not found, is ambiguous or has no enclosing routine.
    shown = r->Enclosing + "." + shown;
    r = Find(r->Enclosing);
  }
  return shown;
}

std::string RoutineMapBesideProgram(const TResultsDump& dump) {
  if (dump.Program.empty()) return {};
  return ExtractFilePath(dump.Program) + kRoutineMapFileName;
}

std::string StoredRoutineMapPath(const std::string& dataDir, const std::string& project) {
  // FNV-1a: the same path gives the same name in every version of the program.
  std::uint64_t hash = 14695981039346656037ull;
  // Without the unsigned cast, bytes from 0x80 up would be sign-extended where char is signed,
  // giving another hash and so another file name.
  for (const char c : project) hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
  // Sixteen zero-padded hex digits and the terminating null.
  char hex[17];
  std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(hash));
  return IncludeTrailingSeparator(dataDir) + kMapStoreDir + ChangeFileExt(ExtractFileName(project), "") + "-" + hex +
         ".txt";
}

StringList RoutineMapCandidates(const TResultsDump& dump) {
  StringList paths;
  if (!dump.Project.empty() && !dump.Program.empty()) {
    // The separator has to go first, or the next ExtractFilePath would return the workspace
    // itself: C:\data\ws\app.exe gives C:\data\ws, then C:\data\.
    const std::string workspace = ExcludeTrailingSeparator(ExtractFilePath(dump.Program));
    paths.push_back(StoredRoutineMapPath(ExtractFilePath(workspace), dump.Project));
  }
  if (std::string beside = RoutineMapBesideProgram(dump); !beside.empty()) paths.push_back(std::move(beside));
  return paths;
}

std::string LoadRoutineMapOf(const TResultsDump& dump, const StringList& paths, TRoutineMap& map) {
  for (const std::string& path : paths)
    if (map.Load(path) && (dump.Project.empty() || map.Project == dump.Project)) return path;
  // A path that loaded but names another project has already filled map, so it is emptied before
  // reporting that nothing fits.
  map = TRoutineMap();
  return {};
}

}  // namespace qv
