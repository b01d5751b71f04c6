#pragma once
/// A program's command-line options as one table: its parser, its --help text and its
/// manual page's option list are all read from the table, so none of them can miss an option.

#include <functional>
#include <string>
#include <vector>

#include "platform/strings.h"

namespace qv {

/// What a user reads about an option.
struct TOptionText {
  std::vector<std::string> names;  ///< every spelling, such as {"--append", "--overwrite"}
  std::string argument;            ///< the value's name, such as "FILE"; empty: takes no value
  std::string help;                ///< lines separated by '\n'
};

/// One row of a program's table: the text, and what the option sets in T.
template <class T>
struct TOption {
  TOptionText text;
  /// Sets what the option gives; name is the spelling used, value empty without argument.
  /// False, with error set, when the value is wrong.
  std::function<bool(T&, const std::string& name, const std::string& value, std::string& error)> set;
};

/// The row with the spelling name; nullptr when there is none.
template <class T>
const TOption<T>* FindOption(const std::vector<TOption<T>>& table, const std::string& name) {
  for (const TOption<T>& row : table)
    for (const std::string& spelling : row.text.names)
      if (spelling == name) return &row;
  return nullptr;
}

template <class T>
std::vector<TOptionText> OptionTexts(const std::vector<TOption<T>>& table) {
  std::vector<TOptionText> texts;
  for (const TOption<T>& row : table) texts.push_back(row.text);
  return texts;
}

/// Runs the table over args: "--name=value" or "--name value" for an option with an argument,
/// "-" alone and everything after "--" are operands. False, with error set, at the first
/// wrong argument.
template <class T>
bool ParseOptions(const std::vector<TOption<T>>& table, const std::vector<std::string>& args, T& into,
                  std::vector<std::string>& operands, std::string& error) {
  for (size_t i = 0; i < args.size(); ++i) {
    std::string name = args[i];
    if (name == "--") {
      operands.insert(operands.end(), args.begin() + static_cast<std::ptrdiff_t>(i) + 1, args.end());
      return true;
    }
    if (!StartsWith(name, "-") || name == "-") {
      operands.push_back(name);
      continue;
    }
    std::string value;
    bool inlineValue = false;
    if (StartsWith(name, "--") && name.find('=') != std::string::npos) {
      value = name.substr(name.find('=') + 1);
      name = name.substr(0, name.find('='));
      inlineValue = true;
    }
    const TOption<T>* row = FindOption(table, name);
    if (!row) {
      error = "unknown option " + args[i];
      return false;
    }
    if (row->text.argument.empty() && inlineValue) {
      error = "option " + name + " takes no value";
      return false;
    }
    if (!row->text.argument.empty() && !inlineValue) {
      if (i + 1 >= args.size()) {
        error = "option " + name + " needs a value";
        return false;
      }
      value = args[++i];
    }
    if (!row->set(into, name, value, error)) return false;
  }
  return true;
}

/// The option list of --help: each option's spellings and argument, its help beside them.
std::string OptionUsage(const std::vector<TOptionText>& options);

/// The option list of a manual page, in roff: one tagged paragraph per option.
std::string ManOptionList(const std::vector<TOptionText>& options);

/// text as roff shows it literally: backslashes and minus signs escaped, a control character
/// at a line's start made plain.
std::string RoffEscape(const std::string& text);

/// The last line of a usage error, after the error itself.
std::string UsageHint(const std::string& program);

}  // namespace qv
