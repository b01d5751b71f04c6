/*
 * Generates the Pascal unit whose InitQuorvexProfiler registers the numbered routines by name, and
 * checks beforehand whether the project can already reach a file of the same name as this unit or
 * the runtime unit. The routines arrive from ForEachRoutine in the order of their numbers and are
 * split over procedures of at most 1000 calls, which InitQuorvexProfiler calls in turn.
 */
#include "instrument/runtime_calls.h"
#include "platform/file_system.h"
#include "preparation/preparation.h"

namespace qv {

namespace {

// The "000" in RegisterProcName depends on this value: chunk 2 becomes Register2000 and holds the
// routines 2000 to 2999.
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
  const int n = static_cast<int>(RoutineCount());
  const std::string target = WorkspaceFilePath(kRegistrationUnitFile);
  // Line by line into the file: a large project's unit is never held whole.
  try {
    TLineWriter unit(target);
    for (const std::string& line : StringList{"unit QVFNLST;", "", "interface", "uses " + m_strRuntimeUnit + ";", "",
                                              "procedure InitQuorvexProfiler;", "", "implementation", "", ""})
      unit.WriteLine(line);
    ForEachRoutine([&](const TNumberedRoutine& r) {
      const int k = r.Number;
      // Each multiple of 1000 ends the open procedure and begins the next. This relies on numbers
      // that start at 0 and have no gaps.
      if (k % kChunkSize == 0) {
        if (k != 0) unit.WriteLine("end;");
        unit.WriteLine("procedure " + RegisterProcName(k / kChunkSize) + ";");
        unit.WriteLine("begin");
      }
      unit.WriteLine("    " + RegisterProcCall(k, r.Name));
    });
    // The loop leaves the last procedure open; without routines none was begun.
    if (n > 0) unit.WriteLine("end;");
    unit.WriteLine("");
    unit.WriteLine("procedure InitQuorvexProfiler;");
    unit.WriteLine("begin");
    if (m_choices.m_cbShowBreakdown) unit.WriteLine("    " + std::string(kProfilerCallerTreeOn));
    if (const size_t unprofiled = m_routines.unprofiled.size() + m_iListedUnprofiled; unprofiled != 0)
      unit.WriteLine("    " + UnprofiledCountAssignment(static_cast<int>(unprofiled)));
    // With 1000 routines only chunk 0 is called, with 1001 also chunk 1. The test for n > 0 is
    // needed because (0 - 1) / 1000 is 0 in C++, which would call a Register0000 that was never
    // written.
    if (n > 0)
      for (int c = 0; c <= (n - 1) / kChunkSize; ++c) unit.WriteLine("    " + RegisterProcName(c) + ";");
    unit.WriteLine("end;");
    unit.WriteLine("");
    unit.WriteLine("end.");
    unit.Close();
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
    // One hit is enough: the user gets a single warning and the remaining names are not looked up.
    if (!LocateSourceFile(conflict.file, m_strProjectDir, conflict.defaultExt).empty()) {
      ShowUserMessage(ConflictMessage(conflict.file), kMessageCaption, kMbIconWarning);
      return true;
    }
  }
  return false;
}

}  // namespace qv
