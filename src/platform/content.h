#pragma once
// The checked reader of every content file under assets/: a value knows the file and the entry it comes
// from, so any mistake is reported as "<file>: <entry>: expected <what>, found <what is there>".
#include <cstddef>
#include <initializer_list>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "platform/scene.h"

namespace halvane {

// A content file that cannot be used: unreadable, not JSON, or an entry that is not what it should be.
class ContentError : public std::runtime_error {
 public:
  ContentError(std::string file, std::string entry, const std::string& message);
  const std::string& File() const { return file_; }
  const std::string& Entry() const { return entry_; }  // e.g. "cards[17].benefit[3]"; empty: the file itself

 private:
  std::string file_, entry_;
};

class ContentValue;

// One parsed file. Values handed out refer to it, so it outlives them.
class ContentFile {
 public:
  // Reads and parses `path`; a file that is missing or not JSON throws, naming the line and column.
  static ContentFile Read(const std::string& path);
  // Parses `text` as if it were the file `name` (for content built in memory).
  static ContentFile Parse(const std::string& name, const std::string& text);

  ContentValue Root() const;
  const std::string& Name() const { return *name_; }

 private:
  std::shared_ptr<const std::string> name_;
  std::shared_ptr<const nlohmann::json> doc_;
};

// A place in a content file.
class ContentValue {
 public:
  ContentValue(std::shared_ptr<const std::string> file, std::shared_ptr<const nlohmann::json> doc,
               const nlohmann::json* at, std::string entry);

  const std::string& Entry() const { return entry_; }
  const std::string& File() const { return *file_; }

  // A member that must be there.
  ContentValue operator[](const char* key) const;
  // A member that may be left out.
  std::optional<ContentValue> Find(const char* key) const;
  bool Has(const char* key) const;
  bool IsNull() const { return at_->is_null(); }
  bool IsNumber() const { return at_->is_number(); }
  bool IsString() const { return at_->is_string(); }

  // The entries of a list: any number, at least `min`, or exactly `count`.
  std::vector<ContentValue> List(size_t min = 0) const;
  // `what` names the entries in the message: "expected 12 spawn points".
  std::vector<ContentValue> Exactly(size_t count, const char* what = "entries") const;
  // The members of an object, in the file's order.
  std::vector<std::pair<std::string, ContentValue>> Members() const;

  double Double() const;
  float Float() const;  // the single-precision value of the number written
  int Int() const;
  int IntIn(int lo, int hi) const;
  bool Bool() const;
  std::string String() const;
  // A text that must be one of `choices`; its index among them.
  size_t OneOf(std::initializer_list<const char*> choices) const;

  // The member `key`, or `fallback` when it is left out.
  float FloatOr(const char* key, float fallback) const;
  int IntOr(const char* key, int fallback) const;
  bool BoolOr(const char* key, bool fallback) const;

  // A colour written "#RRGGBB" or "#RRGGBBAA".
  Color Colour() const;
  // A point written [x, y].
  Vec2 Point() const;
  Vec2 PointOr(const char* key, Vec2 fallback) const;

  // Reports this entry as wrong: "expected <what>, found <what is there>".
  [[noreturn]] void Fail(const std::string& expected) const;

 private:
  ContentValue Child(const nlohmann::json* at, std::string entry) const;
  void Expect(bool ok, const char* expected) const;

  std::shared_ptr<const std::string> file_;
  std::shared_ptr<const nlohmann::json> doc_;
  const nlohmann::json* at_;
  std::string entry_;
};

}  // namespace halvane
