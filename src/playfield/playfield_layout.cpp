#include "playfield/playfield_layout.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "platform/assets.h"

namespace halvane {

using nlohmann::json;

namespace {

Vec2 ReadVec(const json& j) {
  if (!j.is_array() || j.size() != 2) throw std::runtime_error("expected [x, y], got " + j.dump());
  return {j[0].get<float>(), j[1].get<float>()};
}

Vec2 VecOr(const json& j, const char* key, Vec2 fallback) { return j.contains(key) ? ReadVec(j.at(key)) : fallback; }

Color ReadColor(const json& j) {
  auto text = j.get<std::string>();
  if (text.size() != 7 && text.size() != 9) throw std::runtime_error("bad colour " + text);
  if (text[0] != '#') throw std::runtime_error("bad colour " + text);
  uint32_t rgb = static_cast<uint32_t>(std::stoul(text.substr(1, 6), nullptr, 16));
  float a = text.size() == 9 ? static_cast<float>(std::stoul(text.substr(7, 2), nullptr, 16)) / 255.f : 1.f;
  return Rgb(rgb, a);
}

ShapeKind ReadKind(const std::string& s) {
  if (s == "circle") return ShapeKind::Circle;
  if (s == "box") return ShapeKind::Box;
  if (s == "triangle") return ShapeKind::Triangle;
  if (s == "wedge_right") return ShapeKind::WedgeRight;
  if (s == "wedge_left") return ShapeKind::WedgeLeft;
  throw std::runtime_error("unknown shape " + s);
}

ShapeContent ReadShape(const json& j) {
  ShapeContent s;
  s.kind = ReadKind(j.at("shape").get<std::string>());
  s.size = VecOr(j, "size", {1, 1});
  s.offset = VecOr(j, "offset", {});
  s.angle = j.value("shapeAngle", 0.f);
  return s;
}

Material ReadMaterial(const json& j, Material m) {
  if (!j.is_object()) return m;
  m.density = j.value("density", m.density);
  m.friction = j.value("friction", m.friction);
  m.restitution = j.value("restitution", m.restitution);
  return m;
}

ObstacleContent ReadObstacle(const json& j, const Material& defaultMaterial) {
  ObstacleContent o;
  o.group = j.at("group").get<std::string>();
  o.index = j.value("index", 0);
  if (j.contains("shapes")) {
    for (const json& s : j.at("shapes")) o.shapes.push_back(ReadShape(s));
  } else {
    o.shapes.push_back(ReadShape(j));
  }
  o.at = ReadVec(j.at("at"));
  o.angle = j.value("angle", 0.f);
  if (j.contains("wall")) {
    const std::string side = j.at("wall").get<std::string>();
    if (side != "left" && side != "right") throw std::runtime_error("unknown wall " + side);
    o.wallSide = side == "left" ? -1 : 1;
  }
  if (j.contains("scale")) {
    const json& sc = j.at("scale");
    o.scale = sc.is_number() ? Vec2{sc.get<float>(), sc.get<float>()} : ReadVec(sc);
  }
  o.kinematic = j.value("kinematic", false);
  o.material = ReadMaterial(j.value("material", json()), defaultMaterial);
  o.color = j.contains("color") ? ReadColor(j.at("color")) : Color{0.8f, 0.8f, 0.85f, 1};
  if (j.contains("rotate")) {
    const json& r = j.at("rotate");
    o.rotate = RotateContent{r.value("rotateSpeed", 0.f), r.value("rotateDirection", 0)};
    o.kinematic = true;
  }
  if (j.contains("moveBackForth")) {
    const json& r = j.at("moveBackForth");
    o.moveBackForth = MoveBackForthContent{r.value("speed", 0.f), r.value("direction", 0)};
    o.kinematic = true;
  }
  if (j.contains("bumper")) o.bumper = BumperContent{j.at("bumper").value("bumperForce", 55.f)};
  if (j.contains("pusher")) {
    const json& r = j.at("pusher");
    PusherContent p;
    p.yMax = r.value("yMax", p.yMax);
    p.yMin = r.value("yMin", p.yMin);
    p.movingUp = r.value("movingUp", false);
    o.pusher = p;
    o.kinematic = true;
  }
  return o;
}

StageContent ReadStage(const json& j, const Material& defaultMaterial) {
  StageContent s;
  s.stage = j.at("stage").get<int>();
  s.origin = ReadVec(j.at("origin"));
  for (const json& o : j.value("obstacles", json::array())) s.obstacles.push_back(ReadObstacle(o, defaultMaterial));
  for (const json& g : j.value("geysers", json::array())) {
    GeyserContent gs;
    gs.index = g.at("index").get<int>();
    gs.at = ReadVec(g.at("at"));
    gs.size = ReadVec(g.at("size"));
    gs.startSpeed = g.value("startSpeed", gs.startSpeed);
    gs.lift = g.value("lift", gs.lift);
    gs.spread = g.value("spread", gs.spread);
    gs.shown = g.value("shown", gs.shown);
    s.geysers.push_back(gs);
  }
  const json& gates = j.at("gates");
  if (gates.size() != 3) throw std::runtime_error("stage " + std::to_string(s.stage) + " needs three gates");
  for (const json& g : gates) {
    GateContent gs;
    gs.gate = g.at("gate").get<int>();
    if (gs.gate < 0 || gs.gate > 2) throw std::runtime_error("gate number out of range");
    gs.at = ReadVec(g.at("at"));
    gs.size = ReadVec(g.at("size"));
    gs.label = ReadVec(g.at("label"));
    s.gates[gs.gate] = gs;
  }
  s.lockLabel = VecOr(j, "lockLabel", {0, 0});
  return s;
}

json ReadFile(const std::string& path) {
  std::ifstream in(path);
  if (!in) throw std::runtime_error("cannot read " + path);
  try {
    return json::parse(in);
  } catch (const json::exception& e) {
    throw std::runtime_error(path + ": " + e.what());
  }
}

}  // namespace

std::string DefaultStagesDir() { return AssetsDir() + "/stages"; }

PlayfieldContent LoadPlayfieldContent(const std::string& stagesDir) {
  json root = ReadFile(stagesDir + "/playfield.json");
  PlayfieldContent p;
  try {
    const json& ball = root.at("ball");
    p.ballRadius = ball.value("radius", p.ballRadius);
    p.ballMass = ball.value("mass", p.ballMass);
    p.ballMaterial = ReadMaterial(ball, Material{1, 0.1f, 0.3f, false});
    p.cashBallRadius = root.value("cashBallRadius", p.cashBallRadius);
    const json& spawns = root.at("spawnPoints");
    if (spawns.size() != p.spawnPoints.size()) throw std::runtime_error("twelve spawn points expected");
    for (size_t i = 0; i < spawns.size(); ++i) p.spawnPoints[i] = ReadVec(spawns[i]);
    p.cashBallSpawn = ReadVec(root.at("cashBallSpawn"));
    p.cameraYMax = root.at("camera").at("yMax").get<float>();
    p.cameraYMin = root.at("camera").at("yMin").get<float>();
    const json& walls = root.at("walls");
    p.wallTop = walls.at("top").get<float>();
    p.wallBottom = walls.at("bottom").get<float>();
    p.wallThickness = walls.value("thickness", p.wallThickness);
    const json& colors = root.at("ballColors");
    if (colors.size() != p.ballColors.size()) throw std::runtime_error("twelve ball colours expected");
    for (size_t i = 0; i < colors.size(); ++i) p.ballColors[i] = ReadColor(colors[i]);
    p.gateColorActive = ReadColor(root.at("gateColorActive"));
    p.gateColorInactive = ReadColor(root.at("gateColorInactive"));
    p.splatterCount = root.value("splatters", p.splatterCount);
    if (p.splatterCount < 1 || p.splatterCount > 50) throw std::runtime_error("1 to 50 splatters");
    const json& look = root.at("look");
    auto gradient = [&](const char* key) { return Gradient{ReadColor(look.at(key).at("top")), ReadColor(look.at(key).at("bottom"))}; };
    p.look.backdrop = gradient("backdrop");
    for (const json& g : look.at("glows"))
      p.look.glows.push_back(GlowContent{ReadColor(g.at("color")), ReadVec(g.at("at")), g.at("size").get<float>()});
    p.look.bandOpen = gradient("bandOpen");
    p.look.bandLocked = gradient("bandLocked");
    p.look.lockedCover = gradient("lockedCover");
    p.look.stageNumberOpen = ReadColor(look.at("stageNumberOpen"));
    p.look.stageNumberLocked = ReadColor(look.at("stageNumberLocked"));
    p.look.rail = ReadColor(look.at("rail"));
    p.look.curtain = ReadColor(look.at("curtain"));
    const json& tints = look.at("stageTints");
    if (tints.size() != p.look.stageTints.size()) throw std::runtime_error("ten stage tints expected");
    for (size_t i = 0; i < tints.size(); ++i) p.look.stageTints[i] = ReadColor(tints[i]);
    Material obstacleMaterial = ReadMaterial(root.value("obstacleMaterial", json()), Material{1, 0.2f, 0.2f, false});
    for (const json& name : root.at("stages")) {
      StageContent s = ReadStage(ReadFile(stagesDir + "/" + name.get<std::string>()), obstacleMaterial);
      if (s.stage != static_cast<int>(p.stages.size())) throw std::runtime_error("stages out of order");
      p.stages.push_back(std::move(s));
    }
    if (p.stages.size() != kStageCount) throw std::runtime_error("ten stages expected");
  } catch (const json::exception& e) {
    throw std::runtime_error(stagesDir + ": " + e.what());
  }
  return p;
}

}  // namespace halvane
