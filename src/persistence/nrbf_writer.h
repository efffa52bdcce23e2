#pragma once

// Appends MS-NRBF records to a byte buffer: little-endian primitives, 7-bit length-prefixed
// UTF-8 strings, and the handful of record kinds the save file is made of.

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "persistence/nrbf_format.h"
#include "platform/date_time.h"

namespace halvane::nrbf {

struct MemberDeclaration {
  std::string_view name;
  MemberTypeInfo type;
};

class NrbfWriter {
 public:
  explicit NrbfWriter(std::vector<uint8_t>& out) : out_(out) {}

  void Byte(uint8_t value) { out_.push_back(value); }
  void Boolean(bool value) { out_.push_back(value ? 1 : 0); }
  void Int32(int32_t value) { Little(static_cast<uint32_t>(value)); }
  void Single(float value);
  void Double(double value);
  void DateTimeValue(DateTime value) { Little(value.ToBinaryRaw()); }
  void LengthPrefixedString(std::string_view utf8);

  void SerializationHeader(int32_t rootId, int32_t headerId);
  void BinaryLibrary(int32_t libraryId, std::string_view name);
  void ClassWithMembersAndTypes(int32_t objectId, std::string_view className,
                                std::span<const MemberDeclaration> members, int32_t libraryId);
  void MemberReference(int32_t idRef);
  void ObjectNull();
  void BinaryObjectString(int32_t objectId, std::string_view utf8);
  // The record header only; the caller appends exactly `length` values of `type` after it.
  void ArraySinglePrimitive(int32_t objectId, int32_t length, PrimitiveType type);
  void MessageEnd();

  void Value(bool v) { Boolean(v); }
  void Value(int32_t v) { Int32(v); }
  void Value(float v) { Single(v); }
  void Value(double v) { Double(v); }
  void Value(DateTime v) { DateTimeValue(v); }

  // A run of array elements, appended in one go.
  void Values(std::span<const bool> values);
  void Values(std::span<const int32_t> values) { Bulk(values.data(), values.size_bytes()); }
  void Values(std::span<const float> values) { Bulk(values.data(), values.size_bytes()); }
  void Values(std::span<const double> values) { Bulk(values.data(), values.size_bytes()); }
  void Values(std::span<const DateTime> values);

 private:
  void Record(RecordType type) { out_.push_back(static_cast<uint8_t>(type)); }
  void Little(uint32_t value);
  void Little(uint64_t value);
  void Bulk(const void* data, std::size_t size);

  std::vector<uint8_t>& out_;
};

}  // namespace halvane::nrbf
