// The playfield as content: every object list the stage controller shapes, the gates, the spawn points.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>

#include "playfield/playfield_layout.h"
#include "playfield_scene.h"

namespace halvane {
namespace {

namespace fs = std::filesystem;
using test::PlayfieldScene;

TEST(PlayfieldContent, EveryObjectListHasItsObjects) {
  PlayfieldContent layout = LoadPlayfieldContent(DefaultStagesDir());
  ASSERT_EQ(layout.stages.size(), 10u);
  // Groups are gathered across all stages, so an index repeated in another stage's file counts as
  // a duplicate too.
  std::map<std::string, std::set<int>> groups;
  for (const StageContent& s : layout.stages)
    for (const ObstacleContent& o : s.obstacles) {
      // insert reports false in second when the index is already in the set.
      EXPECT_TRUE(groups[o.group].insert(o.index).second) << o.group << " " << o.index << " twice";
      EXPECT_FALSE(o.shapes.empty()) << o.group;
    }
  // Equal limits mean an exact count; an upper limit of 99 or 999 leaves room for a stage to gain
  // objects.
  struct Need {
    const char* group;
    size_t atLeast, atMost;
  } needs[] = {{"stage0Circles", 1, 99},       {"stage0Spinner", 1, 99},        {"stage1Triangles", 10, 10},
               {"stage1MidTopTriangle", 1, 1}, {"stage1BotTriangle", 1, 1},     {"stage2Sliders", 1, 99},
               {"stage2TopHood", 1, 99},       {"stage2TopRamp", 1, 99},        {"stg2BottomObjects", 6, 6},
               {"stage3Bumpers", 6, 99},       {"stg3SpinnerObject", 1, 1},     {"stage4LeftBarObject", 1, 1},
               {"stage4RightBarObject", 1, 1}, {"stage4LeftPusher", 1, 1},      {"stage4RightPusher", 1, 1},
               {"stage5CircleObject", 6, 6},   {"stage5CircleBigObject", 2, 2}, {"stg5RotateScript", 6, 6},
               {"stg6RampObject", 1, 99},      {"stg7TriangleObject", 1, 999},  {"stg8Platform", 1, 99},
               {"stg9Triangle", 6, 99}};
  for (const Need& n : needs) {
    // A group absent from the content gets an empty set here, so it fails the size check by name,
    // and the guard below keeps rbegin off an empty set.
    const std::set<int>& indices = groups[n.group];
    EXPECT_GE(indices.size(), n.atLeast) << n.group;
    EXPECT_LE(indices.size(), n.atMost) << n.group;
    if (!indices.empty()) {
      // With distinct indices from 0, the highest equals the count less one only if none is
      // skipped: 0, 1, 3 has three entries but ends at 3, not 2.
      EXPECT_EQ(*indices.rbegin(), static_cast<int>(indices.size()) - 1) << n.group << " numbered 0 up";
    }
  }
  // Together with the gapless numbering, equal counts mean each hood has a ramp of the same index.
  EXPECT_EQ(groups["stage2TopHood"].size(), groups["stage2TopRamp"].size());

  std::set<int> geysers;
  // Repeated indices collapse in the set, so the minimum below is seven distinct geysers.
  for (const GeyserContent& g : layout.stages[2].geysers) geysers.insert(g.index);
  EXPECT_GE(geysers.size(), 7u);
  EXPECT_EQ(*geysers.rbegin(), static_cast<int>(geysers.size()) - 1);
}

TEST(PlayfieldContent, TheBuiltPlayfieldCarriesGatesAnchorsAndComponents) {
  PlayfieldScene scene;
  Playfield& f = scene.field;
  for (int i = 0; i < kGateCount; ++i) {
    // The flat index splits into stage and gate: gate 17 is stage 5, gate 2. Tests and scoring
    // that index the array as stage * 3 + gate rely on this.
    EXPECT_EQ(f.gates[i].numberSelect, i / 3);
    EXPECT_EQ(f.gates[i].numberSelect2, i % 3);
    EXPECT_EQ(f.physics.Tag(f.gates[i].body), BodyTag::Gate);
    // Heights fall going down the playfield, so a label belongs below its stage's origin but less
    // than 30 below it.
    float top = f.layout.stages[i / 3].origin.y;
    EXPECT_LT(f.gateLabelAnchor[i].y, top);
    EXPECT_GT(f.gateLabelAnchor[i].y, top - 30) << "label " << i << " inside its stage";
    EXPECT_EQ(scene.game.uiManager.hud.gateTextLocation[i].y, f.gateLabelAnchor[i].y);
  }
  EXPECT_EQ(scene.game.playfield.cameraMove.yMax, f.layout.cameraYMax);
  EXPECT_EQ(scene.game.playfield.cameraMove.yMin, f.layout.cameraYMin);
  for (int n = 0; n < kBallTypes; ++n) EXPECT_GT(scene.main.spawnLocation[n].y, f.layout.stages[0].origin.y) << "above stage 0";
  EXPECT_EQ(scene.main.cashBallSpawnLocation.x, f.layout.cashBallSpawn.x);
  for (const Bumper& b : f.bumpers) EXPECT_EQ(b.bumperForce, 55);
  EXPECT_GE(f.bumpers.size(), 6u);
  EXPECT_TRUE(f.pushers[0].obstacle && f.pushers[1].obstacle);
  // Pusher 0 is the left one and pusher 1 the right; the sign of the local x shows they were not
  // swapped.
  EXPECT_LT(f.pushers[0].obstacle->localPosition.x, 0);
  EXPECT_GT(f.pushers[1].obstacle->localPosition.x, 0);
  // Counting the tagged bodies and comparing with the pool size shows that each slot got a ball
  // body when the scene was built.
  int pool = 0;
  for (int i = 0; i < kPoolSize; ++i) pool += f.physics.Tag(scene.main.ball.body[i]) == BodyTag::Ball ? 1 : 0;
  EXPECT_EQ(pool, kPoolSize);
  // The body's user value is how the cash ball is told from the pooled balls.
  EXPECT_EQ(f.physics.User(f.cashBallBody), kCashBallNumber);
  EXPECT_EQ(f.physics.Tag(f.tapBody), BodyTag::TapArea);
  EXPECT_EQ(TagName(BodyTag::TapArea), "tapArea");
  EXPECT_EQ(TagName(BodyTag::Ball), "ball");
}

// A copy of the shipped content with one file changed.
struct ContentCopy {
  // Members are initialized before the constructor's body runs, so the directory exists when the
  // copying starts.
  std::string dir = test::MakeTempDir();
  ContentCopy() {
    for (const auto& e : fs::directory_iterator(DefaultStagesDir())) fs::copy_file(e.path(), fs::path(dir) / e.path().filename());
  }
  ~ContentCopy() {
    // With an error code, remove_all reports a failed removal without throwing, which would end
    // the program from inside a destructor.
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
  nlohmann::json Read(const std::string& name) {
    std::ifstream in(fs::path(dir) / name);
    return nlohmann::json::parse(in);
  }
  // The temporary stream closes at the end of the statement, so the whole file is on disk before
  // the loader reads it. The old contents are replaced.
  void Write(const std::string& name, const nlohmann::json& j) { std::ofstream(fs::path(dir) / name) << j.dump(); }
};

TEST(PlayfieldContent, BadContentIsReportedWithTheFileItIsIn) {
  struct Case {
    const char* name;
    std::function<void(ContentCopy&)> spoil;
    // A fragment the error message must contain, so that a case cannot pass on an unrelated
    // failure.
    const char* mentions;
  } cases[] = {
      {"a stage without its gates",
       [](ContentCopy& c) {
         auto j = c.Read("stage3.json");
         // One gate is removed and two stay, so the loader has to check the count, not just that
         // the list is there.
         j["gates"].erase(0);
         c.Write("stage3.json", j);
       },
       "three gates"},
      {"an unknown shape",
       [](ContentCopy& c) {
         auto j = c.Read("stage5.json");
         j["obstacles"][0]["shapes"][0]["shape"] = "star";
         c.Write("stage5.json", j);
       },
       "star"},
      {"a ramp hung on no known wall",
       [](ContentCopy& c) {
         auto j = c.Read("stage6.json");
         j["obstacles"][0]["wall"] = "middle";
         c.Write("stage6.json", j);
       },
       "middle"},
      {"eleven spawn points",
       [](ContentCopy& c) {
         auto j = c.Read("playfield.json");
         j["spawnPoints"].erase(0);
         c.Write("playfield.json", j);
       },
       "spawn points"},
      {"broken JSON", [](ContentCopy& c) { std::ofstream(fs::path(c.dir) / "stage0.json") << "{ \"stage\": "; }, "stage0.json"},
      {"a missing file", [](ContentCopy& c) { fs::remove(fs::path(c.dir) / "stage9.json"); }, "stage9.json"},
  };
  for (const Case& c : cases) {
    // Each case gets a fresh copy, so one case's damage never reaches the next; the copy is
    // deleted at the end of the pass.
    ContentCopy copy;
    // Loading the unspoiled copy first ties the later failure to the change and not to the
    // copying.
    EXPECT_NO_THROW(LoadPlayfieldContent(copy.dir)) << "the copy itself is good";
    c.spoil(copy);
    try {
      // The loader has to throw a std::runtime_error. The JSON library's parse error is not one,
      // so for broken JSON it must be converted on the way out; any other type would escape this
      // catch and fail the test.
      LoadPlayfieldContent(copy.dir);
      ADD_FAILURE() << c.name << " was accepted";
    } catch (const std::runtime_error& e) {
      EXPECT_NE(std::string(e.what()).find(c.mentions), std::string::npos) << c.name << ": " << e.what();
    }
  }
}

}  // namespace
}  // namespace halvane
