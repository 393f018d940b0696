#pragma once
// SHA-256 for game code that must not see the crypto library's headers.

#include <string>
#include <string_view>

namespace lr {

// The SHA-256 digest of the bytes of `text`, as 64 lower-case hexadecimal characters (each
// byte as two digits, most significant first, bytes in digest order).
std::string sha256Hex(std::string_view text);

}  // namespace lr
