/*
 * Builds PlayerData records for tests in two ways: one filled with seeded random values that
 * favour awkward cases, and one fixed record with the look of a game in progress. The random one
 * visits the members in order and lets the field's type choose the generator, with all draws
 * coming from one random engine. The fixed one sets chosen fields by hand and leaves the rest as
 * the record's defaults.
 */
#include "persistence/sample_records.h"

#include <array>
#include <bit>
#include <cmath>
#include <limits>
#include <random>
#include <type_traits>

namespace halvane::test {
namespace {

// The engine's state carries over from draw to draw, so adding, removing or reordering a draw
// changes the values of the fields that follow, even for the same seed.
struct Values {
  std::mt19937 rng;

  // Gives 0 to n - 1. n must be at least 1, since 0 - 1 would wrap round to the largest unsigned
  // value.
  uint32_t Pick(uint32_t n) { return std::uniform_int_distribution<uint32_t>(0, n - 1)(rng); }

  bool Bool() { return Pick(2) == 1; }

  int32_t Int() {
    static constexpr std::array<int32_t, 6> pool = {0, 1, -1, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max(), 169};
    // One draw in three comes from the pool of edge values, and the others use the engine's raw 32
    // bits.
    if (Pick(3) == 0) return pool[Pick(pool.size())];
    return static_cast<int32_t>(rng());
  }

  float Float() {
    // Kept as bit patterns, because a NaN's payload and signalling bit cannot be written as
    // ordinary float literals.
    static constexpr std::array<uint32_t, 12> pool = {
        0x00000000, 0x80000000,  // +0, -0
        0x7FC00000, 0xFFC00000, 0x7F800001, 0x7FC12345,  // NaNs, one signalling, one with payload
        0x7F800000, 0xFF800000,                          // infinities
        0x00000001, 0x00800000, 0x7F7FFFFF, 0x3EAAAAAB,  // smallest denormal, smallest normal, max, 1/3
    };
    // A quarter come from the pool, a quarter are arbitrary bits and half are everyday numbers.
    switch (Pick(4)) {
      case 0: return std::bit_cast<float>(pool[Pick(pool.size())]);
      case 1: return std::bit_cast<float>(static_cast<uint32_t>(rng()));
      default: return std::uniform_real_distribution<float>(-2000.0f, 2000.0f)(rng);
    }
  }

  double Double() {
    static constexpr std::array<uint64_t, 12> pool = {
        0x0000000000000000ull, 0x8000000000000000ull, 0x7FF8000000000000ull, 0xFFF8000000000000ull,
        0x7FF0000000000001ull, 0x7FF8DEADBEEF0001ull, 0x7FF0000000000000ull, 0xFFF0000000000000ull,
        0x0000000000000001ull, 0x0010000000000000ull, 0x7FEFFFFFFFFFFFFFull, 0x3FD5555555555555ull,
    };
    switch (Pick(5)) {
      case 0: return std::bit_cast<double>(pool[Pick(pool.size())]);
      case 1: {
        uint64_t bits = (static_cast<uint64_t>(rng()) << 32) | rng();
        return std::bit_cast<double>(bits);
      }
      // The exponent is what is drawn evenly, so small and huge amounts are equally likely;
      // drawing the amount itself would give almost nothing but huge ones.
      case 2: return std::pow(10.0, std::uniform_real_distribution<double>(-10, 300)(rng));  // idle-game money
      default: return std::uniform_real_distribution<double>(-1e6, 1e6)(rng);
    }
  }

  DateTime Date() {
    // One date in eight is the latest possible one, which an even draw would practically never
    // hit.
    int64_t ticks = Pick(8) == 0 ? DateTime::MaxTicks
                                 : std::uniform_int_distribution<int64_t>(0, DateTime::MaxTicks)(rng);
    uint64_t kind = Pick(4);  // 3: local, in the repeated hour at the end of daylight saving
    // The kind goes into the top two bits. The largest tick count is below 2 to the power 62, so
    // the two parts cannot overlap.
    return DateTime::FromBinaryRaw(static_cast<uint64_t>(ticks) | (kind << 62));
  }

