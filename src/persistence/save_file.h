#pragma once

// The save file's bytes: one PlayerData record in the MS-NRBF format the .NET BinaryFormatter
// writes, and the atomic write that puts them on disk.

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <thread>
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

// Writes save files on a thread of its own, so a frame never waits for the disk's flush. Bytes handed
// over for a file that is still waiting its turn replace the waiting ones (the newest record wins);
// everything handed over is on disk, or reported failed, once Finish() returns.
class SaveWriter {
 public:
  using WriteFn = std::function<bool(const std::filesystem::path&, std::span<const uint8_t>, std::string*)>;
  struct Outcome {
    std::string path;
    uint64_t ticket = 0;  // the number the write was handed over with
    bool ok = false;
    std::string error;
  };
  // `write` puts one file on disk; WriteFileAtomic unless a test stands in for the disk.
  explicit SaveWriter(WriteFn write = WriteFileAtomic);
  ~SaveWriter();  // finishes every write handed over
  SaveWriter(const SaveWriter&) = delete;
  SaveWriter& operator=(const SaveWriter&) = delete;

  void Write(std::string path, std::vector<uint8_t> bytes, uint64_t ticket);
  // The writes finished since the last call, in the order they finished.
  std::vector<Outcome> TakeFinished();
  // Nothing waiting and nothing being written (finished outcomes may still wait to be taken).
  bool Idle() const;
  void Finish();
  // Drops a waiting write to `path` and waits out one in progress, before the file is removed.
  void Forget(const std::string& path);

 private:
  struct Job {
    std::string path;
    std::vector<uint8_t> bytes;
    uint64_t ticket = 0;
  };
  void Run();
  WriteFn write_;
  mutable std::mutex mutex_;
  std::condition_variable wake_, settled_;
  std::deque<Job> waiting_;
  std::string writing_;  // the path being written; empty when none
  bool busy_ = false;
  bool stopping_ = false;
  std::vector<Outcome> finished_;
  std::thread thread_;  // last: it starts once everything above exists
};

}  // namespace halvane
