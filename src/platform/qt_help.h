#pragma once
/// The help service: a context number opens its topic of the HTML help installed beside the
/// program (help/ in the program's directory) with the desktop's URL opener, or, where the
/// desktop has no program for HTML pages, in a help window of the program's own.

#include <QUrl>
#include <functional>
#include <memory>
#include <string>

class QTextBrowser;
class QWidget;

namespace qv {

/// The topic file of a help context ("step1.html"); empty for an unknown context.
std::string HelpTopicFile(int context);

class THelpService {
 public:
  /// Opens a URL; true when it could be handed on.
  using TOpener = std::function<bool(const QUrl&)>;

  /// programDir is where the help/ directory lies.
  explicit THelpService(std::string programDir);
  ~THelpService();
  THelpService(const THelpService&) = delete;
  THelpService& operator=(const THelpService&) = delete;

  /// The URL of the context's topic (the contents for an unknown context).
  QUrl TopicUrl(int context) const;
  /// Opens the context's topic: with the opener, else in the help window.
  void ShowContext(int context);
  /// Replaces the desktop's opener (an empty one brings it back).
  void SetOpener(TOpener opener) { m_opener = std::move(opener); }

 private:
  void ShowInHelpWindow(const QUrl& url);

  std::string m_strProgramDir;
  TOpener m_opener;
  std::unique_ptr<QWidget> m_pHelpWindow;
  QTextBrowser* m_pHelpBrowser = nullptr;
};

}  // namespace qv
