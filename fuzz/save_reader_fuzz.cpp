// Feeds arbitrary bytes to the save reader (and, as text, to the text-form reader). Nothing may
// crash; whatever decodes must encode and decode again to the same record and the same bytes.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "persistence/player_data_text.h"
#include "persistence/save_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace halvane;
  auto decoded = DecodeSave(std::span<const uint8_t>(data, size));
  if (decoded) {
    auto bytes = EncodeSave(*decoded.record);
    auto again = DecodeSave(bytes);
    if (!again || !SameRecord(*again.record, *decoded.record)) std::abort();
    if (EncodeSave(*again.record) != bytes) std::abort();
    (void)DumpText(*decoded.record);
  } else if (decoded.error.empty()) {
    std::abort();
  }
  auto parsed = ParseText(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!parsed && parsed.error.empty()) std::abort();
  return 0;
}
