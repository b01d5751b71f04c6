#include "directives/directive_lines.h"

#include <array>
#include <string_view>

#include "directives/conditionals.h"

namespace qv {

namespace {

/// The directives the conditional resolution, the include expansion and the link rewriting
/// read, and the carried $IFOPT and $IF blocks, whose $ELSE and $ENDIF must pair with them.
constexpr std::array<std::string_view, 14> kOwnLineDirectives{
    "ifdef", "ifndef", "else", "endif", "define", "undef", "i",
    "include", "l", "link", "ifopt", "if", "elseif", "ifend"};

bool NeedsOwnLine(std::string_view name) {
  for (std::string_view d : kOwnLineDirectives)
    if (name == d) return true;
  return false;
}

struct TSpan {
  size_t first = std::string::npos;  ///< 0-based index of the "{"
  size_t last = 0;                   ///< 0-based index of its "}"
};

/// The first directive in text that needs a line of its own; string literals and other
/// comments are stepped over.
TSpan FindOwnLineDirective(std::string_view text) {
  size_t p = 0;
  while (p < text.size()) {
    const char c = text[p];
    const char next = p + 1 < text.size() ? text[p + 1] : '\0';
    size_t close = std::string_view::npos;
    if (c == '\'') {
      close = text.find('\'', p + 1);
    } else if (c == '/' && next == '/') {
      return {};  // the rest of the line is a comment
    } else if (c == '(' && next == '*') {
      close = text.find("*)", p + 2);
      if (close != std::string_view::npos) ++close;
    } else if (c == '{') {
      close = text.find('}', p + 1);
      if (close != std::string_view::npos && NeedsOwnLine(BraceDirectiveName(text.substr(p, close - p + 1))))
        return {p, close};
    } else {
      ++p;
      continue;
    }
    if (close == std::string_view::npos) return {};  // open to the end of the line
    p = close + 1;
  }
  return {};
}

/// The lines line becomes; empty when it stays as it is.
StringList SplitLine(std::string_view line) {
  StringList pieces;
  std::string_view rest = line;
  for (;;) {
    const TSpan span = FindOwnLineDirective(rest);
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
  StringList result;
  bool changed = false;
  for (size_t i = 0; i < lines.size(); ++i) {
    StringList pieces;
    if (lines[i].find('{') != std::string::npos && lines[i].find('$') != std::string::npos)
      pieces = SplitLine(lines[i]);
    if (pieces.empty()) {
      if (changed) result.push_back(std::move(lines[i]));
      continue;
    }
    if (!changed) {
      changed = true;
      result.assign(std::make_move_iterator(lines.begin()), std::make_move_iterator(lines.begin() + i));
    }
    for (auto& piece : pieces) result.push_back(std::move(piece));
  }
  if (changed) lines = std::move(result);
}

}  // namespace qv
