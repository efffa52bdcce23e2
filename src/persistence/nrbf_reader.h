#pragma once

// Reads MS-NRBF primitives from a byte span with bounds checks. The first failure is kept and
// every later read returns zero without moving, so a caller checks ok() only where it decides.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace halvane::nrbf {

class NrbfReader {
 public:
  explicit NrbfReader(std::span<const uint8_t> bytes) : bytes_(bytes) {}

  bool ok() const { return error_.empty(); }
  const std::string& error() const { return error_; }
  std::size_t offset() const { return pos_; }
  std::size_t remaining() const { return bytes_.size() - pos_; }
  bool AtEnd() const { return pos_ == bytes_.size(); }

  // Records the failure (with the current offset) unless one is already recorded.
  void Fail(std::string_view message);

  uint8_t Byte();
  bool Boolean();  // any non-zero byte is true, as the .NET reader has it
  int32_t Int32();
  uint64_t UInt64();
  float Single();
  double Double();
  // A 7-bit length-prefixed UTF-8 string; the length may not run past the end of the input.
  std::string LengthPrefixedString() { return std::string(LengthPrefixedView()); }
  // The same without a copy: a view into the input.
  std::string_view LengthPrefixedView();
  // Copies the next size bytes into out; fails if they run past the end.
  bool Raw(void* out, std::size_t size);
  // Moves past size bytes (fails if they run past the end).
  void Skip(std::size_t size) { Take(size); }
  // The next size bytes, consumed; nullptr (and a failure) if they run past the end.
  const uint8_t* Take(std::size_t size);

 private:
  bool Need(std::size_t n);

  std::span<const uint8_t> bytes_;
  std::size_t pos_ = 0;
  std::string error_;
};

}  // namespace halvane::nrbf
