#pragma once
/// The lines of one source while a pass rewrites it: indexed like a string list, but an
/// insert or delete costs only the distance from the previous one, so a pass that edits
/// near its current line stays linear in the size of the source.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "instrument/line_notes.h"
#include "platform/strings.h"

namespace qv {

class TSourceLines {
 public:
  TSourceLines() = default;
  /// Takes the list's spare capacity as its first gap.
  explicit TSourceLines(StringList lines);
  /// With the pre-pass's notes of the lines (one per line, else they are not used).
  TSourceLines(StringList lines, TLineNotes notes);

  size_t size() const { return m_lines.size() - GapSize(); }
  int Count() const { return static_cast<int>(size()); }
  const std::string& operator[](size_t index) const;

  /// Line index becomes text.
  void Set(int index, std::string text);
  /// The text becomes line index and the lines from index on move down by one.
  void Insert(int index, std::string line);
  /// Removes line index; the lines after it move up by one.
  void Delete(int index);

  /// When line index is one of those given with notes and was not set since: its words
  /// (TLineWord) into words and, for a line that holds a header or a type word, its
  /// normalized form into form (else form is emptied); the forms of the lines before it are
  /// freed. False for any other line. Lines are to be asked in order.
  bool TakeNote(int index, std::string& form, uint32_t& words);

  /// All lines as one list (valid until the next insert or delete).
  const StringList& AsStringList();
  /// Moves all lines out, leaving this empty.
  StringList TakeLines();

 private:
  size_t GapSize() const { return m_gapEnd - m_gapBegin; }
  /// Where line index is held in m_lines.
  size_t Slot(size_t index) const { return index < m_gapBegin ? index : index + GapSize(); }
  void MoveGapTo(size_t index);
  /// Makes the gap at least one line wide.
  void WidenGap();
  bool HasNotes() const { return !m_notes.empty(); }

  /// One array: the lines before the gap, the gap (lines moved out), the lines after it. Two
  /// arrays would each keep a whole source's capacity once the gap had crossed it.
  StringList m_lines;
  size_t m_gapBegin = 0;
  size_t m_gapEnd = 0;
  /// With notes: each line's note (TLineNotes), at the same slot as its line.
  std::vector<uint32_t> m_notes;
  TNormalizedForms m_forms;
};

}  // namespace qv
