// A small stand-in for libFuzzer's main(), used when the compiler has no libFuzzer (g++).
// It has no coverage feedback: it replays every corpus input, then feeds deterministic
// mutations of them (and plain random bytes) to the target. Crashes are found by the
// sanitizers, which abort the process; the input that was running is saved first.
//
// Usage: <fuzzer> [-runs=N] [-max_total_time=S] [-seed=N] [-max_len=N]
//                 [-artifact_prefix=PATH] [corpus file or folder ...]
// Without -runs and -max_total_time it runs for 5 seconds. A file argument is replayed alone.

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <string_view>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
extern "C" __attribute__((weak)) int LLVMFuzzerInitialize(int* argc, char*** argv);
// Provided by the sanitizer runtimes when present; lets us save the input before the process
// dies from a sanitizer report (which exits without a signal by default).
extern "C" __attribute__((weak)) void __sanitizer_set_death_callback(void (*callback)());

namespace {

using Bytes = std::vector<uint8_t>;

// The input being run, kept where the crash handlers can reach it without allocating.
const Bytes* g_current = nullptr;
char g_artifact_path[4096] = "crash-input";

void saveCurrentInput() {
  static volatile sig_atomic_t saved = 0;
  if (saved || g_current == nullptr) return;
  saved = 1;
  int fd = ::open(g_artifact_path, O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0) return;
  const uint8_t* p = g_current->data();
  size_t left = g_current->size();
  while (left > 0) {
    ssize_t n = ::write(fd, p, left);
    if (n <= 0) break;
    p += n;
    left -= static_cast<size_t>(n);
  }
  ::close(fd);
  static const char kMsg[] = "fuzz_driver: crashing input saved to ";
  [[maybe_unused]] ssize_t r = ::write(STDERR_FILENO, kMsg, sizeof(kMsg) - 1);
  r = ::write(STDERR_FILENO, g_artifact_path, std::strlen(g_artifact_path));
  r = ::write(STDERR_FILENO, "\n", 1);
}

void onFatalSignal(int sig) {
  saveCurrentInput();
  std::signal(sig, SIG_DFL);
  std::raise(sig);
}

struct Options {
  long long runs = -1;  // -1: bounded by time only
  double seconds = -1;  // -1: not given
  uint64_t seed = 0x4c52'0001;
  size_t max_len = 4096;
  std::string artifact_prefix = "./";
  std::vector<std::string> paths;
};

bool parseFlag(std::string_view arg, std::string_view name, std::string& value) {
  if (arg.size() <= name.size() + 2 || arg[0] != '-' || arg.substr(1, name.size()) != name ||
      arg[name.size() + 1] != '=') {
    return false;
  }
  value = std::string(arg.substr(name.size() + 2));
  return true;
}

Options parseOptions(int argc, char** argv) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    std::string v;
    if (parseFlag(arg, "runs", v)) {
      o.runs = std::stoll(v);
    } else if (parseFlag(arg, "max_total_time", v) || parseFlag(arg, "seconds", v)) {
      o.seconds = std::stod(v);
    } else if (parseFlag(arg, "seed", v)) {
      o.seed = std::stoull(v, nullptr, 0);
    } else if (parseFlag(arg, "max_len", v)) {
      o.max_len = static_cast<size_t>(std::stoull(v));
    } else if (parseFlag(arg, "artifact_prefix", v)) {
      o.artifact_prefix = v;
    } else if (!arg.empty() && arg[0] == '-') {
      std::fprintf(stderr, "fuzz_driver: ignoring unknown flag %s\n", argv[i]);
    } else {
      o.paths.emplace_back(arg);
    }
  }
  if (o.runs < 0 && o.seconds < 0) o.seconds = 5;
  return o;
}

Bytes readFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Corpus files in a stable order so that a seed always means the same sequence.
std::vector<std::filesystem::path> collectFiles(const std::vector<std::string>& paths) {
  std::vector<std::filesystem::path> files;
  for (const auto& p : paths) {
    std::error_code ec;
    if (std::filesystem::is_directory(p, ec)) {
      for (const auto& entry : std::filesystem::recursive_directory_iterator(p, ec)) {
        if (entry.is_regular_file()) files.push_back(entry.path());
      }
    } else if (std::filesystem::is_regular_file(p, ec)) {
      files.emplace_back(p);
    } else {
      std::fprintf(stderr, "fuzz_driver: no such corpus path: %s\n", p.c_str());
    }
  }
  std::sort(files.begin(), files.end());
  return files;
}

uint64_t fnv1a(const Bytes& data) {
  uint64_t h = 1469598103934665603ULL;
  for (uint8_t b : data) h = (h ^ b) * 1099511628211ULL;
  return h;
}

class Mutator {
 public:
  Mutator(uint64_t seed, size_t max_len) : rng_(seed), max_len_(max_len) {}

  size_t below(size_t n) {
    return n == 0 ? 0 : std::uniform_int_distribution<size_t>(0, n - 1)(rng_);
  }

  Bytes randomBytes() {
    Bytes out(below(std::min<size_t>(max_len_, 256) + 1));
    for (auto& b : out) b = static_cast<uint8_t>(below(256));
    return out;
  }

  void mutate(Bytes& data, const std::vector<Bytes>& pool) {
    const size_t steps = 1 + below(4);
    for (size_t i = 0; i < steps; ++i) mutateOnce(data, pool);
    if (data.size() > max_len_) data.resize(max_len_);
  }

