#include "platform/sdk/sha256.h"

#include <openssl/evp.h>

#include <array>
#include <cstdlib>

#include "platform/engine/log.h"

namespace lr {

std::string sha256Hex(std::string_view text) {
  std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
  unsigned int length = 0;
  if (EVP_Digest(text.data(), text.size(), digest.data(), &length, EVP_sha256(), nullptr) != 1 ||
      length != 32) {
    // Only a broken crypto library gets here; a digest that silently differs would reset
    // every player's progress, so stop loudly instead.
    Log::error("SHA-256 is unavailable in the crypto library");
    std::abort();
  }
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  out.reserve(2 * length);
  for (unsigned int i = 0; i < length; ++i) {
    out.push_back(kHex[digest[i] >> 4]);
    out.push_back(kHex[digest[i] & 0x0f]);
  }
  return out;
}

}  // namespace lr
