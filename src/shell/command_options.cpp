/*
 * Renders a program's option table as text for people: the aligned list of --help, the roff list
 * of a manual page and the hint after a usage error. Both lists take the same TOptionText rows.
 */
#include "shell/command_options.h"

namespace qv {

namespace {

/// Where the help column of --help starts.
constexpr size_t kHelpColumn = 31;

std::string JoinNames(const TOptionText& option, const std::string& separator) {
  std::string names;
  for (const std::string& name : option.names) names += (names.empty() ? "" : separator) + name;
  return names;
}

}  // namespace

std::string OptionUsage(const std::vector<TOptionText>& options) {
  std::string text;
  for (const TOptionText& option : options) {
    std::string head = "  " + JoinNames(option, ", ");
    if (!option.argument.empty()) head += " " + option.argument;
    // A head too long for its column gets the help on the lines below it.
    if (head.size() + 1 > kHelpColumn) head += "\n" + std::string(kHelpColumn, ' ');
    else head += std::string(kHelpColumn - head.size(), ' ');
    const StringList lines = SplitLines(option.help);
    for (size_t k = 0; k < lines.size(); ++k)
      text += (k == 0 ? head : std::string(kHelpColumn, ' ')) + lines[k] + "\n";
  }
  return text;
}

std::string RoffEscape(const std::string& text) {
  std::string out;
  for (const char c : text) {
    if (c == '\\') out += "\\e";
    else if (c == '-') out += "\\-";
    else out += c;
  }
  // A dot or quote that starts a line would make roff read it as a request; \& has no width and
  // prevents that.
  if (!out.empty() && (out[0] == '.' || out[0] == '\'')) out.insert(0, "\\&");
  return out;
}

std::string ManOptionList(const std::vector<TOptionText>& options) {
  std::string text;
  for (const TOptionText& option : options) {
    // .TP takes the next input line as the tag, so all spellings go on one line.
    text += ".TP\n";
    std::string tag;
    for (const std::string& name : option.names) {
      if (!tag.empty()) tag += ", ";
      tag += "\\fB" + RoffEscape(name) + "\\fR";
      if (!option.argument.empty()) tag += " \\fI" + RoffEscape(option.argument) + "\\fR";
    }
    text += tag + "\n";
    // Trimmed because roff breaks the line at leading spaces.
    for (const std::string& line : SplitLines(option.help)) text += RoffEscape(Trim(line)) + "\n";
  }
  return text;
}

std::string UsageHint(const std::string& program) {
  return "Try '" + program + " --help' for more information.\n";
}

}  // namespace qv
