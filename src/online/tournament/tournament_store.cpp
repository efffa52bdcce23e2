/*
 * Turns a list of path segments and an optional query into an authenticated HTTP request, and
 * delivers the outcome as a StoreReply through an AsyncResult. Get and Patch both hand over to
 * Send, which waits for a login, builds the URL and then sorts the response into a parsed value, a
 * refusal or another failure. The two ordering functions never touch the network: they take a
 * reply that has already been parsed and sort its children by key or by a child's value.
 */
#include "online/tournament/tournament_store.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "game/game.h"

namespace halvane {

using nlohmann::json;

// dump() adds the quotes and escapes that make the text a JSON string, so abc is encoded as "abc"
// with its quotes. It throws on text that is not valid UTF-8.
std::string TournamentStore::QueryValue(const std::string& text) { return UrlEncode(json(text).dump()); }

std::string TournamentStore::Url(const std::vector<std::string>& path, const std::string& query) const {
  // Trailing slashes go because each segment brings its own: base "b/" with segments x and y gives
  // b/x/y.json.
  std::string url = game.platform.settings.databaseUrl;
  while (!url.empty() && url.back() == '/') url.pop_back();
  for (const std::string& segment : path) url += "/" + UrlEncode(segment);
  url += ".json?auth=" + UrlEncode(game.playfabMisc.SessionTicket());
  if (!query.empty()) url += "&" + query;
  return url;
}

AsyncResult<StoreReply> TournamentStore::Get(std::vector<std::string> path, std::string query) {
  AsyncResult<StoreReply> result;
  Send("GET", std::move(path), std::move(query), {}, result, false);
  return result;
}

AsyncResult<StoreReply> TournamentStore::Patch(std::vector<std::string> path, json body) {
  AsyncResult<StoreReply> result;
  Send("PATCH", std::move(path), {}, body.dump(), result, false);
  return result;
}

namespace {

// The store's error text of a reply body, or a short description of what came instead.
std::string ErrorOf(const HttpResponse& r) {
  if (!r.Transported()) return r.error.empty() ? "no answer" : r.error;
  // With exceptions off, a body that is not JSON parses to a discarded value, fails is_object()
  // and leaves just the status in the message.
  const json body = json::parse(r.body, nullptr, false);
  if (body.is_object() && body.contains("error") && body["error"].is_string())
    return "HTTP " + std::to_string(r.status) + ": " + body["error"].get<std::string>();
  return "HTTP " + std::to_string(r.status);
}

}  // namespace

// The callbacks copy the arguments because they can run after this call has returned, but they
// hold a plain `this`, so the store must outlive its pending requests.
void TournamentStore::Send(std::string method, std::vector<std::string> path, std::string query, std::string body,
                           AsyncResult<StoreReply> result, bool retried) {
  game.playfabMisc.EnsureLoggedIn().Then([=, this](const bool& in) {
    if (!in) {
      StoreReply reply;
      reply.error = "login failed";
      result.Complete(std::move(reply));
      return;
    }
    HttpRequest req;
    req.method = method;
    // Built only after the login, and again on a retry, so that the URL carries the current
    // ticket.
    req.url = Url(path, query);
    req.body = body;
    if (!body.empty()) req.headers = {{"Content-Type", "application/json"}};
    req.timeoutSeconds = timeoutSeconds;
    game.Network().Send(std::move(req), [=, this](const HttpResponse& r) {
      StoreReply reply;
      reply.status = r.status;
      if (r.Ok()) {
        reply.value = json::parse(r.body, nullptr, false);
        // A body of `null` is valid JSON and counts as success; only unparsable text lands here,
        // and its discarded value is replaced by a plain null.
        if (reply.value.is_discarded()) {
          reply.value = nullptr;
          reply.error = "the store's answer is not JSON";
        } else {
          reply.ok = true;
        }
        result.Complete(std::move(reply));
        return;
      }
      reply.error = ErrorOf(r);
      // Other 401 replies are not retried. The `retried` flag ends the recursion: a second expired
      // answer falls through and is reported as refused.
      if (r.status == 401 && reply.error.find("expired") != std::string::npos && !retried) {
        // One new login, then the same request once more.
        game.playfabMisc.TicketExpired();
        Send(method, path, query, body, result, true);
        return;
      }
      // Other failures, such as a 500 or a lost connection, leave `refused` false, so callers can
      // tell a "no" from a fault.
      reply.refused = r.status == 400 || r.status == 401 || r.status == 403 || r.status == 412;
      result.Complete(std::move(reply));
    });
  });
}

namespace {

// false and true get ranks of their own, so booleans need no further comparison; objects and
// arrays share rank 5.
int TypeRank(const json& v) {
  if (v.is_null()) return 0;
  if (v.is_boolean()) return v.get<bool>() ? 2 : 1;
  if (v.is_number()) return 3;
  if (v.is_string()) return 4;
  return 5;
}

// Keys that read as 32-bit integers sort first, numerically.
bool IntegerKey(const std::string& key, int64_t& out) {
  // "-2147483648" has 11 characters; the limit also keeps the int64_t sum below from overflowing.
  if (key.empty() || key.size() > 11) return false;
  size_t i = key[0] == '-' ? 1 : 0;
  if (i == key.size()) return false;
  if (key[i] == '0' && key.size() > i + 1) return false;
  int64_t v = 0;
  for (; i < key.size(); ++i) {
    if (key[i] < '0' || key[i] > '9') return false;
    v = v * 10 + (key[i] - '0');
  }
  if (key[0] == '-') v = -v;
  if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max()) return false;
  out = v;
  return true;
}

// Keys "10", "b", "9", "07" sort as "9", "10", "07", "b": the leading zero makes "07" a string.
bool KeyLess(const std::string& a, const std::string& b) {
  int64_t ia = 0, ib = 0;
  const bool na = IntegerKey(a, ia), nb = IntegerKey(b, ib);
  if (na != nb) return na;
  if (na) return ia < ib;
  return a < b;  // UTF-8 bytes compare in code point order
}

// The pointers refer into `reply`, which must stay alive and unchanged while the result is used. A
// null reply gives an empty list.
std::vector<StoreChild> Children(const json& reply) {
  std::vector<StoreChild> out;
  if (reply.is_object()) {
    for (auto it = reply.begin(); it != reply.end(); ++it) out.emplace_back(it.key(), &it.value());
  } else if (reply.is_array()) {
    // The store hands a node with keys 0..n back as a list.
    for (size_t i = 0; i < reply.size(); ++i)
      if (!reply[i].is_null()) out.emplace_back(std::to_string(i), &reply[i]);
  }
  return out;
}

}  // namespace

