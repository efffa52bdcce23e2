#pragma once
// The orthographic playfield camera and its screen/world conversions.
#include "platform/scene.h"

namespace halvane {

// Half the visible height at the normal zoom, the size the playfield camera starts with.
constexpr float kNormalZoomHalfHeight = 13.11647f;

struct Camera {
  Vec2 position;                    // world point at the centre of the view
  float orthographicSize = kNormalZoomHalfHeight;  // half of the visible height, world units
  int pixelWidth = 1080;
  int pixelHeight = 1920;

  float Aspect() const { return static_cast<float>(pixelWidth) / static_cast<float>(pixelHeight); }
  float HalfWidth() const { return orthographicSize * Aspect(); }
  // Screen pixels have (0,0) at the bottom left, like the engine's screen space.
  Vec2 WorldToScreen(Vec2 w) const {
    return {(w.x - position.x) / (2 * HalfWidth()) * pixelWidth + pixelWidth * 0.5f,
            (w.y - position.y) / (2 * orthographicSize) * pixelHeight + pixelHeight * 0.5f};
  }
  Vec2 ScreenToWorld(Vec2 s) const {
    return {(s.x - pixelWidth * 0.5f) / pixelWidth * 2 * HalfWidth() + position.x,
            (s.y - pixelHeight * 0.5f) / pixelHeight * 2 * orthographicSize + position.y};
  }
  Vec2 ViewportToWorld(Vec2 v) const { return ScreenToWorld({v.x * pixelWidth, v.y * pixelHeight}); }
};

// The same view of the world: what was placed on the screen for one stands for the other.
inline bool SameView(const Camera& a, const Camera& b) {
  return a.position.x == b.position.x && a.position.y == b.position.y && a.orthographicSize == b.orthographicSize &&
         a.pixelWidth == b.pixelWidth && a.pixelHeight == b.pixelHeight;
}

}  // namespace halvane
