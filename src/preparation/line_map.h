#pragma once
/// Where each line of a prepared file came from: the user's original file (the unit itself or
/// one of its include files) and the line there.
///
/// The map is found after the fact, from the original files and the prepared copy, so that no
/// text pass has to carry it: the prepared text, without blanks and comments, is matched in
/// order against the original text of the file with its includes spliced in (also without
/// blanks and comments, and without the $IFDEF branches and directives that the preparation
/// leaves out). A prepared line that holds the user's text is mapped to the line where that text
/// begins; a line the preparation wrote (a probe, the run-time unit in a uses clause, a
/// rewritten statement) is marked generated and mapped to the original line that follows it.

#include <functional>
#include <string>
#include <vector>

#include "platform/strings.h"

namespace qv {

struct TLineOrigin {
  std::string File;        ///< the original file; empty when nothing of the user's text is near
  int Line = 0;            ///< 1-based line in File; 0 when File is empty
  bool Generated = false;  ///< the prepared line is text of the preparation's, not the user's
};

/// The path of the include file that a directive in includingFile names, as the preparation
/// finds it; empty when it cannot be found.
using TIncludeResolver = std::function<std::string(const std::string& name, const std::string& includingFile)>;

class TLineMap {
 public:
  /// One origin per prepared line, in order.
  std::vector<TLineOrigin> Lines;

  /// The origin of 1-based prepared line n; an empty origin outside the file.
  TLineOrigin At(int n) const;
};

/// The map of prepared (the prepared copy's lines) against originalPath (the user's file,
/// read with its include files through resolveInclude). defines is the define list the
/// file's conditionals start from (";" + lower-case symbols + ";"), so that the branches the
/// preparation left out are left out of the original too; empty, every branch is read. A file
/// that cannot be read counts as empty.
TLineMap BuildLineMap(const std::string& originalPath, const StringList& prepared,
                      const TIncludeResolver& resolveInclude, const std::string& defines = "");

/// The origins of a few 1-based prepared lines only, in the order asked (an empty origin for a
/// line outside the file): what BuildLineMap gives for them, without holding the whole map.
std::vector<TLineOrigin> LineOrigins(const std::string& originalPath, const StringList& prepared,
                                     const std::vector<int>& lines, const TIncludeResolver& resolveInclude,
                                     const std::string& defines = "");

/// The same, each asked line's origin handed to each (its index among lines) as soon as it is
/// known, in the order of the prepared lines; a line outside the file is not handed on.
void ForEachLineOrigin(const std::string& originalPath, const StringList& prepared, const std::vector<int>& lines,
                       const TIncludeResolver& resolveInclude, const std::string& defines,
                       const std::function<void(size_t, const TLineOrigin&)>& each);

/// The same for a prepared copy on disk.
TLineMap BuildLineMapOfFiles(const std::string& originalPath, const std::string& preparedPath,
                             const TIncludeResolver& resolveInclude, const std::string& defines = "");

}  // namespace qv
