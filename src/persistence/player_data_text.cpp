/*
 * Converts a save record to lines of name=value text and back. DumpText walks the members in list
 * order and formats each through the Append overload for its type. ParseText cuts the input into
 * lines, looks up each name by walking the same list, and lets SetValue choose array, string or
 * scalar parsing from the field's type. Lines may come in any order, and members that are not
 * mentioned keep their defaults. The first error discards the whole record.
 */
#include "persistence/player_data_text.h"

#include <array>
#include <type_traits>

#include "persistence/player_data_text_numbers.h"

namespace halvane {
namespace {

void Append(std::string& out, bool v) { out += v ? "true" : "false"; }
void Append(std::string& out, int32_t v) { out += std::to_string(v); }
void Append(std::string& out, float v) { out += net_number::FormatRoundTrip(v); }
void Append(std::string& out, double v) { out += net_number::FormatRoundTrip(v); }
void Append(std::string& out, DateTime v) { out += ToTicksText(v); }

// The unnamed pointer is never read; it only selects the overload, since functions cannot be
// overloaded by return type alone.
std::optional<bool> ParseValue(std::string_view s, bool*) { return net_number::ParseBoolean(s); }
std::optional<int32_t> ParseValue(std::string_view s, int32_t*) { return net_number::ParseInt32(s); }
std::optional<float> ParseValue(std::string_view s, float*) { return net_number::ParseSingle(s); }
std::optional<double> ParseValue(std::string_view s, double*) { return net_number::ParseDouble(s); }

// "TICKS:KIND"; as the reference splits on ':' and reads the first two parts, more parts are ignored.
std::optional<DateTime> ParseValue(std::string_view s, DateTime*) {
  std::size_t colon = s.find(':');
  if (colon == std::string_view::npos) return std::nullopt;
  std::string_view kindText = s.substr(colon + 1);
  kindText = kindText.substr(0, kindText.find(':'));
  auto ticks = net_number::ParseInt64(s.substr(0, colon));
  auto kind = net_number::ParseInt32(kindText);
  // The kind must fit the two top bits, and the ticks must stay within the range below them, or
  // the two would mix in the next step. "5:1" becomes 5 | (1 << 62).
  if (!ticks || !kind || *ticks < 0 || *ticks > DateTime::MaxTicks || *kind < 0 || *kind > 2) return std::nullopt;
  return DateTime::FromBinaryRaw(static_cast<uint64_t>(*ticks) | (static_cast<uint64_t>(*kind) << 62));
}

struct Line {
  std::string_view text;
  // Counts from 1 and includes blank and comment lines, so error messages match an editor.
  std::size_t number;
};

// Splits as File.ReadAllLines does: at "\r\n", "\n" or "\r"; no empty last line after a final break.
template <class F>
void ForEachLine(std::string_view text, F&& f) {
  std::size_t number = 0;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find_first_of("\r\n", start);
    ++number;
    if (end == std::string_view::npos) {
      f(Line{text.substr(start), number});
      return;
    }
    f(Line{text.substr(start, end - start), number});
    // "\r\n" is skipped as one break: "a\r\n\nb" gives "a", an empty line and "b", numbered 1 to
    // 3.
    start = end + ((text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n') ? 2 : 1);
  }
}

template <class T>
bool SetValue(std::string_view valueText, T& field, std::string& error) {
  if constexpr (IsArrayMember<T>::value) {
    using E = typename T::value_type;
    // An empty value leaves the array as it is.
    if (valueText.empty()) return true;
    std::size_t count = 1;
    // Entries are one more than commas. Counting before the loop keeps `index` within the array; a
    // shorter list is accepted and leaves the remaining elements untouched.
    for (char c : valueText) count += c == ',';
    if (count > field.size()) {
      error = "has more than " + std::to_string(field.size()) + " entries";
      return false;
    }
    std::size_t index = 0;
    std::size_t start = 0;
    for (;;) {
      std::size_t comma = valueText.find(',', start);
      std::string_view part = valueText.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start);
      auto v = ParseValue(part, static_cast<E*>(nullptr));
      if (!v) {
        error = "entry " + std::to_string(index) + " '" + std::string(part) + "' is not a valid value";
        return false;
      }
      field[index++] = *v;
      if (comma == std::string_view::npos) break;
      start = comma + 1;
    }
    return true;
  } else if constexpr (std::is_same_v<T, std::optional<std::string>>) {
    // Taken literally, so "name=" gives an empty string that is present.
    field = std::string(valueText);
    return true;
  } else {
    auto v = ParseValue(valueText, static_cast<T*>(nullptr));
    if (!v) {
      error = "'" + std::string(valueText) + "' is not a valid value";
      return false;
    }
    field = *v;
    return true;
  }
}

}  // namespace

std::string DumpText(const PlayerData& record) {
  std::string out;
  out.reserve(64 * 1024);
  ForEachMember(record, [&](const MemberInfo& m, const auto& value) {
    using V = std::decay_t<decltype(value)>;
    if constexpr (std::is_same_v<V, std::optional<std::string>>) {
      out += m.name;
      // An absent string is written as the bare name without '=', which ParseText turns back into
      // an absent one.
      if (value) {
        out += '=';
        out += *value;
      }
    } else if constexpr (IsArrayMember<V>::value) {
      out += m.name;
      out += '=';
      for (std::size_t i = 0; i < value.size(); ++i) {
        if (i > 0) out += ',';
        Append(out, value[i]);
      }
    } else {
      out += m.name;
      out += '=';
      Append(out, value);
    }
    out += '\n';
  });
  return out;
}

ParseTextResult ParseText(std::string_view text) {
  ParseTextResult result;
  result.record.emplace();
  PlayerData& record = *result.record;
  // A byte-order mark is not part of the first line, as a UTF-8 reader sees it.
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);

  std::string error;
  ForEachLine(text, [&](Line line) {
    // ForEachLine cannot be stopped, so the lines after the first error are passed over here.
    if (!error.empty()) return;
    if (line.text.empty() || line.text.front() == '#') return;
    // Splits at the first '=', so a string value may contain more of them. Without one, the whole
    // line is the name. Nothing is trimmed: "gems =5" looks for a member called "gems ".
    std::size_t eq = line.text.find('=');
    std::string_view name = line.text.substr(0, eq);
    bool found = false;
    std::string problem;
    ForEachMember(record, [&](const MemberInfo& m, auto& field) {
      if (found || m.name != name) return;
      found = true;
      using V = std::decay_t<decltype(field)>;
      if (eq == std::string_view::npos) {
        if constexpr (std::is_same_v<V, std::optional<std::string>>) {
          field.reset();
        } else {
          problem = "has no value";
        }
        return;
      }
      // The returned bool can be ignored because SetValue fills `problem` whenever it fails.
      SetValue(line.text.substr(eq + 1), field, problem);
    });
    if (!found) {
      error = "line " + std::to_string(line.number) + ": no member " + std::string(name);
    } else if (!problem.empty()) {
      error = "line " + std::to_string(line.number) + ": " + std::string(name) + " " + problem;
    }
  });
  if (!error.empty()) {
    // Earlier lines may already have changed the record, so it is dropped instead of being
    // returned half filled.
    result.record.reset();
    result.error = std::move(error);
  }
  return result;
}

}  // namespace halvane
