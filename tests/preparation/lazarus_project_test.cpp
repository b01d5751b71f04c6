/*
 * Checks how a Lazarus project file is read into a TLazarusProject and how its prepared copy is
 * written. Two project texts, one in the newer and one in the older format, are saved to a
 * temporary directory and passed to ReadLazarusProject, together with a malformed and a foreign
 * file. The second test passes the result on to WriteLazarusProject and searches the written text
 * for the changed and the unchanged entries.
 */
#include "preparation/lazarus_project.h"

#include <gtest/gtest.h>

#include "platform/paths.h"
#include "support/temp_dir.h"

namespace qv {
namespace {

using test::TempDir;
using test::WriteFile;

/// A .lpi in the format Lazarus 2.2 writes, with two build modes.
const char* const kTwoModes = R"lpi(<?xml version="1.0" encoding="UTF-8"?>
<CONFIG>
  <ProjectOptions>
    <Version Value="12"/>
    <General>
      <SessionStorage Value="InProjectDir"/>
    </General>
    <BuildModes>
      <Item Name="Default" Default="True"/>
      <Item Name="Release">
        <CompilerOptions>
          <Version Value="11"/>
          <Target>
            <Filename Value="/abs/out/App"/>
          </Target>
          <SearchPaths>
            <OtherUnitFiles Value="rel"/>
            <UnitOutputDirectory Value="/abs/lib"/>
          </SearchPaths>
          <Other>
            <CustomOptions Value="-O3 -dFAST"/>
          </Other>
        </CompilerOptions>
      </Item>
    </BuildModes>
    <Units>
      <Unit>
        <Filename Value="App.lpr"/>
        <IsPartOfProject Value="True"/>
      </Unit>
      <Unit>
        <Filename Value="src/Core.pas"/>
        <IsPartOfProject Value="True"/>
      </Unit>
      <Unit>
        <Filename Value="notes/Draft.pas"/>
      </Unit>
    </Units>
  </ProjectOptions>
  <CompilerOptions>
    <Target>
      <Filename Value="App"/>
    </Target>
    <SearchPaths>
      <IncludeFiles Value="inc;$(ProjOutDir)"/>
      <OtherUnitFiles Value="src;../shared"/>
      <UnitOutputDirectory Value="lib/$(TargetCPU)-$(TargetOS)"/>
    </SearchPaths>
    <Parsing>
      <SyntaxOptions>
        <SyntaxMode Value="Delphi"/>
      </SyntaxOptions>
    </Parsing>
    <Other>
      <CustomOptions Value="-dDEBUG
-dLEVEL:=2 -vq"/>
    </Other>
  </CompilerOptions>
</CONFIG>
)lpi";

/// The older format: numbered unit elements and build-mode items.
const char* const kOldFormat = R"lpi(<?xml version="1.0"?>
<CONFIG>
  <ProjectOptions>
    <BuildModes Count="1">
      <Item1 Name="Default" Default="True"/>
    </BuildModes>
    <Units Count="2">
      <Unit0>
        <Filename Value="old.lpr"/>
        <IsPartOfProject Value="True"/>
      </Unit0>
      <Unit1>
        <Filename Value="u1.pp"/>
        <IsPartOfProject Value="True"/>
      </Unit1>
    </Units>
  </ProjectOptions>
  <CompilerOptions>
    <SearchPaths>
      <OtherUnitFiles Value="lib"/>
    </SearchPaths>
  </CompilerOptions>
</CONFIG>
)lpi";

