/*
 * Turns one store request into a reply. Handle splits the target into path and query and insists
 * on a valid auth parameter. A GET then assembles its JSON inside one storage read, while a write
 * is parsed, validated, checked against the caller and planned before the write transaction opens.
 * Inside that transaction ownership comes first, then the ifMatch tag, then the planned rows. Push
 * ids share a lock-guarded time and random tail, so concurrent requests draw from one sequence.
 */
#include "store_service.h"

#include <openssl/rand.h>
#include <spdlog/spdlog.h>

#include <chrono>

#include "clock.h"
#include "store_path.h"
#include "store_query.h"
#include "store_rules.h"
#include "tree.h"

namespace halvane::server {

Reply StoreErrorReply(int status, const std::string& message) {
  return Reply{status, json{{"error", message}}.dump(), {}};
}

// A part without '=' gets an empty value, and empty parts are skipped: "a=1&&b" gives (a, 1) and
// (b, ""). After a false return, out may still hold the pairs decoded before the bad one.
bool ParseQueryString(std::string_view query, std::vector<std::pair<std::string, std::string>>& out) {
  size_t start = 0;
  while (start <= query.size()) {
    size_t amp = query.find('&', start);
    std::string_view part = query.substr(start, amp == std::string_view::npos ? std::string_view::npos : amp - start);
    if (!part.empty()) {
      size_t eq = part.find('=');
      std::string name, value;
      if (!PercentDecode(part.substr(0, eq), name, true)) return false;
      if (eq != std::string_view::npos && !PercentDecode(part.substr(eq + 1), value, true)) return false;
      out.emplace_back(std::move(name), std::move(value));
    }
    if (amp == std::string_view::npos) break;
    start = amp + 1;
  }
  return true;
}

StoreService::StoreService(Storage& storage, Sessions& sessions, std::function<void(const std::string&)> onPlayerEntry,
                           std::function<int64_t()> micros)
    : storage_(storage), sessions_(sessions), onPlayerEntry_(std::move(onPlayerEntry)), micros_(std::move(micros)) {
  if (!micros_) micros_ = [] { return ServerClock::SystemMicros(); };
}

// Push ids as the hosted service makes them: 8 characters of milliseconds and 12 random ones,
// in an alphabet that sorts as text, so later pushes sort after earlier ones.
std::string StoreService::PushId() {
  static const char* alphabet = "-0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ_abcdefghijklmnopqrstuvwxyz";
  int64_t now = micros_() / 1000;
  // The clock is read before the lock, so a thread can arrive here with an older millisecond than
  // the last id's; the branch below covers that case as well.
  std::lock_guard lock(pushMutex_);
  // A test clock may stand still or step back: keep the ids rising all the same.
  if (now <= lastPushMs_) {
    now = lastPushMs_;
    // The twelve values act as one base-64 counter with the lowest digit last: a tail ending in 5,
    // 63 becomes 6, 0.
    int i = 11;
    while (i >= 0 && lastRandom_[i] == 63) lastRandom_[i--] = 0;
    if (i >= 0) lastRandom_[i]++;
  } else {
    RAND_bytes(lastRandom_, sizeof lastRandom_);
    // Keeps six bits, the range of an index into the 64 characters.
    for (auto& r : lastRandom_) r &= 63;
    lastPushMs_ = now;
  }
  char id[20];
  int64_t t = now;
  // Fills from the right, so the highest digit comes first and text order follows time: t = 65
  // gives "------00".
  for (int i = 7; i >= 0; --i) {
    id[i] = alphabet[t % 64];
    t /= 64;
  }
  for (int i = 0; i < 12; ++i) id[8 + i] = alphabet[lastRandom_[i]];
  return std::string(id, 20);
}

Reply StoreService::Handle(const StoreRequest& request) {
  try {
    std::string_view target(request.target);
    size_t qmark = target.find('?');
    std::string_view rawPath = target.substr(0, qmark);
    std::string_view rawQuery = qmark == std::string_view::npos ? std::string_view() : target.substr(qmark + 1);

    std::string error;
    auto path = ParseStoreUrlPath(rawPath, error);
    if (!path) return StoreErrorReply(400, error);

    std::vector<std::pair<std::string, std::string>> params;
    if (!ParseQueryString(rawQuery, params)) return StoreErrorReply(400, "Invalid query: bad percent-encoding");
    std::optional<std::string> auth;
    bool silent = false;
    std::vector<std::pair<std::string, std::string>> rest;
    for (auto& [name, value] : params) {
      if (name == "auth") {
        if (auth) return StoreErrorReply(400, "Parameter auth given twice");
        auth = value;
      } else if (name == "print") {
        if (value != "silent" && value != "pretty") return StoreErrorReply(400, "print must be silent or pretty");
        silent = value == "silent";
      } else {
        rest.emplace_back(std::move(name), std::move(value));
      }
    }
    if (!auth) return StoreErrorReply(401, "Permission denied");
    Sessions::Lookup lookup = sessions_.CheckStoreAuth(*auth);
    if (lookup.expired) return StoreErrorReply(401, "Auth token is expired");
    auto& caller = lookup.caller;
    if (!caller) return StoreErrorReply(401, "Permission denied");
    std::string joined = JoinPath(*path);

    if (request.method == "GET") {
      StoreQuery query = ParseStoreQuery(rest);
      std::string body, etag;
      storage_.Read([&](Tx& tx) {
        if (query.shallow)
          body = ShallowRead(tx, joined);
        else if (query.filtered())
          body = RunStoreQuery(tx, *path, query);
        else
          body = ReadAssembled(tx, joined);
      });
      outage_.Succeeded();
      Reply reply{200, std::move(body), {}};
      // A plain read's tag equals the one an ifMatch write works out for the same node, since both
      // hash text from the same assembler; a shallow or filtered body is hashed as it stands.
      if (request.wantETag) reply.headers.emplace_back("ETag", ETagOf(reply.body));
      if (silent) reply = Reply{204, "", {}};
      return reply;
    }

    if (!rest.empty()) return StoreErrorReply(400, "Writes take no query parameters but auth and print");
    const bool isDelete = request.method == "DELETE";
    // Stays null for a DELETE, which the planning below turns into a pure removal; the request
    // body is then not parsed.
    json value;
    if (!isDelete) {
      value = json::parse(request.body, nullptr, false);
      if (value.is_discarded()) return StoreErrorReply(400, "Invalid data; couldn't parse JSON object, array, or value.");
    }

    // The targets point into value, so value must stay unchanged until the last of them has been
    // used.
    std::vector<WriteTarget> targets;
    std::vector<std::string> pushPath;
    std::string replyBody;
    if (request.method == "PUT" || isDelete) {
      targets.push_back({*path, &value});
    } else if (request.method == "PATCH") {
      if (!value.is_object()) return StoreErrorReply(400, "Invalid data; a PATCH body must be a JSON object");
      for (auto it = value.begin(); it != value.end(); ++it) {
        auto rel = ParseRelativePath(it.key(), error);
        if (!rel) return StoreErrorReply(400, error);
        WriteTarget t{*path, &it.value()};
        t.path.insert(t.path.end(), rel->begin(), rel->end());
        targets.push_back(std::move(t));
      }
    } else if (request.method == "POST") {
      std::string id = PushId();
      pushPath = *path;
      pushPath.push_back(id);
      targets.push_back({pushPath, &value});
      replyBody = json{{"name", id}}.dump();
    } else {
      return StoreErrorReply(405, "Method not allowed");
    }
    std::vector<std::pair<std::vector<std::string>, const json*>> writes;
    for (const WriteTarget& t : targets) writes.emplace_back(t.path, t.value);
    ValidateWrites(writes);  // bad data is a 400 whoever sends it; also bounds the depth before any dump
    // For a player this also guarantees at least three path segments, which CheckOwnership and the
    // onPlayerEntry_ call index without a check of their own.
    CheckWrite(*caller, targets);
    if (replyBody.empty()) replyBody = value.dump();
    // Worked out here, so the transaction every writer shares holds only the rules and the rows.
    const PlannedWrite plan = request.method == "PATCH" ? PlanUpdate(*path, value)
                              : request.method == "POST" ? PlanSet(pushPath, value)
                                                         : PlanSet(*path, value);

    bool preconditionFailed = false;
    std::string current;
    storage_.Write([&](Tx& tx) {
      // Runs in the same transaction as Apply, so the state it judges is the state that gets
      // changed; a throw here leaves before the plan has touched a row.
      CheckOwnership(tx, *caller, targets, sessions_.Now(), titleSkewSeconds_);
      if (request.ifMatch) {
        current = Assemble(joined, ReadSubtree(tx, joined));
        std::string tag = ETagOf(current);
        // An absent node assembles to "null", so this tag lets a client write only where nothing
        // exists yet.
        bool nullMatch = *request.ifMatch == "null_etag" && current == "null";
        if (*request.ifMatch != tag && !nullMatch) {
          preconditionFailed = true;
          return;
        }
      }
      plan.Apply(tx);
    });
    outage_.Succeeded();
    if (preconditionFailed) {
      Reply reply{412, current, {}};
      reply.headers.emplace_back("ETag", ETagOf(current));
      return reply;
    }
    // Runs once the transaction has returned. An empty PATCH leaves no targets, hence the test
    // before front().
    if (caller->kind == Caller::Kind::Player && onPlayerEntry_ && !targets.empty() && !isDelete)
      onPlayerEntry_(targets.front().path[1]);
    if (silent) return Reply{204, "", {}};
    return Reply{200, replyBody, {}};
  } catch (const StoreError& e) {
    // A refused request keeps its own status and isn't counted as a storage failure.
    return StoreErrorReply(e.status, e.what());
  } catch (const std::exception& e) {
    outage_.Failed(std::string("store ") + request.method + ": " + e.what());
    return StoreErrorReply(503, "Service unavailable");
  }
}

}  // namespace halvane::server
