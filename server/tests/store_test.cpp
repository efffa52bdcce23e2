// The tournament store from outside: writes, reads, queries, conditional writes.
#include <gtest/gtest.h>

#include <fstream>

#include "server_fixture.h"

namespace halvane::server::testing {
namespace {

const std::string kOperatorKey = "operator-key-for-tests-0123456789";

Config WithOperator(const TempDir& dir) {
  Config c = LiveServer::QuietConfig();
  c.operatorKeyFile = dir.File("operator.key");
  // The file ends in a newline that the key sent by the tests lacks, so the server has to drop it
  // when it reads the file.
  std::ofstream(c.operatorKeyFile) << kOperatorKey << "\n";
  return c;
}

class ServerStore : public ::testing::Test {
 protected:
  // Declared before server, because WithOperator writes the key file into this directory while
  // server is being initialized.
  TempDir keys;
  LiveServer server{WithOperator(keys)};
  std::string op = kOperatorKey;

  // A value-returning helper cannot use ASSERT, hence EXPECT. It demands 200 even for a missing
  // node, which reads as null.
  json Get(const std::string& path, const std::string& query = "") {
    auto r = server.Store("GET", path, op, "", query);
    EXPECT_TRUE(r);
    EXPECT_EQ(r->status, 200) << path << "?" << query << " " << r->body;
    return json::parse(r->body);
  }
  // The body is serialized here, so a plain string such as "scalar" arrives as a quoted JSON
  // string.
  void Write(const std::string& method, const std::string& path, const json& body) {
    auto r = server.Store(method, path, op, body.dump());
    ASSERT_TRUE(r);
    ASSERT_EQ(r->status, 200) << method << " " << path << " " << r->body;
  }
  int Status(const std::string& method, const std::string& path, const std::string& body, const std::string& query = "") {
    auto r = server.Store(method, path, op, body, query);
    return r ? r->status : -1;
  }
};

// One node is taken through every kind of write in turn, so each step starts from the tree the
// previous one left.
TEST_F(ServerStore, PutPatchDeleteFollowTheTreeRules) {
  Write("PUT", "/a", {{"x", 1}, {"y", {{"z", true}}}});
  EXPECT_EQ(Get("/a"), (json{{"x", 1}, {"y", {{"z", true}}}}));
  EXPECT_EQ(Get("/a/y/z"), json(true));
  EXPECT_EQ(Get("/missing"), json(nullptr));

  // PATCH writes only the named children; a nested object replaces that child whole.
  Write("PATCH", "/a", {{"y", {{"w", 2}}}, {"n", "text"}});
  EXPECT_EQ(Get("/a"), (json{{"x", 1}, {"y", {{"w", 2}}}, {"n", "text"}}));

  // Keys may be paths; null deletes.
  Write("PATCH", "/a", {{"y/v", 3}, {"x", nullptr}, {"deep/er/still", "s"}});
  EXPECT_EQ(Get("/a"), (json{{"y", {{"w", 2}, {"v", 3}}}, {"n", "text"}, {"deep", {{"er", {{"still", "s"}}}}}}));

  // A child under a leaf turns the leaf into an object; PUT replaces whole.
  Write("PUT", "/a/n/inner", 7);
  EXPECT_EQ(Get("/a/n"), (json{{"inner", 7}}));
  // A scalar put over an object must take all its descendants with it; otherwise /a/y would still
  // answer.
  Write("PUT", "/a", "scalar");
  EXPECT_EQ(Get("/a"), json("scalar"));
  EXPECT_EQ(Get("/a/y"), json(nullptr));

  auto del = server.Store("DELETE", "/a", op);
  ASSERT_TRUE(del);
  EXPECT_EQ(del->status, 200);
  EXPECT_EQ(Get("/a"), json(nullptr));

  // Empty objects vanish.
  Write("PUT", "/list", json::object());
  EXPECT_EQ(Get("/list"), json(nullptr));
}

// The share is counted against the highest index plus one. Keys 0 and 2 fill two of three places
// and give an array with a null in the gap; 0 and 3 fill two of four and stay an object. With 10
// as the highest key there are eleven places, so five keys are too few and six are enough. A key
// like "00" or "x" rules an array out.
TEST_F(ServerStore, IndexKeyedNodesComeBackAsArraysWhenMoreThanHalfFull) {
  struct Case {
    json written, read;
  } cases[] = {
      {json::array({"p", "q"}), json::array({"p", "q"})},
      {json{{"0", "a"}, {"2", "c"}}, json::array({"a", nullptr, "c"})},
      {json{{"0", "a"}, {"3", "d"}}, json{{"0", "a"}, {"3", "d"}}},  // half full is not enough
      {json{{"1", "b"}}, json{{"1", "b"}}},
      {json{{"0", "a"}, {"x", "b"}}, json{{"0", "a"}, {"x", "b"}}},
      {json{{"00", "a"}, {"1", "b"}}, json{{"00", "a"}, {"1", "b"}}},
      {json::array({json::array({1, 2}), json{{"k", 3}}}), json::array({json::array({1, 2}), json{{"k", 3}}})},
      {json{{"10", 10}, {"2", 2}, {"0", 0}, {"1", 1}, {"3", 3}}, json{{"10", 10}, {"2", 2}, {"0", 0}, {"1", 1}, {"3", 3}}},
      {json{{"10", 10}, {"2", 2}, {"0", 0}, {"1", 1}, {"3", 3}, {"4", 4}},  // "10" sorts before "2" as text
       json::array({0, 1, 2, 3, 4, nullptr, nullptr, nullptr, nullptr, nullptr, 10})},
  };
  // The same node serves all cases, since PUT replaces it whole and nothing of the case before is
  // left.
  for (const auto& c : cases) {
    Write("PUT", "/arr", c.written);
    EXPECT_EQ(Get("/arr"), c.read) << c.written.dump();
  }
  // Array elements are stored as children named by their index, so each has a path of its own.
  Write("PUT", "/arr", json::array({"p", "q"}));
  EXPECT_EQ(Get("/arr/1"), json("q"));
}

TEST_F(ServerStore, WritesAnswerTheBodyAndSilentAnswers204) {
  auto r = server.Store("PUT", "/b", op, R"({"k":"v"})");
  ASSERT_TRUE(r);
  EXPECT_EQ(json::parse(r->body), (json{{"k", "v"}}));
  r = server.Store("PATCH", "/b", op, R"({"k":"w"})", "print=silent");
  ASSERT_TRUE(r);
  EXPECT_EQ(r->status, 204);
  EXPECT_TRUE(r->body.empty());
  // Silence applies to reads too, even though there is a value to send.
  r = server.Store("GET", "/b", op, "", "print=silent");
  EXPECT_EQ(r->status, 204);
  // Reading the child back proves that the silent PATCH was carried out and not just answered.
  EXPECT_EQ(Get("/b/k"), json("w"));
}

TEST_F(ServerStore, PostAddsChildrenWithIncreasingKeys) {
  std::vector<std::string> names;
  for (int i = 0; i < 5; ++i) {
    auto r = server.Store("POST", "/log", op, json{{"n", i}}.dump());
    ASSERT_TRUE(r);
    ASSERT_EQ(r->status, 200);
    names.push_back(json::parse(r->body)["name"]);
  }
  // The server names each child in its answer. Names given later must sort later, even for posts
  // that follow one another at once, because readers order a list by key.
  EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
  json all = Get("/log");
  ASSERT_EQ(all.size(), 5u);
  EXPECT_EQ(all[names[3]]["n"], 3);
}

TEST_F(ServerStore, ShallowTurnsChildrenIntoTrue) {
  // "a-b" sits beside "a" to check that skipping the descendants of "a" does not skip a sibling
  // whose name begins the same way.
  Write("PUT", "/s", {{"a", {{"deep", 1}}}, {"b", 2}, {"a-b", {{"x", 1}}}});
  EXPECT_EQ(Get("/s", "shallow=true"), (json{{"a", true}, {"b", true}, {"a-b", true}}));
  // A leaf has no children to shorten, so it is answered as it is and not as true.
  EXPECT_EQ(Get("/s/b", "shallow=true"), json(2));
  EXPECT_EQ(Get("/none", "shallow=true"), json(nullptr));
}

class ServerStoreQuery : public ServerStore {
 protected:
  // By level the children run nolevel, p4 (1), p0 (5), p2 (7), p1 (9), p3 (9). The tie at 9 and
  // the child without a level are there for the edge cases of the queries.
  void SetUp() override {
    json group = json::object();
    double levels[] = {5, 9, 7, 9, 1};
    for (int i = 0; i < 5; ++i) {
      std::string name = "p" + std::to_string(i);
      group[name] = {{"name", name}, {"playerID", "id" + std::to_string(i)}, {"level", levels[i]}};
    }
    group["nolevel"] = {{"name", "nolevel"}};
    Write("PUT", "/Tournaments/g", group);
  }
  // A parsed JSON object does not keep the order of the answer, so the tests compare which
  // children were chosen, not their sequence.
  std::set<std::string> Keys(const json& object) {
    std::set<std::string> out;
    for (auto it = object.begin(); it != object.end(); ++it) out.insert(it.key());
    return out;
  }
};

// A child without the ordered field counts as null, which sorts before all numbers. That is why
// limitToFirst=2 gives nolevel and p4, and endAt=null gives nolevel alone. Both ends of a range
// are inclusive: 5 to 7 holds p0 and p2.
TEST_F(ServerStoreQuery, ChildOrderPicksTheRightChildren) {
  struct Case {
    std::string query;
    std::set<std::string> keys;
  } cases[] = {
      {"orderBy=%22level%22", {"p0", "p1", "p2", "p3", "p4", "nolevel"}},
      {"orderBy=%22level%22&limitToLast=2", {"p1", "p3"}},
      {"orderBy=%22level%22&limitToFirst=2", {"nolevel", "p4"}},
      {"orderBy=%22level%22&startAt=6", {"p1", "p2", "p3"}},
      {"orderBy=%22level%22&startAt=5&endAt=7", {"p0", "p2"}},
      {"orderBy=%22level%22&equalTo=9", {"p1", "p3"}},
      {"orderBy=%22level%22&equalTo=9&limitToFirst=1", {"p1"}},  // ties by key
      {"orderBy=%22level%22&endAt=null", {"nolevel"}},
  };
  for (const auto& c : cases) EXPECT_EQ(Keys(Get("/Tournaments/g", c.query)), c.keys) << c.query;
}

// In the queries %22 is a quote and %24 a dollar sign. By key the children run 7, 10, other, then
// the tournaments by date, so starting at a date prefix leaves out "other" and all earlier days.
// By value they run 1 to 6, then "z".
TEST_F(ServerStoreQuery, KeyAndValueOrders) {
  Write("PUT", "/days", {{"tournament_2021_05_21_x", 1}, {"tournament_2021_05_22_a", 2}, {"tournament_2021_05_22_b", 3},
                         {"tournament_2021_05_23_c", 4}, {"7", 5}, {"10", 6}, {"other", "z"}});
  struct Case {
    std::string query;
    std::set<std::string> keys;
  } cases[] = {
      {"orderBy=%22%24key%22&startAt=%22tournament_2021_05_22%22",
       {"tournament_2021_05_22_a", "tournament_2021_05_22_b", "tournament_2021_05_23_c"}},
      {"orderBy=%22%24key%22&startAt=%22tournament_2021_05_22%22&endAt=%22tournament_2021_05_22_b%22",
       {"tournament_2021_05_22_a", "tournament_2021_05_22_b"}},
      {"orderBy=%22%24key%22&equalTo=%22other%22", {"other"}},
      // Integer keys first, numerically: 7 before 10.
      {"orderBy=%22%24key%22&limitToFirst=1", {"7"}},
      {"orderBy=%22%24key%22&limitToFirst=2", {"7", "10"}},
      {"orderBy=%22%24key%22&limitToLast=1", {"tournament_2021_05_23_c"}},
      {"orderBy=%22%24value%22&startAt=3&endAt=5", {"tournament_2021_05_22_b", "tournament_2021_05_23_c", "7"}},
      {"orderBy=%22%24value%22&limitToLast=1", {"other"}},  // strings after numbers
  };
  for (const auto& c : cases) EXPECT_EQ(Keys(Get("/days", c.query)), c.keys) << c.query;
}

// Each bad query must be refused with a text that names the offending part. The index message is
// checked nearly whole, since it tells which field and which path lack an index.
TEST_F(ServerStoreQuery, BadQueriesAre400) {
  struct Case {
    std::string query;
    std::string fragment;  // part of the error text
  } cases[] = {
      {"startAt=1", "orderBy must be defined"},
      {"limitToFirst=2", "orderBy must be defined"},
      {"orderBy=level", "orderBy must be a valid JSON encoded path"},
      {"orderBy=%22name%22", "Index not defined, add \".indexOn\": \"name\", for path \"/Tournaments/g\", to the rules"},
      {"shallow=true&orderBy=%22%24key%22", "shallow"},
      {"orderBy=%22level%22&limitToFirst=0", "limitToFirst"},
      {"orderBy=%22level%22&limitToFirst=x", "limitToFirst"},
      {"orderBy=%22level%22&limitToFirst=1&limitToLast=1", "limitToFirst"},
      {"orderBy=%22level%22&startAt=%7B%7D", "startAt"},
      {"orderBy=%22level%22&startAt=unquoted", "startAt"},
      {"orderBy=%22%24key%22&startAt=5", "$key"},
      {"orderBy=%22level%22&equalTo=1&startAt=1", "equalTo"},
      {"orderBy=%22level%22&orderBy=%22level%22", "twice"},
      {"bogus=1", "Unknown parameter"},
  };
  for (const auto& c : cases) {
    auto r = server.Store("GET", "/Tournaments/g", op, "", c.query);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 400) << c.query;
    // Parsing without exceptions turns an answer that is no JSON into a failed assertion that
    // shows the body.
    json body = json::parse(r->body, nullptr, false);
    ASSERT_TRUE(body.is_object()) << r->body;
    EXPECT_NE(body.value("error", "").find(c.fragment), std::string::npos) << c.query << " -> " << r->body;
  }
  auto r = server.Store("GET", "/Tournaments/g/p0", op, "", "orderBy=%22level%22");
  EXPECT_EQ(r->status, 400);  // the index lives on groups only
}

TEST_F(ServerStore, ETagGuardsConditionalPuts) {
  Write("PUT", "/c", {{"v", 1}});
  // A client used directly, since the Store helper has no way to send headers.
  auto c = server.Client();
  auto got = c.Get(("/c.json?auth=" + op).c_str(), {{"X-Firebase-ETag", "true"}});
  ASSERT_TRUE(got);
  std::string tag = got->get_header_value("ETag");
  ASSERT_FALSE(tag.empty());

  // A refused write answers the current value and its tag, so a client can work out its change
  // again and retry without another read.
  auto stale = c.Put(("/c.json?auth=" + op).c_str(), {{"if-match", "not-the-tag"}}, R"({"v":2})", "application/json");
  ASSERT_TRUE(stale);
  EXPECT_EQ(stale->status, 412);
  EXPECT_EQ(json::parse(stale->body), (json{{"v", 1}}));
  EXPECT_EQ(stale->get_header_value("ETag"), tag);

  auto fresh = c.Put(("/c.json?auth=" + op).c_str(), {{"if-match", tag}}, R"({"v":3})", "application/json");
  ASSERT_TRUE(fresh);
  EXPECT_EQ(fresh->status, 200);
  EXPECT_EQ(Get("/c/v"), json(3));

  // The old tag no longer matches.
  auto again = c.Put(("/c.json?auth=" + op).c_str(), {{"if-match", tag}}, R"({"v":4})", "application/json");
  // The successful PUT changed the value and with it the tag. Of two clients that read the same
  // tag, only the first to write gets through.
  EXPECT_EQ(again->status, 412);
  // "null_etag" is the tag of a node that does not exist, so this write creates /new only if
  // nothing is there yet.
  auto none = c.Put(("/new.json?auth=" + op).c_str(), {{"if-match", "null_etag"}}, R"(1)", "application/json");
  EXPECT_EQ(none->status, 200);
}

// The node comes from the schedule file LiveServer writes when a test gives none; Saturday is its
// first entry. StartInfo comes back as an array because its indexes have no gaps.
TEST_F(ServerStore, TheScheduleNodeIsLoadedAtStart) {
  json info = Get("/Tournament%20Info");
  EXPECT_EQ(info["Tournament Enabled"], 1);
  ASSERT_TRUE(info["StartInfo"].is_array());
  json entry = info["StartInfo"][0];
  EXPECT_EQ(entry["Start Day"], "Saturday");
  for (const char* key : {"StartTime_UTC", "EndTime_UTC", "Timeframe", "Duration"}) EXPECT_TRUE(entry.contains(key)) << key;
}

}  // namespace
}  // namespace halvane::server::testing