TEST(LazarusProject, ReadsWhatThePreparationNeedsInTheChosenBuildMode) {
  TempDir dir;
  WriteFile(dir / "App.lpi", kTwoModes);
  WriteFile(dir / "old.lpi", kOldFormat);
  // Cut off after two opening tags, so it is not well-formed, while the next file is well-formed
  // but has no ProjectOptions. The two must give different errors.
  WriteFile(dir / "bad.lpi", "<CONFIG><ProjectOptions>");
  WriteFile(dir / "other.lpi", "<CONFIG><Something/></CONFIG>");
  // An empty mode asks for the default one, and "release" finds Release, so letter case does not
  // matter and mode_read has the file's spelling. Of the units, App.lpr becomes the main source
  // and Draft.pas is left out, as it has no IsPartOfProject. From the custom options only the
  // names behind -d are kept: -dLEVEL:=2 gives LEVEL, and -vq gives nothing.
  struct TCase {
    const char* name;
    std::string file, mode;
    std::string mainSource, otherUnits, mode_read, error;
    StringList units, defines;
  } cases[] = {
      {"default mode", "App.lpi", "", dir / "App.lpr", "src;../shared", "Default", "", {dir / "src/Core.pas"},
       {"DEBUG", "LEVEL"}},
      {"a build mode of its own", "App.lpi", "release", dir / "App.lpr", "rel", "Release", "", {dir / "src/Core.pas"},
       {"FAST"}},
      {"the older format", "old.lpi", "", dir / "old.lpr", "lib", "Default", "", {dir / "u1.pp"}, {}},
      {"no such build mode", "App.lpi", "Fast", "", "", "", "has no build mode Fast (it has: Default, Release).", {}, {}},
      {"not well-formed", "bad.lpi", "", "", "", "", "cannot be read", {}, {}},
      {"no project options", "other.lpi", "", "", "", "", "is no Lazarus project file", {}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const TLazarusProject p = ReadLazarusProject(dir / c.file, c.mode);
    if (!c.error.empty()) {
      // Only a part of the message is compared. The other fields mean nothing after an error, so
      // the case ends here.
      EXPECT_NE(p.error.find(c.error), std::string::npos) << p.error;
      continue;
    }
    EXPECT_EQ(p.error, "");
    EXPECT_EQ(p.mainSource, c.mainSource);
    EXPECT_EQ(p.projectUnits, c.units);
    EXPECT_EQ(p.otherUnitFiles, c.otherUnits);
    EXPECT_EQ(p.buildMode, c.mode_read);
    EXPECT_EQ(p.defines, c.defines);
  }
  EXPECT_EQ(ReadLazarusProject(dir / "App.lpi", "").syntaxMode, "Delphi");
}

TEST(LazarusProject, ThePreparedCopyPointsAtTheWorkspaceThenTheOriginals) {
  TempDir dir;
  WriteFile(dir / "proj/App.lpi", kTwoModes);
  const std::string proj = dir / "proj";
  const std::string ws = dir / "ws";
  // The file itself is of no interest: writing it creates the workspace directory.
  WriteFile(ws + "/keep", "");
  // Maps an original source to its prepared copy. An empty result means that there is no copy,
  // which is the case for Draft.pas here.
  const auto prepared = [&](const std::string& original) {
    return ExtractFileName(original) == "Draft.pas" ? std::string() : ws + "/" + ExtractFileName(original);
  };
  for (const char* mode : {"", "Release"}) {
    SCOPED_TRACE(mode);
    const TLazarusProject p = ReadLazarusProject(proj + "/App.lpi", mode);
    ASSERT_EQ(p.error, "");
    // The function returns its error text, so an empty string means success.
    ASSERT_EQ(WriteLazarusProject(p, ws + "/App.lpi", ws + "/", prepared), "");
    const std::string lpi = test::ReadFile(ws + "/App.lpi");
    const auto has = [&](const std::string& part) { EXPECT_NE(lpi.find(part), std::string::npos) << part << "\n" << lpi; };
    has("<SessionStorage Value=\"InProjectDir\"");  // what is not changed stays
    has("<Filename Value=\"App.lpr\"");
    has("<Filename Value=\"Core.pas\"");
    has("<Filename Value=\"" + proj + "/notes/Draft.pas\"");  // no copy: the original
    if (std::string(mode).empty()) {
      // The order decides which source the compiler finds first: the workspace, then the project's
      // own paths made absolute, then the project directory. The entry ../shared is resolved from
      // proj and so ends up directly below the temporary directory, whose path already ends in a
      // separator.
      has("<OtherUnitFiles Value=\"" + ws + ";" + proj + "/src;" + dir.Path() + "shared;" + proj + "\"");
      // An entry that starts with a macro cannot be made absolute here and is passed through as it
      // stands.
      has("<IncludeFiles Value=\"" + ws + ";" + proj + "/inc;$(ProjOutDir);" + proj + "\"");
      // A relative output directory is kept, since it is then taken relative to the copy in the
      // workspace.
      has("<UnitOutputDirectory Value=\"lib/$(TargetCPU)-$(TargetOS)\"");
      has("-dLEVEL:=2");
    } else {
      // The mode's options are built by default; nothing absolute points outside the workspace.
      has("<OtherUnitFiles Value=\"" + ws + ";" + proj + "/rel;" + proj + "\"");
      has("-O3 -dFAST");
      // The Release mode names /abs/out/App as its target and /abs/lib for its units. Neither may
      // survive, or a build of the copy would write outside the workspace.
      EXPECT_EQ(lpi.find("/abs/"), std::string::npos) << lpi;
    }
  }
}

}  // namespace
}  // namespace qv
