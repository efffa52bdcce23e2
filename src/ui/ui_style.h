/*
 * Gives the interface one shared set of compile-time colours, a width and icon code points, so a
 * look is changed here and not at each call. The colours go in as the colour arguments of the
 * Widgets builders, where a name and its Bottom partner fit the top and bottom of a gradient. The
 * icon numbers go through Glyph, which turns a code point into the UTF-8 string that a text node
 * holds. Nothing here has state or depends on call order.
 */
#pragma once
// The screen's palette and sizes, in overlay units (the overlay is 1080 units wide).
#include <cstdint>
#include <string>

#include "platform/scene.h"

namespace halvane::style {

constexpr float kScreenWidth = 1080;

// `inline` gives all files that include this header one shared object per colour, and `constexpr`
// needs Rgb to be usable at compile time.
inline constexpr Color kBackdrop = Rgb(0x05060F, 0.72f);
inline constexpr Color kPanel = Rgb(0x1E2240);
inline constexpr Color kPanelBottom = Rgb(0x151830);
inline constexpr Color kPanelEdge = Rgb(0x3B4272);
inline constexpr Color kRow = Rgb(0x272C52);
inline constexpr Color kRowEdge = Rgb(0x353B68);
inline constexpr Color kBar = Rgb(0x141733, 0.92f);
// Widgets::TextButton uses this for its caption, so a change here recolours the caption of each
// button built that way.
inline constexpr Color kText = Rgb(0xFFFFFF);
inline constexpr Color kMuted = Rgb(0xA7AED6);
inline constexpr Color kCash = Rgb(0xFFD166);
inline constexpr Color kGem = Rgb(0x5EE7FF);
inline constexpr Color kBuy = Rgb(0x2FBF71);
inline constexpr Color kBuyBottom = Rgb(0x1F8F53);
inline constexpr Color kSpeed = Rgb(0x3D8BFF);
inline constexpr Color kSpeedBottom = Rgb(0x2A64C4);
inline constexpr Color kUnlock = Rgb(0xFF9F1C);
inline constexpr Color kUnlockBottom = Rgb(0xD9760B);
inline constexpr Color kPrestige = Rgb(0xF15BB5);
inline constexpr Color kPrestigeBottom = Rgb(0xB83C86);
inline constexpr Color kDanger = Rgb(0xEF476F);
inline constexpr Color kDisabled = Rgb(0x3A3F62);
inline constexpr Color kDisabledText = Rgb(0x7C82A8);
// The same value as kBuy and kTileActive, but a separate name: changing one leaves the others as
// they are. icon::kCheck is a code point, not this colour, so keep the qualifier.
inline constexpr Color kCheck = Rgb(0x2FBF71);
inline constexpr Color kWhite = Rgb(0xFFFFFF);
// Card rarities, and the stars of a card at its top level.
inline constexpr Color kCardCommon = Rgb(0x3D8BFF);
inline constexpr Color kCardRare = Rgb(0xC77DFF);
inline constexpr Color kCardEpic = Rgb(0xFF9F1C);
inline constexpr Color kStar = Rgb(0xFFD166);
inline constexpr Color kStarMax = Rgb(0xFF7B00);
inline constexpr Color kTileActive = Rgb(0x2FBF71);
inline constexpr Color kTileInactive = Rgb(0x272C52);

// Material icon code points used on the screen.
namespace icon {
// These values lie in Unicode's private use area, where ordinary text fonts have no agreed glyphs.
// They need FontStyle::Icons, which Widgets::Icon sets.
constexpr uint32_t kSettings = 0xE8B8, kClose = 0xE5CD, kCheck = 0xE5CA, kAdd = 0xE145, kRemove = 0xE15B;
constexpr uint32_t kChevronLeft = 0xE5CB, kChevronRight = 0xE5CC, kLock = 0xE897, kStar = 0xE838;
constexpr uint32_t kLayers = 0xE53B, kStyle = 0xE41D, kBolt = 0xE3E7, kTrendingUp = 0xE8E5;
constexpr uint32_t kVolume = 0xE050, kMusic = 0xE405, kNotifications = 0xE7F4, kBattery = 0xE1A4;
constexpr uint32_t kZoom = 0xE8FF, kLanguage = 0xE894, kHelp = 0xE887, kInfo = 0xE88E, kDelete = 0xE872;
constexpr uint32_t kCode = 0xE86F;
constexpr uint32_t kTimer = 0xE425, kBubbles = 0xE6DD, kFunctions = 0xE24A, kGift = 0xE8F6, kPower = 0xE8AC;
constexpr uint32_t kSchedule = 0xE8B5, kCard = 0xE8A1, kCake = 0xE7E9, kEvent = 0xE878, kPalette = 0xE40A;
constexpr uint32_t kBarChart = 0xE26B, kTrophy = 0xE8F6, kBlur = 0xE3A2, kExit = 0xE879, kShield = 0xE32A;
}  // namespace icon

// UTF-8 text of one code point.
std::string Glyph(uint32_t codePoint);

}  // namespace halvane::style
