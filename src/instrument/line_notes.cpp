/*
 * Finds the keywords of a normalized line in one scan, then answers from the recorded places which
 * of them stand as words in the whole line or in a part that begins it. Scan has to come before
 * these questions, and the scanned text has to stay alive while they are asked. The result for
 * each line becomes either a plain set of word bits or the number of a stored form, so notes and
 * forms grow in step with the lines added. A separate bitmap with running totals counts source
 * line starts without walking the lines.
 */
#include "instrument/line_notes.h"

#include <algorithm>
#include <array>
#include <bit>
#include <limits>

#include "instrument/lexical.h"

namespace qv {

namespace {

struct TKeywordEntry {
  std::string_view word;
  TKeyword keyword;
};
// The words looked up, each a whole word; the forms of more than one word ("end;", "class of",
// "type helper", "system.halt") are seen from their first.
constexpr TKeywordEntry kKeywords[] = {
    {"end", TKeyword::kEnd},       {"begin", TKeyword::kBegin},   {"try", TKeyword::kTry},
    {"case", TKeyword::kCase},     {"var", TKeyword::kVar},       {"asm", TKeyword::kAsm},
    {"record", TKeyword::kRecord}, {"class", TKeyword::kClass},   {"object", TKeyword::kObject},
    {"interface", TKeyword::kInterface}, {"dispinterface", TKeyword::kDispinterface},
    {"type", TKeyword::kTypeHelper}, {"halt", TKeyword::kHalt},   {"system", TKeyword::kSystemHalt},
    {"initialization", TKeyword::kInitialization}, {"finalization", TKeyword::kFinalization},
};

// No two of the words share their length and first letter, so the two find the only candidate.
constexpr size_t kLongestKeyword = 14;
// Indexed by word length, then first letter: "end" fills entry[3][4] with 1. A new keyword that
// shares both with an old one would silently overwrite its entry.
struct TKeywordTable {
  std::array<std::array<int8_t, 26>, kLongestKeyword + 1> entry{};  // index + 1, 0: none
};
constexpr TKeywordTable MakeKeywordTable() {
  TKeywordTable t;
  for (size_t k = 0; k < std::size(kKeywords); ++k)
    t.entry[kKeywords[k].word.size()][static_cast<size_t>(kKeywords[k].word[0] - 'a')] = static_cast<int8_t>(k + 1);
  return t;
}
constexpr TKeywordTable kKeywordTable = MakeKeywordTable();

constexpr std::array<std::string_view, 7> kHeaderWords{
    "procedure", "function", "constructor", "destructor", "operator", "initialization", "finalization"};
constexpr size_t kShortestHeaderWord = 8;

// Words that give 0 have no bit of their own: "initialization" and "finalization" are reported
// through kWordHeader, and a "class of" is also noted as kClass.
constexpr uint32_t BitOf(TKeyword word) {
  switch (word) {
    case TKeyword::kEnd: return kWordEnd;
    case TKeyword::kEndDot: return kWordEndDot;
    case TKeyword::kBegin: return kWordBegin;
    case TKeyword::kTry: return kWordTry;
    case TKeyword::kCase: return kWordCase;
    case TKeyword::kAsm: return kWordAsm;
    case TKeyword::kRecord: return kWordRecord;
    case TKeyword::kClass:
    case TKeyword::kObject:
    case TKeyword::kInterface:
    case TKeyword::kDispinterface:
    case TKeyword::kTypeHelper: return kWordType;
    case TKeyword::kHalt:
    case TKeyword::kSystemHalt: return kWordHalt;
    default: return 0;
  }
}

// The numbers are an order of preference, since Rank doubles them; -1 means a keyword after this
// character does not count.
int DelimiterBefore(char c) {
  switch (c) {
    case ' ': return 0;
    case ';': return 1;
    case '(': return 2;
    case '=': return 3;
    default: return -1;
  }
}

}  // namespace

void TLineWords::Note(TKeyword word, size_t begin, size_t length, uint8_t before) {
  m_words.push_back({static_cast<uint32_t>(begin), static_cast<uint32_t>(begin + length), word, before});
  m_found |= 1u << static_cast<unsigned>(word);
}

// Replaces the results of the previous line but keeps the vector's capacity, so one object can
// serve many lines.
void TLineWords::Scan(std::string_view n) {
  m_line = n;
  m_words.clear();
  m_headerEnd = kWhole;
  m_found = 0;
  // Places past what FindKeyword can answer are not looked at.
  n = n.substr(0, std::min<size_t>(n.size(), std::numeric_limits<int>::max()));
  for (size_t i = 0; i < n.size();) {
    if (!IsIdentifierChar(n[i])) {
      ++i;
      continue;
    }
    const size_t b = i;
    while (i < n.size() && IsIdentifierChar(n[i])) ++i;
    const std::string_view word = n.substr(b, i - b);
    // A header word counts as any part of a word, and lies inside one, being letters.
    if (word.size() >= kShortestHeaderWord && m_headerEnd == kWhole)
      for (std::string_view h : kHeaderWords)
        if (const size_t at = word.find(h); at != std::string_view::npos)
          m_headerEnd = std::min(m_headerEnd, b + at + h.size());
    // A keyword needs a delimiter in front, so it never begins at 0, which leaves 0 free to mean
    // "not found" in Find.
    const int before = b > 0 ? DelimiterBefore(n[b - 1]) : -1;
    if (before < 0 || word.size() > kLongestKeyword || word[0] < 'a' || word[0] > 'z') continue;
    const int8_t entry = kKeywordTable.entry[word.size()][static_cast<size_t>(word[0] - 'a')];
    // The table only names a candidate: "every" has no entry, while "bogus" lands on the one for
    // "begin" and is rejected here.
    if (entry == 0 || kKeywords[entry - 1].word != word) continue;
    const auto d = static_cast<uint8_t>(before);
    const std::string_view rest = n.substr(i);
    // The longer forms are noted by their prefix alone; Rank later checks the character behind
    // them, so "class offset" is noted as kClassOf but never stands as one. The "halt" of
    // "system.halt" is not noted a second time, because "." is no delimiter in front.
    switch (const TKeyword k = kKeywords[entry - 1].keyword) {
      case TKeyword::kEnd:
        Note(k, b, 3, d);
        if (rest.starts_with(';')) Note(TKeyword::kEndSemicolon, b, 4, d);
        if (rest.starts_with('.')) Note(TKeyword::kEndDot, b, 4, d);
        break;
      case TKeyword::kClass:
        Note(k, b, 5, d);
        if (rest.starts_with(" of")) Note(TKeyword::kClassOf, b, 8, d);
        break;
      case TKeyword::kTypeHelper:
        if (rest.starts_with(" helper")) Note(k, b, 11, d);
        break;
      case TKeyword::kSystemHalt:
        if (rest.starts_with(".halt")) Note(k, b, 11, d);
        break;
      default: Note(k, b, word.size(), d);
    }
  }
}

// FindKeyword's forms: the delimiter before (blank, ";", "(", "="), then after (blank, ";").
int TLineWords::Rank(const TWordAt& w, size_t kept) const {
  char after = 0;
  // With a cut at kept, a word that ends exactly there is followed by the blank that closes the
  // shortened line; one that reaches past it is gone.
  if (kept == kWhole) after = w.end < m_line.size() ? m_line[w.end] : 0;
  else after = w.end < kept ? m_line[w.end] : w.end == kept ? ' ' : 0;
  if (after != ' ' && after != ';') return -1;
  // Lower is better: " end;" gives 2 * 0 + 1 = 1 and ";end " gives 2 * 1 + 0 = 2, so the first
  // wins even when it stands further right.
  return 2 * w.before + (after == ';' ? 1 : 0);
}

int TLineWords::Find(TKeyword word, size_t kept) const {
  if ((m_found & (1u << static_cast<unsigned>(word))) == 0) return 0;
  int bestRank = std::numeric_limits<int>::max();
  int best = 0;
  for (const TWordAt& w : m_words) {
    if (w.word != word) continue;
    const int rank = Rank(w, kept);
    // The strict comparison keeps the leftmost of several places with equal rank, as the words are
    // stored from left to right.
    if (rank >= 0 && rank < bestRank) {
      bestRank = rank;
      best = static_cast<int>(w.begin);
    }
  }
  return best;
}

uint32_t TLineWords::Words(size_t kept) const {
  // kWhole is tested on its own because a missing header (kWhole) would otherwise pass the <= test
  // when kept is kWhole too.
  uint32_t words = m_headerEnd != kWhole && m_headerEnd <= kept ? uint32_t{kWordHeader} : 0;
  for (const TWordAt& w : m_words)
    if (Stands(w, kept)) words |= BitOf(w.word);
  return words;
}

uint32_t WordsOfLine(std::string_view n) {
  TLineWords words;
  words.Scan(n);
  return words.Words();
}

// Compares lower-case text only, so the line has to be normalized already; "myprocedures" counts
// as a hit.
bool HoldsHeaderWord(std::string_view normalizedLine) {
  return std::any_of(kHeaderWords.begin(), kHeaderWords.end(),
                     [&](std::string_view word) { return normalizedLine.find(word) != std::string_view::npos; });
}

void TNormalizedForms::Append(std::string_view form, uint32_t words) {
  if (m_unusable) return;
  if ((m_blocks.empty() ? 0 : m_blocks.back().text.size()) + form.size() > std::numeric_limits<uint32_t>::max()) {
    // Past what a block can place: the reader normalizes every line itself.
    clear();
    // Set after clear(), which resets this flag as well; from here on Append does nothing and Read
    // fails for every index.
    m_unusable = true;
    return;
  }
  if (m_blocks.empty() || m_blocks.back().ends.size() == kBlockForms) {
    // The block before is full and gets no more text, so its spare capacity is given back.
    if (!m_blocks.empty()) m_blocks.back().text.shrink_to_fit();
    m_blocks.emplace_back();
    m_blocks.back().ends.reserve(kBlockForms);
    m_blocks.back().words.reserve(kBlockForms);
  }
  TBlock& block = m_blocks.back();
  block.text += form;
  block.ends.push_back(static_cast<uint32_t>(block.text.size()));
  block.words.push_back(words);
  ++m_count;
}

bool TNormalizedForms::Read(size_t index, std::string& form, uint32_t& words) const {
  if (index >= m_count || index / kBlockForms < m_released) return false;
  // Indexes stay absolute after a release: with one block freed, form 10000 is in block 2, now
  // m_blocks[1], at k = 1808.
  const TBlock& block = m_blocks[index / kBlockForms - m_released];
  const size_t k = index % kBlockForms;
  const size_t begin = k == 0 ? 0 : block.ends[k - 1];
  form.assign(block.text, begin, block.ends[k] - begin);
  words = block.words[k];
  return true;
}

void TNormalizedForms::ReleaseBefore(size_t index) {
  // A block goes only when its last form lies before index: 8192 frees two blocks, 8191 only one.
  while (!m_blocks.empty() && (m_released + 1) * kBlockForms <= index) {
    m_blocks.pop_front();
    ++m_released;
  }
}

void TNormalizedForms::clear() { *this = TNormalizedForms(); }

void TLineNotes::Add(std::string_view normalizedLine, uint32_t words) {
  const bool textRead = (words & (kWordHeader | kWordType)) != 0;
  // The limit keeps the largest form note at 0xFFFFFFFE, so it can never equal kNoNote. Word bits
  // end at bit 9 and cannot be mistaken for a form note either.
  if (textRead && forms.size() < kFormNote - 1) {
    // The number is taken before Append, while size() is still the index the new form will get.
    notes.push_back(kFormNote | static_cast<uint32_t>(forms.size()));
    forms.Append(normalizedLine, words);
  } else {
    notes.push_back(textRead ? kNoNote : words);
  }
}

void TSourceLineStarts::Add(bool starts) {
  if (m_count % 64 == 0) {
    // Runs before the new word is pushed, so m_bits.back() is still the word just filled and its
    // bits join the running total.
    m_before.push_back(m_bits.empty() ? 0 : m_before.back() + static_cast<uint32_t>(std::popcount(m_bits.back())));
    m_bits.push_back(0);
  }
  if (starts) m_bits.back() |= uint64_t{1} << (m_count % 64);
  ++m_count;
}

size_t TSourceLineStarts::CountBefore(size_t index) const {
  if (m_count == 0) return 0;
  // Also keeps the lookup below in bounds: with 64 lines noted, index 64 would ask for a second
  // word that does not exist.
  if (index >= m_count) return m_before.back() + static_cast<size_t>(std::popcount(m_bits.back()));
  const uint64_t below = (uint64_t{1} << (index % 64)) - 1;
  return m_before[index / 64] + static_cast<size_t>(std::popcount(m_bits[index / 64] & below));
}

void TLineNotes::clear() { *this = TLineNotes(); }

}  // namespace qv
