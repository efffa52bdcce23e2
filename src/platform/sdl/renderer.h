#pragma once
// Draws a scene: the backdrop, the world layers through the camera (ball batches in one call each),
// then the overlay. Works the same on a window's renderer and on a software renderer over a surface.
#include <SDL2/SDL.h>

#include <functional>
#include <future>
#include <map>
#include <memory>
#include <vector>

#include "platform/camera.h"
#include "platform/scene.h"
#include "platform/sdl/shape_cache.h"
#include "platform/sdl/sprite_atlas.h"
#include "platform/sdl/text_cache.h"

namespace halvane::sdl {

struct DrawStats {
  int drawCalls = 0;
  int vertices = 0;
  int balls = 0;         // balls copied to the screen
  int ballsCovered = 0;  // balls in view but under an opaque panel, so not drawn
  int pictures = 0;  // kept pictures copied to the screen
  int covers = 0;    // opaque parts under which earlier drawing is left out
  long blendedPixels = 0;  // pixels of kept pictures laid over the screen by blending, not copied
};

class SceneRenderer {
 public:
  // `renderer` may be null until SetRenderer: the screen can be fitted and its texts prepared without one.
  explicit SceneRenderer(SDL_Renderer* renderer);
  ~SceneRenderer();
  void SetRenderer(SDL_Renderer* renderer);
  // `keepDir` (may be empty): where pictures made at start are kept for the next one. `sprites`: the
  // sprites' pixels when they were started early, SpriteAtlas::PaintAhead.
  bool Init(const std::string& keepDir = "", std::future<std::vector<uint32_t>>* sprites = nullptr);
  // Renders, on the CPU alone, every text the next Draw of `scene` would ask for (and perhaps a few it
  // will not), so that Draw only makes their textures. Needs no renderer: the game's thread does it for the
  // first frame while the window's renderer is still being made; only the fonts and the text cache are
  // touched, and nothing else may use them meanwhile.
  void PrepareTexts(const Scene& scene, const Camera& camera);
  const TextCache& Texts() const { return *text_; }
  // Fits the screen to an output of w x h pixels (letterboxed to a phone's shape); true when the
  // screen's size in its own units changed, so the scene needs laying out again.
  bool Fit(int outputWidth, int outputHeight);
  Vec2 ScreenSize() const { return {screenW_, screenH_}; }
  void Draw(const Scene& scene, const Camera& camera);
  // An output pixel as a point of the game's screen (camera pixels, bottom-left origin).
  Vec2 ToScreen(float px, float py) const;
  const DrawStats& Stats() const { return stats_; }
  // Off: every node drawn directly each frame, nothing left out under what covers it. Tests and
  // benchmarks compare against it; the game keeps both on.
  void UsePictures(bool on) { usePictures_ = on; }
  void UseOcclusion(bool on) { useOcclusion_ = on; }
  SDL_Renderer* Renderer() const { return renderer_; }

 private:
  struct Tint {
    float r = 1, g = 1, b = 1, a = 1;
  };
  void Flush();
  void Use(SDL_Texture* texture);
  Vec2 Device(Vec2 screen) const;
  void Quad(SDL_Texture* tex, const Affine& m, float x0, float y0, float x1, float y1, float u0, float v0, float u1,
            float v1, SDL_Color top, SDL_Color bottom);
  void RoundRect(const Affine& m, float w, float h, float radius, SDL_Color top, SDL_Color bottom);
  // The nine quads of a rounded rectangle, `place` taking its local points to output pixels.
  // `overlap` (local units): the quads reach over their shared edges, for painting into a clear picture.
  void RoundRectMesh(const std::function<Vec2(float, float)>& place, float w, float h, float radius, SDL_Color top,
                     SDL_Color bottom, float overlap = 0);
  // Shortcuts of the software path for unrotated shapes; false when the shape takes the general path.
  bool SolidRect(const Affine& m, float x0, float y0, float x1, float y1, SDL_Color c);
  bool PlainCopy(SDL_Texture* tex, const Affine& m, float x0, float y0, float x1, float y1, float u0, float v0, float u1,
                 float v1, SDL_Color c);
  bool CachedRoundRect(const Affine& m, float w, float h, float radius, SDL_Color top, SDL_Color bottom);
  static SDL_Rect OpaqueInside(float x0, float y0, float dw, float dh, float radius, SDL_Color top, SDL_Color bottom);
  SDL_Rect ClipArea() const;
  void RestoreClip();
  void RadialFill(const Affine& m, float w, float h, const SpriteRegion& r, float fill, SDL_Color c);
  void DrawNode(const Node& n, const Affine& parent, Tint tint);
  void DrawTree(const Node& n, const Affine& m, Tint tint);
  // A node's map and the tint its subtree is drawn with.
  Affine Enter(const Node& n, const Affine& parent, Tint& tint);
  void PrepareTree(const Node& n, const Affine& parent, Tint tint);
  Affine WorldMap(const Camera& camera) const;
  // The map of a node's own coordinates, from its parent's.
  Affine Place(const Node& n, const Affine& parent);
  void DrawUnderlay(const Scene& scene, const Affine& world);
  // A steady subtree from its picture, painted again only when something in it changed.
  bool DrawSteady(const Node& n, const Affine& parent, Tint tint);
  // The live nodes of a subtree drawn from its picture, over it.
  void DrawLive(const Node& n, const Affine& parent, Tint tint);
  void DrawImage(const Node& n, const Affine& m, Tint tint);
  void DrawText(const Node& n, const Affine& m, Tint tint);
  void DrawBalls(const Node& n, const Affine& m);
  // The ball's kept picture, or null when it has none yet: it is then painted at the start of the next
  // frame, since making it mid-frame switches the drawing target, and the GL renderer then renders all
  // the frame drawn so far first (11-13 ms of the first frame on llvmpipe).
  SDL_Texture* BallPicture(const SpriteRegion& r, SDL_Color c, int size);
  void PaintWantedBalls();
  void PushClip(const Node& n, const Affine& m);
  void PopClip();
  static SDL_Color ToColor(Color c, Tint t, float alphaScale = 1);

