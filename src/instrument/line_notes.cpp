#include "instrument/line_notes.h"

#include <algorithm>
#include <array>
#include <bit>
#include <limits>


namespace qv {

namespace {

/// The words of the engine, each as FindKeyword looks for it.
struct TEngineWord {
  std::string_view word;
  uint32_t bit;
};
constexpr TEngineWord kEngineWords[] = {
    {"end", kWordEnd},         {"end.", kWordEndDot},   {"begin", kWordBegin},   {"try", kWordTry},
    {"case", kWordCase},       {"asm", kWordAsm},       {"record", kWordRecord}, {"class", kWordType},
    {"object", kWordType},     {"interface", kWordType}, {"dispinterface", kWordType}, {"type helper", kWordType},
    {"halt", kWordHalt},       {"system.halt", kWordHalt},
};

}  // namespace

// FindKeyword(word, n) > 0 for each word, in one scan of n: a word counts where it stands
// after a blank, ";", "(" or "=" and before a blank or ";", which is what FindKeyword accepts
// in some order of its forms.
uint32_t WordsOfLine(std::string_view n) {
  uint32_t words = 0;
  for (size_t p = 1; p < n.size(); ++p) {
    const char before = n[p - 1];
    if (before != ' ' && before != ';' && before != '(' && before != '=') continue;
    for (const TEngineWord& w : kEngineWords) {
      const size_t end = p + w.word.size();
      if (end < n.size() && n[p] == w.word[0] && n.compare(p, w.word.size(), w.word) == 0 &&
          (n[end] == ' ' || n[end] == ';'))
        words |= w.bit;
    }
  }
  if (HoldsHeaderWord(n)) words |= kWordHeader;
  return words;
}

bool HoldsHeaderWord(std::string_view normalizedLine) {
  static constexpr std::array<std::string_view, 7> kHeaderWords{
      "procedure", "function", "constructor", "destructor", "operator", "initialization", "finalization"};
  return std::any_of(kHeaderWords.begin(), kHeaderWords.end(),
                     [&](std::string_view word) { return normalizedLine.find(word) != std::string_view::npos; });
}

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

void TLineNotes::Add(std::string_view normalizedLine) {
  const uint32_t words = WordsOfLine(normalizedLine);
  const bool textRead = (words & (kWordHeader | kWordType)) != 0;
  if (textRead && forms.size() < kFormNote - 1) {
    notes.push_back(kFormNote | static_cast<uint32_t>(forms.size()));
    forms.Append(normalizedLine);
  } else {
    notes.push_back(textRead ? kNoNote : words);
  }
}

void TSourceLineStarts::Add(bool starts) {
  if (m_count % 64 == 0) {
    m_before.push_back(m_bits.empty() ? 0 : m_before.back() + static_cast<uint32_t>(std::popcount(m_bits.back())));
    m_bits.push_back(0);
  }
  if (starts) m_bits.back() |= uint64_t{1} << (m_count % 64);
  ++m_count;
}

size_t TSourceLineStarts::CountBefore(size_t index) const {
  if (m_count == 0) return 0;
  if (index >= m_count) return m_before.back() + static_cast<size_t>(std::popcount(m_bits.back()));
  const uint64_t below = (uint64_t{1} << (index % 64)) - 1;
  return m_before[index / 64] + static_cast<size_t>(std::popcount(m_bits[index / 64] & below));
}

void TLineNotes::clear() { *this = TLineNotes(); }

}  // namespace qv
