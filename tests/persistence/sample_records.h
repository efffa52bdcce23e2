#pragma once
// Save records for tests: one with every member set to awkward values, one like a real game.
#include <cstdint>

#include "persistence/player_data.h"

namespace halvane::test {

// Every member from a seeded pool of edge values (NaN with payloads, infinities, -0, denormals,
// extremes, int limits, every date-time kind, the largest date) mixed with random bit patterns.
PlayerData VariedRecord(uint32_t seed);

// What a game a few hours in looks like: some balls on the field, a few stages, a name.
PlayerData GameLikeRecord();

}  // namespace halvane::test
