/*
 * Turns URL paths and relative paths into lists of checked keys, and joins such lists into the
 * single strings that rows are stored under. Parsing cuts at slashes first, then decodes, then
 * checks each key, so an encoded slash ends up inside a key and is refused instead of opening a
 * new level. The joined form depends on that check: an accepted key has no byte below 0x20, so the
 * separator and the range end 0x02 cannot be mistaken for key bytes. Nothing here keeps state;
 * parse failures come back as nullopt with a reason in the error argument.
 */
#include "store_path.h"

namespace halvane::server {

// The lead byte gives the number n of continuation bytes and the top bits of the code point; each
// continuation byte then adds six bits. For C3 A9, n is 1 and cp starts at 3, then becomes (3 <<
// 6) | 0x29 = 0xE9.
bool IsValidUtf8(std::string_view s) {
  size_t i = 0;
  while (i < s.size()) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    size_t n;
    unsigned cp;
    if (c < 0x80) { n = 0; cp = c; }
    else if ((c >> 5) == 0x6) { n = 1; cp = c & 0x1F; }
    else if ((c >> 4) == 0xE) { n = 2; cp = c & 0x0F; }
    else if ((c >> 3) == 0x1E) { n = 3; cp = c & 0x07; }
    else return false;
    // A sequence cut short by the end of the text is refused here, before the loop below indexes
    // past it.
    if (i + n >= s.size() && n > 0) return false;
    for (size_t k = 1; k <= n; ++k) {
      unsigned char cc = static_cast<unsigned char>(s[i + k]);
      if ((cc >> 6) != 0x2) return false;
      cp = (cp << 6) | (cc & 0x3F);
    }
    // Overlong forms, surrogates and values past U+10FFFF are not UTF-8.
    if ((n == 1 && cp < 0x80) || (n == 2 && cp < 0x800) || (n == 3 && cp < 0x10000) || cp > 0x10FFFF ||
        (cp >= 0xD800 && cp <= 0xDFFF))
      return false;
    i += n + 1;
  }
  return true;
}

std::string KeyProblem(std::string_view key) {
  if (key.empty()) return "empty key";
  // The limit counts bytes, so a key of multi-byte characters reaches it with fewer characters.
  if (key.size() > kMaxKeyBytes) return "key longer than 768 bytes";
  if (!IsValidUtf8(key)) return "key is not UTF-8";
  for (char ch : key) {
    unsigned char c = static_cast<unsigned char>(ch);
    if (c < 0x20 || c == 0x7F) return "key holds a control character";
    if (ch == '.' || ch == '$' || ch == '#' || ch == '[' || ch == ']' || ch == '/')
      return "key holds one of . $ # [ ] /";
  }
  return {};
}

static int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool PercentDecode(std::string_view in, std::string& out, bool plusIsSpace) {
  out.clear();
  out.reserve(in.size());
  for (size_t i = 0; i < in.size(); ++i) {
    char c = in[i];
    if (c == '%') {
      // Both hex digits must be present, so "%4" at the end fails. On failure, out keeps what was
      // decoded so far.
      if (i + 2 >= in.size()) return false;
      int hi = HexValue(in[i + 1]), lo = HexValue(in[i + 2]);
      if (hi < 0 || lo < 0) return false;
      out.push_back(static_cast<char>(hi * 16 + lo));
      i += 2;
    } else if (c == '+' && plusIsSpace) {
      out.push_back(' ');
    } else {
      out.push_back(c);
    }
  }
  return true;
}

static std::optional<std::vector<std::string>> SplitAndCheck(std::string_view body, bool decode, std::string& error) {
  std::vector<std::string> segments;
  // An empty body is the root, a list with no segments; between slashes, as in "a//b", an empty
  // segment is refused by KeyProblem.
  if (body.empty()) return segments;
  size_t start = 0;
  while (true) {
    size_t slash = body.find('/', start);
    std::string_view raw = body.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
    std::string seg;
    if (decode) {
      if (!PercentDecode(raw, seg, false)) {
        error = "Invalid path: bad percent-encoding";
        return std::nullopt;
      }
    } else {
      seg = std::string(raw);
    }
    if (std::string why = KeyProblem(seg); !why.empty()) {
      error = "Invalid path: " + why;
      return std::nullopt;
    }
    segments.push_back(std::move(seg));
    if (segments.size() > kMaxDepth) {
      error = "Invalid path: deeper than 32 levels";
      return std::nullopt;
    }
    if (slash == std::string_view::npos) break;
    start = slash + 1;
  }
  return segments;
}

std::optional<std::vector<std::string>> ParseStoreUrlPath(std::string_view raw, std::string& error) {
  constexpr std::string_view suffix = ".json";
  if (raw.empty() || raw.front() != '/' || raw.size() < 1 + suffix.size() ||
      raw.substr(raw.size() - suffix.size()) != suffix) {
    error = "Invalid path: the path must end in .json";
    return std::nullopt;
  }
  // "/.json" leaves an empty body here and so names the root.
  std::string_view body = raw.substr(1, raw.size() - 1 - suffix.size());
  // "/a/.json" names "a", as the hosted service reads it.
  if (!body.empty() && body.back() == '/') body.remove_suffix(1);
  return SplitAndCheck(body, true, error);
}

std::optional<std::vector<std::string>> ParseRelativePath(std::string_view rel, std::string& error) {
  // SplitAndCheck would take an empty text for the root, so it has to be refused first.
  if (rel.empty()) {
    error = "Invalid data; couldn't parse key beginning at 1";
    return std::nullopt;
  }
  auto segments = SplitAndCheck(rel, false, error);
  return segments;
}

std::string JoinPath(const std::vector<std::string>& segments) {
  std::string out;
  for (size_t i = 0; i < segments.size(); ++i) {
    if (i) out.push_back(kPathSep);
    out += segments[i];
  }
  return out;
}

std::string JoinPathForHumans(const std::vector<std::string>& segments) {
  std::string out;
  for (const auto& s : segments) out += "/" + s;
  return out.empty() ? "/" : out;
}

std::string ChildPath(const std::string& parent, std::string_view key) {
  // A child of the root gets no leading separator, which keeps the result equal to JoinPath of the
  // same segments.
  if (parent.empty()) return std::string(key);
  std::string out;
  out.reserve(parent.size() + 1 + key.size());
  out += parent;
  out.push_back(kPathSep);
  out += key;
  return out;
}

// For "a" the range takes in "a" and "a\x01b" but stops before the sibling "ab", because 'b' sorts
// above 0x02.
std::string SubtreeEnd(const std::string& path) { return path + '\x02'; }

std::vector<std::string> SplitPath(std::string_view path) {
  std::vector<std::string> out;
  if (path.empty()) return out;
  size_t start = 0;
  while (true) {
    size_t p = path.find(kPathSep, start);
    out.emplace_back(path.substr(start, p == std::string_view::npos ? std::string_view::npos : p - start));
    if (p == std::string_view::npos) break;
    start = p + 1;
  }
  return out;
}

}  // namespace halvane::server
