#pragma once
/// The value of an $IF or $ELSEIF expression, as far as the define list decides it.

#include <optional>
#include <string_view>

namespace qv {

/// expression read with the compiler's precedence (relational operators loosest, then or,
/// then and, then not): defined(X) is known from defines (";" + lower-case symbols + ";"),
/// and "not", "and", "or" and parentheses combine what is known; every other term (a
/// constant, declared(...), a comparison) has a value only the compiler knows. Nothing when
/// the whole value depends on such a term, or the text cannot be read.
std::optional<bool> EvaluateIfExpression(std::string_view expression, std::string_view defines);

}  // namespace qv
