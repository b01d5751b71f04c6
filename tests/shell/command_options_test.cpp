/*
 * Runs one small option table through the parser, the usage text and the man page list, so all
 * three are checked against the same spellings and help. The table's handlers append to a log
 * string in the parsed struct, so one string comparison shows both which options fired and in what
 * order. Operands are collected apart from it, which is why options may stand between them.
 */
#include "shell/command_options.h"

#include <gtest/gtest.h>

namespace qv {
namespace {

struct TParsed {
  std::string log;  ///< name=value of each option, in order
};

const std::vector<TOption<TParsed>>& Table() {
  static const std::vector<TOption<TParsed>> table = {
      {{{"-q", "--quiet"}, "", "say nothing"},
       [](TParsed& p, const std::string& name, const std::string&, std::string&) {
         // The name is logged as typed, so -q and --quiet leave different entries.
         p.log += name + ";";
         return true;
       }},
      {{{"--out"}, "FILE", "where to write\nthe results"},
       [](TParsed& p, const std::string& name, const std::string& value, std::string& error) {
         if (value == "bad") {
           error = "bad value";
           return false;
         }
         p.log += name + "=" + value + ";";
         return true;
       }},
  };
  return table;
}

// The first = ends the name, so --out=x=y yields x=y, and --out= yields an empty value, not an
// error. A lone - is an operand; after -- even -q is one.
TEST(CommandOptions, ParsesOptionsAndOperandsOrSaysWhatIsWrong) {
  struct Case {
    std::vector<std::string> args;
    std::string log, operands, error;
  } cases[] = {
      {{"-q", "a", "--out", "f", "b"}, "-q;--out=f;", "a,b,", ""},
      {{"--out=x=y", "--quiet"}, "--out=x=y;--quiet;", "", ""},
      {{"--out="}, "--out=;", "", ""},
      {{"-", "--", "--quiet", "-q"}, "", "-,--quiet,-q,", ""},
      {{"--out"}, "", "", "option --out needs a value"},
      {{"--quiet=1"}, "", "", "option --quiet takes no value"},
      {{"-Q"}, "", "", "unknown option -Q"},
      {{"--out", "bad"}, "", "", "bad value"},
  };
  for (const Case& c : cases) {
    TParsed parsed;
    std::vector<std::string> operands;
    std::string error;
    const bool ok = ParseOptions(Table(), c.args, parsed, operands, error);
    std::string joined;
    for (const std::string& o : operands) joined += o + ",";
    EXPECT_EQ(ok, c.error.empty()) << c.args[0];
    EXPECT_EQ(error, c.error) << c.args[0];
    // After a failure the log and operands go unchecked, so handlers may have run before the
    // error.
    if (ok) {
      EXPECT_EQ(parsed.log, c.log) << c.args[0];
      EXPECT_EQ(joined, c.operands) << c.args[0];
    }
  }
}

TEST(CommandOptions, UsageAndManListShowEverySpellingWithItsArgument) {
  EXPECT_EQ(OptionUsage(OptionTexts(Table())),
            "  -q, --quiet                  say nothing\n"
            "  --out FILE                   where to write\n"
            "                               the results\n");
  // Spellings too wide for the left column push the help onto its own line at the usual indent.
  EXPECT_EQ(OptionUsage({{{"--a-very-long-option-name"}, "ARGUMENT", "help"}}),
            "  --a-very-long-option-name ARGUMENT\n"
            "                               help\n");
  EXPECT_EQ(ManOptionList(OptionTexts(Table())),
            ".TP\n\\fB\\-q\\fR, \\fB\\-\\-quiet\\fR\nsay nothing\n"
            ".TP\n\\fB\\-\\-out\\fR \\fIFILE\\fR\nwhere to write\nthe results\n");
  // A help line that roff would take for a request stays text.
  EXPECT_EQ(RoffEscape(".dpr files"), "\\&.dpr files");
  EXPECT_EQ(RoffEscape("'x' a\\b"), "\\&'x' a\\eb");
}

}  // namespace
}  // namespace qv
