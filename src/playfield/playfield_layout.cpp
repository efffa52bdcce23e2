/*
 * Turns playfield.json and the stage files it names into one PlayfieldContent value, without
 * touching the physics world or the scene. LoadPlayfieldContent reads the shared entries first,
 * then passes the common obstacle material down through ReadStage and ReadObstacle to
 * ReadMaterial, so an obstacle overrides just the values it names. Optional entries fall back to
 * the content structs' initialisers or to a literal at the call. Stages are appended in the order
 * listed, so a stage's place in the vector is also its number.
 */
#include "playfield/playfield_layout.h"

#include "platform/assets.h"
#include "platform/content.h"

namespace halvane {

namespace {

ShapeContent ReadShape(const ContentValue& j) {
  ShapeContent s;
  static constexpr ShapeKind kKinds[] = {ShapeKind::Circle, ShapeKind::Box, ShapeKind::Triangle, ShapeKind::WedgeRight,
                                         ShapeKind::WedgeLeft};
  // The index OneOf gives for the name picks from kKinds, so the two lists must keep the same
  // order: "triangle" is entry 2 in both.
  s.kind = kKinds[j["shape"].OneOf({"circle", "box", "triangle", "wedge_right", "wedge_left"})];
  s.size = j.PointOr("size", {1, 1});
  s.offset = j.PointOr("offset", {});
  s.angle = j.FloatOr("shapeAngle", 0.f);
  return s;
}

// The defaults arrive by value in m and are overwritten one by one, so a missing entry returns
// them whole and a partial one keeps the rest. Members of Material other than these three pass
// through from the defaults.
Material ReadMaterial(const std::optional<ContentValue>& j, Material m) {
  if (!j) return m;
  m.density = j->FloatOr("density", m.density);
  m.friction = j->FloatOr("friction", m.friction);
  m.restitution = j->FloatOr("restitution", m.restitution);
  return m;
}

ObstacleContent ReadObstacle(const ContentValue& j, const Material& defaultMaterial) {
  ObstacleContent o;
  o.group = j["group"].String();
  o.index = j.IntOr("index", 0);
  if (auto shapes = j.Find("shapes")) {
    for (const ContentValue& s : shapes->List(1)) o.shapes.push_back(ReadShape(s));
  } else {
    // Without a "shapes" list the obstacle's own entry doubles as its single shape. That is why a
    // shape's turn has the key "shapeAngle", apart from the object's "angle".
    o.shapes.push_back(ReadShape(j));
  }
  o.at = j["at"].Point();
  o.angle = j.FloatOr("angle", 0.f);
  // "left" is index 0 and gives -1, "right" gives 1; with no entry wallSide stays 0 and `at` is an
  // ordinary local position.
  if (auto wall = j.Find("wall")) o.wallSide = wall->OneOf({"left", "right"}) == 0 ? -1 : 1;
  // A single number scales both axes, so 2 becomes {2, 2}; a point sets them separately.
  if (auto sc = j.Find("scale")) o.scale = sc->IsNumber() ? Vec2{sc->Float(), sc->Float()} : sc->Point();
  // Just the starting value: the rotate, moveBackForth and pusher entries below set it to true
  // even over an explicit false, so they must come after this line.
  o.kinematic = j.BoolOr("kinematic", false);
  o.material = ReadMaterial(j.Find("material"), defaultMaterial);
  o.color = j.Has("color") ? j["color"].Colour() : Color{0.8f, 0.8f, 0.85f, 1};
  if (auto r = j.Find("rotate")) {
    o.rotate = RotateContent{r->FloatOr("rotateSpeed", 0.f), r->IntOr("rotateDirection", 0)};
    o.kinematic = true;
  }
  if (auto r = j.Find("moveBackForth")) {
    o.moveBackForth = MoveBackForthContent{r->FloatOr("speed", 0.f), r->IntOr("direction", 0)};
    o.kinematic = true;
  }
  if (auto b = j.Find("bumper")) o.bumper = BumperContent{b->FloatOr("bumperForce", 55.f)};
  if (auto r = j.Find("pusher")) {
    PusherContent p;
    p.yMax = r->FloatOr("yMax", p.yMax);
    p.yMin = r->FloatOr("yMin", p.yMin);
    p.movingUp = r->BoolOr("movingUp", false);
    o.pusher = p;
    o.kinematic = true;
  }
  return o;
}

StageContent ReadStage(const ContentValue& j, int expected, const Material& defaultMaterial) {
  StageContent s;
  const ContentValue number = j["stage"];
  s.stage = number.Int();
  // The stage's own number must match its place in the list, since other code finds a stage by its
  // index.
  if (s.stage != expected) number.Fail("stage " + std::to_string(expected) + ", in the order playfield.json lists them");
  s.origin = j["origin"].Point();
  if (auto obstacles = j.Find("obstacles"))
    for (const ContentValue& o : obstacles->List()) s.obstacles.push_back(ReadObstacle(o, defaultMaterial));
  if (auto geysers = j.Find("geysers"))
    for (const ContentValue& g : geysers->List()) {
      GeyserContent gs;
      gs.index = g["index"].Int();
      gs.at = g["at"].Point();
      gs.size = g["size"].Point();
      gs.startSpeed = g.FloatOr("startSpeed", gs.startSpeed);
      gs.lift = g.FloatOr("lift", gs.lift);
      gs.spread = g.FloatOr("spread", gs.spread);
      gs.shown = g.BoolOr("shown", gs.shown);
      s.geysers.push_back(gs);
    }
  const ContentValue gates = j["gates"];
  // Three rows, each numbered 0 to 2 with no repeats, fill the whole gates array. Rows are stored
  // by gate number, so their order in the file is free: 2, 0, 1 works as well as 0, 1, 2.
  if (gates.List().size() != 3) gates.Fail("three gates");
  bool placed[3] = {};
  for (const ContentValue& g : gates.List()) {
    GateContent gs;
    const ContentValue gate = g["gate"];
    gs.gate = gate.IntIn(0, 2);
    // Two rows for one gate would leave another gate without its trigger.
    if (placed[gs.gate]) gate.Fail("a gate number not used before in this stage");
    placed[gs.gate] = true;
    gs.at = g["at"].Point();
    gs.size = g["size"].Point();
    gs.label = g["label"].Point();
    s.gates[gs.gate] = gs;
  }
  s.lockLabel = j.PointOr("lockLabel", {0, 0});
  return s;
}

}  // namespace

std::string DefaultStagesDir() { return AssetsDir() + "/stages"; }

PlayfieldContent LoadPlayfieldContent(const std::string& stagesDir) {
  const ContentFile file = ContentFile::Read(stagesDir + "/playfield.json");
  const ContentValue root = file.Root();
  PlayfieldContent p;
  const ContentValue ball = root["ball"];
  p.ballRadius = ball.FloatOr("radius", p.ballRadius);
  p.ballMass = ball.FloatOr("mass", p.ballMass);
  // The ball's density, friction and restitution sit directly in the "ball" entry beside its
  // radius and mass.
  p.ballMaterial = ReadMaterial(ball, Material{1, 0.1f, 0.3f, false});
  p.cashBallRadius = root.FloatOr("cashBallRadius", p.cashBallRadius);
  // Asking for the array's own size keeps the loop below inside spawnPoints and leaves no entry
  // unset.
  const auto spawns = root["spawnPoints"].Exactly(p.spawnPoints.size(), "spawn points");
  for (size_t i = 0; i < spawns.size(); ++i) p.spawnPoints[i] = spawns[i].Point();
  p.cashBallSpawn = root["cashBallSpawn"].Point();
  p.cameraYMax = root["camera"]["yMax"].Float();
  p.cameraYMin = root["camera"]["yMin"].Float();
  const ContentValue walls = root["walls"];
  p.wallTop = walls["top"].Float();
  p.wallBottom = walls["bottom"].Float();
  p.wallThickness = walls.FloatOr("thickness", p.wallThickness);
  const auto colors = root["ballColors"].Exactly(p.ballColors.size(), "ball colours");
  for (size_t i = 0; i < colors.size(); ++i) p.ballColors[i] = colors[i].Colour();
  p.gateColorActive = root["gateColorActive"].Colour();
  p.gateColorInactive = root["gateColorInactive"].Colour();
  p.splatterCount = root.Has("splatters") ? root["splatters"].IntIn(1, 50) : p.splatterCount;
  const ContentValue look = root["look"];
  auto gradient = [&](const char* key) { return Gradient{look[key]["top"].Colour(), look[key]["bottom"].Colour()}; };
  p.look.backdrop = gradient("backdrop");
  for (const ContentValue& g : look["glows"].List())
    p.look.glows.push_back(GlowContent{g["color"].Colour(), g["at"].Point(), g["size"].Float()});
  p.look.bandOpen = gradient("bandOpen");
  p.look.bandLocked = gradient("bandLocked");
  p.look.lockedCover = gradient("lockedCover");
  p.look.stageNumberOpen = look["stageNumberOpen"].Colour();
  p.look.stageNumberLocked = look["stageNumberLocked"].Colour();
  p.look.rail = look["rail"].Colour();
  p.look.curtain = look["curtain"].Colour();
  const auto tints = look["stageTints"].Exactly(p.look.stageTints.size(), "stage tints");
  for (size_t i = 0; i < tints.size(); ++i) p.look.stageTints[i] = tints[i].Colour();
  // Must be read before the stages, because it is the default for each obstacle's material. Values
  // the file leaves out are density 1, friction 0.2 and restitution 0.2.
  const Material obstacleMaterial = ReadMaterial(root.Find("obstacleMaterial"), Material{1, 0.2f, 0.2f, false});
  const auto stages = root["stages"].Exactly(kStageCount, "stage files");
  for (const ContentValue& name : stages) {
    const ContentFile stage = ContentFile::Read(stagesDir + "/" + name.String());
    // The size before the push is the number expected next: 0 for the first file, 9 for the tenth.
    p.stages.push_back(ReadStage(stage.Root(), static_cast<int>(p.stages.size()), obstacleMaterial));
  }
  return p;
}

}  // namespace halvane
