/*
 * Turns JSON text into typed, checked values and reports a misfit as a ContentError. Read loads a
 * file and hands its text to Parse, which keeps the document behind a shared pointer; Root then
 * gives the first ContentValue. From there, Find, List and Members step down through Child, which
 * extends the entry path, while the typed readers check a value before converting it. Mismatches
 * go through Fail, which combines the path with Describe's account of what stands there.
 */
#include "platform/content.h"

#include <cmath>
#include <fstream>
#include <limits>
#include <sstream>

namespace halvane {

using nlohmann::json;

namespace {

std::string Message(const std::string& file, const std::string& entry, const std::string& message) {
  return entry.empty() ? file + ": " + message : file + ": " + entry + ": " + message;
}

// What stands at a place, short enough for a line of the log.
std::string Describe(const json* j) {
  if (!j) return "nothing";
  switch (j->type()) {
    case json::value_t::null: return "null";
    case json::value_t::object: return "an object";
    case json::value_t::array: return "a list of " + std::to_string(j->size()) + " entries";
    default: break;
  }
  std::string text = j->dump();
  // The limit includes the dots: a dump of 50 characters keeps its first 37 and gains three,
  // making 40.
  if (text.size() > 40) text = text.substr(0, 37) + "...";
  return text;
}

// nlohmann's parse errors start with an id in brackets; the rest names the line and column.
std::string ParseReason(const json::parse_error& e) {
  std::string what = e.what();
  if (auto close = what.find("] "); what.starts_with("[json.exception") && close != std::string::npos)
    what = what.substr(close + 2);
  return what;
}

}  // namespace

// The base class is initialised before the members, so Message reads both strings before they are
// moved from.
ContentError::ContentError(std::string file, std::string entry, const std::string& message)
    : std::runtime_error(Message(file, entry, message)), file_(std::move(file)), entry_(std::move(entry)) {}

ContentFile ContentFile::Parse(const std::string& name, const std::string& text) {
  ContentFile f;
  f.name_ = std::make_shared<const std::string>(name);
  try {
    f.doc_ = std::make_shared<const json>(json::parse(text));
  } catch (const json::parse_error& e) {
    throw ContentError(name, "", ParseReason(e));
  }
  return f;
}

ContentFile ContentFile::Read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw ContentError(path, "", "cannot be opened");
  std::ostringstream text;
  text << in.rdbuf();
  // An empty file gets past this check, because inserting nothing marks `text` as failed, not
  // `in`. Parse then reports it as a JSON error.
  if (in.bad()) throw ContentError(path, "", "cannot be read");
  return Parse(path, text.str());
}

// The root's entry is empty, which is why the path builders below test for that before putting a
// dot in front of a key.
ContentValue ContentFile::Root() const { return ContentValue(name_, doc_, doc_.get(), ""); }

// `at` must point into `doc`. Sharing ownership of the document keeps that pointer valid even
// after the ContentFile is gone.
ContentValue::ContentValue(std::shared_ptr<const std::string> file, std::shared_ptr<const json> doc, const json* at,
                           std::string entry)
    : file_(std::move(file)), doc_(std::move(doc)), at_(at), entry_(std::move(entry)) {}

ContentValue ContentValue::Child(const json* at, std::string entry) const {
  return ContentValue(file_, doc_, at, std::move(entry));
}

void ContentValue::Fail(const std::string& expected) const {
  throw ContentError(*file_, entry_, "expected " + expected + ", found " + Describe(at_));
}

void ContentValue::Expect(bool ok, const char* expected) const {
  if (!ok) Fail(expected);
}

// Only an absent key gives nullopt. A member written as null is returned as a value, so the typed
// readers reject it instead of treating it as left out.
std::optional<ContentValue> ContentValue::Find(const char* key) const {
  Expect(at_->is_object(), "an object");
  auto it = at_->find(key);
  if (it == at_->end()) return std::nullopt;
  return Child(&*it, entry_.empty() ? key : entry_ + "." + key);
}

bool ContentValue::Has(const char* key) const { return Find(key).has_value(); }

// The error names the absent member, not its parent: key "benefit" under "cards[17]" is reported
// as "cards[17].benefit".
ContentValue ContentValue::operator[](const char* key) const {
  if (auto v = Find(key)) return *v;
  std::string entry = entry_.empty() ? key : entry_ + "." + key;
  throw ContentError(*file_, entry, "missing");
}

std::vector<ContentValue> ContentValue::List(size_t min) const {
  Expect(at_->is_array(), "a list");
  if (at_->size() < min) Fail("at least " + std::to_string(min) + " entries");
  std::vector<ContentValue> out;
  out.reserve(at_->size());
  for (size_t i = 0; i < at_->size(); ++i) out.push_back(Child(&(*at_)[i], entry_ + "[" + std::to_string(i) + "]"));
  return out;
}

