/*
 * Turns a player record into the .NET binary object stream and back, and moves such bytes to and
 * from disk. Encoding and decoding both walk the same member table: the header, class and plain
 * values come first, with each array left as a numbered reference, and the array contents follow
 * under those numbers. The decoder insists on the exact class, member order and array lengths, and
 * reports the first mismatch through the reader's error. File writes go through a temporary file
 * and a rename. A background thread runs queued writes one at a time; its queue, busy state and
 * results share one mutex.
 */
#include "persistence/save_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cerrno>
#include <cstring>
#include <new>
#include <type_traits>

#include "persistence/nrbf_reader.h"
#include "persistence/nrbf_writer.h"

namespace halvane {
namespace {

using nrbf::BinaryType;
using nrbf::MemberTypeInfo;
using nrbf::PrimitiveType;
using nrbf::RecordType;

// Ids share one number space within a stream: the root object and the library take 1 and 2, so
// arrays and the string are numbered from 3. Decoding also falls back on the first and third
// constants when a file begins with our own preamble.
constexpr int32_t kRootId = 1;
constexpr int32_t kHeaderId = -1;
constexpr int32_t kLibraryId = 2;
constexpr int32_t kFirstObjectId = 3;
// The .NET writer describes a date-time array member as the system class "System.DateTime[]";
// the record format also allows a primitive array of DateTime, which we accept when reading.
constexpr const char* kDateTimeArrayClass = "System.DateTime[]";

// The switch has no default, so a compiler can warn when a new member type is added without a case
// here.
PrimitiveType PrimitiveOf(MemberType type) {
  switch (type) {
    case MemberType::Boolean: return PrimitiveType::Boolean;
    case MemberType::Int32: return PrimitiveType::Int32;
    case MemberType::Single: return PrimitiveType::Single;
    case MemberType::Double: return PrimitiveType::Double;
    case MemberType::DateTime: return PrimitiveType::DateTime;
    case MemberType::String: return PrimitiveType::String;
  }
  return PrimitiveType::Null;
}

// The order of the tests matters: a single date-time must be caught as a primitive before the
// date-time line, which is meant for arrays alone.
MemberTypeInfo TypeInfoOf(const MemberInfo& m) {
  if (m.type == MemberType::String) return {BinaryType::String, PrimitiveType::Null, nullptr};
  if (!m.IsArray()) return {BinaryType::Primitive, PrimitiveOf(m.type), nullptr};
  if (m.type == MemberType::DateTime) return {BinaryType::SystemClass, PrimitiveType::Null, kDateTimeArrayClass};
  return {BinaryType::PrimitiveArray, PrimitiveOf(m.type), nullptr};
}

const std::array<nrbf::MemberDeclaration, kPlayerDataMembers.size()>& Declarations() {
  static const auto table = [] {
    std::array<nrbf::MemberDeclaration, kPlayerDataMembers.size()> t{};
    for (std::size_t i = 0; i < t.size(); ++i) t[i] = {kPlayerDataMembers[i].name, TypeInfoOf(kPlayerDataMembers[i])};
    return t;
  }();
  return table;
}

// The header, library and class records never change, so they are built once.
const std::vector<uint8_t>& Preamble() {
  // A local static is initialised once even when several threads arrive together, so encoding and
  // decoding can share these bytes.
  static const std::vector<uint8_t> bytes = [] {
    std::vector<uint8_t> out;
    nrbf::NrbfWriter w(out);
    w.SerializationHeader(kRootId, kHeaderId);
    w.BinaryLibrary(kLibraryId, kSaveLibraryName);
    w.ClassWithMembersAndTypes(kRootId, kSaveClassName, Declarations(), kLibraryId);
    return out;
  }();
  return bytes;
}

// ---- reading ----

bool ValidDateTimeRaw(uint64_t raw) {
  // The mask removes the top two bits, which .NET uses for the kind of time, and leaves the tick
  // count. Sixty-two bits cannot turn negative in the signed cast, so the upper bound is the one
  // check needed.
  return static_cast<int64_t>(raw & 0x3FFF'FFFF'FFFF'FFFFull) <= DateTime::MaxTicks;
}

std::string Hex(uint8_t b) {
  static const char* digits = "0123456789abcdef";
  return std::string("0x") + digits[b >> 4] + digits[b & 15];
}

// A name from the file, cut short for an error message.
std::string Shown(std::string_view text) {
  return text.size() <= 60 ? std::string(text) : std::string(text.substr(0, 60)) + "...";
}

// Consumes the record type byte. When the input has run out, the reader's own error is kept rather
// than replaced by a complaint about the type.
bool ExpectRecord(nrbf::NrbfReader& r, RecordType expected, const char* what) {
  uint8_t type = r.Byte();
  if (!r.ok()) return false;
  if (type != static_cast<uint8_t>(expected)) {
    r.Fail(std::string("expected ") + what + " record, found record type " + Hex(type));
    return false;
  }
  return true;
}

// The stream holds the type bytes of all members first, then the extra details of those members
// that have any. The details carry no member number, so they must be consumed in member order,
// each by the amount its type calls for.
bool ReadMemberTypes(nrbf::NrbfReader& r) {
  std::array<uint8_t, kPlayerDataMembers.size()> binaryTypes{};
  for (auto& b : binaryTypes) b = r.Byte();
  if (!r.ok()) return false;
  for (std::size_t i = 0; i < kPlayerDataMembers.size(); ++i) {
    const MemberInfo& m = kPlayerDataMembers[i];
    const MemberTypeInfo want = TypeInfoOf(m);
    const auto got = static_cast<BinaryType>(binaryTypes[i]);
    bool fits = false;
    switch (got) {
      case BinaryType::Primitive:
      case BinaryType::PrimitiveArray: {
        uint8_t primitive = r.Byte();
        bool wantsArray = got == BinaryType::PrimitiveArray;
        // A date-time array passes here too when it is written as a primitive array, even though
        // our own writer describes it as a system class.
        fits = m.type != MemberType::String && m.IsArray() == wantsArray &&
               primitive == static_cast<uint8_t>(PrimitiveOf(m.type));
        break;
      }
      case BinaryType::SystemClass: {
        std::string_view name = r.LengthPrefixedView();
        // The kind is compared first because other members have a null class name, which must not
        // reach the string comparison.
        fits = want.binaryType == BinaryType::SystemClass && name == want.systemClassName;
        break;
      }
      case BinaryType::String:
        fits = m.type == MemberType::String;
        break;
      default:
        // The size of any details for another type is not known here, so reading cannot go on past
        // it.
        fits = false;
        break;
    }
    if (!r.ok()) return false;
    if (!fits) {
      r.Fail("member '" + std::string(m.name) + "' has an unexpected type");
      return false;
    }
  }
  return true;
}

// Accepts just the class layout of the member table, with equal names in equal order. ReadValues
// depends on this, since the values that follow are unnamed and are matched by position.
bool ReadClassRecord(nrbf::NrbfReader& r, int32_t rootId, int32_t libraryId) {
  if (!ExpectRecord(r, RecordType::ClassWithMembersAndTypes, "a class")) return false;
  int32_t objectId = r.Int32();
  std::string_view className = r.LengthPrefixedView();
  int32_t count = r.Int32();
  if (!r.ok()) return false;
  if (objectId != rootId) {
    r.Fail("class record is object " + std::to_string(objectId) + ", not the root object");
    return false;
  }
  if (className != kSaveClassName) {
    r.Fail("class is '" + Shown(className) + "', expected '" + std::string(kSaveClassName) + "'");
    return false;
  }
  if (count != static_cast<int32_t>(kPlayerDataMembers.size())) {
    r.Fail("class has " + std::to_string(count) + " members, expected " + std::to_string(kPlayerDataMembers.size()));
    return false;
  }
  for (const MemberInfo& m : kPlayerDataMembers) {
    std::string_view name = r.LengthPrefixedView();
    if (!r.ok()) return false;
    if (name != m.name) {
      r.Fail("unknown member '" + Shown(name) + "' where '" + std::string(m.name) + "' belongs");
      return false;
    }
  }
  if (!ReadMemberTypes(r)) return false;
  int32_t classLibrary = r.Int32();
  if (!r.ok()) return false;
  if (classLibrary != libraryId) {
    r.Fail("class refers to library " + std::to_string(classLibrary) + ", which the file does not declare");
    return false;
  }
  return true;
}

// An array member whose values follow later in the stream, under its object id.
struct PendingArray {
  // The target points into the record being decoded, so that record must stay where it is until
  // ReadArrays is done. The function pointer remembers the array's real type, which the untyped
  // pointer has lost.
  int32_t id = 0;
  const MemberInfo* info = nullptr;
  void* target = nullptr;  // the record's std::array
  bool (*fill)(nrbf::NrbfReader&, void*) = nullptr;
  bool filled = false;
};

template <class T, std::size_t N>
bool ReadElements(nrbf::NrbfReader& r, std::array<T, N>& out) {
  if constexpr (std::is_same_v<T, bool>) {
    const uint8_t* p = r.Take(N);
    if (p == nullptr) return false;
    // Eight bytes at a time: fold each byte's bits into its lowest, so any non-zero byte is true.
    std::size_t i = 0;
    // Bits shifted in from the neighbouring byte land in the upper half and cannot reach the
    // lowest bit in the later, shorter shifts. For example 0x80 becomes 0x88, then 0xAA, then
    // 0xFF, and the mask leaves 1. Storing exactly 0 or 1 matters because other bytes are not
    // valid bool values.
    for (; i + 8 <= N; i += 8) {
      uint64_t w;
      std::memcpy(&w, p + i, 8);
      w |= w >> 4;
      w |= w >> 2;
      w |= w >> 1;
      w &= 0x0101010101010101ull;
      std::memcpy(out.data() + i, &w, 8);
    }
    for (; i < N; ++i) out[i] = p[i] != 0;
  } else if constexpr (std::is_same_v<T, DateTime>) {
    for (auto& v : out) {
      uint64_t raw = r.UInt64();
      if (!ValidDateTimeRaw(raw)) {
        r.Fail("date-time out of range");
        return false;
      }
      v = DateTime::FromBinaryRaw(raw);
    }
  } else {
    // The file's bytes are copied straight into the numbers with no swapping, which is right only
    // where memory has the same byte order.
    static_assert(std::endian::native == std::endian::little, "the save format is little-endian");
    r.Raw(out.data(), sizeof(T) * N);
  }
  // One check at the end covers a short read in any of the branches.
  return r.ok();
}

template <class A>
bool FillArray(nrbf::NrbfReader& r, void* target) {
  // The cast is valid only if A is the very type whose address was stored; ReadValues takes both
  // from the same member.
  return ReadElements(r, *static_cast<A*>(target));
}

// Arrays may arrive in any order, as they are matched by id. There are as many passes as
// references, ids are distinct and a repeated array is refused, so finishing the loop means every
// slot was filled.
bool ReadArrays(nrbf::NrbfReader& r, std::span<PendingArray> pending) {
  for (std::size_t n = 0; n < pending.size(); ++n) {
    if (!ExpectRecord(r, RecordType::ArraySinglePrimitive, "an array")) return false;
    int32_t id = r.Int32();
    int32_t length = r.Int32();
    uint8_t type = r.Byte();
    if (!r.ok()) return false;
    PendingArray* slot = nullptr;
    for (auto& p : pending) {
      if (p.id == id) slot = &p;
    }
    if (slot == nullptr || slot->filled) {
      r.Fail("array object " + std::to_string(id) + (slot ? " appears twice" : " is not referred to"));
      return false;
    }
    const MemberInfo& m = *slot->info;
    if (type != static_cast<uint8_t>(PrimitiveOf(m.type))) {
      r.Fail("array '" + std::string(m.name) + "' has element type " + std::to_string(type));
      return false;
    }
    // The length must equal the member's fixed size, so a count from the file never decides how
    // much is stored.
    if (length < 0 || static_cast<std::size_t>(length) != m.length) {
      r.Fail("array '" + std::string(m.name) + "' has length " + std::to_string(length) + ", expected " +
             std::to_string(m.length));
      return false;
    }
    slot->filled = true;
    if (!slot->fill(r, slot->target)) return false;
  }
  return true;
}

// Reads the plain values in place and queues the arrays for ReadArrays. The caller seeds usedIds
// with the root and library ids, so no array or string can claim those either.
bool ReadValues(nrbf::NrbfReader& r, PlayerData& record, std::vector<PendingArray>& pending,
                std::vector<int32_t>& usedIds) {
  auto claimId = [&](int32_t id, const MemberInfo& m) {
    for (int32_t used : usedIds) {
      if (used == id) {
        r.Fail("member '" + std::string(m.name) + "' reuses object id " + std::to_string(id));
        return false;
      }
    }
    usedIds.push_back(id);
    return true;
  };
  ForEachMember(record, [&](const MemberInfo& m, auto& value) {
    // The walk over the members is not cut short by a failure, so the remaining visits do nothing
    // and the first error stands.
    if (!r.ok()) return;
    using V = std::decay_t<decltype(value)>;
    if constexpr (IsArrayMember<V>::value) {
      if (!ExpectRecord(r, RecordType::MemberReference, "an array reference")) return;
      int32_t id = r.Int32();
      if (!r.ok() || !claimId(id, m)) return;
      pending.push_back({id, &m, &value, &FillArray<V>, false});
    } else if constexpr (std::is_same_v<V, std::optional<std::string>>) {
      uint8_t type = r.Byte();
      if (type == static_cast<uint8_t>(RecordType::ObjectNull)) {
        value.reset();
      } else if (type == static_cast<uint8_t>(RecordType::BinaryObjectString)) {
        int32_t id = r.Int32();
        std::string text = r.LengthPrefixedString();
        // The id is claimed after both reads have succeeded, so a cut-off string is reported as
        // such and not as a reused id.
        if (!r.ok() || !claimId(id, m)) return;
        value = std::move(text);
      } else if (r.ok()) {
        r.Fail("member '" + std::string(m.name) + "' is record type " + Hex(type) + ", expected a string");
      }
    } else if constexpr (std::is_same_v<V, bool>) {
      value = r.Boolean();
    } else if constexpr (std::is_same_v<V, int32_t>) {
      value = r.Int32();
    } else if constexpr (std::is_same_v<V, float>) {
      value = r.Single();
    } else if constexpr (std::is_same_v<V, double>) {
      value = r.Double();
    } else if constexpr (std::is_same_v<V, DateTime>) {
      uint64_t raw = r.UInt64();
      // Checked before the range test so that a truncated file keeps the reader's error.
      if (!r.ok()) return;
      if (!ValidDateTimeRaw(raw)) {
        r.Fail("member '" + std::string(m.name) + "' is a date-time out of range");
        return;
      }
      value = DateTime::FromBinaryRaw(raw);
    } else {
      // The condition depends on V, so it fails the build only when a member of an unhandled type
      // actually reaches this branch.
      static_assert(!sizeof(V), "member type without a reader");
    }
  });
  return r.ok();
}

// The header, library and class records, field by field, for files not written exactly as ours.
bool ReadPreamble(nrbf::NrbfReader& r, int32_t* rootId, int32_t* libraryId) {
  // Records must come in the order header, library, class. The ids are handed back because a file
  // from another writer may number its root and library differently from ours.
  if (!ExpectRecord(r, RecordType::SerializedStreamHeader, "a serialization header")) return false;
  *rootId = r.Int32();
  r.Int32();  // header id: not used by a plain object graph
  int32_t major = r.Int32();
  int32_t minor = r.Int32();
  if (!r.ok()) return false;
  if (major != 1 || minor != 0) {
    r.Fail("format version " + std::to_string(major) + "." + std::to_string(minor) + " (expected 1.0)");
    return false;
  }
  if (!ExpectRecord(r, RecordType::BinaryLibrary, "a library")) return false;
  *libraryId = r.Int32();
  r.LengthPrefixedView();  // the assembly name does not change what the record holds
  if (!r.ok()) return false;
  return ReadClassRecord(r, *rootId, *libraryId);
}

DecodeResult Decode(std::span<const uint8_t> bytes) {
  DecodeResult result;
  if (bytes.empty()) {
    result.error = "empty file";
    return result;
  }
  if (bytes.size() > kMaxSaveFileBytes) {
    result.error = "file of " + std::to_string(bytes.size()) + " bytes is too large for a save";
    return result;
  }
  nrbf::NrbfReader r(bytes);
  // Drops the partly filled record so that a failure never hands out half-read values, and
  // supplies a general message if the reader holds no error.
  auto fail = [&]() {
    result.record.reset();
    result.error = r.ok() ? "malformed save file" : r.error();
    return result;
  };

  int32_t rootId = kRootId;
  int32_t libraryId = kLibraryId;
  const std::vector<uint8_t>& preamble = Preamble();
  // The size is tested first because the comparison reads as many bytes from the file as the
  // preamble has. On a match the ids keep their initial values, which are the ones Preamble wrote.
  if (bytes.size() >= preamble.size() && std::equal(preamble.begin(), preamble.end(), bytes.begin())) {
    r.Skip(preamble.size());  // the usual case: the very records we write
  } else if (!ReadPreamble(r, &rootId, &libraryId)) {
    return fail();
  }

  // The record is created in its final place before reading, since the pending arrays keep
  // pointers into it.
  result.record.emplace();
  std::vector<PendingArray> pending;
  std::vector<int32_t> usedIds{rootId, libraryId};
  pending.reserve(kPlayerDataMembers.size());
  if (!ReadValues(r, *result.record, pending, usedIds)) return fail();
  if (!ReadArrays(r, pending)) return fail();
  if (!ExpectRecord(r, RecordType::MessageEnd, "the message end")) return fail();
  if (!r.AtEnd()) {
    r.Fail(std::to_string(r.remaining()) + " bytes after the end of the message");
    return fail();
  }
  return result;
}

}  // namespace

// Walks the members twice: first for values and array references, then for array contents. Both
// walks must visit members in the same order, or the contents would go out under the wrong ids.
std::vector<uint8_t> EncodeSave(const PlayerData& record) {
  std::vector<uint8_t> out;
  out.reserve(36 * 1024);
  const std::vector<uint8_t>& preamble = Preamble();
  out.insert(out.end(), preamble.begin(), preamble.end());
  nrbf::NrbfWriter w(out);

  // Object ids go to the arrays and the string in member order, as the .NET writer numbers them.
  int32_t nextId = kFirstObjectId;
  // With an array, a set string and another array in that order, the ids are 3, 4 and 5 and this
  // table holds 3 and 5. A null string uses up no id, so the second array would then be 4.
  std::array<int32_t, kPlayerDataMembers.size()> arrayIds{};
  std::size_t arrays = 0;
  ForEachMember(record, [&](const MemberInfo&, const auto& value) {
    using V = std::decay_t<decltype(value)>;
    if constexpr (IsArrayMember<V>::value) {
      arrayIds[arrays++] = nextId;
      w.MemberReference(nextId++);
    } else if constexpr (std::is_same_v<V, std::optional<std::string>>) {
      if (value) {
        w.BinaryObjectString(nextId++, *value);
      } else {
        w.ObjectNull();
      }
    } else {
      w.Value(value);
    }
  });

  // Restarting the count lets the second walk pick up the ids in the order the first one stored
  // them.
  arrays = 0;
  ForEachMember(record, [&](const MemberInfo& m, const auto& value) {
    using V = std::decay_t<decltype(value)>;
    if constexpr (IsArrayMember<V>::value) {
      w.ArraySinglePrimitive(arrayIds[arrays++], static_cast<int32_t>(value.size()), PrimitiveOf(m.type));
      w.Values(std::span<const typename V::value_type>(value));
    }
  });
  w.MessageEnd();
  return out;
}

// Reports running out of memory as an ordinary decode failure; other exceptions pass through.
DecodeResult DecodeSave(std::span<const uint8_t> bytes) {
  try {
    return Decode(bytes);
  } catch (const std::bad_alloc&) {
    DecodeResult result;
    result.error = "out of memory while reading the save";
    return result;
  }
}

// ---- files ----

namespace {

// Reads errno at the moment of the call, so callers build the text before a close or unlink can
// overwrite it.
std::string ErrnoText(const std::string& what, const std::filesystem::path& path) {
  return what + " " + path.string() + ": " + std::strerror(errno);
}

// A write may accept fewer bytes than asked: if 60 of 100 are taken, the next round sends 40 from
// offset 60. An interrupted call is repeated, and on failure errno is left for the caller's
// message.
bool WriteAll(int fd, std::span<const uint8_t> bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace

// Replaces the file in one step, so a reader of the path finds either the old content or the new.
// The order is write, flush, close, rename, then flush the folder.
bool WriteFileAtomic(const std::filesystem::path& path, std::span<const uint8_t> bytes, std::string* error) {
  auto report = [&](std::string text) {
    if (error) *error = std::move(text);
    return false;
  };
  std::filesystem::path dir = path.parent_path();
  // A bare file name has an empty parent, which cannot be opened as a folder.
  if (dir.empty()) dir = ".";
  // Unique per process, so two games sharing a folder never write the same temporary file.
  std::filesystem::path temp = path;
  // The temporary file sits beside the target because a rename cannot cross file systems. Calls
  // for one path within a process share this name and so must not overlap.
  temp += ".tmp" + std::to_string(::getpid());

  int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return report(ErrnoText("cannot create", temp));
  // The flush comes before the rename, so that after a crash the real name does not lead to data
  // that never reached the disk.
  bool written = WriteAll(fd, bytes) && ::fsync(fd) == 0;
  std::string failure = written ? std::string() : ErrnoText("cannot write", temp);
  // The file is closed either way, but a close error is reported only if nothing failed earlier,
  // which keeps the first cause.
  if (::close(fd) != 0 && written) {
    written = false;
    failure = ErrnoText("cannot close", temp);
  }
  if (!written) {
    ::unlink(temp.c_str());
    return report(failure);
  }
  if (::rename(temp.c_str(), path.c_str()) != 0) {
    std::string text = ErrnoText("cannot rename over", path);
    ::unlink(temp.c_str());
    return report(text);
  }
  // The rename itself is lasting only once the folder is flushed. A false result from here on
  // means the new content already has its name but may not survive a power loss.
  int dirFd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd < 0) return report(ErrnoText("cannot open folder", dir));
  bool synced = ::fsync(dirFd) == 0;
  std::string syncError = synced ? std::string() : ErrnoText("cannot flush folder", dir);
  ::close(dirFd);
  if (!synced) return report(syncError);
  return true;
}

// Reads until the end of the file instead of asking for its size first, so the limit also holds
// for a file that grows meanwhile.
std::optional<std::vector<uint8_t>> ReadFileBytes(const std::filesystem::path& path, std::string* error,
                                                  std::size_t maxBytes) {
  auto report = [&](std::string text) -> std::optional<std::vector<uint8_t>> {
    if (error) *error = std::move(text);
    return std::nullopt;
  };
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return report(ErrnoText("cannot open", path));
  std::vector<uint8_t> bytes;
  std::array<uint8_t, 64 * 1024> chunk{};
  for (;;) {
    ssize_t n = ::read(fd, chunk.data(), chunk.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      std::string text = ErrnoText("cannot read", path);
      ::close(fd);
      return report(text);
    }
    if (n == 0) break;
    // Tested before appending, so the buffer never exceeds the limit; a file of exactly maxBytes
    // is accepted.
    if (bytes.size() + static_cast<std::size_t>(n) > maxBytes) {
      ::close(fd);
      return report(path.string() + " is larger than " + std::to_string(maxBytes) + " bytes");
    }
    bytes.insert(bytes.end(), chunk.begin(), chunk.begin() + n);
  }
  ::close(fd);
  return bytes;
}

// ---- the writer thread ----

SaveWriter::SaveWriter(WriteFn write) : write_(std::move(write)), thread_([this] { Run(); }) {}

SaveWriter::~SaveWriter() {
  {
    std::lock_guard lock(mutex_);
    // Set under the mutex so the thread cannot test the flag, miss the change and then sleep
    // through the wake-up.
    stopping_ = true;
  }
  wake_.notify_all();
  thread_.join();  // the thread writes what waits before it stops
}

// A newer save replaces one still waiting for the same path and keeps its place in the queue. If
// ticket 5 is waiting when 6 arrives, only 6 is written and reported. A job already being written
// has left the queue, so the newer one is queued behind it.
void SaveWriter::Write(std::string path, std::vector<uint8_t> bytes, uint64_t ticket) {
  {
    std::lock_guard lock(mutex_);
    auto same = std::find_if(waiting_.begin(), waiting_.end(), [&](const Job& j) { return j.path == path; });
    if (same != waiting_.end()) {
      same->bytes = std::move(bytes);
      same->ticket = ticket;
    } else {
      waiting_.push_back({std::move(path), std::move(bytes), ticket});
    }
  }
  wake_.notify_one();
}

// Swapping empties the list, so an outcome is handed out once.
std::vector<SaveWriter::Outcome> SaveWriter::TakeFinished() {
  std::lock_guard lock(mutex_);
  std::vector<Outcome> out;
  out.swap(finished_);
  return out;
}

bool SaveWriter::Idle() const {
  std::lock_guard lock(mutex_);
  // Both parts are needed: the job being written is no longer in the queue.
  return !busy_ && waiting_.empty();
}

// Waits for failed writes as well as successful ones; the results are then in TakeFinished.
void SaveWriter::Finish() {
  std::unique_lock lock(mutex_);
  settled_.wait(lock, [&] { return !busy_ && waiting_.empty(); });
}

// Removes the waiting job for the path, which then yields no outcome, and waits out a write of it
// in progress. Jobs queued before the call can no longer touch the file once this returns.
void SaveWriter::Forget(const std::string& path) {
  std::unique_lock lock(mutex_);
  std::erase_if(waiting_, [&](const Job& j) { return j.path == path; });
  settled_.wait(lock, [&] { return !busy_ || writing_ != path; });
}

void SaveWriter::Run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    // The condition is tested again after each wake-up, so a stray one does no harm. A stop
    // request with jobs still queued goes on to the next job.
    wake_.wait(lock, [&] { return stopping_ || !waiting_.empty(); });
    if (waiting_.empty()) return;  // stopping, with nothing left to write
    Job job = std::move(waiting_.front());
    waiting_.pop_front();
    // Marked while the lock is still held, so no other thread can see the job gone from the queue
    // without also seeing it in progress.
    busy_ = true;
    writing_ = job.path;
    // The slow write runs without the lock, so callers can queue saves and collect results
    // meanwhile.
    lock.unlock();
    Outcome outcome{job.path, job.ticket, false, {}};
    outcome.ok = write_(job.path, job.bytes, &outcome.error);
    lock.lock();
    // The outcome is stored in the same locked stretch that clears the busy flag, so whoever wakes
    // from Finish finds it there.
    finished_.push_back(std::move(outcome));
    busy_ = false;
    writing_.clear();
    settled_.notify_all();
  }
}

}  // namespace halvane