  SDL_Renderer* renderer_;
  SpriteAtlas atlas_;
  std::unique_ptr<TextCache> text_;
  ShapeCache shapes_;
  std::vector<SDL_Vertex> vertices_;
  std::vector<int> indices_;
  SDL_Texture* current_ = nullptr;
  std::vector<SDL_Rect> clips_;
  DrawStats stats_;
  SDL_FRect viewport_{0, 0, 1080, 1920};
  float screenW_ = 1080, screenH_ = 1920, unit_ = 1;  // unit_: output pixels per screen unit
  int outputW_ = 1080, outputH_ = 1920;
  struct SteadyPicture {
    SDL_Texture* texture = nullptr;
    uint64_t state = 0;  // what the picture shows
    uint64_t seen = 0;   // what the subtree was at the last frame
    int w = 0, h = 0;
    uint64_t lastUsed = 0;
    std::vector<SDL_Rect> copy;   // the parts of the picture that are opaque throughout
    std::vector<SDL_Rect> blend;  // the parts that are partly see-through (the rest is empty)
  };
  // A subtree to paint and the map of its parent.
  struct Layer {
    const Node* node;
    Affine parent;
  };
  // Several subtrees painted in order into one picture kept by `key`, painted again when they changed;
  // null when they are to be drawn directly this frame.
  SteadyPicture* PrepareSteady(const void* key, const Layer* layers, size_t count, Tint tint);
  void CopySteady(const SteadyPicture& pic);
  uint64_t SteadyHash(const Layer* layers, size_t count, Tint tint) const;
  void Survey(const Node& n, const Affine& parent, Tint tint);
  // Opaque parts of the frame, each with the place in the drawing order of what draws it.
  struct Cover {
    SDL_Rect rect;
    int order;
  };
  void Uncovered(const SDL_Rect& r, std::vector<SDL_Rect>& out) const;
  bool Covered(const SDL_Rect& r) const;
  std::vector<Cover> covers_;
  int order_ = 0;     // the node being drawn, counted in drawing order
  int painting_ = 0;  // inside a picture's painting: nothing is left out
  int paintedThisFrame_ = 0;  // pictures painted (and read back) this frame
  std::map<const void*, SteadyPicture> steady_;
  std::vector<const Node*> underlay_;  // drawn this frame from the underlay's picture
  std::vector<Layer> underlayLayers_;  // the same with their parents' maps, for their live nodes
  SteadyPicture* underlayPicture_ = nullptr;
  std::map<uint64_t, SDL_Texture*> balls_;  // ball pictures by colour, size and sprite
  struct WantedBall {
    uint64_t key;
    SpriteRegion region;
    SDL_Color color;
    int size;
  };
  std::vector<WantedBall> wantedBalls_;  // pictures asked for this frame, painted before the next draws
  uint64_t frame_ = 0;
  bool usePictures_ = true, useOcclusion_ = true;
  bool preparing_ = false;  // inside PrepareTexts: texts are rendered ahead, nothing is drawn
  bool software_ = true;  // drawing on the software renderer, whose fills the shape textures stand in for
};

}  // namespace halvane::sdl
