#include "instrument/prepass.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <vector>

#include "instrument/lexical.h"

namespace qv {

namespace {

/// Mode 'b' breaks the line before the keyword, mode 'a' after it.
struct TBlockRule {
  char mode;
  TKeyword word;
  std::string_view keyword;
};

// The order matters: a line is cut at most once per rule, and each later rule sees the
// shortened line.
constexpr std::array<TBlockRule, 20> kBlockKeywordRules{{
    {'b', TKeyword::kEnd, "end"},
    {'a', TKeyword::kEnd, "end"},
    {'b', TKeyword::kEndSemicolon, "end;"},
    {'a', TKeyword::kEndSemicolon, "end;"},
    {'b', TKeyword::kBegin, "begin"},
    {'a', TKeyword::kBegin, "begin"},
    {'b', TKeyword::kTry, "try"},
    {'a', TKeyword::kTry, "try"},
    {'b', TKeyword::kCase, "case"},
    {'b', TKeyword::kVar, "var"},
    {'b', TKeyword::kAsm, "asm"},
    {'a', TKeyword::kAsm, "asm"},
    {'b', TKeyword::kRecord, "record"},
    {'a', TKeyword::kRecord, "record"},
    {'b', TKeyword::kClass, "class"},
    {'a', TKeyword::kClass, "class"},
    {'b', TKeyword::kInitialization, "initialization"},
    {'a', TKeyword::kInitialization, "initialization"},
    {'b', TKeyword::kFinalization, "finalization"},
    {'a', TKeyword::kFinalization, "finalization"},
}};

/// The length of l without the blanks at its end, as NormalizeLine trims it.
size_t TrimmedLength(std::string_view l) {
  size_t k = l.size();
  while (k > 0 && static_cast<unsigned char>(l[k - 1]) <= ' ') --k;
  return k;
}

/// Applies every rule to line l; the parts split off are pushed on pending, the one that
/// belongs right after l last. Returns the normalized form of l as left, its TLineWord bits
/// in lineWords.
std::string SplitLine(std::string& l, StringList& pending, TLineWords& words, uint32_t& lineWords) {
  std::string n = NormalizeLine(l);
  // The line is only ever cut to a part that begins it: normalized again, that part is the
  // first kept characters of n and a blank, so n is scanned once and asked of its parts.
  words.Scan(n);
  size_t kept = n.empty() ? 0 : n.size() - 1;
  for (const auto& [mode, word, ruleKeyword] : kBlockKeywordRules) {
    std::string_view keyword = ruleKeyword;
    int p = words.Find(word, kept);
    if (p == 0) continue;
    if (word == TKeyword::kClass) {
      if (int q = words.Find(TKeyword::kClassOf, kept)) {
        keyword = "class of";
        p = q;
      }
    }
    // n is l with one blank in front, so the keyword stands at p in l.
    std::string before = Copy(l, 1, p - 1);
    std::string after = CopyFrom(l, p + Length(keyword));
    if (mode == 'a' && !IsBlank(after)) {
      pending.push_back(std::move(after));
      l = std::move(before) + std::string(keyword);
      kept = 1 + TrimmedLength(l);
    } else if (mode == 'b' && !IsBlank(before)) {
      pending.push_back(std::string(keyword) + " " + after);
      l = std::move(before);
      kept = 1 + TrimmedLength(l);
    }
  }
  if (kept + 1 < n.size()) {
    // NormalizeLine keeps nothing of a line shorter than two characters.
    if (kept < 3) n.clear();
    else n.replace(kept, std::string::npos, 1, ' ');
  }
  lineWords = n.empty() ? 0 : words.Words(kept);
  return n;
}

/// A line longer than this is first cut at every block keyword, in one scan per keyword: the
/// rules above look at the whole rest of a line each time they split a piece off, which on a
/// line of thousands of keywords would take time and memory growing with its square.
constexpr size_t kLongLine = 1000;

/// The 0-based places strictly inside l where a rule cuts it: before the keyword of a 'b'
/// rule, after that of an 'a' rule, wherever the keyword stands as a word (n is l normalized:
/// n[p + 1] is l[p]).
std::vector<size_t> CutPlaces(std::string_view l, std::string_view n, TLineWords& words) {
  words.Scan(n);
  std::vector<size_t> cuts;
  for (const TLineWords::TWordAt& w : words.All()) {
    if (!words.Stands(w)) continue;
    const size_t p = w.begin;
    for (const auto& [mode, word, keyword] : kBlockKeywordRules) {
      if (word != w.word) continue;
      const size_t length = keyword == "class" && n.substr(p, 8) == "class of" ? 8 : keyword.size();
      const size_t cut = mode == 'b' ? p - 1 : p - 1 + length;
      if (cut > 0 && cut < l.size()) cuts.push_back(cut);
    }
  }
  std::sort(cuts.begin(), cuts.end());
  cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());
  return cuts;
}

/// Cuts a long line at its block keywords, the pieces pushed so that the first comes off
/// pending next; false when it has no such place inside it.
bool CutLongLine(const std::string& l, StringList& pending, TLineWords& words) {
  const std::string n = NormalizeLine(l);
  const std::vector<size_t> cuts = CutPlaces(l, n, words);
  if (cuts.empty()) return false;
  size_t end = l.size();
  for (auto c = cuts.rbegin(); c != cuts.rend(); ++c) {
    if (!IsBlank(std::string_view(l).substr(*c, end - *c))) pending.push_back(l.substr(*c, end - *c));
    end = *c;
  }
  if (!IsBlank(std::string_view(l).substr(0, end))) pending.push_back(l.substr(0, end));
  return true;
}

}  // namespace

