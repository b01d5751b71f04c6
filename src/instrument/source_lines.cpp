#include "instrument/source_lines.h"

#include <algorithm>

namespace qv {

const std::string& TSourceLines::operator[](size_t index) const {
  return index < m_front.size() ? m_front[index] : m_back[m_back.size() - 1 - (index - m_front.size())];
}

std::string& TSourceLines::operator[](size_t index) {
  return index < m_front.size() ? m_front[index] : m_back[m_back.size() - 1 - (index - m_front.size())];
}

void TSourceLines::MoveGapTo(size_t index) {
  while (m_front.size() > index) {
    m_back.push_back(std::move(m_front.back()));
    m_front.pop_back();
  }
  while (m_front.size() < index && !m_back.empty()) {
    m_front.push_back(std::move(m_back.back()));
    m_back.pop_back();
  }
}

void TSourceLines::Insert(int index, std::string line) {
  MoveGapTo(static_cast<size_t>(std::clamp(index, 0, Count())));
  m_front.push_back(std::move(line));
}

void TSourceLines::Delete(int index) {
  if (index < 0 || index >= Count()) return;
  MoveGapTo(static_cast<size_t>(index));
  m_back.pop_back();
}

const StringList& TSourceLines::AsStringList() {
  MoveGapTo(size());
  return m_front;
}

StringList TSourceLines::TakeLines() {
  MoveGapTo(size());
  StringList lines = std::move(m_front);
  m_front.clear();
  return lines;
}

}  // namespace qv
