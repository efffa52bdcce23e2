// Store paths: the keys of the JSON tree, how they arrive in a URL and how they are kept in a table.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace halvane::server {

// Segments are joined with a byte no key may hold and that sorts below every key byte, so a node's
// subtree is one contiguous range [path, path + '\x02') and siblings sort in key order.
inline constexpr char kPathSep = '\x01';
inline constexpr size_t kMaxKeyBytes = 768;
inline constexpr size_t kMaxDepth = 32;

// Why a key is refused, or empty when it is a valid store key.
std::string KeyProblem(std::string_view key);
bool IsValidUtf8(std::string_view s);

// Percent-decoding; false on a malformed escape.
bool PercentDecode(std::string_view in, std::string& out, bool plusIsSpace);

// The raw URL path ("/a/b%20c.json") to its segments; nullopt with a reason when it would change
// the store path (bad escapes, encoded slashes, dots, control characters, empty segments).
std::optional<std::vector<std::string>> ParseStoreUrlPath(std::string_view raw, std::string& error);

// A relative path inside a PATCH body ("a/b") to its segments, validated the same way.
std::optional<std::vector<std::string>> ParseRelativePath(std::string_view rel, std::string& error);

std::string JoinPath(const std::vector<std::string>& segments);
// "/a/b", for messages.
std::string JoinPathForHumans(const std::vector<std::string>& segments);
std::string ChildPath(const std::string& parent, std::string_view key);
// The end (exclusive) of the range holding a node and its subtree; the root's range has no end.
std::string SubtreeEnd(const std::string& path);
std::vector<std::string> SplitPath(std::string_view path);

}  // namespace halvane::server
