#pragma once

// The save file's bytes: one PlayerData record in the MS-NRBF format the .NET BinaryFormatter
// writes, and the atomic write that puts them on disk.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "persistence/player_data.h"

namespace halvane {

inline constexpr std::string_view kSaveLibraryName =
    "Assembly-CSharp, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";
inline constexpr std::string_view kSaveClassName = "SaveLoad+PlayerData";
// A real save is about 35 KiB; anything past this is not one of ours.
inline constexpr std::size_t kMaxSaveFileBytes = 1 << 20;

std::vector<uint8_t> EncodeSave(const PlayerData& record);

struct DecodeResult {
  std::optional<PlayerData> record;  // set on success
  std::string error;                 // set on failure
  explicit operator bool() const { return record.has_value(); }
};

// Never throws; rejects anything that is not exactly one well-formed record.
DecodeResult DecodeSave(std::span<const uint8_t> bytes);

// Writes a temporary file beside `path`, flushes it to disk, renames it over `path` and flushes
// the folder, so a crash leaves either the old file or the new one.
bool WriteFileAtomic(const std::filesystem::path& path, std::span<const uint8_t> bytes, std::string* error);

// Reads a whole file of at most maxBytes.
std::optional<std::vector<uint8_t>> ReadFileBytes(const std::filesystem::path& path, std::string* error,
                                                  std::size_t maxBytes = kMaxSaveFileBytes);

}  // namespace halvane
