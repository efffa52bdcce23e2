#include "storage.h"

namespace halvane::server {

bool PgStorageAvailable() { return false; }
std::unique_ptr<Storage> OpenPgStorage(const std::string&) { throw std::runtime_error("PostgreSQL support is not built in"); }

}  // namespace halvane::server
