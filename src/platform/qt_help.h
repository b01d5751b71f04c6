#pragma once
/// The help service: a context number opens its topic of the HTML help installed beside the
/// program (help/ in the program's directory) with the desktop's URL opener.

#include <QUrl>
#include <functional>
#include <string>

namespace qv {

/// The topic file of a help context ("step1.html"); empty for an unknown context.
std::string HelpTopicFile(int context);

class THelpService {
 public:
  /// Opens a URL; true when it could be handed on.
  using TOpener = std::function<bool(const QUrl&)>;

  /// programDir is where the help/ directory lies.
  explicit THelpService(std::string programDir);

  /// The URL of the context's topic (the contents for an unknown context).
  QUrl TopicUrl(int context) const;
  /// Opens the context's topic; false when nothing could open it.
  bool ShowContext(int context) const;
  /// Replaces the desktop's opener (an empty one brings it back).
  void SetOpener(TOpener opener) { m_opener = std::move(opener); }

 private:
  std::string m_strProgramDir;
  TOpener m_opener;
};

}  // namespace qv
