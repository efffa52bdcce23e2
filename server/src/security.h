// Secrets: random tickets, their hashes, the operator key.
#pragma once

#include <string>
#include <string_view>

namespace halvane::server {

std::string RandomHex(size_t bytes);
std::string Sha256Hex(std::string_view data);
bool ConstantTimeEqual(std::string_view a, std::string_view b);
// The key in the file, trimmed; throws when the file is missing or the key is shorter than 16 characters.
std::string ReadOperatorKey(const std::string& file);

}  // namespace halvane::server
