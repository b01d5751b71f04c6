#include "instrument/source_lines.h"

#include <algorithm>
#include <limits>

namespace qv {

void TNormalizedForms::Append(std::string_view form) {
  if (m_unusable) return;
  if ((m_blocks.empty() ? 0 : m_blocks.back().text.size()) + form.size() > std::numeric_limits<uint32_t>::max()) {
    // Past what a block can place: the reader normalizes every line itself.
    clear();
    m_unusable = true;
    return;
  }
  if (m_blocks.empty() || m_blocks.back().ends.size() == kBlockForms) {
    if (!m_blocks.empty()) m_blocks.back().text.shrink_to_fit();
    m_blocks.emplace_back();
    m_blocks.back().ends.reserve(kBlockForms);
  }
  TBlock& block = m_blocks.back();
  block.text += form;
  block.ends.push_back(static_cast<uint32_t>(block.text.size()));
  ++m_count;
}

bool TNormalizedForms::Read(size_t index, std::string& form) const {
  if (index >= m_count || index / kBlockForms < m_released) return false;
  const TBlock& block = m_blocks[index / kBlockForms - m_released];
  const size_t k = index % kBlockForms;
  const size_t begin = k == 0 ? 0 : block.ends[k - 1];
  form.assign(block.text, begin, block.ends[k] - begin);
  return true;
}

void TNormalizedForms::ReleaseBefore(size_t index) {
  while (!m_blocks.empty() && (m_released + 1) * kBlockForms <= index) {
    m_blocks.pop_front();
    ++m_released;
  }
}

void TNormalizedForms::clear() { *this = TNormalizedForms(); }

TSourceLines::TSourceLines(StringList lines, TNormalizedForms forms) : m_front(std::move(lines)) {
  if (forms.size() != m_front.size() || m_front.size() > static_cast<size_t>(std::numeric_limits<int32_t>::max()))
    return;
  m_forms = std::move(forms);
  m_frontForm.resize(m_front.size());
  for (size_t k = 0; k < m_frontForm.size(); ++k) m_frontForm[k] = static_cast<int32_t>(k);
}

const std::string& TSourceLines::operator[](size_t index) const {
  return index < m_front.size() ? m_front[index] : m_back[m_back.size() - 1 - (index - m_front.size())];
}

void TSourceLines::MoveGapTo(size_t index) {
  const bool forms = !m_frontForm.empty() || !m_backForm.empty();
  while (m_front.size() > index) {
    m_back.push_back(std::move(m_front.back()));
    m_front.pop_back();
    if (forms) {
      m_backForm.push_back(m_frontForm.back());
      m_frontForm.pop_back();
    }
  }
  while (m_front.size() < index && !m_back.empty()) {
    m_front.push_back(std::move(m_back.back()));
    m_back.pop_back();
    if (forms) {
      m_frontForm.push_back(m_backForm.back());
      m_backForm.pop_back();
    }
  }
}

void TSourceLines::Set(int index, std::string text) {
  if (index < 0 || index >= Count()) return;
  MoveGapTo(static_cast<size_t>(index) + 1);
  m_front.back() = std::move(text);
  if (!m_frontForm.empty()) m_frontForm.back() = -1;
}

void TSourceLines::Insert(int index, std::string line) {
  const bool forms = !m_frontForm.empty() || !m_backForm.empty();
  MoveGapTo(static_cast<size_t>(std::clamp(index, 0, Count())));
  m_front.push_back(std::move(line));
  if (forms) m_frontForm.push_back(-1);
}

void TSourceLines::Delete(int index) {
  if (index < 0 || index >= Count()) return;
  MoveGapTo(static_cast<size_t>(index));
  m_back.pop_back();
  if (!m_backForm.empty()) m_backForm.pop_back();
}

bool TSourceLines::TakeNormalizedForm(int index, std::string& form) {
  if (index < 0 || index >= Count() || (m_frontForm.empty() && m_backForm.empty())) return false;
  const size_t k = static_cast<size_t>(index);
  const int32_t number = k < m_frontForm.size() ? m_frontForm[k] : m_backForm[m_backForm.size() - 1 - (k - m_frontForm.size())];
  if (number < 0) return false;
  m_forms.ReleaseBefore(static_cast<size_t>(number));
  return m_forms.Read(static_cast<size_t>(number), form);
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
  m_forms.clear();
  m_frontForm = {};
  m_backForm = {};
  return lines;
}

}  // namespace qv
