// The sprites' texture is uploaded in two parts, the rows the sprites fill before the first frame and the
// empty rest after it: the first part must hold every painted pixel, and the two together the whole picture.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <cstdint>
#include <vector>

#include "platform/sdl/offscreen.h"
#include "platform/sdl/sprite_atlas.h"
#include "platform/sdl/text_cache.h"

namespace halvane::sdl {
namespace {

constexpr int kSize = 1024;

// What a texture holds, copied unblended onto a cleared surface of its size.
std::vector<uint32_t> Contents(SDL_Renderer* r, SDL_Surface* target, SDL_Texture* t) {
  SDL_SetRenderDrawColor(r, 0, 0, 0, 0);
  SDL_RenderClear(r);
  SDL_BlendMode was;
  SDL_GetTextureBlendMode(t, &was);
  SDL_SetTextureBlendMode(t, SDL_BLENDMODE_NONE);
  SDL_RenderCopy(r, t, nullptr, nullptr);
  SDL_SetTextureBlendMode(t, was);
  SDL_RenderPresent(r);
  const auto* px = static_cast<const uint32_t*>(target->pixels);
  return std::vector<uint32_t>(px, px + static_cast<size_t>(kSize) * kSize);
}

TEST(SpriteAtlas, TheRowsUploadedFirstHoldEverySpriteAndTheRestFollowsAfterTheFirstFrame) {
  SdlLibraries libs;
  ASSERT_TRUE(libs.ok);
  SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, kSize, kSize, 32, SDL_PIXELFORMAT_ARGB8888);
  ASSERT_NE(target, nullptr);
  SDL_Renderer* r = SDL_CreateSoftwareRenderer(target);
  ASSERT_NE(r, nullptr);
  const std::string bold = FontFiles::Find().bold;

  // The whole painted picture, uploaded at once.
  std::vector<uint32_t> painted = SpriteAtlas::PaintAhead("", bold).get();
  ASSERT_EQ(painted.size(), static_cast<size_t>(kSize) * kSize);
  SDL_Surface* all =
      SDL_CreateRGBSurfaceWithFormatFrom(painted.data(), kSize, kSize, 32, kSize * 4, SDL_PIXELFORMAT_ABGR8888);
  SDL_Texture* whole = SDL_CreateTextureFromSurface(r, all);
  SDL_FreeSurface(all);
  ASSERT_NE(whole, nullptr);
  const std::vector<uint32_t> expected = Contents(r, target, whole);
  SDL_DestroyTexture(whole);

  {
    SpriteAtlas atlas;
    ASSERT_TRUE(atlas.Build(r, bold));
    const std::vector<uint32_t> first = Contents(r, target, atlas.Texture());
    size_t coloured = 0;
    for (size_t i = 0; i < expected.size(); ++i) {
      if ((expected[i] >> 24) == 0) continue;
      ++coloured;
      // Every pixel with anything painted on it is there before the first frame.
      ASSERT_EQ(first[i], expected[i]) << "row " << i / kSize << ", column " << i % kSize;
    }
    EXPECT_GT(coloured, 100000u) << "the sprites were painted";
    atlas.FillRest();
    EXPECT_EQ(Contents(r, target, atlas.Texture()), expected) << "after the first frame the texture is the picture";
    atlas.FillRest();  // a second call changes nothing
    EXPECT_EQ(Contents(r, target, atlas.Texture()), expected);
  }
  SDL_DestroyRenderer(r);
  SDL_FreeSurface(target);
}

}  // namespace
}  // namespace halvane::sdl
