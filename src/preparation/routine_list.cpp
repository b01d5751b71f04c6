/*
 * Moves the units' routines out of memory into a temporary text file and later replays them, after
 * those held in m_routines, to whoever needs the full numbered list. No number is stored in the
 * file: it follows from the position, so units must be listed in the order their numbers were
 * given. All listing must be done before the first ForEachRoutine, which closes the writer; the
 * file itself stays until ForgetRoutineList, so it can be read more than once.
 */
#include <algorithm>
#include <limits>

#include "instrument/header.h"
#include "platform/file_system.h"
#include "platform/paths.h"
#include "preparation/preparation.h"

namespace qv {

namespace {

/// The units' routines while a preparation runs: a line "U" + unit before the routines of
/// each unit, then one line a routine, "file line" TAB name TAB enclosing routine's name
/// (no line of a prepared source holds a tab, so no name does).
constexpr const char* kRoutineListFile = "QVFNLST.tmp";
constexpr char kUnitMark = 'U';

/// A routine's line of the list read back; false when it is none.
bool ReadRoutineLine(std::string_view line, int& file, int& lineNumber, std::string_view& name,
                     std::string_view& enclosing) {
  const size_t nameStart = line.find('\t');
  const size_t nameEnd = nameStart == std::string_view::npos ? nameStart : line.find('\t', nameStart + 1);
  if (nameEnd == std::string_view::npos) return false;
  const std::string place(line.substr(0, nameStart));
  const int blank = Pos(" ", place);
  if (blank == 0) return false;
  file = static_cast<int>(StrToIntLeading(Copy(place, 1, blank - 1)));
  lineNumber = static_cast<int>(StrToIntLeading(CopyFrom(place, blank + 1)));
  name = line.substr(nameStart + 1, nameEnd - nameStart - 1);
  enclosing = line.substr(nameEnd + 1);
  return true;
}

}  // namespace

bool TPreparation::ListUnitRoutines(const std::string& unitPath, int firstNumber, const TRoutineTable& routines,
                                    const TRoutinePlaces& places) {
  const std::vector<TRoutinePlace> placed = PlaceRoutines(unitPath, firstNumber, places);
  const std::string path = WorkspaceFilePath(kRoutineListFile);
  try {
    if (!m_routineList) {
      m_strRoutineListPath = GuardedDeletePath(path);
      m_routineList = std::make_unique<TLineWriter>(m_strRoutineListPath);
    }
    if (!routines.names.empty()) m_routineList->WriteLine(std::string(1, kUnitMark) + UnitStem(unitPath));
    for (size_t k = 0; k < routines.names.size(); ++k) {
      const TRoutinePlace place = k < placed.size() ? placed[k] : TRoutinePlace();
      // Enclosing counts over the whole preparation, the names only over this unit: with
      // firstNumber 40, an Enclosing of 42 is names[2].
      const std::string& enclosing =
          place.Enclosing < 0 ? std::string() : routines.names[static_cast<size_t>(place.Enclosing - firstNumber)];
      m_routineList->WriteLine(IntToStr(place.File) + " " + IntToStr(place.Line) + "\t" + routines.names[k] + "\t" +
                               enclosing);
    }
  } catch (const EFileError&) {
    ReportCopyFailure(path, kReadOnlyOrDiskSpaceMessage);
    return false;
  }
  // Counted only once the whole unit is written, so a failed write leaves the totals as they were.
  m_iListedRoutines += routines.names.size();
  m_iListedUnprofiled += routines.unprofiled.size();
  return true;
}

// The views in the routine passed to onRoutine hold only during that call; a caller that keeps a
// name must copy it.
void TPreparation::ForEachRoutine(const std::function<void(const TNumberedRoutine&)>& onRoutine) {
  // The places a later source took away, in the order of the numbers.
  std::vector<std::pair<int, size_t>> unplaced = m_unplacedRanges;
  std::sort(unplaced.begin(), unplaced.end());
  size_t nextUnplaced = 0;
  int number = 0;
  const auto visit = [&](TNumberedRoutine& r) {
    r.Number = number++;
    // A range is its first number and its length: {10, 5} covers 10 to 14 and is passed over at
    // 15. As both numbers and ranges ascend, one index that moves forward is enough.
    while (nextUnplaced < unplaced.size() &&
           static_cast<size_t>(unplaced[nextUnplaced].first) + unplaced[nextUnplaced].second <=
               static_cast<size_t>(r.Number))
      ++nextUnplaced;
    // Only the place is dropped. The routine is still visited, so the numbering stays without
    // gaps.
    if (nextUnplaced < unplaced.size() && unplaced[nextUnplaced].first <= r.Number) {
      r.File = -1;
      r.Line = 0;
      r.Enclosing = {};
    }
    onRoutine(r);
  };

  // Unit and Enclosing may view this string, so it has to outlive the visit; a temporary would
  // leave them dangling.
  const std::string noName;
  for (size_t k = 0; k < m_routines.names.size(); ++k) {
    const TRoutinePlace place = k < m_routinePlaces.size() ? m_routinePlaces[k] : TRoutinePlace();
    TNumberedRoutine r;
    r.Unit = k < m_slRoutineUnits.size() ? m_slRoutineUnits[k] : noName;
    r.Name = m_routines.names[k];
    r.File = place.File;
    r.Line = place.Line;
    r.Enclosing = place.Enclosing < 0 ? noName : m_routines.names[static_cast<size_t>(place.Enclosing)];
    visit(r);
  }
  if (m_strRoutineListPath.empty()) return;
  // The writer is closed first, so that the reading below finds every line in the file.
  if (m_routineList) {
    m_routineList->Close();
    m_routineList.reset();
  }
  std::string unit;
  ReadLines(
      m_strRoutineListPath,
      [&](std::string& line) {
        // A routine's line begins with its file index, a digit or a minus sign, so it cannot be
        // taken for a unit's mark.
        if (!line.empty() && line[0] == kUnitMark) {
          unit = line.substr(1);
          return;
        }
        TNumberedRoutine r;
        if (!ReadRoutineLine(line, r.File, r.Line, r.Name, r.Enclosing)) return;
        r.Unit = unit;
        visit(r);
      },
      std::numeric_limits<long long>::max());
}

void TPreparation::ForgetRoutineList() {
  // The writer goes first, as Windows may refuse to delete a file that is still open.
  m_routineList.reset();
  if (!m_strRoutineListPath.empty()) {
    const std::string path = GuardedDeletePath(m_strRoutineListPath);
    SetArchiveOnly(path);
    DeleteFileAt(path);
  }
  // An empty path tells ForEachRoutine that there is no file to read, and makes a second call here
  // do nothing.
  m_strRoutineListPath.clear();
}

}  // namespace qv
