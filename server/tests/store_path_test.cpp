/*
 * Checks the rules that turn a request's URL into a place in the store. Keys are vetted one by
 * one, URL paths are split and percent-decoded into such keys, and joined paths must sort so that
 * one text range covers exactly a node and its descendants. Everything here is a pure function
 * call, without server or database.
 */
#include <gtest/gtest.h>

#include "store_path.h"

namespace halvane::server {
namespace {

TEST(ServerStorePath, KeysThatWouldChangeAPathAreRefused) {
  struct Case {
    std::string key;
    bool ok;
  } cases[] = {
      {"Tournaments", true},
      {"tournament_2021_05_22_09_03_07_Player1_2_417", true},
      {"Tournament Info", true},
      {"Zoë", true},
      {"", false},
      {"a.b", false},
      {"..", false},
      {"a$b", false},
      {"a#b", false},
      {"a[b", false},
      {"a]b", false},
      {"a/b", false},
      {std::string("a\0b", 3), false},
      {"a\nb", false},
      {"a\x7f", false},
      {"\xff\xfe", false},
      {"\xc0\xaf", false},  // an overlong slash
      {std::string(768, 'k'), true},
      {std::string(769, 'k'), false},
  };
  // KeyProblem answers an empty text for a good key. The longest key allowed is 768 bytes.
  for (const auto& c : cases) EXPECT_EQ(KeyProblem(c.key).empty(), c.ok) << "key " << c.key;
}

TEST(ServerStorePath, UrlPathsAreDecodedPerSegment) {
  struct Case {
    std::string raw;
    std::vector<std::string> segments;
    bool ok;
  } cases[] = {
      {"/.json", {}, true},
      {"/Tournaments.json", {"Tournaments"}, true},
      {"/Tournament%20Info/StartInfo.json", {"Tournament Info", "StartInfo"}, true},
      {"/a/b%2Bc/.json", {"a", "b+c"}, true},
      {"/a%25b.json", {"a%b"}, true},
      {"/a%2Fb.json", {}, false},
      {"/a%2fb.json", {}, false},
      {"/a/../b.json", {}, false},
      {"/a%00.json", {}, false},
      {"/a//b.json", {}, false},
      {"/a%zz.json", {}, false},
      {"/a%4.json", {}, false},
      {"/a", {}, false},
      {"/a.txt", {}, false},
      {"/%2E%2E/x.json", {}, false},
  };
  // Decoding happens after the split, so "%2F" cannot add a level: it gives a key with a slash in
  // it, which is refused, as is "..", written plainly or as "%2E%2E".
  for (const auto& c : cases) {
    std::string error;
    auto got = ParseStoreUrlPath(c.raw, error);
    EXPECT_EQ(got.has_value(), c.ok) << c.raw << " " << error;
    if (got && c.ok) {
      EXPECT_EQ(*got, c.segments) << c.raw;
    }
  }
}

TEST(ServerStorePath, SubtreeRangeHoldsTheNodeAndOnlyItsDescendants) {
  std::string node = JoinPath({"T", "a"});
  std::string end = SubtreeEnd(node);
  for (const std::string& inside : {node, JoinPath({"T", "a", "x"}), JoinPath({"T", "a", "x", "y"})})
    EXPECT_TRUE(inside >= node && inside < end);
  // Siblings that merely begin with the same text must stay out. A space and "-" sort before "/",
  // so with a slash between segments "a b" and "a-b" would fall between "a" and its children.
  for (const std::string& outside : {JoinPath({"T", "a-b"}), JoinPath({"T", "a b"}), JoinPath({"T", "ab"}), JoinPath({"T"})})
    EXPECT_FALSE(outside >= node && outside < end) << outside;
}

}  // namespace
}  // namespace halvane::server
