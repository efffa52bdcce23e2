/*
 * Defines the save record through one macro list that is expanded several times, each time with a
 * different small helper macro. The expansions produce the fields of PlayerData, the descriptions
 * in kPlayerDataMembers and the calls in ForEachMember, so position i means the same member in all
 * three. A visitor receives a description together with a typed reference, which lets code such as
 * the text form handle members by type instead of naming each one. Adding, moving or removing a
 * list entry therefore changes the record, the table and the visiting order together.
 */
#pragma once

// The save record: every member the save file holds, in stream order, with its type and, for
// arrays, its fixed length. One list drives the struct, the member table, the byte format and the
// text form, so they cannot drift apart.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#include "platform/date_time.h"

namespace halvane {

// X(name, element type, array length or 0 for a scalar), in stream order.
#define HALVANE_PLAYER_DATA_MEMBERS(X) \
  X(cash, double, 0) \
  X(gems, int32_t, 0) \
  X(cameraZoomInt, int32_t, 0) \
  X(ballsSpawnedTotal, float, 0) \
  X(ballsSpawnedThisWorld, float, 0) \
  X(ballsTappedTotal, float, 0) \
  X(ballsTappedThisWorld, float, 0) \
  X(cashEarnedFromBallThisWorld, double, 20) \
  X(cashEarnedFromVIPBallsThisWorld, double, 0) \
  X(ballSpecificSpawnedThisWorld, float, 20) \
  X(cashEarnedFromTappingBallsThisWorld, double, 0) \
  X(VIPBallsSpawnedThisWorld, int32_t, 0) \
  X(VIPBallsSpawnedTotal, int32_t, 0) \
  X(gemBallsSpawnedThisWorld, int32_t, 0) \
  X(gemBallsSpawnedTotal, int32_t, 0) \
  X(promotionBallsSpawnedThisWorld, int32_t, 0) \
  X(promotionBallsSpawnedTotal, int32_t, 0) \
  X(gameStartDate, DateTime, 0) \
  X(bestBallUnlockedEver, int32_t, 0) \
  X(bestStageUnlockedEver, int32_t, 0) \
  X(ballValueLevel, int32_t, 20) \
  X(ballTimeLevel, int32_t, 20) \
  X(ballUnlocked, bool, 20) \
  X(ballPrestigeInt, int32_t, 20) \
  X(ballDeactivatedBool, bool, 20) \
  X(cashSpentOnBallValueUpgrades, double, 0) \
  X(cashSpentOnBallTimeUpgrades, double, 0) \
  X(cashSpentOnBallUnlocks, double, 0) \
  X(ballPositionX, float, 1200) \
  X(ballPositionY, float, 1200) \
  X(ballValue, double, 1200) \
  X(ballColorInt, int32_t, 1200) \
  X(ballActive, bool, 1200) \
  X(vipBallBool, bool, 1200) \
  X(gemBallBool, bool, 1200) \
  X(promotionBallBool, bool, 1200) \
  X(ballPromotedBool, bool, 1200) \
  X(stageUnlocked, bool, 20) \
  X(stageUpgradeLevel, int32_t, 20) \
  X(gateUpgradeLevel, int32_t, 20) \
  X(cashSpentOnStageUpgrades, double, 0) \
  X(cashSpentOnGateUpgrades, double, 0) \
  X(cashSpentOnStageUnlocks, double, 0) \
  X(cashEarnedFromStageThisWorld, double, 20) \
  X(stg4PusherLeftYPosition, float, 0) \
  X(stg4PusherRightYPosition, float, 0) \
  X(stg4PusherLeftMovingUpBool, bool, 0) \
  X(stg4PusherRightMovingUpBool, bool, 0) \
  X(boostActive, bool, 5) \
  X(boostStartDate, DateTime, 5) \
  X(prestigePoints, float, 0) \
  X(prestigeCount, int32_t, 0) \
  X(prestigeBonus, double, 0) \
  X(highestValueWorld, double, 0) \
  X(worldStartedDate, DateTime, 0) \
  X(cardLevel, int32_t, 30) \
  X(cardCount, int32_t, 30) \
  X(cardUnlocked, bool, 30) \
  X(cardActive, bool, 30) \
  X(slotsUnlocked, int32_t, 0) \
  X(slotCardAssignedBool, bool, 15) \
  X(slotCardInt, int32_t, 15) \
  X(cardFirstOpenBool, bool, 0) \
  X(ballSpecializationInt, int32_t, 0) \
  X(cardPanelOpenCount, int32_t, 0) \
  X(cardTapAndHoldTip, bool, 0) \
  X(adsWatchedTotal, int32_t, 0) \
  X(lastAdDate, DateTime, 0) \
  X(vipFirstTimeBoolSave, bool, 0) \
  X(gemFirstTimeBoolSave, bool, 0) \
  X(perkCount, int32_t, 20) \
  X(perkTier, int32_t, 0) \
  X(perkRewardsAvailable, int32_t, 0) \
  X(perksAvailableInt, int32_t, 3) \
  X(musicMutedBool, bool, 0) \
  X(soundMutedBool, bool, 0) \
  X(lastGiftDate, DateTime, 0) \
  X(dailyGiftAvailableBool, bool, 0) \
  X(codeUsedBool, bool, 80) \
  X(versionNumber, int32_t, 0) \
  X(oldDate, DateTime, 0) \
  X(ratedBool, bool, 0) \
  X(sciNotationBool, bool, 0) \
  X(batterySaverBool, bool, 0) \
  X(notificationsOffBool, bool, 0) \
  X(betaRewardClaimedBool, bool, 0) \
  X(passThroughGateBool, bool, 20) \
  X(buyMultiplierBallInt, int32_t, 0) \
  X(buyMultiplierStageInt, int32_t, 0) \
  X(resourceBadges, int32_t, 20) \
  X(challengesCompleted, int32_t, 0) \
  X(challengeActiveBool, bool, 0) \
  X(challengeRewardReady, bool, 0) \
  X(bestChallengeTier, int32_t, 0) \
  X(challengeEndTime, DateTime, 0) \
  X(lastChallengeStartedTime, DateTime, 0) \
  X(lastChallengeFinishedTime, DateTime, 0) \
  X(challengeEndGalaxyValue, double, 0) \
  X(bestChallengeValue, double, 0) \
  X(cashBallLastTime, DateTime, 0) \
  X(cashBallActiveBool, bool, 0) \
  X(cashBallXPosition, float, 0) \
  X(cashBallYPosition, float, 0) \
  X(cashBallsTappedThisWorld, int32_t, 0) \
  X(cashBallsTappedTotal, int32_t, 0) \
  X(cashBallCashEarnedThisWorld, double, 0) \
  X(cashBallCashEarnedTotal, double, 0) \
  X(themeActive, int32_t, 0) \
  X(playerExceeded1000CashBool, bool, 0) \
  X(ballDetailPanelOpenFirstTime, bool, 0) \
  X(themeUnlockedBool, bool, 10) \
  X(themePanelOpenedOnceBool, bool, 0) \
  X(KorvexAdShownCount, int32_t, 0) \
  X(KorvexAdShownDate, DateTime, 0) \
  X(tournamentPoints, int32_t, 0) \
  X(tournamentsJoined, int32_t, 0) \
  X(bestTournamentRank, int32_t, 0) \
  X(retiredBool, bool, 0) \
  X(lastTimeRetireDate, DateTime, 0) \
  X(lastTimeJoinedDate, DateTime, 0) \
  X(highestRankThisTournament, int32_t, 0) \
  X(nameChangedFirstTimeBool, bool, 0) \
  X(bannedFromChangingName, bool, 0) \
  X(username, std::optional<std::string>, 0) \
  X(leagueInt, int32_t, 0) \
  X(highestLeagueInt, int32_t, 0) \
  X(cheaterBool, int32_t, 0) \
  X(cheaterBoolManual, int32_t, 0)

namespace player_data_detail {
// Maps an element type and a length to the storage of a member: Field<float, 20>::type is
// std::array<float, 20>. The length is part of the type, so visitors know it at compile time.
template <class T, std::size_t N>
struct Field {
  using type = std::array<T, N>;
};
// Length 0 selects the plain type instead of an empty array, so `cash` is simply a double.
template <class T>
struct Field<T, 0> {
  using type = T;
};
}  // namespace player_data_detail

// Arrays are stored inside the struct. The nine arrays of 1200 entries alone take 1200 * 25 =
// 30,000 bytes with 4-byte floats and 1-byte bools, so pass records by reference and think twice
// before copying one or placing it on a small stack.
struct PlayerData {
// The braces value-initialise each member, so in a fresh record numbers are 0, flags are false,
// arrays hold such values throughout and `username` is absent. ParseText relies on this for
// members that its input does not mention.
#define HALVANE_PLAYER_DATA_FIELD(name, T, N) typename player_data_detail::Field<T, N>::type name{};
  // For example, X(gems, int32_t, 0) becomes a field `gems` of type Field<int32_t, 0>::type, which
  // is int32_t. A type in the list must not contain a comma outside parentheses, since the
  // preprocessor would split it into two arguments.
  HALVANE_PLAYER_DATA_MEMBERS(HALVANE_PLAYER_DATA_FIELD)
#undef HALVANE_PLAYER_DATA_FIELD
};

// The value types a member can have; arrays have one of the first five as element type.
enum class MemberType : uint8_t { Boolean, Int32, Single, Double, DateTime, String };

struct MemberInfo {
  // Views the string literal made from the member's identifier, so it stays valid for the whole
  // run.
  std::string_view name;
  // For an array this is the type of one element.
  MemberType type;
  std::size_t length;  // 0 for a scalar
  bool IsArray() const { return length != 0; }
};

namespace player_data_detail {
// Declared without a body on purpose of the table below: a list entry whose type has no
// specialization cannot be evaluated there and fails to compile. A new type also needs a
// MemberType value, a Same overload and the Append and ParseValue overloads of the text form.
template <class T>
constexpr MemberType TypeOf();
template <>
constexpr MemberType TypeOf<bool>() { return MemberType::Boolean; }
template <>
constexpr MemberType TypeOf<int32_t>() { return MemberType::Int32; }
template <>
constexpr MemberType TypeOf<float>() { return MemberType::Single; }
template <>
constexpr MemberType TypeOf<double>() { return MemberType::Double; }
template <>
constexpr MemberType TypeOf<DateTime>() { return MemberType::DateTime; }
// Text members are optional so that a missing string and an empty one stay distinct; a plain
// std::string in the list would not compile.
template <>
constexpr MemberType TypeOf<std::optional<std::string>>() { return MemberType::String; }
}  // namespace player_data_detail

// The element count is deduced from the expansion, so it follows the list without a constant to
// maintain. X(boostActive, bool, 5) becomes {"boostActive", Boolean, 5}. The names are also the
// keys of the text form, so renaming a member makes ParseText reject text dumped under the old
// name.
inline constexpr std::array kPlayerDataMembers = {
#define HALVANE_PLAYER_DATA_INFO(name, T, N) MemberInfo{#name, player_data_detail::TypeOf<T>(), N},
    HALVANE_PLAYER_DATA_MEMBERS(HALVANE_PLAYER_DATA_INFO)
#undef HALVANE_PLAYER_DATA_INFO
};

// True for the array members' types, for visitors that treat arrays apart.
template <class T>
struct IsArrayMember : std::false_type {};
// Matches the exact type only: a const array or a reference to one counts as no array, so visitors
// apply std::decay_t to the member's type first.
template <class T, std::size_t N>
struct IsArrayMember<std::array<T, N>> : std::true_type {};

// Calls f(info, member) for every member in stream order; works on const and non-const records.
template <class Record, class F>
void ForEachMember(Record& record, F&& f) {
  // Steps once per expanded call, which keeps each description paired with its member.
  std::size_t index = 0;
// Member types differ from call to call, so `f` is normally a generic lambda. Its return value is
// ignored and the walk cannot be stopped early; a visitor that has finished must return at once on
// the remaining calls, as the one in ParseText does.
#define HALVANE_PLAYER_DATA_VISIT(name, T, N) f(kPlayerDataMembers[index++], record.name);
  HALVANE_PLAYER_DATA_MEMBERS(HALVANE_PLAYER_DATA_VISIT)
#undef HALVANE_PLAYER_DATA_VISIT
}

// Member-by-member equality; floating-point members compare by bit pattern (so NaN equals NaN)
// and date-times by ticks and kind.
bool SameRecord(const PlayerData& a, const PlayerData& b);

}  // namespace halvane
