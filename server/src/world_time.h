// The world-time service: GET answers {"datetime": ...} in the local time of the machine it runs on,
// which for a LAN party or a lone player is the caller's own zone.
#pragma once

#include <cstdint>

#include "reply.h"

namespace halvane::server {

// unixMicros is the time to answer with (now, outside tests).
Reply WorldTimeReply(int64_t unixMicros);
int64_t UnixMicrosNow();

}  // namespace halvane::server
