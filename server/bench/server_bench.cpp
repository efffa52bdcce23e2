#include "server_bench.h"

namespace halvane::server {

int RunBench(const BenchOptions&, std::ostream& out) {
  out << "not yet\n";
  return 1;
}

}  // namespace halvane::server
