#include "instrument/source_lines.h"

#include <algorithm>

namespace qv {

TSourceLines::TSourceLines(StringList lines, TLineNotes notes) : m_front(std::move(lines)) {
  if (notes.notes.size() != m_front.size()) return;
  m_frontNote = std::move(notes.notes);
  m_forms = std::move(notes.forms);
}

const std::string& TSourceLines::operator[](size_t index) const {
  return index < m_front.size() ? m_front[index] : m_back[m_back.size() - 1 - (index - m_front.size())];
}

void TSourceLines::MoveGapTo(size_t index) {
  const bool notes = HasNotes();
  while (m_front.size() > index) {
    m_back.push_back(std::move(m_front.back()));
    m_front.pop_back();
    if (notes) {
      m_backNote.push_back(m_frontNote.back());
      m_frontNote.pop_back();
    }
  }
  while (m_front.size() < index && !m_back.empty()) {
    m_front.push_back(std::move(m_back.back()));
    m_back.pop_back();
    if (notes) {
      m_frontNote.push_back(m_backNote.back());
      m_backNote.pop_back();
    }
  }
}

void TSourceLines::Set(int index, std::string text) {
  if (index < 0 || index >= Count()) return;
  MoveGapTo(static_cast<size_t>(index) + 1);
  m_front.back() = std::move(text);
  if (!m_frontNote.empty()) m_frontNote.back() = TLineNotes::kNoNote;
}

void TSourceLines::Insert(int index, std::string line) {
  const bool notes = HasNotes();
  MoveGapTo(static_cast<size_t>(std::clamp(index, 0, Count())));
  m_front.push_back(std::move(line));
  if (notes) m_frontNote.push_back(TLineNotes::kNoNote);
}

void TSourceLines::Delete(int index) {
  if (index < 0 || index >= Count()) return;
  MoveGapTo(static_cast<size_t>(index));
  m_back.pop_back();
  if (!m_backNote.empty()) m_backNote.pop_back();
}

bool TSourceLines::TakeNote(int index, std::string& form, uint32_t& words) {
  if (index < 0 || index >= Count() || !HasNotes()) return false;
  const size_t k = static_cast<size_t>(index);
  const uint32_t note = k < m_frontNote.size() ? m_frontNote[k] : m_backNote[m_backNote.size() - 1 - (k - m_frontNote.size())];
  if (note == TLineNotes::kNoNote) return false;
  if ((note & TLineNotes::kFormNote) == 0) {
    form.clear();
    words = note;
    return true;
  }
  const size_t number = note & ~TLineNotes::kFormNote;
  m_forms.ReleaseBefore(number);
  if (!m_forms.Read(number, form)) return false;
  words = WordsOfLine(form);
  return true;
}

const StringList& TSourceLines::AsStringList() {
  MoveGapTo(size());
  return m_front;
}

StringList TSourceLines::TakeLines() {
  MoveGapTo(size());
  StringList lines = std::move(m_front);
  m_front.clear();
  m_back.clear();
  m_frontNote = {};
  m_backNote = {};
  m_forms.clear();
  return lines;
}

}  // namespace qv
