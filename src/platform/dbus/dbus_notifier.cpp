/*
 * Sends desktop notifications through a table of sd-bus functions. Show connects on first use and
 * keeps the id the service returns, so a later Show with the same game id replaces that
 * notification and CloseAll can withdraw it. A null bus_ means not connected, and a failed Connect
 * leaves it null so the next Show tries again.
 */
#include "platform/dbus/dbus_notifier.h"

#include "platform/dbus/systemd_library.h"

#include <cstring>

namespace halvane::dbus {

namespace {
constexpr const char* kService = "org.freedesktop.Notifications";
constexpr const char* kPath = "/org/freedesktop/Notifications";
// A notification service that does not answer must not hold the game's frame for long.
constexpr uint64_t kCallTimeoutMicros = 2'000'000;

// A set bus error gives its message, or its name if it has none; otherwise r is read as a negative
// errno, so -2 gives the text for errno 2.
std::string Describe(const SystemdLibrary& sd, const char* what, int r, const sd_bus_error* e) {
  std::string s = std::string(what) + ": ";
  if (e && sd.error_is_set(e)) return s + (e->message ? e->message : e->name);
  return s + std::strerror(-r);
}
}  // namespace

DbusNotifier::DbusNotifier(std::string address, std::string appName, const SystemdLibrary* systemd)
    : address_(std::move(address)), appName_(std::move(appName)), sd_(systemd) {}

DbusNotifier::~DbusNotifier() {
  if (bus_) sd_->flush_close_unref(bus_);
}

bool DbusNotifier::Connect() {
  if (bus_) return true;
  if (!sd_) sd_ = &Systemd();
  if (!sd_->Loaded()) {
    error_ = std::string("no session bus: ") + SystemdLibrary::kSoname + " is missing (" + sd_->error + ")";
    return false;
  }
  const SystemdLibrary& sd = *sd_;
  int r = 0;
  if (address_.empty()) {
    r = sd.open_user(&bus_);
  } else if ((r = sd.new_bus(&bus_)) >= 0) {
    // The address and the client role must be set before start; the client role makes start send
    // the Hello a bus daemon expects.
    if ((r = sd.set_address(bus_, address_.c_str())) >= 0 && (r = sd.set_bus_client(bus_, 1)) >= 0)
      r = sd.start(bus_);
  }
  if (r < 0) {
    error_ = Describe(sd, "no session bus", r, nullptr);
    // unref returns null, which clears bus_.
    if (bus_) bus_ = sd.unref(bus_);
    return false;
  }
  sd.set_method_call_timeout(bus_, kCallTimeoutMicros);
  return true;
}

bool DbusNotifier::Show(int id, const std::string& title, const std::string& text) {
  if (!bus_ && !Connect()) return false;
  const SystemdLibrary& sd = *sd_;
  sd_bus_error err = SD_BUS_ERROR_NULL;
  sd_bus_message* reply = nullptr;
  auto it = shown_.find(id);
  // 0 asks for a new notification.
  const uint32_t replaces = it == shown_.end() ? 0 : it->second;
  // The variadic arguments must match the signature in number and type: 0 is the length of the
  // empty action list, 2 the number of hints (key, type, value), and -1 leaves the expiry to the
  // service.
  int r = sd.call_method(bus_, kService, kPath, kService, "Notify", &err, &reply, "susssasa{sv}i", appName_.c_str(),
                             replaces, "", title.c_str(), text.c_str(), 0, 2, "desktop-entry", "s", "halvane",
                             "x-halvane-id", "i", id, -1);
  uint32_t given = 0;
  if (r >= 0) r = sd.message_read(reply, "u", &given);
  if (r < 0) error_ = Describe(sd, "Notify", r, &err);
  else shown_[id] = given;
  // Freed only after Describe has read it.
  sd.error_free(&err);
  sd.message_unref(reply);
  return r >= 0;
}

void DbusNotifier::CloseAll() {
  if (!bus_) return;
  for (const auto& [id, given] : shown_) {
    sd_bus_error err = SD_BUS_ERROR_NULL;
    // The service may have dropped it already; nothing to do about a refusal.
    sd_->call_method(bus_, kService, kPath, kService, "CloseNotification", &err, nullptr, "u", given);
    sd_->error_free(&err);
  }
  shown_.clear();
}

}  // namespace halvane::dbus