 private:
  void mutateOnce(Bytes& data, const std::vector<Bytes>& pool) {
    static constexpr std::array<uint8_t, 10> kInteresting = {0x00, 0x01, 0x7f, 0x80, 0xff,
                                                             '"',  '{',  '}',  '<',  '\\'};
    switch (below(8)) {
      case 0:  // flip one bit
        if (!data.empty()) data[below(data.size())] ^= static_cast<uint8_t>(1u << below(8));
        break;
      case 1:  // overwrite one byte
        if (!data.empty()) data[below(data.size())] = static_cast<uint8_t>(below(256));
        break;
      case 2:  // boundary or syntax byte
        if (!data.empty()) data[below(data.size())] = kInteresting[below(kInteresting.size())];
        break;
      case 3: {  // insert random bytes
        const size_t at = below(data.size() + 1);
        const size_t n = 1 + below(8);
        for (size_t k = 0; k < n; ++k) {
          data.insert(data.begin() + static_cast<std::ptrdiff_t>(at),
                      static_cast<uint8_t>(below(256)));
        }
        break;
      }
      case 4: {  // erase a range
        if (data.empty()) break;
        const size_t at = below(data.size());
        const size_t n = 1 + below(std::min<size_t>(data.size() - at, 16));
        data.erase(data.begin() + static_cast<std::ptrdiff_t>(at),
                   data.begin() + static_cast<std::ptrdiff_t>(at + n));
        break;
      }
      case 5: {  // duplicate a chunk in place
        if (data.empty()) break;
        const size_t at = below(data.size());
        const size_t n = 1 + below(std::min<size_t>(data.size() - at, 32));
        Bytes chunk(data.begin() + static_cast<std::ptrdiff_t>(at),
                    data.begin() + static_cast<std::ptrdiff_t>(at + n));
        const size_t to = below(data.size() + 1);
        data.insert(data.begin() + static_cast<std::ptrdiff_t>(to), chunk.begin(), chunk.end());
        break;
      }
      case 6: {  // splice in a piece of another input
        if (pool.empty()) break;
        const Bytes& other = pool[below(pool.size())];
        if (other.empty()) break;
        const size_t from = below(other.size());
        const size_t n = 1 + below(other.size() - from);
        const size_t to = below(data.size() + 1);
        data.insert(data.begin() + static_cast<std::ptrdiff_t>(to),
                    other.begin() + static_cast<std::ptrdiff_t>(from),
                    other.begin() + static_cast<std::ptrdiff_t>(from + n));
        break;
      }
      default:  // truncate
        if (!data.empty()) data.resize(below(data.size()));
        break;
    }
  }

  std::mt19937_64 rng_;
  size_t max_len_;
};

class Runner {
 public:
  explicit Runner(const Options& o) : prefix_(o.artifact_prefix) {}

  void run(const Bytes& input) {
    const uint64_t hash = fnv1a(input);
    std::snprintf(g_artifact_path, sizeof(g_artifact_path), "%scrash-%016llx", prefix_.c_str(),
                  static_cast<unsigned long long>(hash));
    // Copy into an exact-size buffer so that ASan sees reads past the end.
    Bytes exact(input);
    exact.shrink_to_fit();
    g_current = &exact;
    LLVMFuzzerTestOneInput(exact.empty() ? nullptr : exact.data(), exact.size());
    g_current = nullptr;
    ++runs_;
  }

  long long runs() const { return runs_; }

 private:
  std::string prefix_;
  long long runs_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
  if (LLVMFuzzerInitialize != nullptr) LLVMFuzzerInitialize(&argc, &argv);
  const Options options = parseOptions(argc, argv);

  for (int sig : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT}) std::signal(sig, onFatalSignal);
  if (__sanitizer_set_death_callback != nullptr) __sanitizer_set_death_callback(saveCurrentInput);

  std::printf("fuzz_driver: seed=%llu (repeat with -seed=%llu)\n",
              static_cast<unsigned long long>(options.seed),
              static_cast<unsigned long long>(options.seed));
  std::fflush(stdout);

  const auto start = std::chrono::steady_clock::now();
  auto elapsed = [&] {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  };
  auto more = [&](long long done) {
    if (options.runs >= 0 && done >= options.runs) return false;
    if (options.seconds >= 0 && elapsed() >= options.seconds) return false;
    return true;
  };

  Runner runner(options);
  std::vector<Bytes> corpus;
  for (const auto& file : collectFiles(options.paths)) {
    corpus.push_back(readFile(file));
    runner.run(corpus.back());
  }
  const long long corpus_runs = runner.runs();

  // Mutants are kept in a small ring so mutation can wander away from the seeds.
  Mutator mutator(options.seed, options.max_len);
  std::vector<Bytes> pool = corpus;
  constexpr size_t kPoolLimit = 512;
  size_t next_slot = corpus.size();
  while (more(runner.runs())) {
    Bytes input;
    if (pool.empty() || mutator.below(8) == 0) {
      input = mutator.randomBytes();
    } else {
      input = pool[mutator.below(pool.size())];
    }
    mutator.mutate(input, pool);
    runner.run(input);
    if (pool.size() < kPoolLimit + corpus.size()) {
      pool.push_back(std::move(input));
    } else {
      // Replace a mutant, never a checked-in seed.
      pool[next_slot] = std::move(input);
      next_slot = next_slot + 1 < pool.size() ? next_slot + 1 : corpus.size();
    }
  }

  std::printf("fuzz_driver: %lld runs (%lld corpus inputs, %lld mutated) in %.1f s\n",
              runner.runs(), corpus_runs, runner.runs() - corpus_runs, elapsed());
  return 0;
}
