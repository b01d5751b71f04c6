#include "directives/if_expression.h"

#include <initializer_list>
#include <string>
#include <vector>

#include "directives/conditionals.h"
#include "platform/strings.h"

namespace qv {

namespace {

/// A value that only the compiler may know.
enum class TValue { kFalse, kTrue, kUnknown };

TValue Known(bool b) { return b ? TValue::kTrue : TValue::kFalse; }

TValue Not(TValue v) { return v == TValue::kUnknown ? v : Known(v == TValue::kFalse); }

TValue And(TValue a, TValue b) {
  if (a == TValue::kFalse || b == TValue::kFalse) return TValue::kFalse;
  return a == TValue::kTrue && b == TValue::kTrue ? TValue::kTrue : TValue::kUnknown;
}

TValue Or(TValue a, TValue b) {
  if (a == TValue::kTrue || b == TValue::kTrue) return TValue::kTrue;
  return a == TValue::kFalse && b == TValue::kFalse ? TValue::kFalse : TValue::kUnknown;
}

bool IsWordChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '$' ||
         c == '.';
}

/// The expression's tokens: words (names, numbers) in lower case, quoted strings, operators.
/// False when a string is not closed.
bool Tokenize(std::string_view text, std::vector<std::string>& tokens) {
  size_t i = 0;
  while (i < text.size()) {
    const char c = text[i];
    if (static_cast<unsigned char>(c) <= ' ') {
      ++i;
    } else if (IsWordChar(c)) {
      size_t j = i;
      while (j < text.size() && IsWordChar(text[j])) ++j;
      tokens.push_back(LowerCase(text.substr(i, j - i)));
      i = j;
    } else if (c == '\'') {
      const size_t close = text.find('\'', i + 1);
      if (close == std::string_view::npos) return false;
      tokens.push_back(std::string(text.substr(i, close - i + 1)));
      i = close + 1;
    } else if ((c == '<' || c == '>') && i + 1 < text.size() && (text[i + 1] == '=' || text[i + 1] == '>')) {
      tokens.push_back(std::string(text.substr(i, 2)));
      i += 2;
    } else {
      tokens.push_back(std::string(1, c));
      ++i;
    }
  }
  return true;
}

/// Recursive descent over the tokens; m_bFailed when they are no expression.
class TIfExpression {
 public:
  TIfExpression(std::vector<std::string> tokens, std::string_view defines)
      : m_tokens(std::move(tokens)), m_defines(defines) {}

  std::optional<TValue> Read() {
    const TValue v = Expression();
    if (m_bFailed || m_next != m_tokens.size()) return std::nullopt;
    return v;
  }

 private:
  bool At(std::string_view token) const { return m_next < m_tokens.size() && m_tokens[m_next] == token; }
  bool AtAny(std::initializer_list<std::string_view> tokens) const {
    for (std::string_view t : tokens)
      if (At(t)) return true;
    return false;
  }
  void Expect(std::string_view token) {
    if (At(token))
      ++m_next;
    else
      m_bFailed = true;
  }

  // expression: simple [relop simple]; a comparison's value is the compiler's.
  TValue Expression() {
    TValue v = Simple();
    if (AtAny({"=", "<>", "<", ">", "<=", ">=", "in"})) {
      ++m_next;
      Simple();
      v = TValue::kUnknown;
    }
    return v;
  }

  // simple: term {(or | xor | + | -) term}
  TValue Simple() { return Chain(&TIfExpression::Term, {"or", "xor", "+", "-"}, Or); }

  // term: factor {(and | * | / | div | mod | shl | shr) factor}
  TValue Term() { return Chain(&TIfExpression::Factor, {"and", "*", "/", "div", "mod", "shl", "shr"}, And); }

  /// operand {operator operand}, where the first operator combines known values and the others
  /// give a value only the compiler knows.
  TValue Chain(TValue (TIfExpression::*operand)(), std::initializer_list<std::string_view> operators,
               TValue (*combine)(TValue, TValue)) {
    TValue v = (this->*operand)();
    while (!m_bFailed && AtAny(operators)) {
      const bool known = At(*operators.begin());
      ++m_next;
      const TValue w = (this->*operand)();
      v = known ? combine(v, w) : TValue::kUnknown;
    }
    return v;
  }

  TValue Factor() {
    if (m_next >= m_tokens.size()) {
      m_bFailed = true;
      return TValue::kUnknown;
    }
    const std::string& token = m_tokens[m_next++];
    if (token == "not") return Not(Factor());
    if (token == "-" || token == "+") {  // a signed number
      Factor();
      return TValue::kUnknown;
    }
    if (token == "(") {
      const TValue v = Expression();
      Expect(")");
      return v;
    }
    if (token == "[") {  // a set
      SkipBalanced("[", "]");
      return TValue::kUnknown;
    }
    if (token == "defined" && At("(") && m_next + 2 < m_tokens.size() && m_tokens[m_next + 2] == ")" &&
        IsWordChar(m_tokens[m_next + 1][0])) {
      const std::string& symbol = m_tokens[m_next + 1];
      m_next += 3;
      return Known(IsSymbolDefined(symbol, m_defines));
    }
    if (!IsWordChar(token[0]) && token[0] != '\'') {
      m_bFailed = true;
      return TValue::kUnknown;
    }
    if (At("(")) {  // declared(X), sizeof(T), a function of the compiler's
      ++m_next;
      SkipBalanced("(", ")");
    }
    return TValue::kUnknown;
  }

  /// Steps past the tokens up to the close that matches an open already read.
  void SkipBalanced(std::string_view open, std::string_view close) {
    for (int depth = 1; depth > 0; ++m_next) {
      if (m_next >= m_tokens.size()) {
        m_bFailed = true;
        return;
      }
      if (m_tokens[m_next] == open) ++depth;
      if (m_tokens[m_next] == close) --depth;
    }
  }

  std::vector<std::string> m_tokens;
  std::string_view m_defines;
  size_t m_next = 0;
  bool m_bFailed = false;
};

}  // namespace

std::optional<bool> EvaluateIfExpression(std::string_view expression, std::string_view defines) {
  std::vector<std::string> tokens;
  if (!Tokenize(expression, tokens) || tokens.empty()) return std::nullopt;
  const std::optional<TValue> v = TIfExpression(std::move(tokens), defines).Read();
  if (!v || *v == TValue::kUnknown) return std::nullopt;
  return *v == TValue::kTrue;
}

}  // namespace qv
