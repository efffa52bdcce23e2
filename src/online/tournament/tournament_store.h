#pragma once
// The tournament store's REST client: GET and PATCH of <databaseUrl>/<path>.json with the session
// ticket, a timeout on every request, one new login when the store says the ticket expired, and the
// client-side order of query replies (a reply is a JSON object, which carries no order).
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include "platform/http.h"
#include "platform/routines.h"

namespace halvane {

struct Game;

struct StoreReply {
  bool ok = false;
  int status = 0;          // HTTP status; 0 when nothing came back
  nlohmann::json value;    // the parsed body when ok (null for a missing node)
  std::string error;       // why it failed, for the log and the panels
  bool refused = false;    // the store answered and said no (a rule, a full group, too late)
};

// One child of a query reply, in the store's order.
using StoreChild = std::pair<std::string, const nlohmann::json*>;

class TournamentStore {
 public:
  explicit TournamentStore(Game& game) : game(game) {}
  Game& game;
  double timeoutSeconds = 10;

  // `path` is the list of segments, each percent-encoded here; `query` is already encoded ("a=b&c=d").
  AsyncResult<StoreReply> Get(std::vector<std::string> path, std::string query = {});
  AsyncResult<StoreReply> Patch(std::vector<std::string> path, nlohmann::json body);

  // The address of a path with its query and the ticket.
  std::string Url(const std::vector<std::string>& path, const std::string& query) const;
  // orderBy="<child>": null, false, true, numbers ascending, strings by code point, objects; ties by key.
  static std::vector<StoreChild> OrderByChild(const nlohmann::json& reply, const std::string& child);
  // orderBy="$key": keys that are 32-bit integers first, numerically, then the rest as strings.
  static std::vector<StoreChild> OrderByKey(const nlohmann::json& reply);
  // A query value for the URL: the JSON text, percent-encoded.
  static std::string QueryValue(const std::string& text);

 private:
  void Send(std::string method, std::vector<std::string> path, std::string query, std::string body,
            AsyncResult<StoreReply> result, bool retried);
};

}  // namespace halvane
