/*
 * Maps a help context number to a local file URL under the program's help directory, then passes
 * that URL to a replaceable opener or, without one, to the desktop.
 */
#include "platform/qt_help.h"

#include <QDesktopServices>

#include "platform/paths.h"
#include "platform/qt_text.h"

namespace qv {

namespace {

struct THelpTopic {
  int context;
  const char* file;
};

constexpr THelpTopic kHelpTopics[] = {
    {1000, "index.html"},  {1001, "introduction.html"}, {1002, "step1.html"},
    {1003, "step2.html"},  {1004, "step3.html"},        {1005, "step4.html"},
};

}  // namespace

std::string HelpTopicFile(int context) {
  for (const auto& topic : kHelpTopics)
    if (topic.context == context) return topic.file;
  return {};
}

THelpService::THelpService(std::string programDir) : m_strProgramDir(IncludeTrailingSeparator(programDir)) {}

QUrl THelpService::TopicUrl(int context) const {
  std::string file = HelpTopicFile(context);
  // A number with no row, say 7, falls back to 1000, so the URL ends in help/index.html. Row 1000
  // must therefore stay in the table.
  if (file.empty()) file = HelpTopicFile(1000);
  return QUrl::fromLocalFile(ToQString(m_strProgramDir + "help/" + file));
}

bool THelpService::ShowContext(int context) const {
  const QUrl url = TopicUrl(context);
  return m_opener ? m_opener(url) : QDesktopServices::openUrl(url);
}

}  // namespace qv
