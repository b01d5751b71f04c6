#pragma once
/// Routine header recognition: whether a line starts a procedure, function, constructor,
/// destructor or a unit's initialization or finalization section, and its descriptor.

#include <cstddef>
#include <string>
#include <string_view>

#include "instrument/procedure_descriptor.h"
#include "instrument/source_lines.h"
#include "platform/strings.h"

namespace qv {

/// The file-name part of fileName up to its first period.
std::string UnitStem(std::string_view fileName);

/// The descriptor the header on line lineIndex starts, or none. A header that continues
/// on following lines is consumed whole: lineIndex then designates its last line.
/// With lines none, a descriptor named after the unit stem + ".initialization".
TDescriptorPtr RecogniseRoutineHeader(const std::string& fileName, const StringList* lines, int& lineIndex);
/// The same over a source being rewritten; normalizedLine, when given, is NormalizeLine of
/// line lineIndex, which the caller has already made.
TDescriptorPtr RecogniseRoutineHeader(const std::string& fileName, const TSourceLines* lines, int& lineIndex,
                                      const std::string* normalizedLine = nullptr);
TDescriptorPtr RecogniseRoutineHeader(const std::string& fileName, std::nullptr_t, int& lineIndex);

}  // namespace qv
