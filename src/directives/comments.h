#pragma once
/// Comment removal: every comment of a source is cut away or blanked, while compiler
/// directives (comments that hold a "$") stay for the conditional resolution.

#include <string>
#include <string_view>

#include "instrument/reporter.h"
#include "platform/strings.h"

namespace qv {

/// The two characters that end a line and add one empty line after it when the text is
/// split again: line feed, then carriage return.
inline constexpr std::string_view kBreakMarker = "\n\r";

/// The line pass over lines, then the text pass over their joined, trimmed text; lines are
/// emptied once joined. Stops where it is when the Cancel test finds the flag set.
std::string StripComments(TReporter& reporter, StringList& lines);

/// Handles the comments of every line that holds no single quote, in place.
void StripLineComments(TReporter& reporter, StringList& lines);

/// Handles every comment left in text, skipping string literals; openers and closers are
/// paired by position (at most 16 pairs).
std::string StripTextComments(TReporter& reporter, std::string_view text, const StringList& openers,
                              const StringList& closers);

/// A multi-line directive on one line, or on several lines of at most 76 characters between
/// its delimiters, each a comment of its own.
std::string ReflowDirective(std::string_view comment, std::string_view opener, std::string_view closer);

/// Blanks positions first through last of s and writes a break marker at the start of the
/// stretch and every 80 characters after it.
void BlankSpan(std::string& s, int first, int last);

}  // namespace qv
