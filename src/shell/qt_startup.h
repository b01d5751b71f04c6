#pragma once
/// Start-up of the wizard program: one copy at a time, and the hand-over of a second copy to
/// the first one's window.

#include <QWidget>
#include <memory>

class QApplication;
class QLocalServer;

namespace qv {

class TEnvironment;
class TNamedMutex;

/// True when another copy holds the named mutex; it has then been asked to bring the window
/// of [Exec] Window to the front. Otherwise this process now holds the mutex.
bool IsAlreadyRunning(const TEnvironment& environment, TNamedMutex& mutex);

/// Listens, for the lifetime of this object, for a second copy's request to activate a window:
/// when the handle sent is that of window, the window is restored if minimised and raised.
class TActivationListener {
 public:
  explicit TActivationListener(QWidget* window);
  ~TActivationListener();
  TActivationListener(const TActivationListener&) = delete;
  TActivationListener& operator=(const TActivationListener&) = delete;

  bool Listening() const;

 private:
  QWidget* m_pWindow;
  std::unique_ptr<QLocalServer> m_pServer;
};

/// True when Qt can open a window: a display (X11 or Wayland) is named, or a platform plug-in
/// that needs none is chosen (QT_QPA_PLATFORM, -platform). Without one Qt aborts the program.
bool HasDisplay(int argc, char** argv);

/// The classic look the wizard was drawn for: the Windows style with its own palette.
void ApplyWizardStyle(QApplication& application);

}  // namespace qv
