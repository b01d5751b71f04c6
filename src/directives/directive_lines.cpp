#include "directives/directive_lines.h"

#include <algorithm>
#include <cstddef>
#include <string_view>
#include <utility>
#include <vector>

namespace qv {

namespace {

struct TSpan {
  size_t first = std::string::npos;  ///< 0-based index of the opener
  size_t last = 0;                   ///< 0-based index of the closer's last character
};

/// The first directive in text ("{$" or "(*$" up to its closer); string literals and other
/// comments are stepped over.
TSpan FindDirective(std::string_view text) {
  size_t p = 0;
  while (p < text.size()) {
    const char c = text[p];
    const char next = p + 1 < text.size() ? text[p + 1] : '\0';
    size_t close = std::string_view::npos;
    bool directive = false;
    if (c == '\'') {
      close = text.find('\'', p + 1);
    } else if (c == '/' && next == '/') {
      return {};  // the rest of the line is a comment
    } else if (c == '(' && next == '*') {
      close = text.find("*)", p + 2);
      if (close != std::string_view::npos) ++close;
      directive = p + 2 < text.size() && text[p + 2] == '$';
    } else if (c == '{') {
      close = text.find('}', p + 1);
      directive = next == '$';
    } else {
      ++p;
      continue;
    }
    if (close == std::string_view::npos) return {};  // open to the end of the line
    if (directive) return {p, close};
    p = close + 1;
  }
  return {};
}

/// The lines line becomes; empty when it stays as it is.
StringList SplitLine(std::string_view line) {
  StringList pieces;
  std::string_view rest = line;
  for (;;) {
    const TSpan span = FindDirective(rest);
    if (span.first == std::string::npos) break;
    const std::string_view before = rest.substr(0, span.first);
    const std::string_view directive = rest.substr(span.first, span.last - span.first + 1);
    const std::string_view after = rest.substr(span.last + 1);
    if (IsBlank(before) && IsBlank(after)) break;  // alone on what is left of the line
    if (IsBlank(before)) {
      pieces.emplace_back(rest.substr(0, span.last + 1));
    } else {
      pieces.emplace_back(before);
      pieces.emplace_back(directive);
    }
    if (IsBlank(after)) return pieces;
    rest = after;
  }
  if (!pieces.empty()) pieces.emplace_back(rest);
  return pieces;
}

}  // namespace

void SplitDirectiveLines(StringList& lines) {
  // The lines that split, with their pieces; then every line is moved once, from the back, to
  // where it ends up, so that the file is not held in two lists.
  std::vector<std::pair<size_t, StringList>> split;
  size_t added = 0;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].find('$') == std::string::npos) continue;
    StringList pieces = SplitLine(lines[i]);
    if (pieces.empty()) continue;
    added += pieces.size() - 1;
    split.emplace_back(i, std::move(pieces));
  }
  if (split.empty()) return;
  size_t from = lines.size();  // the original lines from here on are in place
  lines.resize(lines.size() + added);
  size_t to = lines.size();  // the slots from here on are filled
  for (auto it = split.rbegin(); it != split.rend(); ++it) {
    const size_t at = it->first;
    const auto first = lines.begin() + static_cast<std::ptrdiff_t>(at + 1);
    const auto last = lines.begin() + static_cast<std::ptrdiff_t>(from);
    if (to != from) std::move_backward(first, last, lines.begin() + static_cast<std::ptrdiff_t>(to));
    to -= from - (at + 1);
    for (auto piece = it->second.rbegin(); piece != it->second.rend(); ++piece) lines[--to] = std::move(*piece);
    from = at;
  }
}

}  // namespace qv
