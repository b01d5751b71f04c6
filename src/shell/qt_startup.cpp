/*
 * Keeps the wizard to one running copy and prepares Qt for it. IsAlreadyRunning tries to take the
 * named mutex; a copy that fails reads the first one's window handle from the settings and sends
 * it through a local socket. TActivationListener is the receiving end and may be built only once
 * the mutex is held, because it removes whatever socket lies at the path. HasDisplay needs just
 * the arguments and the environment, so it can run before a QApplication exists, while
 * ApplyWizardStyle works on an existing one.
 */
#include "shell/qt_startup.h"

#include <QApplication>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStyle>
#include <QStyleFactory>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/qt_text.h"
#include "platform/strings.h"
#include "shell/environment.h"
#include "shell/single_instance.h"

namespace qv {

bool IsAlreadyRunning(const TEnvironment& environment, TNamedMutex& mutex) {
  if (mutex.Create(kMutexName)) return false;
  const int window = environment.ReadInteger(keys::kExec, keys::kWindow, 0);
  // Zero is also the default for a missing entry, so no request is sent then; the result is true
  // whether or not a request gets through.
  if (window != 0) SendWindowActivation(ActivationSocketPath(kMutexName), window);
  return true;
}

TActivationListener::TActivationListener(QWidget* window)
    : m_pWindow(window), m_pServer(std::make_unique<QLocalServer>()) {
  const QString path = ToQString(ActivationSocketPath(kMutexName));
  // Only the holder of the mutex gets here, so a socket left behind by a crashed copy is stale.
  QLocalServer::removeServer(path);
  // Must precede listen, which creates the socket with these access rights.
  m_pServer->setSocketOptions(QLocalServer::UserAccessOption);
  if (!m_pServer->listen(path)) return;

  QObject::connect(m_pServer.get(), &QLocalServer::newConnection, m_pServer.get(), [this] {
    while (QLocalSocket* socket = m_pServer->nextPendingConnection()) {
      QObject::connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
      QObject::connect(socket, &QLocalSocket::readyRead, socket, [this, socket] {
        // The request is one line; until its line feed has arrived, the next readyRead tries
        // again.
        if (!socket->canReadLine()) return;
        const long long handle = StrToIntLeading(FromQString(QString::fromLatin1(socket->readLine())));
        if (handle != 0 && handle == static_cast<long long>(m_pWindow->winId())) {
          if (m_pWindow->isMinimized()) m_pWindow->setWindowState(m_pWindow->windowState() & ~Qt::WindowMinimized);
          m_pWindow->show();
          m_pWindow->raise();
          m_pWindow->activateWindow();
        }
        // The sender waits for this byte, so it is sent even when the handle did not match.
        socket->write("1");
        socket->flush();
        socket->disconnectFromServer();
      });
    }
  });
}

TActivationListener::~TActivationListener() {
  if (m_pServer->isListening()) m_pServer->close();
}

bool TActivationListener::Listening() const { return m_pServer->isListening(); }

bool HasDisplay(int argc, char** argv) {
  const auto set = [](const char* name) {
    const char* value = std::getenv(name);
    return value && *value;
  };
  if (set("DISPLAY") || set("WAYLAND_DISPLAY")) return true;
  for (int i = 1; i < argc; ++i)
    if (std::strcmp(argv[i], "-platform") == 0 || std::strcmp(argv[i], "--platform") == 0) return true;
  // xcb and wayland need the display that is missing; offscreen, vnc, eglfs and the like do not.
  const std::string platform = set("QT_QPA_PLATFORM") ? std::getenv("QT_QPA_PLATFORM") : "";
  return !platform.empty() && !StartsWith(platform, "xcb") && !StartsWith(platform, "wayland");
}

void ApplyWizardStyle(QApplication& application) {
  if (QStyle* style = QStyleFactory::create("Windows")) {
    application.setStyle(style);
    application.setPalette(style->standardPalette());
  }
}

}  // namespace qv
