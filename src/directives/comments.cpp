#include "directives/comments.h"

#include <algorithm>
#include <vector>

#include "instrument/lexical.h"

namespace qv {

namespace {

constexpr int kLinesPerProgress = 200;
constexpr int kCommentsPerProgress = 20;
constexpr int kMaxCommentKinds = 16;
constexpr int kPiecesWidth = 76;
constexpr int kMarkerSpacing = 80;

bool Holds(std::string_view s, char ch) { return s.find(ch) != std::string_view::npos; }

/// A compiler directive: "$" right after the opener. "{ $DEFINE X}" is a plain comment to the
/// compiler (the usual way to switch a directive off), and so is one that merely mentions a
/// "$" (a price, a hex value, a version keyword); they go. A line comment is never one: kept,
/// its text would be read as code by every later pass.
bool IsDirectiveComment(std::string_view comment, std::string_view opener) {
  return opener != "//" && comment.size() > opener.size() && comment[opener.size()] == '$';
}

/// What a line leaves open at its end for the next line: nothing (code), a brace or
/// parenthesis-star comment, or a string literal never closed (which the text pass carries on
/// to the next quote, wherever it stands).
enum class TOpenAtEnd { kNothing, kBrace, kParenStar, kLiteral };

/// What line, read from position from with open already open there, leaves open at its end.
/// Comments do not nest and quotes mean nothing inside them.
TOpenAtEnd OpenAtLineEnd(std::string_view line, int from, TOpenAtEnd open) {
  int p = from;
  while (p <= Length(line)) {
    const auto closeAt = [&](std::string_view closer) {
      const int c = PosFrom(closer, line, p);
      p = c > 0 ? c + Length(closer) : Length(line) + 1;
      if (c > 0) open = TOpenAtEnd::kNothing;
    };
    switch (open) {
      case TOpenAtEnd::kBrace: closeAt("}"); break;
      case TOpenAtEnd::kParenStar: closeAt("*)"); break;
      case TOpenAtEnd::kLiteral: closeAt("'"); break;
      case TOpenAtEnd::kNothing: {
        const char c = CharAt(line, p);
        const char next = CharAt(line, p + 1);
        if (c == '/' && next == '/') return TOpenAtEnd::kNothing;
        if (c == '(' && next == '*') {
          open = TOpenAtEnd::kParenStar;
          ++p;
        } else if (c == '{') {
          open = TOpenAtEnd::kBrace;
        } else if (c == '\'') {
          open = TOpenAtEnd::kLiteral;
        }
        ++p;
      }
    }
  }
  return open;
}

/// The index after the lines left to the text pass with line i, read from position from: a
/// comment that the line leaves open is left with it, through the line where it ends and what
/// stands after it there. The line pass takes such a comment's text for code otherwise: an
/// opener inside it for a comment of its own, cleared up to a closer, the real closer with it.
int AfterLinesLeftToTextPass(const StringList& lines, int i, int from) {
  TOpenAtEnd open = OpenAtLineEnd(lines[static_cast<size_t>(i)], from, TOpenAtEnd::kNothing);
  while (open != TOpenAtEnd::kNothing && ++i < static_cast<int>(lines.size()))
    open = OpenAtLineEnd(lines[static_cast<size_t>(i)], 1, open);
  return i + 1;
}

/// The first later line that holds closer, or -1.
int FindCloserLine(const StringList& lines, int after, std::string_view closer) {
  for (int j = after + 1; j < static_cast<int>(lines.size()); ++j)
    if (Pos(closer, lines[j]) > 0) return j;
  return -1;
}

/// The next occurrence of a fragment in the text pass's text, kept while it still lies ahead
/// of the search start, so that a fragment that is rare or absent is not searched for again
/// through the whole text after every comment.
class TNextOccurrence {
 public:
  explicit TNextOccurrence(std::string_view fragment) : m_fragment(fragment) {}
  int From(const std::string& text, int start) {
    if (m_pos < 0 || (m_pos > 0 && m_pos < start)) m_pos = PosFrom(m_fragment, text, start);
    return m_pos;
  }
 private:
  std::string_view m_fragment;
  int m_pos = -1;  ///< -1 unknown, 0 none at or after the last start searched from
};

/// The last quote before limit that closes a literal, starting from the opening quote at q;
/// 0 when the literal at q never closes.
int EndOfStringLiterals(const std::string& r, int q, int limit) {
  int e = CharPosFrom('\'', r, q + 1);
  if (e < 1) return 0;
  const int stop = std::min(limit, Length(r));
  int counted = 0;
  for (int p = e + 1; p <= stop; ++p)
    if (r[static_cast<size_t>(p - 1)] == '\'' && ++counted % 2 == 0) e = p;
  return e;
}

}  // namespace

void BlankSpan(std::string& s, int first, int last) {
  first = std::max(first, 1);
  last = std::min(last, Length(s));
  if (first > last) return;
  std::fill(s.begin() + (first - 1), s.begin() + last, ' ');
  const int n = last - first + 1;
  for (int k = 0; n - k >= 2; k += kMarkerSpacing) {
    s[static_cast<size_t>(first + k - 1)] = kBreakMarker[0];
    s[static_cast<size_t>(first + k)] = kBreakMarker[1];
  }
}

std::string ReflowDirective(std::string_view comment, std::string_view opener, std::string_view closer) {
  const int bodyLength = Length(comment) - Length(opener) - Length(closer);
  const std::string body = BlankChars(Copy(comment, Length(opener) + 1, bodyLength), "\n\r");
  std::string result;
  for (int p = 1; p == 1 || p <= Length(body); p += kPiecesWidth) {
    if (p > 1) result += "\r\n";
    result.append(opener).append(Copy(body, p, kPiecesWidth)).append(closer);
  }
  return result;
}

void StripLineComments(TReporter& reporter, StringList& lines) {
  const int count = static_cast<int>(lines.size());
  int progressLine = -1;
  int i = 0;
  while (i < count) {
    if (i % kLinesPerProgress == 0 && i != progressLine) {
      progressLine = i;
      reporter.ProcessMessages();
      if (reporter.Cancelled()) return;
    }
    std::string& line = lines[static_cast<size_t>(i)];
    if (Holds(line, '\'')) {  // string literals are the text pass's business
      i = AfterLinesLeftToTextPass(lines, i, 1);
      continue;
    }
    const int slashes = Pos("//", line);
    const int brace = Pos("{", line);
    const int op = FirstPosition(FirstPosition(slashes, brace), Pos("(*", line));
    if (op == FirstPosition(0, 0)) {
      ++i;
      continue;
    }
    if (op == slashes) {
      line = Copy(line, 1, op - 1);
      continue;
    }
    const std::string_view closer = op == brace ? "}" : "*)";
    // Searched from the start of the line, not from the opener.
    const int cp = Pos(closer, line);
    if (cp > 0) {
      const int dollar = Pos("$", line);
      if (dollar > 0 && dollar < cp) {
        i = AfterLinesLeftToTextPass(lines, i, 1);
        continue;
      }
      const int e = cp + Length(closer) - 1;
      if (e > op)
        BlankSpan(line, op, e);
      else
        BlankSpan(line, 1, e);
      continue;
    }
    const int closerLine = FindCloserLine(lines, i, closer);
    // Closed on no later line: a comment never closed, which the text pass leaves as it is;
    // the later lines are comment to the compiler, and their comments still go.
    if (closerLine < 0) {
      ++i;
      continue;
    }
    bool holdsDirective = false;
    for (int j = i; j < closerLine && !holdsDirective; ++j) holdsDirective = Holds(lines[static_cast<size_t>(j)], '$');
    if (holdsDirective) {
      const std::string& last = lines[static_cast<size_t>(closerLine)];
      i = AfterLinesLeftToTextPass(lines, closerLine, Pos(closer, last) + Length(closer));
      continue;
    }
    line = Copy(line, 1, op - 1);
    for (int j = i + 1; j < closerLine; ++j) lines[static_cast<size_t>(j)].clear();
    std::string& last = lines[static_cast<size_t>(closerLine)];
    if (op == brace && Holds(last, '$'))
      last = "{ " + last;  // the remnant becomes a whole comment, so the directive after it stays
    else
      last = CopyFrom(last, Pos(closer, last) + Length(closer));
    i = closerLine;
  }
}

namespace {

/// StripTextComments on a text of its own, which it changes in place.
std::string StripOwnText(TReporter& reporter, std::string r, const StringList& openers, const StringList& closers) {
  // r keeps its length: comments are blanked in place. A multi-line directive, which comes
  // out longer or shorter, is recorded and spliced in at the end, so that no directive moves
  // the whole rest of the text.
  struct TReflow {
    size_t first;
    size_t length;
    std::string text;
  };
  std::vector<TReflow> reflows;
  const int kinds = std::min({static_cast<int>(openers.size()), static_cast<int>(closers.size()), kMaxCommentKinds});
  std::vector<TNextOccurrence> nextOpener;
  for (int k = 0; k < kinds; ++k) nextOpener.emplace_back(openers[static_cast<size_t>(k)]);
  TNextOccurrence nextQuote("'");

  int start = 1;
  int quotePos = 0;
  int openPos = -1;
  int kind = 0;
  auto find = [&] {
    quotePos = nextQuote.From(r, start);
    openPos = -1;
    for (int k = 0; k < kinds; ++k) {
      const int p = nextOpener[static_cast<size_t>(k)].From(r, start);
      if (p > 0 && (openPos < 0 || p < openPos)) {
        openPos = p;
        kind = k;
      }
    }
  };

  find();
  int handled = 0;
  while (openPos > 0) {
    if (quotePos > 0 && quotePos < openPos) {
      const int e = EndOfStringLiterals(r, quotePos, openPos);
      // A literal that never closes: the rest of the text is its contents.
      if (e == 0) break;
      start = e + 1;
    } else {
      const std::string& opener = openers[static_cast<size_t>(kind)];
      const std::string& closer = closers[static_cast<size_t>(kind)];
      const int cp = PosFrom(closer, r, openPos + Length(opener));
      if (cp < 1) break;  // an unterminated comment: it and the rest stay as they are
      const int end = cp + Length(closer) - 1;
      const std::string_view comment(r.data() + (openPos - 1), static_cast<size_t>(end - openPos + 1));
      const bool holdsDirective = IsDirectiveComment(comment, opener);
      if (holdsDirective && comment.find_first_of("\r\n") != std::string_view::npos)
        reflows.push_back({static_cast<size_t>(openPos - 1), comment.size(),
                           ReflowDirective(comment, opener, closer) + std::string(kBreakMarker)});
      else if (!holdsDirective)
        BlankSpan(r, openPos, end);
      start = end + 1;
    }
    find();
    if (++handled % kCommentsPerProgress == 0) {
      reporter.ProcessMessages();
      if (reporter.Cancelled()) break;
    }
  }
  if (reflows.empty()) return r;
  std::string result;
  result.reserve(r.size());
  size_t at = 0;
  for (const TReflow& reflow : reflows) {
    result.append(r, at, reflow.first - at);
    result += reflow.text;
    at = reflow.first + reflow.length;
  }
  result.append(r, at);
  return result;
}

}  // namespace

std::string StripTextComments(TReporter& reporter, std::string_view text, const StringList& openers,
                              const StringList& closers) {
  return StripOwnText(reporter, std::string(text), openers, closers);
}

std::string StripComments(TReporter& reporter, StringList& lines) {
  StripLineComments(reporter, lines);
  std::string text = JoinLines(lines);
  StringList().swap(lines);
  // Trimmed in place: the text of a long file is not copied once more.
  size_t first = 0;
  while (first < text.size() && static_cast<unsigned char>(text[first]) <= ' ') ++first;
  size_t end = text.size();
  while (end > first && static_cast<unsigned char>(text[end - 1]) <= ' ') --end;
  text.erase(end);
  text.erase(0, first);
  if (reporter.Cancelled() || text.empty()) return text;
  static const StringList kOpeners{"{", "(*", "//"};
  static const StringList kClosers{"}", "*)", "\r"};
  return StripOwnText(reporter, std::move(text), kOpeners, kClosers);
}

}  // namespace qv
