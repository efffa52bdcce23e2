// The controllers' saved-field declarations: complete, byte-exact through a real load and save,
// and each reset changes exactly the fields it must.
#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <type_traits>

#include "persistence/player_data.h"
#include "persistence/save_file.h"
#include "persistence/saved_fields.h"
#include "support/test_game.h"

namespace halvane {
namespace {

using test::MakeTempDir;
using test::TestGame;

const DateTime kStart(2026, 3, 14, 10, 0, 0, DateTimeKind::Local);  // the test game's clock

// Names of the members whose values differ between two records.
std::set<std::string> DifferentMembers(const PlayerData& a, const PlayerData& b) {
  std::vector<std::vector<uint8_t>> left, right;
  auto bytesOf = [](std::vector<std::vector<uint8_t>>& out) {
    return [&out](const MemberInfo&, const auto& value) {
      using V = std::decay_t<decltype(value)>;
      std::vector<uint8_t> bytes;
      auto put = [&bytes](const auto& v) {
        using E = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<E, DateTime>) {
          uint64_t raw = v.ToBinaryRaw();
          bytes.insert(bytes.end(), reinterpret_cast<const uint8_t*>(&raw), reinterpret_cast<const uint8_t*>(&raw) + 8);
        } else {
          bytes.insert(bytes.end(), reinterpret_cast<const uint8_t*>(&v), reinterpret_cast<const uint8_t*>(&v) + sizeof v);
        }
      };
      if constexpr (IsArrayMember<V>::value) {
        for (const auto& e : value) put(e);
      } else if constexpr (std::is_same_v<V, std::optional<std::string>>) {
        bytes.push_back(value.has_value());
        if (value) bytes.insert(bytes.end(), value->begin(), value->end());
      } else {
        put(value);
      }
      out.push_back(std::move(bytes));
    };
  };
  ForEachMember(a, bytesOf(left));
  ForEachMember(b, bytesOf(right));
  std::set<std::string> names;
  for (std::size_t i = 0; i < kPlayerDataMembers.size(); ++i)
    if (left[i] != right[i]) names.insert(std::string(kPlayerDataMembers[i].name));
  return names;
}

TEST(SavedFields, EveryRecordMemberIsDeclaredByExactlyOneController) {
  TestGame t(MakeTempDir(), false);
  std::map<std::size_t, std::vector<std::string>> owners;
  for (const auto& b : t.game.saveLoad.Saved().Bindings())
    for (std::size_t m : b.members) owners[m].push_back(b.controller);
  for (std::size_t i = 0; i < kPlayerDataMembers.size(); ++i) {
    SCOPED_TRACE(std::string(kPlayerDataMembers[i].name));
    EXPECT_EQ(owners[i].size(), 1u);
  }
}

// A record in which every member holds a value of its own that a game keeps as it is at load:
// levels and counts inside their ranges, the balls on the playfield, the clock at the save's time.
PlayerData DistinctRecord() {
  PlayerData d{};
  int k = 0;
  ForEachMember(d, [&](const MemberInfo&, auto& value) {
    ++k;
    using V = std::decay_t<decltype(value)>;
    auto fill = [k](auto& v, int j) {
      using E = std::decay_t<decltype(v)>;
      if constexpr (std::is_same_v<E, bool>) v = j % 3 != 1;  // scalars true, arrays mixed
      else if constexpr (std::is_same_v<E, int32_t>) v = 1000 * k + j;
      else if constexpr (std::is_same_v<E, float>) v = static_cast<float>(k) + static_cast<float>(j) / 64.0f;
      else if constexpr (std::is_same_v<E, double>) v = 1e3 * k + j + 0.25;
      else if constexpr (std::is_same_v<E, DateTime>) v = DateTime(2025, 1 + k % 12, 1 + j % 28, k % 24, j % 60, k % 60, DateTimeKind::Local);
    };
    if constexpr (IsArrayMember<V>::value) {
      for (std::size_t j = 0; j < value.size(); ++j) fill(value[j], static_cast<int>(j));
    } else if constexpr (std::is_same_v<V, std::optional<std::string>>) {
      value = "Name-" + std::to_string(k);
    } else {
      fill(value, 0);
    }
  });
  // What the game repairs or derives at load, set to values it keeps.
  d.versionNumber = 169;
  d.oldDate = kStart;  // no time away: no idle earnings
  d.cameraZoomInt = 2;
  d.slotsUnlocked = 3;
  for (int c = 0; c < 30; ++c) {
    d.cardLevel[c] = c % 6;
    d.cardCount[c] = c % 3;
  }
  for (int s = 0; s < 15; ++s) d.slotCardInt[s] = s;
  // Only a discovered card in play works, and only from a slot that is owned.
  for (int c = 0; c < 30; ++c) d.cardActive[c] = d.cardActive[c] && d.cardLevel[c] >= 1 && (c <= 9 || (c >= 15 && c <= 19));
  for (int s = 0; s < 15; ++s) d.slotCardAssignedBool[s] = s < d.slotsUnlocked && d.cardActive[d.slotCardInt[s]];
  d.ballSpecializationInt = 4;  // a ball type
  d.perksAvailableInt = {1, 4, 7};
  for (int p = 0; p < 20; ++p) d.perkCount[p] = p < 12 ? p % 3 : 0;
  d.perkTier = 2;
  d.perkRewardsAvailable = 1;  // never more picks waiting than rungs passed
  d.themeActive = 7;  // no such theme: nothing is re-coloured
  d.themeUnlockedBool[0] = true;
  for (int i = 0; i < 20; ++i) {  // levels the economy works with, so no figure overflows
    d.ballValueLevel[i] = 3 + i;
    d.ballTimeLevel[i] = 1 + i % 9;
    d.ballPrestigeInt[i] = i % 3;
  }
  d.stageUnlocked.fill(false);
  for (int s = 0; s < 20; ++s) {  // the stage controller keeps ten stages
    d.stageUnlocked[s] = s < 5;    // stage 4 open: the pushers are saved
    d.stageUpgradeLevel[s] = s < 10 ? 2 + s : 0;
    d.gateUpgradeLevel[s] = s < 10 ? 1 + s % 4 : 0;
    if (s >= 10) d.cashEarnedFromStageThisWorld[s] = 0;
  }
  d.stg4PusherLeftYPosition = -17.5f;  // inside the pushers' run
  d.stg4PusherRightYPosition = -15.25f;
  d.boostActive = {true, false, false, false, false};
  d.prestigeBonus = 3.5;
  d.ballActive.fill(false);
  d.passThroughGateBool.fill(false);
  for (int i = 0; i < 1200; ++i) {
    d.ballPositionX[i] = d.ballPositionY[i] = 0;
    d.ballValue[i] = 0;
    d.ballColorInt[i] = 0;
    d.vipBallBool[i] = d.gemBallBool[i] = d.promotionBallBool[i] = d.ballPromotedBool[i] = false;
  }
  for (int i : {2, 9, 40}) {  // three balls resting in stage 0
    d.ballActive[i] = true;
    d.ballPositionX[i] = -2.0f + 0.5f * static_cast<float>(i % 7);
    d.ballPositionY[i] = 0.25f * static_cast<float>(i % 5);
    d.ballValue[i] = 100.0 + i;
    d.ballColorInt[i] = i % 3;
    d.vipBallBool[i] = i == 9;
    d.gemBallBool[i] = i == 40;
    d.promotionBallBool[i] = i == 2;
    d.ballPromotedBool[i] = i == 40;
  }
  d.passThroughGateBool[0] = true;  // the last active ball's flags
  d.cashBallActiveBool = true;  // on the playfield, where the save finds it again
  d.cashBallXPosition = 1.5f;
  d.cashBallYPosition = -3.25f;
  d.cash = 4321.5;
  d.highestValueWorld = 1e30;
  return d;
}

TEST(SavedFields, ARecordLoadedIntoAGameIsSavedAgainByteForByte) {
  std::string dir = MakeTempDir();
  const PlayerData written = DistinctRecord();
  const std::vector<uint8_t> bytes = EncodeSave(written);
  std::string error;
  ASSERT_TRUE(WriteFileAtomic(dir + "/playerInfo.dat", bytes, &error)) << error;
  TestGame t(dir);
  ASSERT_FALSE(t.Logged("Load Error!"));
  const PlayerData saved = t.game.saveLoad.Record();
  EXPECT_EQ(DifferentMembers(written, saved), std::set<std::string>{});
  EXPECT_TRUE(EncodeSave(saved) == bytes) << "the bytes differ although every member compares equal";
}

// Each reset, given a game whose every saved field is set, changes exactly the fields it lists.
TEST(SavedFields, EachResetChangesItsFieldsAndKeepsEveryOther) {
  const std::set<std::string> common = {
      "cash", "ballsSpawnedThisWorld", "ballsTappedThisWorld", "cashEarnedFromBallThisWorld",
      "cashEarnedFromVIPBallsThisWorld", "ballSpecificSpawnedThisWorld", "cashEarnedFromTappingBallsThisWorld",
      "VIPBallsSpawnedThisWorld", "gemBallsSpawnedThisWorld", "promotionBallsSpawnedThisWorld", "ballValueLevel",
      "ballTimeLevel", "ballUnlocked", "ballPrestigeInt", "ballDeactivatedBool", "cashSpentOnBallValueUpgrades",
      "cashSpentOnBallTimeUpgrades", "cashSpentOnBallUnlocks",
      // the pool emptied: every pool member, the gate flags and the cash ball go with it
      "ballPositionX", "ballPositionY", "ballValue", "ballColorInt", "ballActive", "vipBallBool", "gemBallBool",
      "promotionBallBool", "ballPromotedBool", "passThroughGateBool", "cashBallActiveBool",
      "stageUnlocked", "stageUpgradeLevel", "gateUpgradeLevel", "cashSpentOnStageUpgrades",
      "cashSpentOnGateUpgrades", "cashSpentOnStageUnlocks", "cashEarnedFromStageThisWorld",
      "stg4PusherLeftYPosition", "stg4PusherRightYPosition", "stg4PusherLeftMovingUpBool",
      "stg4PusherRightMovingUpBool",  // stage 4 locked: the pushers are no longer written
      "worldStartedDate", "lastAdDate", "perkCount", "perkTier", "perkRewardsAvailable", "perksAvailableInt",
      "cashBallsTappedThisWorld", "cashBallCashEarnedThisWorld"};
  std::set<std::string> full = common;
  for (const char* name :
       {"gems", "cameraZoomInt", "ballsSpawnedTotal", "ballsTappedTotal", "VIPBallsSpawnedTotal", "gemBallsSpawnedTotal",
        "promotionBallsSpawnedTotal", "gameStartDate", "bestBallUnlockedEver", "bestStageUnlockedEver", "boostActive",
        "prestigePoints", "prestigeCount", "prestigeBonus", "highestValueWorld", "cardLevel", "cardCount", "cardUnlocked",
        "cardActive", "slotsUnlocked", "slotCardAssignedBool", "slotCardInt", "cardFirstOpenBool", "ballSpecializationInt",
        "cardPanelOpenCount", "adsWatchedTotal", "vipFirstTimeBoolSave", "gemFirstTimeBoolSave", "musicMutedBool",
        "soundMutedBool", "lastGiftDate", "dailyGiftAvailableBool", "codeUsedBool", "ratedBool", "sciNotationBool",
        "batterySaverBool", "notificationsOffBool", "buyMultiplierBallInt", "buyMultiplierStageInt", "resourceBadges",
        "challengesCompleted", "challengeActiveBool", "challengeRewardReady", "bestChallengeTier", "challengeEndTime",
        "lastChallengeStartedTime", "lastChallengeFinishedTime", "challengeEndGalaxyValue", "bestChallengeValue",
        "cashBallLastTime", "cashBallsTappedTotal", "cashBallCashEarnedTotal", "themeActive",
        "playerExceeded1000CashBool", "ballDetailPanelOpenFirstTime", "themeUnlockedBool", "themePanelOpenedOnceBool",
        "KorvexAdShownCount", "tournamentsJoined", "bestTournamentRank", "retiredBool", "lastTimeRetireDate",
        "highestRankThisTournament", "nameChangedFirstTimeBool", "bannedFromChangingName", "username", "leagueInt",
        "highestLeagueInt", "cheaterBool", "cheaterBoolManual"})
    full.insert(name);

  // The full reset on its own (the console can call it): the game's figures, not the world's;
  // the cash ball it clears with the common reset.
  std::set<std::string> fullAlone;
  for (const std::string& name : full)
    if (!common.count(name)) fullAlone.insert(name);
  for (const char* name : {"cashBallActiveBool", "cashBallsTappedThisWorld", "cashBallCashEarnedThisWorld"})
    fullAlone.insert(name);

  struct Case {
    const char* name;
    void (*run)(SaveLoad&);
    const std::set<std::string>* changes;
  } cases[] = {{"prestige (common reset)", [](SaveLoad& s) { s.Prestige(); }, &common},
               {"new game (common and full reset)", [](SaveLoad& s) { s.Reset(); }, &full},
               {"full reset alone", [](SaveLoad& s) { s.ResetFull(); }, &fullAlone}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string dir = MakeTempDir();
    PlayerData before = DistinctRecord();
    before.oldDate = kStart.AddMinutes(-1);  // so that a reset stamping "now" shows
    before.cashBallActiveBool = true;
    before.boostActive[2] = true;  // slot 0 is always on, so a cleared slot must show elsewhere
    std::string error;
    ASSERT_TRUE(WriteFileAtomic(dir + "/playerInfo.dat", EncodeSave(before), &error)) << error;
    TestGame t(dir);
    const PlayerData loaded = t.game.saveLoad.Record();
    c.run(t.game.saveLoad);
    const PlayerData after = t.game.saveLoad.Record();
    std::set<std::string> changed = DifferentMembers(loaded, after);
    changed.erase("oldDate");  // written as the moment of the save, whatever the reset did
    if (c.changes != &fullAlone) {
      EXPECT_EQ(t.game.main.oldDate, t.game.Now()) << "a new world starts the idle period again";
    }
    for (const std::string& name : *c.changes)
      EXPECT_TRUE(changed.count(name)) << name << " must be reset";
    for (const std::string& name : changed)
      EXPECT_TRUE(c.changes->count(name)) << name << " must survive";
  }
}

}  // namespace
}  // namespace halvane
