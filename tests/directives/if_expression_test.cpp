#include "directives/if_expression.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace qv {
namespace {

TEST(EvaluateIfExpression, KnowsWhatTheDefineListDecides) {
  struct Row {
    const char* expression;
    std::optional<bool> value;
  };
  constexpr const char* kDefines = ";x;fpc;";  // X and FPC defined, Y not
  const std::vector<Row> rows{
      {"defined(X)", true},
      {"Defined(Y)", false},
      {"DEFINED ( x )", true},
      {"not defined(Y)", true},
      {"defined(X) and not defined(Y)", true},
      {"defined(X) and defined(Y)", false},
      {"defined(Y) or defined(FPC)", true},
      {"not (defined(X) or defined(Y))", false},
      {"(defined(X))", true},
      {"not not defined(X)", true},
      // not binds tighter than and, and tighter than or.
      {"not defined(X) and defined(Y)", false},
      {"defined(Y) and defined(X) or defined(FPC)", true},
      {"defined(Y) or defined(X) and defined(FPC)", true},
      // Terms only the compiler knows decide nothing, unless the rest does.
      {"FPC_FULLVERSION >= 30000", std::nullopt},
      {"declared(TObject)", std::nullopt},
      {"defined(X) and (FPC_FULLVERSION >= 30000)", std::nullopt},
      {"defined(Y) and (FPC_FULLVERSION >= 30000)", false},
      {"defined(X) or declared(Foo)", true},
      {"not declared(Foo)", std::nullopt},
      {"CompilerVersion > 20", std::nullopt},
      // A comparison binds loosest: this compares (defined(X) or V) with 3.
      {"defined(X) or V > 3", std::nullopt},
      {"SizeOf(Pointer) = 8", std::nullopt},
      {"defined(X) and (Mode in [1, 2])", std::nullopt},
      {"defined(Y) and (Name = 'a b')", false},
      {"defined(X) xor defined(Y)", std::nullopt},
      // Text that is no expression decides nothing.
      {"", std::nullopt},
      {"defined(X) and", std::nullopt},
      {"(defined(X)", std::nullopt},
      {"defined(X))", std::nullopt},
      {"defined(X) defined(Y)", std::nullopt},
      {"Name = 'open", std::nullopt},
      {"declared(Foo", std::nullopt},
  };
  for (const Row& row : rows) EXPECT_EQ(EvaluateIfExpression(row.expression, kDefines), row.value) << row.expression;
}

}  // namespace
}  // namespace qv
