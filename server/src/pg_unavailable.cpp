// Stand-ins for builds without libpqxx: --pg then says so instead of failing to link.
#ifndef HALVANE_SERVER_HAVE_PG
#include <stdexcept>

#include "storage.h"

namespace halvane::server {

bool PgStorageAvailable() { return false; }
std::unique_ptr<Storage> OpenPgStorage(const std::string&) {
  throw std::runtime_error("this halvane-server was built without PostgreSQL support (libpqxx-dev)");
}

}  // namespace halvane::server
#endif
