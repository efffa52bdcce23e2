/*
 * Appends records to the caller's byte vector, each starting with its type byte and followed by
 * its fields in a fixed order. Numbers go through Little, while runs of array elements other than
 * DateTime are copied whole by Bulk. Nothing checks the sequence of calls: the caller must write
 * the header first, the member values after their class record in declaration order, and
 * MessageEnd last.
 */
#include "persistence/nrbf_writer.h"

#include <bit>
#include <cstring>

namespace halvane::nrbf {

void NrbfWriter::Little(uint32_t value) {
  for (int i = 0; i < 4; ++i) out_.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

void NrbfWriter::Little(uint64_t value) {
  for (int i = 0; i < 8; ++i) out_.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// Bit patterns go out unchanged, so a NaN keeps its payload.
void NrbfWriter::Single(float value) { Little(std::bit_cast<uint32_t>(value)); }
void NrbfWriter::Double(double value) { Little(std::bit_cast<uint64_t>(value)); }

// Elements are stored little-endian, which is the machine's own order here.
void NrbfWriter::Bulk(const void* data, std::size_t size) {
  static_assert(std::endian::native == std::endian::little, "the save format is little-endian");
  // Kept as an offset because resize() may move the buffer.
  std::size_t at = out_.size();
  out_.resize(at + size);
  std::memcpy(out_.data() + at, data, size);
}

// A bool is stored as one byte holding 0 or 1, which is the machine's own form of it.
void NrbfWriter::Values(std::span<const bool> values) {
  static_assert(sizeof(bool) == 1);
  Bulk(values.data(), values.size());
}

void NrbfWriter::Values(std::span<const DateTime> values) {
  // Written one at a time because the stream holds the raw 64-bit form, whatever the layout of
  // DateTime in memory.
  for (const DateTime& v : values) Little(v.ToBinaryRaw());
}

void NrbfWriter::LengthPrefixedString(std::string_view utf8) {
  auto length = static_cast<uint32_t>(utf8.size());
  // The high bit marks that another byte follows: length 300 goes out as AC 02, and lengths below
  // 128 take one byte. The length counts UTF-8 bytes, not characters.
  while (length >= 0x80) {
    out_.push_back(static_cast<uint8_t>(length | 0x80));
    length >>= 7;
  }
  out_.push_back(static_cast<uint8_t>(length));
  out_.insert(out_.end(), utf8.begin(), utf8.end());
}

void NrbfWriter::SerializationHeader(int32_t rootId, int32_t headerId) {
  Record(RecordType::SerializedStreamHeader);
  Int32(rootId);
  Int32(headerId);
  Int32(1);  // major version
  Int32(0);  // minor version
}

void NrbfWriter::BinaryLibrary(int32_t libraryId, std::string_view name) {
  Record(RecordType::BinaryLibrary);
  Int32(libraryId);
  LengthPrefixedString(name);
}

void NrbfWriter::ClassWithMembersAndTypes(int32_t objectId, std::string_view className,
                                          std::span<const MemberDeclaration> members, int32_t libraryId) {
  Record(RecordType::ClassWithMembersAndTypes);
  Int32(objectId);
  LengthPrefixedString(className);
  Int32(static_cast<int32_t>(members.size()));
  // The format wants three separate runs: all names, then all binary types, then the extra type
  // details. An Int32 scalar followed by a String gives the type bytes 00 01 and then a single
  // detail byte, 08.
  for (const auto& m : members) LengthPrefixedString(m.name);
  for (const auto& m : members) Byte(static_cast<uint8_t>(m.type.binaryType));
  for (const auto& m : members) {
    switch (m.type.binaryType) {
      case BinaryType::Primitive:
      case BinaryType::PrimitiveArray:
        Byte(static_cast<uint8_t>(m.type.primitiveType));
        break;
      case BinaryType::SystemClass:
        LengthPrefixedString(m.type.systemClassName ? m.type.systemClassName : "");
        break;
      // These types have no detail; writing even a placeholder byte would shift everything after
      // it for the reader.
      default:
        break;
    }
  }
  Int32(libraryId);
}

void NrbfWriter::MemberReference(int32_t idRef) {
  Record(RecordType::MemberReference);
  Int32(idRef);
}

void NrbfWriter::ObjectNull() { Record(RecordType::ObjectNull); }

void NrbfWriter::BinaryObjectString(int32_t objectId, std::string_view utf8) {
  Record(RecordType::BinaryObjectString);
  Int32(objectId);
  LengthPrefixedString(utf8);
}

void NrbfWriter::ArraySinglePrimitive(int32_t objectId, int32_t length, PrimitiveType type) {
  Record(RecordType::ArraySinglePrimitive);
  Int32(objectId);
  Int32(length);
  Byte(static_cast<uint8_t>(type));
}

void NrbfWriter::MessageEnd() { Record(RecordType::MessageEnd); }

}  // namespace halvane::nrbf
