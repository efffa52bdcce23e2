/*
 * Decodes little-endian numbers and length-prefixed strings by moving one shared position through
 * the span. Need guards the fixed-size reads and checks before anything moves, so the position
 * never passes the end. LengthPrefixedView reads its prefix through Byte and checks the text
 * length itself.
 */
#include "persistence/nrbf_reader.h"

#include <bit>
#include <cstring>

namespace halvane::nrbf {

void NrbfReader::Fail(std::string_view message) {
  if (!error_.empty()) return;
  error_ = std::string(message) + " at byte " + std::to_string(pos_);
}

bool NrbfReader::Need(std::size_t n) {
  if (!ok()) return false;
  // Comparing with what remains, instead of adding n to the position, cannot overflow for a huge
  // n.
  if (remaining() < n) {
    Fail("unexpected end of file");
    return false;
  }
  return true;
}

bool NrbfReader::Raw(void* out, std::size_t size) {
  if (!Need(size)) return false;
  std::memcpy(out, bytes_.data() + pos_, size);
  pos_ += size;
  return true;
}

const uint8_t* NrbfReader::Take(std::size_t size) {
  if (!Need(size)) return nullptr;
  const uint8_t* p = bytes_.data() + pos_;
  pos_ += size;
  return p;
}

uint8_t NrbfReader::Byte() {
  if (!Need(1)) return 0;
  return bytes_[pos_++];
}

bool NrbfReader::Boolean() { return Byte() != 0; }

int32_t NrbfReader::Int32() {
  if (!Need(4)) return 0;
  uint32_t v = 0;
  // Shifting makes the result independent of the machine's byte order: 01 02 00 00 gives 513.
  for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(bytes_[pos_ + i]) << (8 * i);
  pos_ += 4;
  return static_cast<int32_t>(v);
}

uint64_t NrbfReader::UInt64() {
  if (!Need(8)) return 0;
  uint64_t v = 0;
  for (int i = 0; i < 8; ++i) v |= static_cast<uint64_t>(bytes_[pos_ + i]) << (8 * i);
  pos_ += 8;
  return v;
}

float NrbfReader::Single() { return std::bit_cast<float>(static_cast<uint32_t>(Int32())); }

double NrbfReader::Double() { return std::bit_cast<double>(UInt64()); }

std::string_view NrbfReader::LengthPrefixedView() {
  uint32_t length = 0;
  for (int i = 0;; ++i) {
    if (i == 5) {
      Fail("string length prefix longer than 5 bytes");
      return {};
    }
    uint8_t b = Byte();
    if (!ok()) return {};
    // Seven bits per byte, lowest group first: AC 02 gives 44 + (2 << 7) = 300.
    length |= static_cast<uint32_t>(b & 0x7F) << (7 * i);
    if ((b & 0x80) == 0) break;
  }
  if (length > remaining()) {
    Fail("string length " + std::to_string(length) + " runs past the end of the file");
    return {};
  }
  std::string_view text(reinterpret_cast<const char*>(bytes_.data() + pos_), length);
  pos_ += length;
  return text;
}

}  // namespace halvane::nrbf
