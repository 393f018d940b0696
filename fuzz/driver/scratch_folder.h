#pragma once
// A private temporary folder for a fuzzer process. It is removed when the process exits
// normally (libFuzzer ends its runs through exit()); a crash leaves it behind with the input
// that caused it.

#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace lr::fuzz {

inline std::filesystem::path makeScratchFolder(const std::string& prefix) {
  static std::vector<std::filesystem::path> made;
  std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "XXXXXX")).string();
  if (::mkdtemp(pattern.data()) == nullptr) std::abort();
  if (made.empty()) {
    std::atexit([] {
      for (const std::filesystem::path& p : made) {
        std::error_code ec;
        std::filesystem::remove_all(p, ec);
      }
    });
  }
  made.emplace_back(pattern);
  return pattern;
}

}  // namespace lr::fuzz
