/*
 * Fills the sd-bus function table from libsystemd at run time, and hands out one table for the
 * process.
 */
#include "platform/dbus/systemd_library.h"

#include "platform/late_library.h"

namespace halvane::dbus {

bool SystemdLibrary::Load(const char* soname) {
  // All or nothing: if one symbol is missing, OpenLateLibrary nulls every slot, which lets
  // Loaded() test call_method alone. A slot added to the struct needs an entry here, or it stays
  // null.
  return OpenLateLibrary(
      soname, "no desktop notifications",
      {HALVANE_LATE(open_user, sd_bus_open_user), HALVANE_LATE(new_bus, sd_bus_new),
       HALVANE_LATE(set_address, sd_bus_set_address), HALVANE_LATE(set_bus_client, sd_bus_set_bus_client),
       HALVANE_LATE(start, sd_bus_start), HALVANE_LATE(unref, sd_bus_unref),
       HALVANE_LATE(flush_close_unref, sd_bus_flush_close_unref),
       HALVANE_LATE(set_method_call_timeout, sd_bus_set_method_call_timeout),
       HALVANE_LATE(call_method, sd_bus_call_method), HALVANE_LATE(message_read, sd_bus_message_read),
       HALVANE_LATE(message_unref, sd_bus_message_unref), HALVANE_LATE(error_free, sd_bus_error_free),
       HALVANE_LATE(error_is_set, sd_bus_error_is_set)},
      &error);
}

const SystemdLibrary& Systemd() { return OpenedOnce<SystemdLibrary>(); }

}  // namespace halvane::dbus
