#include "instrument/runtime_calls.h"
#include "platform/file_system.h"
#include "preparation/preparation.h"

namespace qv {

namespace {

constexpr int kChunkSize = 1000;
constexpr const char* kRegistrationUnitFile = "QVFNLST.pas";

/// Chunk c of the routine numbers is registered by "Register" + c + "000".
std::string RegisterProcName(int chunk) { return "Register" + IntToStr(chunk) + "000"; }

std::string ConflictMessage(const std::string& fileName) {
  return "Quorvex is unable to profile your project.  The " + fileName +
         " file causes a conflict with Quorvex.  "
         "Refer to the Technical Support section of the help file for more information.  ";
}

}  // namespace

void TPreparation::WriteRegistrationUnit() {
  const int n = static_cast<int>(m_routines.names.size());
  StringList lines{"unit QVFNLST;", "", "interface", "uses " + m_strRuntimeUnit + ";", "",
                   "procedure InitQuorvexProfiler;", "", "implementation", "", ""};
  for (int k = 0; k < n; ++k) {
    if (k % kChunkSize == 0) {
      if (k != 0) lines.push_back("end;");
      lines.push_back("procedure " + RegisterProcName(k / kChunkSize) + ";");
      lines.push_back("begin");
    }
    lines.push_back("    " + RegisterProcCall(k, m_routines.names[k]));
  }
  if (n > 0) lines.push_back("end;");
  lines.push_back("");
  lines.push_back("procedure InitQuorvexProfiler;");
  lines.push_back("begin");
  if (m_choices.m_cbShowBreakdown) lines.push_back("    " + std::string(kProfilerCallerTreeOn));
  if (!m_routines.unprofiled.empty())
    lines.push_back("    " + UnprofiledCountAssignment(static_cast<int>(m_routines.unprofiled.size())));
  if (n > 0)
    for (int c = 0; c <= (n - 1) / kChunkSize; ++c) lines.push_back("    " + RegisterProcName(c) + ";");
  lines.push_back("end;");
  lines.push_back("");
  lines.push_back("end.");

  const std::string target = WorkspaceFilePath(kRegistrationUnitFile);
  try {
    SaveStringList(lines, target);
  } catch (const EFileError&) {
    ReportCopyFailure(target, kReadOnlyOrDiskSpaceMessage);
  }
}

bool TPreparation::CheckNameConflicts() {
  struct TConflict {
    std::string file;
    const char* defaultExt;
  };
  // The compiled forms of both units: a Delphi unit file, and a Free Pascal one.
  const TConflict conflicts[] = {
      {m_strRuntimeUnit + ".dcu", ".dcu"}, {m_strRuntimeUnit + ".pas", ".pas"}, {"QVFNLST.pas", ".pas"},
      {"QVFNLST.dcu", ".dcu"},             {m_strRuntimeUnit + ".ppu", ".ppu"}, {"QVFNLST.ppu", ".ppu"},
  };
  for (const TConflict& conflict : conflicts) {
    if (!LocateSourceFile(conflict.file, m_strProjectDir, conflict.defaultExt).empty()) {
      ShowUserMessage(ConflictMessage(conflict.file), kMessageCaption, kMbIconWarning);
      return true;
    }
  }
  return false;
}

}  // namespace qv
