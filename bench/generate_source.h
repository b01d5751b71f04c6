#pragma once
/// Synthetic Object Pascal sources for the benchmarks: a unit made of repeated groups of
/// records, classes, objects, methods and routines with nested routines, case, try and Halt,
/// written the way people write them (several block keywords on one line), so that the
/// pre-pass and the engine meet everything they handle. The text compiles with fpc -Mdelphi
/// once the run-time unit QVCPU32 is on the unit path.

#include <string>

#include "platform/strings.h"

namespace qv::bench {

/// The lines of one group, numbered k so that its names are unique in the unit.
inline StringList GenerateGroup(int k) {
  const std::string n = std::to_string(k);
  return {
      "type",
      "  TRec" + n + " = record X, Y: Integer; Inner: record A: Integer; end; end;",
      "  TVariant" + n + " = packed record",
      "    case Tag: Integer of",
      "      0: (I: Integer);",
      "      1: (C: Char);",
      "  end;",
      "  TObj" + n + " = class(TObject)",
      "  private",
      "    FValue: Integer;",
      "  public",
      "    function Value: Integer;",
      "    procedure SetValue(V: Integer);",
      "    class function Kind: Integer;",
      "  end;",
      "  TObjClass" + n + " = class of TObj" + n + ";",
      "  TOld" + n + " = object",
      "    Count: Integer;",
      "    procedure Bump;",
      "  end;",
      "",
      "function TObj" + n + ".Value: Integer;",
      "begin",
      "  Result := FValue;",
      "end;",
      "",
      "procedure TObj" + n + ".SetValue(V: Integer);",
      "begin",
      "  if V < 0 then begin FValue := 0; Exit; end;",
      "  FValue := V;",
      "end;",
      "",
      "class function TObj" + n + ".Kind: Integer;",
      "begin",
      "  Result := " + n + ";",
      "end;",
      "",
      "procedure TOld" + n + ".Bump;",
      "begin",
      "  Inc(Count);",
      "end;",
      "",
      "function Run" + n + "(N: Integer): Integer;",
      "var",
      "  I: Integer;",
      "  R: TRec" + n + ";",
      "",
      "  function Twice(X: Integer): Integer;",
      "  begin",
      "    Result := 2 * X;",
      "  end;",
      "",
      "begin",
      "  R.X := 0;",
      "  try",
      "    for I := 1 to N do begin R.X := R.X + Twice(I); end;",
      "    case R.X mod 3 of",
      "      0: R.Y := 1;",
      "      1: begin R.Y := 2; end;",
      "    else",
      "      R.Y := 3;",
      "    end;",
      "    if R.Y > 100 then Halt(2);",
      "  finally",
      "    R.Inner.A := 0;",
      "  end;",
      "  Result := R.Y;",
      "end;",
      "",
  };
}

/// A unit named unitName of at least lineCount lines.
inline StringList GenerateUnitSource(const std::string& unitName, int lineCount) {
  StringList lines{"unit " + unitName + ";", "", "interface", "", "uses QVCPU32, SysUtils;", "", "implementation", ""};
  for (int k = 0; static_cast<int>(lines.size()) < lineCount - 1; ++k) {
    for (std::string& line : GenerateGroup(k)) lines.push_back(std::move(line));
  }
  lines.push_back("end.");
  return lines;
}

}  // namespace qv::bench
