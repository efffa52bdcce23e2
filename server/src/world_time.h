// The world-time service: GET answers {"datetime": ...}; /api/ip in the local time of the machine it
// runs on (for a LAN party or a lone player the caller's own zone), /api/timezone/<Zone> in that zone.
#pragma once

#include <cstdint>
#include <string>

#include "reply.h"

namespace halvane::server {

// unixMicros is the time to answer with (the server's clock, outside tests).
Reply WorldTimeReply(int64_t unixMicros);
// The time in an IANA zone such as "Etc/UTC" or "Europe/Paris"; 404 {"error":"unknown timezone"}
// for a name the zone database does not know.
Reply WorldTimeInZone(const std::string& zone, int64_t unixMicros);

}  // namespace halvane::server