// One test covers both a wrong type and a wrong count, so the message always states the count
// wanted, such as "expected 12 spawn points, found a list of 11 entries".
std::vector<ContentValue> ContentValue::Exactly(size_t count, const char* what) const {
  if (!at_->is_array() || at_->size() != count) Fail(std::to_string(count) + " " + what);
  return List();
}

std::vector<std::pair<std::string, ContentValue>> ContentValue::Members() const {
  Expect(at_->is_object(), "an object");
  std::vector<std::pair<std::string, ContentValue>> out;
  for (auto it = at_->begin(); it != at_->end(); ++it)
    out.emplace_back(it.key(), Child(&*it, entry_.empty() ? it.key() : entry_ + "." + it.key()));
  return out;
}

double ContentValue::Double() const {
  Expect(at_->is_number(), "a number");
  return at_->get<double>();
}

float ContentValue::Float() const {
  const double d = Double();
  // A number too large for single precision would quietly become infinity.
  if (std::fabs(d) > std::numeric_limits<float>::max()) Fail("a number within single precision");
  return static_cast<float>(d);
}

// Goes by value, not by notation: 3.0 is accepted as 3, while 3.5 fails. The range is checked
// before the cast because converting an out-of-range double to int is undefined.
int ContentValue::Int() const {
  Expect(at_->is_number(), "a whole number");
  const double d = at_->get<double>();
  if (d != std::floor(d) || d < std::numeric_limits<int>::min() || d > std::numeric_limits<int>::max())
    Fail("a whole number");
  return static_cast<int>(d);
}

int ContentValue::IntIn(int lo, int hi) const {
  const int v = Int();
  if (v < lo || v > hi) Fail("a whole number from " + std::to_string(lo) + " to " + std::to_string(hi));
  return v;
}

bool ContentValue::Bool() const {
  Expect(at_->is_boolean(), "true or false");
  return at_->get<bool>();
}

std::string ContentValue::String() const {
  Expect(at_->is_string(), "a text");
  return at_->get<std::string>();
}

// Returns at the first match. Each miss adds its quoted choice to `names`, so by the time Fail is
// reached the message lists them all. Fail never returns, hence no return statement after it.
size_t ContentValue::OneOf(std::initializer_list<const char*> choices) const {
  std::string names;
  size_t i = 0;
  for (const char* c : choices) {
    if (at_->is_string() && at_->get_ref<const std::string&>() == c) return i;
    names += (i ? ", \"" : "\"") + std::string(c) + "\"";
    ++i;
  }
  Fail("one of " + names);
}

// The lengths 7 and 9 count the '#'. A value that is not a string becomes empty text and fails the
// same check. Since the digits are verified first, stoul cannot throw. "#1B223380" gives the
// colour 1B2233 with alpha 128 / 255, about 0.5; without the last pair alpha is 1.
Color ContentValue::Colour() const {
  const std::string text = at_->is_string() ? at_->get<std::string>() : std::string();
  const bool ok = (text.size() == 7 || text.size() == 9) && text[0] == '#' &&
                  text.find_first_not_of("0123456789abcdefABCDEF", 1) == std::string::npos;
  if (!ok) Fail("a colour like \"#1B2233\"");
  const auto rgb = static_cast<uint32_t>(std::stoul(text.substr(1, 6), nullptr, 16));
  const float a = text.size() == 9 ? static_cast<float>(std::stoul(text.substr(7, 2), nullptr, 16)) / 255.f : 1.f;
  return Rgb(rgb, a);
}

Vec2 ContentValue::Point() const {
  // Checking both coordinates here makes a malformed point fail under its own entry. A coordinate
  // too large for a float still fails under its index, such as "[0]".
  if (!at_->is_array() || at_->size() != 2 || !(*at_)[0].is_number() || !(*at_)[1].is_number()) Fail("a point [x, y]");
  const auto xy = List();
  return {xy[0].Float(), xy[1].Float()};
}

// The fallback covers only a missing key, here and in the three readers below. A member that is
// present but of the wrong type still throws.
Vec2 ContentValue::PointOr(const char* key, Vec2 fallback) const {
  auto v = Find(key);
  return v ? v->Point() : fallback;
}

float ContentValue::FloatOr(const char* key, float fallback) const {
  auto v = Find(key);
  return v ? v->Float() : fallback;
}

int ContentValue::IntOr(const char* key, int fallback) const {
  auto v = Find(key);
  return v ? v->Int() : fallback;
}

bool ContentValue::BoolOr(const char* key, bool fallback) const {
  auto v = Find(key);
  return v ? v->Bool() : fallback;
}

}  // namespace halvane
