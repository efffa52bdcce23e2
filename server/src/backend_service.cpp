/*
 * Turns a PlayFab client operation, its JSON body and its ticket into a Reply. Answer handles the
 * login first, because it issues tickets, and resolves the ticket to a caller before running
 * another operation's branch against the storage. Bad fields surface as std::invalid_argument or
 * JSON exceptions and become 400 replies, while remaining std::exception types are logged through
 * outage_ and become 503. Hidden rows beside each support statistic hold its version and what the
 * player last read; SetSupportStat, GetPlayerStatistics and UpdatePlayerStatistics share them to
 * decide whether a client's 0 may clear an adjustment.
 */
#include "backend_service.h"

#include <nlohmann/json.hpp>
#include <spdlog/spdlog.h>

#include <climits>
#include <map>
#include <ctime>

#include "names.h"
#include "security.h"
#include "store_path.h"

namespace halvane::server {

using json = nlohmann::json;

namespace {

// These numbers go out as errorCode, while the matching text is a separate argument of
// PlayFabError, so each call has to keep the pair in step.
enum Code {
  InvalidParams = 1000,
  AccountNotFound = 1001,
  InvalidTitleId = 1004,
  NameNotAvailable = 1058,
  NotAuthenticated = 1074,
  NotAuthorized = 1089,
  InvalidSessionTicket = 1100,
  ServiceUnavailable = 1123,
};

const char* StatusText(int http) {
  switch (http) {
    case 200: return "OK";
    case 400: return "BadRequest";
    case 401: return "Unauthorized";
    case 404: return "NotFound";
    case 429: return "TooManyRequests";
    case 503: return "ServiceUnavailable";
    default: return "InternalServerError";
  }
}

Reply Ok(json data) {
  json out = {{"code", 200}, {"status", "OK"}, {"data", std::move(data)}};
  return Reply{200, out.dump(), {}};
}

Reply Invalid(const std::string& message) { return PlayFabError(400, "InvalidParams", InvalidParams, message); }

std::string IsoTime(int64_t unix) {
  std::time_t t = static_cast<std::time_t>(unix);
  std::tm tm{};
  // gmtime_r fills the local tm; plain gmtime shares one static buffer, which requests on other
  // threads could overwrite. The input is whole seconds, so the milliseconds are a fixed 000.
  gmtime_r(&t, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%S.000Z", &tm);
  return buf;
}

// A PlayFab-style id: 16 upper-case hex digits.
std::string NewPlayFabId() {
  std::string hex = RandomHex(8);
  for (char& c : hex) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return hex;
}

// Hex digits of either case match, so a display name that differs from an id only in case is
// refused too.
bool LooksLikePlayFabId(const std::string& s) {
  if (s.size() != 16) return false;
  for (char c : s)
    if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
  return true;
}

// Counts the bytes that are not UTF-8 continuation bytes (10xxxxxx): "é" is C3 A9 and counts as
// one. The result means something only for valid UTF-8, so DisplayNameProblem checks that first.
size_t CodePoints(const std::string& s) {
  size_t n = 0;
  for (unsigned char c : s) n += (c & 0xC0) != 0x80;
  return n;
}

// Folds byte by byte, so in the C locale only A to Z change. The cast to unsigned char is needed
// because tolower is undefined for negative values other than EOF.
std::string NameKey(const std::string& name) {
  std::string key = name;
  for (char& c : key) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return key;
}

bool IsSupportStat(const std::string& name) {
  for (const char* s : kSupportStats)
    if (name == s) return true;
  return false;
}

// A missing field and an explicit null both give nullopt, which lets callers apply a default; a
// number written as 10.0 is a float to the parser and is refused.
std::optional<int64_t> IntField(const json& body, const char* name) {
  auto it = body.find(name);
  if (it == body.end() || it->is_null()) return std::nullopt;
  if (!it->is_number_integer()) throw std::invalid_argument(std::string(name) + " must be an integer");
  return it->get<int64_t>();
}

std::string StatNameField(const json& body, const char* field) {
  auto it = body.find(field);
  if (it == body.end() || !it->is_string()) throw std::invalid_argument(std::string(field) + " is required");
  std::string name = it->get<std::string>();
  if (name.empty() || name.size() > 64 || !IsValidUtf8(name))
    throw std::invalid_argument(std::string(field) + " must be 1 to 64 characters");
  // This check also keeps clients away from the bookkeeping rows: their names begin with \x01, so
  // none of them can pass as a StatisticName.
  for (unsigned char c : name)
    if (c < 0x20 || c == 0x7F) throw std::invalid_argument(std::string(field) + " holds a control character");
  return name;
}

// Per support statistic: how often support set it, and the version and value the player last read.
std::string VersionStat(const std::string& stat) { return "\x01version:" + stat; }
std::string ReadVersionStat(const std::string& stat) { return "\x01read-version:" + stat; }
std::string ReadValueStat(const std::string& stat) { return "\x01read-value:" + stat; }

std::map<std::string, int32_t> StatMap(const std::vector<Stat>& stats) {
  std::map<std::string, int32_t> out;
  for (const Stat& s : stats) out[s.name] = s.value;
  return out;
}

// Keeps a missing statistic apart from one that holds 0. Callers compare the optional directly
// with a number, and a missing entry then equals no number at all.
std::optional<int32_t> Find(const std::map<std::string, int32_t>& m, const std::string& name) {
  auto it = m.find(name);
  if (it == m.end()) return std::nullopt;
  return it->second;
}

json BoardJson(const std::vector<BoardRow>& rows) {
  json list = json::array();
  for (const BoardRow& r : rows) {
    json row = {{"PlayFabId", r.playerId}, {"StatValue", r.value}, {"Position", r.position}};
    if (!r.displayName.empty()) row["DisplayName"] = r.displayName;
    list.push_back(std::move(row));
  }
  return list;
}

}  // namespace

bool IsHiddenStat(const std::string& name) { return !name.empty() && name[0] == '\x01'; }

// Must run inside the caller's write transaction, so that the version read here and the two rows
// written below belong together. Setting the same value again still raises the version, which
// makes it a new adjustment that needs its own acknowledgement.
void SetSupportStat(Tx& tx, int64_t playerSeq, const std::string& stat, int32_t value) {
  auto stats = StatMap(tx.Stats(playerSeq));
  int32_t version = Find(stats, VersionStat(stat)).value_or(0);
  tx.SetStat(playerSeq, stat, value);
  // A version of 4 becomes 5, and INT32_MAX goes back to 1 rather than 0, because readers take 0
  // to mean that support never set the statistic.
  tx.SetStat(playerSeq, VersionStat(stat), version == INT32_MAX ? 1 : version + 1);
}

Reply PlayFabError(int http, const std::string& error, int errorCode, const std::string& message) {
  json out = {{"code", http},           {"status", StatusText(http)},  {"error", error},
              {"errorCode", errorCode}, {"errorMessage", message},     {"errorDetails", json::object()}};
  return Reply{http, out.dump(), {}};
}

std::string DisplayNameProblem(const std::string& name) {
  if (!IsValidUtf8(name)) return "DisplayName must be UTF-8";
  size_t n = CodePoints(name);
  if (n < 3 || n > 25) return "DisplayName must be 3 to 25 characters";
  // The name is the key of the player's tournament entries, and underscores split group titles.
  if (!KeyProblem(name).empty()) return "DisplayName may not hold . $ # [ ] / or control characters";
  if (name.find('_') != std::string::npos) return "DisplayName may not hold an underscore";
  // front and back need a non-empty string, which the length check above has already ensured.
  if (name.front() == ' ' || name.back() == ' ') return "DisplayName may not start or end with a space";
  // Players without a name play under their PlayFab id; nobody may take such an id as a name.
  if (LooksLikePlayFabId(name)) return "DisplayName may not look like a player id";
  if (NameKey(name) == "uninitialized") return "DisplayName is reserved";
  return {};
}

Reply BackendService::Handle(const std::string& operation, const std::string& body, const std::string& ticket) {
  // A refusal can come back before any storage call, for instance on malformed JSON, so it says
  // nothing about whether an outage is over.
  Reply reply = Answer(operation, body, ticket);
  // Every answer of 200 read or wrote the storage.
  if (reply.status == 200) outage_.Succeeded();
  return reply;
}

Reply BackendService::Answer(const std::string& operation, const std::string& body, const std::string& ticket) {
  // The last argument turns parse exceptions off, which matters because this line stands outside
  // the try below: bad JSON yields a discarded value instead. An empty body counts as an empty
  // object.
  json request = body.empty() ? json::object() : json::parse(body, nullptr, false);
  if (request.is_discarded() || !request.is_object()) return Invalid("The request body is not a JSON object");

  try {
    if (operation == "LoginWithAndroidDeviceID") {
      auto title = request.find("TitleId");
      if (title == request.end() || !title->is_string()) return Invalid("TitleId is required");
      if (title->get<std::string>() != titleId_)
        return PlayFabError(400, "InvalidTitleId", InvalidTitleId, "Invalid title id");
      auto device = request.find("AndroidDeviceId");
      if (device == request.end() || !device->is_string() || device->get<std::string>().empty() ||
          device->get<std::string>().size() > 512)
        return Invalid("AndroidDeviceId must be 1 to 512 characters");
      bool create = false;
      if (auto c = request.find("CreateAccount"); c != request.end() && !c->is_null()) {
        if (!c->is_boolean()) return Invalid("CreateAccount must be true or false");
        create = c->get<bool>();
      }
      // Device ids are credentials of a kind: only their hashes are kept.
      std::string deviceHash = Sha256Hex("device:" + device->get<std::string>());
      std::string ticketOut, id;
      bool newly = false, notFound = false;
      // Looks up or creates the account and issues its ticket in one transaction. It may run a
      // second time after a conflict, so its results live outside: the second run overwrites id
      // and ticketOut, and the handler resets newly.
      auto attempt = [&](Tx& tx) {
        auto player = tx.PlayerByDevice(deviceHash);
        if (!player) {
          if (!create) {
            notFound = true;
            return;
          }
          player = tx.CreatePlayer(NewPlayFabId(), deviceHash, sessions_.Now());
          newly = true;
        }
        id = player->id;
        ticketOut = sessions_.Issue(tx, player->id);
        // Expired tickets go now and then, on a login's write, a week after their end (until then
        // they are answered as expired), so the table holds about nine days of them.
        int64_t now = sessions_.Now();
        // With the last purge at 10000, a login at 13599 skips this and one at 13600 purges. The
        // second test covers a clock that was set back: at 9000 it purges and restarts the
        // interval from there, instead of waiting for 13600 to come round.
        if (now - lastPurge_.load() >= 3600 || now < lastPurge_.load()) {
          lastPurge_ = now;
          tx.DeleteExpiredTickets(now - Sessions::kKeepExpiredSeconds);
        }
      };
      try {
        storage_.Write(attempt);
      } catch (const ConflictError&) {
        // Another server process created the same device at the same moment: use its account.
        newly = false;
        storage_.Write(attempt);
      }
      if (notFound) return PlayFabError(400, "AccountNotFound", AccountNotFound, "User not found");
      return Ok({{"SessionTicket", ticketOut}, {"PlayFabId", id}, {"NewlyCreated", newly}});
    }

    static const char* kOperations[] = {"GetAccountInfo",   "GetPlayerStatistics",        "UpdatePlayerStatistics",
                                        "GetLeaderboard",   "GetLeaderboardAroundPlayer", "UpdateUserTitleDisplayName"};
    // Unknown operations are turned away before the ticket is looked at, so they answer 404 with
    // or without a valid session.
    bool known = false;
    for (const char* op : kOperations) known = known || operation == op;
    if (!known) return PlayFabError(404, "InvalidParams", InvalidParams, "No operation " + operation.substr(0, 64));

    if (ticket.empty())
      return PlayFabError(401, "NotAuthenticated", NotAuthenticated, "This API method requires a session ticket");
    Sessions::Lookup lookup = sessions_.Check(ticket);
    if (lookup.expired)
      return PlayFabError(401, "InvalidSessionTicket", InvalidSessionTicket, "The session ticket has expired");
    auto& caller = lookup.caller;
    if (!caller) return PlayFabError(401, "InvalidSessionTicket", InvalidSessionTicket, "Invalid session ticket");

    if (operation == "GetAccountInfo") {
      std::optional<Player> player;
      storage_.Read([&](Tx& tx) { player = tx.PlayerById(caller->playerId); });
      if (!player) return PlayFabError(400, "AccountNotFound", AccountNotFound, "User not found");
      json titleInfo = {{"Created", IsoTime(player->created)}};
      if (!player->displayName.empty()) titleInfo["DisplayName"] = player->displayName;
      return Ok({{"AccountInfo",
                  {{"PlayFabId", player->id}, {"Created", IsoTime(player->created)}, {"TitleInfo", titleInfo}}}});
    }

    if (operation == "GetPlayerStatistics") {
      // Stays empty when StatisticNames is missing, null or an empty list, and then filters
      // nothing: every visible statistic is returned.
      std::vector<std::string> only;
      if (auto names = request.find("StatisticNames"); names != request.end() && !names->is_null()) {
        if (!names->is_array()) return Invalid("StatisticNames must be a list");
        for (const auto& n : *names) {
          if (!n.is_string()) return Invalid("StatisticNames must be a list of names");
          only.push_back(n.get<std::string>());
        }
      }
      std::vector<Stat> stats;
      storage_.Read([&](Tx& tx) { stats = tx.Stats(caller->playerSeq); });
      auto values = StatMap(stats);
      json list = json::array();
      struct Seen {
        std::string stat;
        int32_t value, version;
      };
      std::vector<Seen> seen;
      for (const Stat& s : stats) {
        if (IsHiddenStat(s.name)) continue;
        if (!only.empty() && std::find(only.begin(), only.end(), s.name) == only.end()) continue;
        int32_t version = s.version;
        if (IsSupportStat(s.name)) {
          // Reports the support version in place of the row's own, because UpdatePlayerStatistics
          // compares the client's Version with this one.
          version = Find(values, VersionStat(s.name)).value_or(0);
          // Only a pending (non-zero) value whose read marks are out of date needs a write. For
          // value 50 at version 3, the first read records 3 and 50; the next finds both in place
          // and stays a pure read.
          if (s.value != 0 && (Find(values, ReadVersionStat(s.name)) != version || Find(values, ReadValueStat(s.name)) != s.value))
            seen.push_back({s.name, s.value, version});
        }
        list.push_back({{"StatisticName", s.name}, {"Value", s.value}, {"Version", version}});
      }
      // What this read saw of a pending adjustment is what a later 0 may acknowledge.
      if (!seen.empty()) {
        storage_.Write([&](Tx& tx) {
          // Read afresh, since another request may have moved the marks after the Read above. A
          // missing mark counts as -1 below, so even version 0 gets recorded the first time.
          auto now = StatMap(tx.Stats(caller->playerSeq));
          for (const Seen& s : seen) {
            // Only forward: a slower read that saw an older version must not stand for a newer one.
            if (Find(now, ReadVersionStat(s.stat)).value_or(-1) > s.version) continue;
            tx.SetStat(caller->playerSeq, ReadVersionStat(s.stat), s.version);
            tx.SetStat(caller->playerSeq, ReadValueStat(s.stat), s.value);
          }
        });
      }
      return Ok({{"Statistics", list}});
    }

    if (operation == "UpdatePlayerStatistics") {
      auto list = request.find("Statistics");
      if (list == request.end() || !list->is_array() || list->empty() || list->size() > 100)
        return Invalid("Statistics must be a list of 1 to 100 entries");
      struct Update {
        std::string name;
        int32_t value;
        std::optional<int64_t> version;  // the version the client loaded, when it says
      };
      // Every entry is checked and converted before Write starts, so a malformed one late in the
      // list leaves the earlier ones unstored.
      std::vector<Update> updates;
      for (const auto& entry : *list) {
        if (!entry.is_object()) return Invalid("Each statistic must be an object");
        std::string name = StatNameField(entry, "StatisticName");
        auto value = entry.find("Value");
        if (value == entry.end() || !value->is_number_integer()) return Invalid("Value must be an integer");
        int64_t v = value->get<int64_t>();
        // Unsigned values are tested before the signed range, because the conversion to int64_t
        // can wrap: 18446744073709551615 would become -1 and pass the check below.
        if (value->is_number_unsigned() && value->get<uint64_t>() > static_cast<uint64_t>(INT32_MAX))
          return Invalid("Value must fit in 32 bits");
        if (v < INT32_MIN || v > INT32_MAX) return Invalid("Value must fit in 32 bits");
        updates.push_back({name, static_cast<int32_t>(v), IntField(entry, "Version")});
      }
      std::string refused;
      storage_.Write([&](Tx& tx) {
        auto stats = StatMap(tx.Stats(caller->playerSeq));
        std::vector<std::string> clear;
        // Support adjustments come from staff. The client acknowledges one by writing 0, which
        // clears it only when the version it loaded (its "Version", else its last read) is the
        // newest; writing back a pending value (the current one, or the one last read) changes
        // nothing. Anything else refuses the whole batch.
        for (const Update& u : updates) {
          if (!IsSupportStat(u.name)) continue;
          int32_t current = Find(stats, u.name).value_or(0);
          int32_t version = Find(stats, VersionStat(u.name)).value_or(0);
          auto readVersion = Find(stats, ReadVersionStat(u.name));
          // Suppose the player read 50 at version 3 and support then set 80 at version 4. Writing
          // back 50 (last read) or 80 (current) is a repeat and changes nothing, while 60 is
          // refused.
          bool repeat = u.value != 0 && (u.value == current || (readVersion && Find(stats, ReadValueStat(u.name)) == u.value));
          // cheaterBoolChange has no acknowledgement, and a repeat must be non-zero, so a client
          // writing 0 to it is refused even when it already holds 0.
          bool acknowledge = u.value == 0 && u.name != "cheaterBoolChange";
          if (!repeat && !acknowledge) {
            refused = u.name;
            return;
          }
          // Continuing that example, a 0 sent with Version 3 does not match 4 and is ignored with
          // a normal 200, so the unseen 80 survives. Without a Version the recorded read decides,
          // and a player who never read the value has no mark, which matches nothing.
          bool sawNewest = u.version ? *u.version == version : readVersion == version;
          if (acknowledge && current != 0 && sawNewest) clear.push_back(u.name);
        }
        // Writing starts only after the loop above has accepted every support entry, so a refusal
        // leaves the whole batch unapplied. A name listed twice is set in request order.
        for (const Update& u : updates)
          if (!IsSupportStat(u.name)) tx.SetStat(caller->playerSeq, u.name, u.value);
        // Uses SetStat rather than SetSupportStat so that the version stays put: it counts what
        // support set, not what the player cleared.
        for (const std::string& name : clear) tx.SetStat(caller->playerSeq, name, 0);
      });
      if (!refused.empty()) return PlayFabError(400, "NotAuthorized", NotAuthorized, "Only support may set " + refused);
      return Ok(json::object());
    }

    if (operation == "GetLeaderboard" || operation == "GetLeaderboardAroundPlayer") {
      std::string stat = StatNameField(request, "StatisticName");
      int64_t count = IntField(request, "MaxResultsCount").value_or(10);
      if (count < 1 || count > 100) return Invalid("MaxResultsCount must be 1 to 100");
      std::vector<BoardRow> rows;
      if (operation == "GetLeaderboard") {
        auto start = IntField(request, "StartPosition");
        if (!start || *start < 0) return Invalid("StartPosition must be 0 or more");
        storage_.Read([&](Tx& tx) { rows = tx.Board(stat, *start, count); });
      } else {
        std::string around = caller->playerId;
        if (auto other = request.find("PlayFabId"); other != request.end() && !other->is_null()) {
          if (!other->is_string()) return Invalid("PlayFabId must be a string");
          around = other->get<std::string>();
        }
        bool found = true;
        storage_.Read([&](Tx& tx) {
          auto player = tx.PlayerById(around);
          if (!player) {
            found = false;
            return;
          }
          auto pos = tx.Position(stat, player->seq);
          if (!pos) return;  // no value yet: nobody to stand around
          // Puts the player in the middle of the page: position 7 with a count of 10 starts at 2.
          // Position 2 would give -3 and is held at 0.
          int64_t start = std::max<int64_t>(0, *pos - count / 2);
          rows = tx.Board(stat, start, count);
          // Near the bottom, fill the page from above.
          if (static_cast<int64_t>(rows.size()) < count && start > 0) {
            // With positions 0 to 99 and a count of 10, a player at 98 starts at 93 and gets 7
            // rows; the 3 missing ones move the start back to 90 and the page is fetched again. A
            // board shorter than the page stops at 0 and stays short.
            int64_t back = std::max<int64_t>(0, start - (count - static_cast<int64_t>(rows.size())));
            rows = tx.Board(stat, back, count);
          }
        });
        if (!found) return PlayFabError(400, "AccountNotFound", AccountNotFound, "User not found");
      }
      return Ok({{"Leaderboard", BoardJson(rows)}});
    }

    if (operation == "UpdateUserTitleDisplayName") {
      auto name = request.find("DisplayName");
      if (name == request.end() || !name->is_string()) return Invalid("DisplayName is required");
      // Storage and the answer both use the name from this result, not the raw request text, and
      // its key goes to SetDisplayName alongside it.
      DisplayName normal = NormalizeDisplayName(name->get<std::string>());
      if (!normal.problem.empty()) return Invalid(normal.problem);
      const std::string& n = normal.name;
      try {
        storage_.Write([&](Tx& tx) { tx.SetDisplayName(caller->playerId, n, normal.key); });
      } catch (const ConflictError&) {
        // Unlike the login, a conflict here is final and is not tried again: the client has to
        // choose another name.
        return PlayFabError(400, "NameNotAvailable", NameNotAvailable, "Name not available");
      }
      sessions_.Forget();
      return Ok({{"DisplayName", n}});
    }
  } catch (const std::invalid_argument& e) {
    // This handler and the JSON one must stay ahead of the std::exception handler, which would
    // otherwise catch both and report a client's mistake as an outage.
    return Invalid(e.what());
  } catch (const json::exception& e) {
    return Invalid("The request does not have the expected fields");
  } catch (const std::exception& e) {
    // The cause goes to the outage log only; the client gets a fixed message.
    outage_.Failed("backend " + operation.substr(0, 64) + ": " + e.what());
    return PlayFabError(503, "ServiceUnavailable", ServiceUnavailable, "The service is unavailable");
  }
  // Reached only if a name is in kOperations but has no branch above, so a new operation needs
  // both.
  return PlayFabError(404, "InvalidParams", InvalidParams, "No operation");
}

}  // namespace halvane::server
