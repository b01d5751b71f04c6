// The routine map: its text read back, the join by name, nested routines under their parent.

#include "results/routine_map.h"

#include <gtest/gtest.h>

#include "support/temp_dir.h"

namespace qv::test {
namespace {

// Covers nesting three deep, one name at two places, a path containing a tab, and one routine
// listed twice at the same place.
TRoutineMap SampleMap() {
  TRoutineMap map;
  map.Project = "/home/ann/Shapes/Shapes.dpr";
  map.Routines = {
      {0, "Outer", "/home/ann/Shapes/Calc.pas", 10, ""},
      {1, "Inner", "/home/ann/Shapes/Calc.pas", 12, "Outer"},
      {2, "Deepest", "/home/ann/Shapes/Calc.pas", 13, "Inner"},
      {3, "Twice", "/home/ann/Shapes/A.pas", 5, ""},
      {4, "Twice", "/home/ann/Shapes/B.pas", 7, ""},
      {5, "Shapes", "/home/ann/My\tShapes/Shapes.dpr", 1, ""},
      {6, "Shapes", "/home/ann/My\tShapes/Shapes.dpr", 1, ""},  // the same routine numbered twice
  };
  return map;
}

// The tab in the path of Shapes has to survive writing and reading.
TEST(RoutineMap, ItsTextReadsBack) {
  const TRoutineMap map = SampleMap();
  const TempDir dir;
  WriteFile(dir / "map.txt", map.Text());
  TRoutineMap read;
  ASSERT_TRUE(read.Load(dir / "map.txt"));
  EXPECT_EQ(read.Project, map.Project);
  ASSERT_EQ(read.Routines.size(), map.Routines.size());
  for (size_t k = 0; k < map.Routines.size(); ++k) {
    EXPECT_EQ(read.Routines[k].Number, map.Routines[k].Number);
    EXPECT_EQ(read.Routines[k].Name, map.Routines[k].Name);
    EXPECT_EQ(read.Routines[k].File, map.Routines[k].File);
    EXPECT_EQ(read.Routines[k].Line, map.Routines[k].Line);
    EXPECT_EQ(read.Routines[k].Enclosing, map.Routines[k].Enclosing);
  }
  // Three things Load must refuse: an empty file, a results file and a directory. In the
  // directory's case other.txt is still written, but the directory's own path is what gets loaded.
  for (const std::string& notAMap : {std::string(), std::string("Quorvex profile results\r\n"), dir.Path()}) {
    WriteFile(dir / "other.txt", notAMap);
    EXPECT_FALSE(read.Load(notAMap == dir.Path() ? notAMap : dir / "other.txt"));
  }
  EXPECT_FALSE(read.Load(dir / "none.txt"));
}

TEST(RoutineMap, JoinsByNameAndShowsNestedRoutinesUnderTheirParent) {
  const TRoutineMap map = SampleMap();
  struct Case {
    std::string name, file, display;
    int line;
  };
  const std::vector<Case> cases = {
      {"Outer", "/home/ann/Shapes/Calc.pas", "Outer", 10},
      {"Inner", "/home/ann/Shapes/Calc.pas", "Outer.Inner", 12},
      {"Deepest", "/home/ann/Shapes/Calc.pas", "Outer.Inner.Deepest", 13},
      {"Twice", "", "Twice", 0},  // two places: the results cannot tell which
      {"Shapes", "/home/ann/My\tShapes/Shapes.dpr", "Shapes", 1},
      {"Unknown", "", "Unknown", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Find gives null both for an unknown name and for one at two different places, while
    // DisplayName still returns the plain name. Shapes is found because its two entries agree on
    // file and line.
    const TRoutineLocation* r = map.Find(c.name);
    EXPECT_EQ(r ? r->File : "", c.file);
    EXPECT_EQ(r ? r->Line : 0, c.line);
    EXPECT_EQ(map.DisplayName(c.name), c.display);
  }
  // A damaged map whose routine encloses itself still gives a name.
  TRoutineMap loop;
  loop.Routines = {{0, "Self", "a.pas", 1, "Self"}};
  // Nine characters cover "Self.Self", one step up to the parent. How often the name repeats
  // before the walk stops is left open.
  EXPECT_EQ(loop.DisplayName("Self").substr(0, 9), "Self.Self");
}

TEST(RoutineMap, TheMapOfADumpIsTheOneKeptForItsProjectOrNoneOfAnother) {
  const TempDir data;
  const std::string shapes = "/home/ann/Shapes/Shapes.dpr", other = "/home/ann/Other/Shapes.dpr";
  const std::string kept = StoredRoutineMapPath(data.Path(), shapes);
  EXPECT_EQ(kept, StoredRoutineMapPath(data.Path(), shapes));
  EXPECT_NE(kept, StoredRoutineMapPath(data.Path(), other));  // the same name in another directory
  EXPECT_TRUE(StartsWith(kept, data / "QVMaps/Shapes-")) << kept;

  TRoutineMap shapesMap = SampleMap(), otherMap = SampleMap();
  otherMap.Project = other;
  WriteFile(kept, shapesMap.Text());
  WriteFile(data / "QVTemp/QVFNMAP.txt", otherMap.Text());  // the project prepared since

  TResultsDump dump;
  dump.Program = data / "QVTemp/Shapes";
  dump.Project = shapes;
  EXPECT_EQ(RoutineMapCandidates(dump), (StringList{kept, data / "QVTemp/QVFNMAP.txt"}));
  TRoutineMap map;
  EXPECT_EQ(LoadRoutineMapOf(dump, RoutineMapCandidates(dump), map), kept);
  EXPECT_EQ(map.Project, shapes);
  // Without its kept map, the workspace's map of another project is not taken.
  EXPECT_EQ(LoadRoutineMapOf(dump, {data / "QVTemp/QVFNMAP.txt"}, map), "");
  EXPECT_TRUE(map.Routines.empty());
  // Results written before dumps named their project take the map beside the program.
  dump.Project.clear();
  EXPECT_EQ(RoutineMapCandidates(dump), (StringList{data / "QVTemp/QVFNMAP.txt"}));
  EXPECT_EQ(LoadRoutineMapOf(dump, RoutineMapCandidates(dump), map), data / "QVTemp/QVFNMAP.txt");
  EXPECT_EQ(map.Project, other);
}

}  // namespace
}  // namespace qv::test