std::vector<StoreChild> TournamentStore::OrderByKey(const json& reply) {
  auto out = Children(reply);
  std::stable_sort(out.begin(), out.end(), [](const StoreChild& a, const StoreChild& b) { return KeyLess(a.first, b.first); });
  return out;
}

std::vector<StoreChild> TournamentStore::OrderByChild(const json& reply, const std::string& child) {
  static const json kNull;
  auto out = Children(reply);
  auto valueOf = [&](const StoreChild& c) -> const json& {
    if (c.second->is_object()) {
      auto it = c.second->find(child);
      if (it != c.second->end()) return *it;
    }
    return kNull;
  };
  std::stable_sort(out.begin(), out.end(), [&](const StoreChild& a, const StoreChild& b) {
    const json& va = valueOf(a);
    const json& vb = valueOf(b);
    const int ta = TypeRank(va), tb = TypeRank(vb);
    if (ta != tb) return ta < tb;
    // Only numbers and strings are compared by value; equal values and the other ranks fall
    // through to the key.
    if (ta == 3) {
      const double da = va.get<double>(), db = vb.get<double>();
      if (da != db) return da < db;
    } else if (ta == 4) {
      const auto& sa = va.get_ref<const std::string&>();
      const auto& sb = vb.get_ref<const std::string&>();
      if (sa != sb) return sa < sb;
    }
    return KeyLess(a.first, b.first);
  });
  return out;
}

}  // namespace halvane
