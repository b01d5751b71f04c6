/*
 * Feeds compiler output to ParsePredefinedSymbols and compares the symbols left defined at the
 * end, in order. The lines act one after another on a growing list, so later ones can take back
 * earlier ones.
 */
#include "preparation/predefined_symbols.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qv {
namespace {

TEST(ParsePredefinedSymbols, FollowsTheCompilersWordsInOrder) {
  struct Row {
    const char* what;
    std::string output;
    StringList expected;
  };
  // A repeated definition keeps its first place and spelling. Undefining removes the entry, so A,
  // B, undefine A, define A ends as B, A. Undefining an unknown name or defining an empty one
  // changes nothing.
  const std::vector<Row> rows{
      {"defined, in order", "Macro defined: LINUX\nMacro defined: UNIX\nMacro defined: FPC\n", {"LINUX", "UNIX", "FPC"}},
      {"each once, letter case ignored", "Macro defined: LINUX\nMacro defined: linux\n", {"LINUX"}},
      {"undefined again", "Macro defined: CPUATHLON64\nMacro defined: FPC\nMacro undefined: CPUATHLON64\n", {"FPC"}},
      {"undefined, then defined again goes last",
       "Macro defined: A\nMacro defined: B\nMacro undefined: A\nMacro defined: A\n", {"B", "A"}},
      {"a macro with a value is defined", "Macro FPC_FULLVERSION set to 30202\n", {"FPC_FULLVERSION"}},
      {"after a source position", "QVProbe.dpr(2,6)  Macro defined: FPC_HAS_FEATURE_HEAP\r\n",
       {"FPC_HAS_FEATURE_HEAP"}},
      {"other lines say nothing",
       "Free Pascal Compiler version 3.2.2\nTarget OS: Linux for x86-64\nCompiling QVProbe.dpr\n"
       "Macro undefined: NEVER\nMacro defined: \n3 lines compiled, 0.0 sec\n",
       {}},
  };
  for (const Row& row : rows) EXPECT_EQ(ParsePredefinedSymbols(row.output), row.expected) << row.what;
}

}  // namespace
}  // namespace qv