void SplitBlockKeywords(StringList& lines, TReporter* reporter, TLineNotes* notes) {
  constexpr size_t kLinesPerProgress = 1000;
  // The pass writes its lines into the list it reads: the lines still to read are moved to the
  // end of the list, and each line written goes in front of them, so the unit is held once
  // however far the pass has come.
  const size_t count = lines.size();
  // Room for twice the lines is reserved first, so that the empty lines are made only once the
  // old array is freed; a quarter more are made at once, for the lines split off. The capacity
  // beyond is touched only when used, for more split lines or as the engine's gap.
  lines.reserve(2 * count + 16);
  lines.resize(count + count / 4 + 16);
  size_t next = lines.size() - count;  // the next line to read
  std::move_backward(lines.begin(), lines.begin() + static_cast<ptrdiff_t>(count), lines.end());
  size_t written = 0;
  if (notes) notes->notes.reserve(lines.capacity());
  // Room for one more line before the next one to read: the lines not read yet move on.
  auto makeRoom = [&] {
    if (written < next) return;
    const size_t spare = lines.capacity() - lines.size();
    const size_t widen = spare > 0 ? std::min(spare, count / 16 + 16) : count / 2 + 16;
    lines.insert(lines.begin() + static_cast<ptrdiff_t>(next), widen, std::string());
    next += widen;
  };
  auto write = [&](std::string line) {
    makeRoom();
    lines[written++] = std::move(line);
  };
  // A line split off goes right after the line it came from and is visited next; keeping
  // those lines on a stack instead of inserting them keeps the pass linear.
  StringList pending;
  TLineWords words;  // kept for its room
  bool startsLine = false;  // the next line written begins a line read (a long one may be cut first)
  while (!pending.empty() || next < lines.size()) {
    std::string l;
    if (!pending.empty()) {
      l = std::move(pending.back());
      pending.pop_back();
    } else {
      l = std::move(lines[next++]);
      startsLine = true;
    }
    l = BlankChars(Trim(l), "\t");
    if (l.size() > kLongLine && CutLongLine(l, pending, words)) continue;
    uint32_t lineWords = 0;
    const std::string n = l.empty() ? std::string() : SplitLine(l, pending, words, lineWords);
    if (notes) {
      notes->Add(n, lineWords);
      notes->sourceLineStarts.Add(startsLine);
    }
    startsLine = false;
    write(std::move(l));
    if (reporter && written % kLinesPerProgress == 0) {
      reporter->ProcessMessages();
      if (reporter->Cancelled()) {
        for (auto it = pending.rbegin(); it != pending.rend(); ++it) write(std::move(*it));
        for (; next < lines.size(); ++next) write(std::move(lines[next]));
        if (notes) notes->clear();
        break;
      }
    }
  }
  lines.resize(written);
}

}  // namespace qv
