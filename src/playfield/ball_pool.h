#pragma once
// The ball pool: 1200 pooled balls as arrays indexed by slot. Slots are switched on and off, never created.
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <utility>

#include "platform/scene.h"

namespace halvane {

constexpr int kPoolSize = 1200;
constexpr int kStageCount = 10;
constexpr int kCashBallNumber = 10000;  // the cash ball's ball number, outside the pool

enum class BallPicture : uint8_t { Plain, Vip, Gem, Promotion, ThemePlain, ThemeVip, ThemePromotion };

// The per-ball component state of every pool slot.
struct BallPool {
  std::array<bool, kPoolSize> objectActive{};      // the slot's object is switched on
  std::array<double, kPoolSize> ballValue{};
  std::array<int, kPoolSize> ballColorInt{};
  std::array<bool, kPoolSize> vipBallBool{};
  std::array<bool, kPoolSize> gemBallBool{};
  std::array<bool, kPoolSize> promotionBallBool{};
  std::array<bool, kPoolSize> ballPromotedBool{};
  std::array<std::array<bool, kStageCount>, kPoolSize> passThroughGateBool{};
  std::array<double, kPoolSize> finalValue{};      // amount credited by the last gate or tap
  std::array<int32_t, kPoolSize> gateInt1{};       // stage of the last gate touched
  std::array<int32_t, kPoolSize> gateInt2{};       // gate (within that stage) of the last gate touched
  std::array<Vec2, kPoolSize> position{};          // world position (the ball's placement)
  std::array<float, kPoolSize> scale{};            // size factor of the ball
  std::array<Color, kPoolSize> color{};
  std::array<BallPicture, kPoolSize> picture{};
  std::array<int32_t, kPoolSize> body{};           // physics body of the slot
};

// Calls f(slot) for every switched-on slot below `end`, in slot order. The flags are read eight at a time:
// with a few dozen balls out of 1200 nearly all are off, and a slot-by-slot walk cost more than the game's own
// step work. f must not switch slots on or off.
template <class F>
void ForEachActiveBelow(const std::array<bool, kPoolSize>& on, int end, F&& f) {
  static_assert(kPoolSize % 8 == 0 && sizeof(bool) == 1);
  end = end < 0 ? 0 : end > kPoolSize ? kPoolSize : end;
  for (int w = 0; w < end; w += 8) {
    uint64_t word;
    std::memcpy(&word, on.data() + w, 8);
    if (end - w < 8) word &= (uint64_t{1} << (8 * (end - w))) - 1;  // the flags from `end` on are not asked for
    for (; word != 0; word &= word - 1) f(w + std::countr_zero(word) / 8);
  }
}

template <class F>
void ForEachActive(const std::array<bool, kPoolSize>& on, F&& f) {
  ForEachActiveBelow(on, kPoolSize, std::forward<F>(f));
}

// The ball component of the cash ball, which lives outside the pool with the number 10000.
struct CashBallComponent {
  double ballValue = 0;
  int32_t ballColorInt = 0;
  bool ballPromotedBool = false;
  double finalValue = 0;
  int32_t gateInt1 = 0;
  int32_t gateInt2 = 0;
  std::array<bool, kStageCount> passThroughGateBool{};
};

}  // namespace halvane
