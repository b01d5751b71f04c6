#include "batch/batch_host.h"

#include <signal.h>
#include <unistd.h>

#include <cstdio>

#include "platform/strings.h"

namespace qv {

namespace {

volatile sig_atomic_t g_interrupted = 0;

void OnInterrupt(int) { g_interrupted = 1; }

/// Installed while the program is initialised, before main and any work; with SA_RESTART the
/// file reads and writes under way go on, and a later Ctrl-C is noted like the first.
bool InstallInterruptHandler() {
  struct sigaction action {};
  action.sa_handler = OnInterrupt;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  return sigaction(SIGINT, &action, nullptr) == 0;
}

[[maybe_unused]] const bool g_handlerInstalled = InstallInterruptHandler();

/// Line breaks of a message box text (CR LF, LF CR, CR, LF) as one new line each.
std::string TerminalText(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\r' || c == '\n') {
      if (i + 1 < text.size() && (text[i + 1] == '\r' || text[i + 1] == '\n') && text[i + 1] != c) ++i;
      out += '\n';
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace

BatchHost::BatchHost() : m_bTerminal(isatty(STDERR_FILENO) == 1) {}

BatchHost::~BatchHost() { EndProgress(); }

void BatchHost::HoldInterrupts() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGINT);
  sigprocmask(SIG_BLOCK, &set, nullptr);
}

void BatchHost::Notice(const std::string& text) {
  EndProgress();
  std::fprintf(stderr, "Quorvex for Delphi: %s\n", TerminalText(text).c_str());
  std::fflush(stderr);
}

int BatchHost::MessageBox(const std::string& text, const std::string&, int flags) {
  // The only question is whether to look for the IDE by hand: nothing waits for an answer,
  // so it is not printed; the message of the failure says to give --delphi-bin.
  if (flags == kMbYesNoWarning) return kIdNo;
  Notice(m_batchText ? m_batchText(text) : text);
  return kIdOk;
}

void BatchHost::ProcessMessages() {
  if (g_interrupted && !m_bCancelHandled) {
    m_bCancelHandled = true;
    if (m_onCancel) m_onCancel();
  }
}

void BatchHost::SetProgress(int value) {
  m_iProgress = value;
  ShowProgress();
}

void BatchHost::SetFileLabel(const std::string& text, bool) {
  m_strLabel = text;
  ShowProgress();
}

std::optional<std::string> BatchHost::RunFindDelphiDialog(const std::string&, const std::string&) {
  return std::nullopt;
}

void BatchHost::ShowProgress() {
  // "Cancelled..." is the run's last word on the terminal; the preparation winding down
  // still sets its gauge.
  if (!m_bTerminal || m_bCancelHandled) return;
  std::fprintf(stderr, "\rQuorvex for Delphi: [%3d%%] %s\x1b[K", m_iProgress, m_strLabel.c_str());
  std::fflush(stderr);
  m_bProgressShown = true;
}

void BatchHost::EndProgress() {
  if (!m_bProgressShown) return;
  std::fputc('\n', stderr);
  std::fflush(stderr);
  m_bProgressShown = false;
}

}  // namespace qv