  // The overload is picked by the field's type, so a new member type needs one here or a branch of
  // its own in VariedRecord.
  void Fill(bool& v) { v = Bool(); }
  void Fill(int32_t& v) { v = Int(); }
  void Fill(float& v) { v = Float(); }
  void Fill(double& v) { v = Double(); }
  void Fill(DateTime& v) { v = Date(); }
};

}  // namespace

PlayerData VariedRecord(uint32_t seed) {
  PlayerData d;
  Values values{std::mt19937(seed)};
  ForEachMember(d, [&](const MemberInfo&, auto& field) {
    using V = std::decay_t<decltype(field)>;
    // The choice is made at compile time, because each branch compiles only for the field types it
    // is meant for.
    if constexpr (IsArrayMember<V>::value) {
      for (auto& e : field) values.Fill(e);
    } else if constexpr (std::is_same_v<V, std::optional<std::string>>) {
      // The text mixes multi-byte characters with quotes, an equals sign and a comma, the last two
      // being separators in the text form. It is fixed and uses no random draw.
      field = "Zoë ☃ 名前 \"quoted\" = ,comma";
    } else {
      values.Fill(field);
    }
  });
  return d;
}

PlayerData GameLikeRecord() {
  PlayerData d;
  // A fixed moment instead of the real clock keeps the record identical on every run.
  const DateTime now(638'700'000'000'000'000, DateTimeKind::Local);
  d.cash = 123456789.125;
  d.gems = 340;
  d.cameraZoomInt = 2;
  d.ballsSpawnedTotal = 182734.0f;
  d.ballsSpawnedThisWorld = 5120.0f;
  d.ballsTappedTotal = 9001.0f;
  d.ballsTappedThisWorld = 77.0f;
  for (int i = 0; i < 8; ++i) {
    // Dividing by 3 gives amounts with no short decimal form, such as 333.33 for the first.
    d.cashEarnedFromBallThisWorld[i] = 1000.0 * (i + 1) / 3.0;
    d.ballSpecificSpawnedThisWorld[i] = static_cast<float>(100 * (8 - i));
    d.ballValueLevel[i] = 25 - 3 * i;
    d.ballTimeLevel[i] = 10 - i;
    d.ballUnlocked[i] = true;
    // Whole-number division gives 0, 0, 0, 1, 1, 1, 2, 2.
    d.ballPrestigeInt[i] = i / 3;
  }
  d.gameStartDate = now.AddDays(-40);
  d.bestBallUnlockedEver = 7;
  d.bestStageUnlockedEver = 4;
  // A few scattered slots are filled and the gaps between them stay at their defaults. Slot 300,
  // for example, gets x = -2.5 + 0.37 * 1 = -2.13 and y = 4 - 0.11 * 11 = 2.79.
  for (int slot : {0, 5, 7, 300, 1199}) {
    d.ballPositionX[slot] = -2.5f + 0.37f * static_cast<float>(slot % 13);
    d.ballPositionY[slot] = 4.0f - 0.11f * static_cast<float>(slot % 17);
    // Adding 1 keeps slot 0 from dividing by zero.
    d.ballValue[slot] = 1.5e6 / (slot + 1);
    d.ballColorInt[slot] = slot % 8;
    d.ballActive[slot] = true;
    d.vipBallBool[slot] = slot == 5;
    d.gemBallBool[slot] = slot == 7;
  }
  for (int s = 0; s < 5; ++s) {
    d.stageUnlocked[s] = true;
    d.stageUpgradeLevel[s] = 12 - s;
    d.gateUpgradeLevel[s] = 3;
    // The 0.1 keeps stage 0 from being zero and gives each amount a fraction that binary cannot
    // hold exactly.
    d.cashEarnedFromStageThisWorld[s] = 2.0e5 * s + 0.1;
  }
  d.stg4PusherLeftYPosition = 1.25f;
  d.stg4PusherRightYPosition = -0.75f;
  d.stg4PusherLeftMovingUpBool = true;
  d.boostActive[1] = true;
  d.boostStartDate[1] = now.AddMinutes(-12);
  d.prestigePoints = 12.5f;
  d.prestigeCount = 3;
  d.prestigeBonus = 1.75;
  d.highestValueWorld = 9.87e12;
  d.worldStartedDate = now.AddHours(-5);
  d.slotsUnlocked = 1;
  d.perksAvailableInt = {3, 7, 11};
  d.versionNumber = 169;
  d.oldDate = now;
  d.passThroughGateBool[0] = true;
  d.highestRankThisTournament = -1;
  d.lastTimeRetireDate = now.AddDays(-3);
  d.username = "Player_4821";
  return d;
}

}  // namespace halvane::test
