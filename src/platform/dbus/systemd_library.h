#pragma once
// sd-bus from libsystemd, opened when notifications first connect rather than at program start.
#include <systemd/sd-bus.h>

#include <string>

namespace halvane::dbus {

struct SystemdLibrary {
  decltype(&sd_bus_open_user) open_user = nullptr;
  decltype(&sd_bus_new) new_bus = nullptr;
  decltype(&sd_bus_set_address) set_address = nullptr;
  decltype(&sd_bus_set_bus_client) set_bus_client = nullptr;
  decltype(&sd_bus_start) start = nullptr;
  decltype(&sd_bus_unref) unref = nullptr;
  decltype(&sd_bus_flush_close_unref) flush_close_unref = nullptr;
  decltype(&sd_bus_set_method_call_timeout) set_method_call_timeout = nullptr;
  decltype(&sd_bus_call_method) call_method = nullptr;
  decltype(&sd_bus_message_read) message_read = nullptr;
  decltype(&sd_bus_message_unref) message_unref = nullptr;
  decltype(&sd_bus_error_free) error_free = nullptr;
  decltype(&sd_bus_error_is_set) error_is_set = nullptr;

  static constexpr const char* kSoname = "libsystemd.so.0";
  bool Load(const char* soname = kSoname);  // false (logged once) when it cannot be had
  bool Loaded() const { return call_method != nullptr; }
  std::string error;  // why it is not loaded
};

// The process's libsystemd, opened at the first call; not Loaded() when the machine has none.
const SystemdLibrary& Systemd();

}  // namespace halvane::dbus
