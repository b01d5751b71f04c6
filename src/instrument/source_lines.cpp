/*
 * Keeps the lines in one array with a movable gap of unused slots, so that edits close to each
 * other shift few lines. Insert and Delete first bring the gap to their index, then fill its first
 * slot or swallow the line behind it; reading and Set just translate the index past the gap.
 * Notes, when present, lie in a parallel array that has to follow each move, widening and trim of
 * the lines.
 */
#include "instrument/source_lines.h"

#include <algorithm>

namespace qv {

TSourceLines::TSourceLines(StringList lines) : m_lines(std::move(lines)) {
  m_gapBegin = m_gapEnd = m_lines.size();
}

TSourceLines::TSourceLines(StringList lines, TLineNotes notes) : TSourceLines(std::move(lines)) {
  if (notes.notes.size() != m_lines.size()) return;
  m_notes = std::move(notes.notes);
  m_forms = std::move(notes.forms);
}

const std::string& TSourceLines::operator[](size_t index) const { return m_lines[Slot(index)]; }

void TSourceLines::MoveGapTo(size_t index) {
  index = std::min(index, size());
  if (GapSize() == 0) {
    // Nothing to move (and a line moved onto itself would be lost).
    m_gapBegin = m_gapEnd = index;
    return;
  }
  const auto lines = m_lines.begin();
  if (index < m_gapBegin) {
    const size_t count = m_gapBegin - index;
    std::move_backward(lines + static_cast<ptrdiff_t>(index), lines + static_cast<ptrdiff_t>(m_gapBegin),
                       lines + static_cast<ptrdiff_t>(m_gapEnd));
    if (HasNotes())
      std::move_backward(m_notes.begin() + static_cast<ptrdiff_t>(index),
                         m_notes.begin() + static_cast<ptrdiff_t>(m_gapBegin),
                         m_notes.begin() + static_cast<ptrdiff_t>(m_gapEnd));
    m_gapBegin -= count;
    m_gapEnd -= count;
  } else if (index > m_gapBegin) {
    const size_t count = index - m_gapBegin;
    std::move(lines + static_cast<ptrdiff_t>(m_gapEnd), lines + static_cast<ptrdiff_t>(m_gapEnd + count),
              lines + static_cast<ptrdiff_t>(m_gapBegin));
    if (HasNotes())
      std::move(m_notes.begin() + static_cast<ptrdiff_t>(m_gapEnd),
                m_notes.begin() + static_cast<ptrdiff_t>(m_gapEnd + count),
                m_notes.begin() + static_cast<ptrdiff_t>(m_gapBegin));
    m_gapBegin += count;
    m_gapEnd += count;
  }
}

void TSourceLines::WidenGap() {
  if (GapSize() > 0) return;
  // A thirty-second of the lines while the spare capacity lasts (the pre-pass leaves some),
  // an eighth once the array must grow: the lines after the gap move once per widening, so
  // inserts stay amortized linear.
  const size_t spare = m_lines.capacity() - m_lines.size();
  const size_t step = m_lines.size() / 32 + 16;
  // For 3200 lines this is at most 116 slots within the spare capacity, which avoids a
  // reallocation, or 416 when there is none.
  const size_t widen = spare > 0 ? std::min(spare, step) : m_lines.size() / 8 + 16;
  m_lines.insert(m_lines.begin() + static_cast<ptrdiff_t>(m_gapEnd), widen, std::string());
  if (HasNotes()) m_notes.insert(m_notes.begin() + static_cast<ptrdiff_t>(m_gapEnd), widen, TLineNotes::kNoNote);
  m_gapEnd += widen;
}

void TSourceLines::Set(int index, std::string text) {
  if (index < 0 || index >= Count()) return;
  const size_t slot = Slot(static_cast<size_t>(index));
  m_lines[slot] = std::move(text);
  // The note described the old text, so TakeNote must no longer return it.
  if (HasNotes()) m_notes[slot] = TLineNotes::kNoNote;
}

void TSourceLines::Insert(int index, std::string line) {
  MoveGapTo(static_cast<size_t>(std::clamp(index, 0, Count())));
  WidenGap();
  m_lines[m_gapBegin] = std::move(line);
  // The slot may still hold the note of a line that was moved away or deleted.
  if (HasNotes()) m_notes[m_gapBegin] = TLineNotes::kNoNote;
  ++m_gapBegin;
}

void TSourceLines::Delete(int index) {
  if (index < 0 || index >= Count()) return;
  // Line index now stands right behind the gap, so advancing m_gapEnd removes it without shifting
  // other lines.
  MoveGapTo(static_cast<size_t>(index));
  // Freed now, not when the slot is next written.
  std::string().swap(m_lines[m_gapEnd]);
  ++m_gapEnd;
}

bool TSourceLines::TakeNote(int index, std::string& form, uint32_t& words) {
  if (index < 0 || index >= Count() || !HasNotes()) return false;
  const uint32_t note = m_notes[Slot(static_cast<size_t>(index))];
  if (note == TLineNotes::kNoNote) return false;
  if ((note & TLineNotes::kFormNote) == 0) {
    form.clear();
    words = note;
    return true;
  }
  // Without the flag the note itself is the words; with it, the remaining bits are the number
  // under which m_forms holds both form and words.
  const size_t number = note & ~TLineNotes::kFormNote;
  m_forms.ReleaseBefore(number);
  return m_forms.Read(number, form, words);
}

const StringList& TSourceLines::AsStringList() {
  // The gap must be at the end before the resize, which would otherwise cut off real lines.
  MoveGapTo(size());
  m_lines.resize(m_gapBegin);
  if (HasNotes()) m_notes.resize(m_gapBegin);
  m_gapEnd = m_gapBegin;
  return m_lines;
}

StringList TSourceLines::TakeLines() {
  AsStringList();
  StringList lines = std::move(m_lines);
  m_lines.clear();
  // Offsets left from the old array would make size() and Slot() wrong for the emptied one.
  m_gapBegin = m_gapEnd = 0;
  m_notes = {};
  m_forms.clear();
  return lines;
}

}  // namespace qv
