/*
 * Makes random hex strings, hashes and compares secrets, and loads the operator key. RandomHex and
 * Sha256Hex share Hex, so their results are lowercase with two characters a byte. Nothing is kept
 * between calls; RandomHex and ReadOperatorKey report failure by throwing.
 */
#include "security.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace halvane::server {

static std::string Hex(const unsigned char* p, size_t n) {
  static const char* digits = "0123456789abcdef";
  std::string out;
  out.reserve(n * 2);
  for (size_t i = 0; i < n; ++i) {
    out.push_back(digits[p[i] >> 4]);
    out.push_back(digits[p[i] & 0xF]);
  }
  return out;
}

std::string RandomHex(size_t bytes) {
  std::string raw(bytes, '\0');
  // Without this check a failed draw could pass on the zero bytes that raw starts with.
  if (RAND_bytes(reinterpret_cast<unsigned char*>(raw.data()), static_cast<int>(bytes)) != 1)
    throw std::runtime_error("no random bytes available");
  return Hex(reinterpret_cast<const unsigned char*>(raw.data()), bytes);
}

std::string Sha256Hex(std::string_view data) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int len = 0;
  EVP_Digest(data.data(), data.size(), digest, &len, EVP_sha256(), nullptr);
  return Hex(digest, len);
}

bool ConstantTimeEqual(std::string_view a, std::string_view b) {
  // Hashing first makes the comparison independent of the lengths too.
  std::string ha = Sha256Hex(a), hb = Sha256Hex(b);
  // CRYPTO_memcmp does not stop at the first difference, so the time taken does not tell how much
  // of the digests agrees.
  return CRYPTO_memcmp(ha.data(), hb.data(), ha.size()) == 0;
}

std::string ReadOperatorKey(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read the operator key file " + file);
  std::stringstream ss;
  ss << in.rdbuf();
  std::string key = ss.str();
  while (!key.empty() && (key.back() == '\n' || key.back() == '\r' || key.back() == ' ' || key.back() == '\t'))
    key.pop_back();
  size_t start = key.find_first_not_of(" \t\r\n");
  key = start == std::string::npos ? std::string() : key.substr(start);
  // Tested after trimming, so blanks at the ends do not count toward the 16; those inside the key
  // stay. The message names the file, not the key.
  if (key.size() < 16) throw std::runtime_error("the operator key in " + file + " is shorter than 16 characters");
  return key;
}

}  // namespace halvane::server
