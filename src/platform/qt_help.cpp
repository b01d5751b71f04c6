/*
 * Turns a help context number into a local HTML page and shows it. ShowContext asks TopicUrl for
 * the page, offers it to the installed opener or else to the desktop, and falls back to a window
 * of its own when that returns false. The window is built at its first use and then kept, so later
 * calls only load another page into the same browser.
 */
#include "platform/qt_help.h"

#include <QDesktopServices>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTextBrowser>
#include <QVBoxLayout>
#include <QWidget>

#include "platform/paths.h"
#include "platform/process.h"
#include "platform/qt_text.h"

namespace qv {

namespace {

constexpr char kHelpTitle[] = "Quorvex for Delphi Help";

struct THelpTopic {
  int context;
  const char* file;
};

// The entry for 1000 has to stay, because TopicUrl falls back to it and the Contents button opens
// it.
constexpr THelpTopic kHelpTopics[] = {
    {1000, "index.html"},  {1001, "introduction.html"}, {1002, "step1.html"},
    {1003, "step2.html"},  {1004, "step3.html"},        {1005, "step4.html"},
};

/// The desktop's opener, when the desktop has a program for the page: without one, xdg-open
/// only complains on standard error and the user sees nothing.
bool OpenWithDesktop(const QUrl& url) {
  if (FindAssociatedProgram(FromQString(url.toLocalFile()), "").empty()) return false;
  return QDesktopServices::openUrl(url);
}

}  // namespace

std::string HelpTopicFile(int context) {
  for (const auto& topic : kHelpTopics)
    if (topic.context == context) return topic.file;
  return {};
}

// The separator is added here because TopicUrl simply joins the texts: "/opt/qv" and context 1002
// give "/opt/qv/help/step1.html".
THelpService::THelpService(std::string programDir) : m_strProgramDir(IncludeTrailingSeparator(programDir)) {}

// Defined here, where QWidget is a complete type; the header only declares it, and the unique_ptr
// could not delete it there.
THelpService::~THelpService() = default;

QUrl THelpService::TopicUrl(int context) const {
  std::string file = HelpTopicFile(context);
  if (file.empty()) file = HelpTopicFile(1000);
  return QUrl::fromLocalFile(ToQString(m_strProgramDir + "help/" + file));
}

void THelpService::ShowContext(int context) {
  const QUrl url = TopicUrl(context);
  if (!(m_opener ? m_opener(url) : OpenWithDesktop(url))) ShowInHelpWindow(url);
}


void THelpService::ShowInHelpWindow(const QUrl& url) {
  if (!m_pHelpWindow) {
    m_pHelpWindow = std::make_unique<QWidget>();
    m_pHelpWindow->setObjectName("m_helpWindow");
    m_pHelpWindow->setWindowTitle(kHelpTitle);
    m_pHelpWindow->resize(640, 520);
    auto* layout = new QVBoxLayout(m_pHelpWindow.get());
    auto* buttons = new QHBoxLayout;
    auto* back = new QPushButton("Back");
    auto* forward = new QPushButton("Forward");
    auto* contents = new QPushButton("Contents");
    auto* close = new QPushButton("Close");
    buttons->addWidget(back);
    buttons->addWidget(forward);
    buttons->addWidget(contents);
    buttons->addStretch();
    buttons->addWidget(close);
    layout->addLayout(buttons);
    // The layout makes the window the browser's parent, so this plain pointer is valid as long as
    // the window and must not be deleted.
    m_pHelpBrowser = new QTextBrowser;
    m_pHelpBrowser->setObjectName("m_helpBrowser");
    // Links out of the help (the web) still go to the desktop's opener.
    m_pHelpBrowser->setOpenExternalLinks(true);
    layout->addWidget(m_pHelpBrowser);
    // A new browser has no history; the two availability signals connected below enable the
    // buttons later.
    back->setEnabled(false);
    forward->setEnabled(false);
    QObject::connect(back, &QPushButton::clicked, m_pHelpBrowser, &QTextBrowser::backward);
    QObject::connect(forward, &QPushButton::clicked, m_pHelpBrowser, &QTextBrowser::forward);
    QObject::connect(m_pHelpBrowser, &QTextBrowser::backwardAvailable, back, &QPushButton::setEnabled);
    QObject::connect(m_pHelpBrowser, &QTextBrowser::forwardAvailable, forward, &QPushButton::setEnabled);
    QObject::connect(contents, &QPushButton::clicked, m_pHelpBrowser,
                     [this] { m_pHelpBrowser->setSource(TopicUrl(1000)); });
    // Closing only hides the window, so the pointers and the page history survive until the next
    // call.
    QObject::connect(close, &QPushButton::clicked, m_pHelpWindow.get(), &QWidget::close);
    QObject::connect(m_pHelpBrowser, &QTextBrowser::sourceChanged, m_pHelpWindow.get(), [this] {
      const QString title = m_pHelpBrowser->documentTitle();
      m_pHelpWindow->setWindowTitle(title.isEmpty() ? QString(kHelpTitle) : title);
    });
  }
  m_pHelpBrowser->setSource(url);
  m_pHelpWindow->show();
  m_pHelpWindow->raise();
  m_pHelpWindow->activateWindow();
}

}  // namespace qv
