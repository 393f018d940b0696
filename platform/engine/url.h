#pragma once
// Web addresses: the one rule for which addresses the game fetches or opens, and the encoding of
// a value put into an address's query.

#include <string>
#include <string_view>

namespace lr {

// An http:// or https:// address (the scheme in any case) that names a host and holds no
// control character or space, which could otherwise split a log line or a command line.
bool isHttpUrl(std::string_view url);

// Percent-encodes everything but RFC 3986's unreserved characters, so a value cannot add a
// path, a query or a second parameter to the address it goes into.
std::string urlEncode(std::string_view text);

}  // namespace lr
