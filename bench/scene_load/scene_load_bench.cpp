// Loading a large scene: 2,000 objects with 4 components each (every field kind, object and
// component references, a binding), parsed, built and resolved. Target: 10 ms.

#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>
#include <string>

#include "platform/engine/log.h"
#include "platform/scene/scene_loader.h"
#include "tests/platform/scene/test_components.h"

namespace {

constexpr int kRoots = 20;
constexpr int kChildrenPerRoot = 99;  // 20 roots + 1,980 children = 2,000 objects

// Builds the scene as one string. The `object` lambda appends to `s`, so a root's children have to
// be written first and passed to it as finished text. Each object's "Other" names the next one in
// a ring, which gives the loader forward references (Item0 names Item1 before it exists) while
// still leaving no name without an object.
std::string generateScene() {
  std::string s = "{\"objects\": [\n";
  // `path` goes into both "Aim" and the button's target, so those two references lead back to the
  // object itself, and `other` leads to a neighbour. `last` leaves out the trailing comma, which
  // JSON does not allow before a closing bracket.
  auto object = [&](const std::string& name, const std::string& path, const std::string& other,
                    bool last, const std::string& children) {
    s += "{\"name\": \"" + name +
         "\", \"transform\": {\"position\": [1, 2, 3], \"rotation\": [0, 45, 0]},";
    s += "\"components\": [";
    s +=
        "{\"type\": \"Everything\", \"fields\": {\"Flag\": true, \"Count\": 4, \"Speed\": 2.5, "
        "\"Label\": \"" +
        name +
        "\", \"Difficulty\": \"Hard\", \"Offset\": [1, 0, 1], "
        "\"Tint\": \"#ff8000\", \"Other\": \"" +
        other + "\", \"Aim\": \"" + path +
        "\", "
        "\"Numbers\": [1, 2, 3], \"Levels\": [{\"Minutes\": 2, \"Rewards\": [{\"Amount\": 5}]}]}},";
    s += "{\"type\": \"Target\", \"fields\": {\"Hits\": 1}},";
    s += "{\"type\": \"SpecialTarget\", \"fields\": {\"Bonus\": 2}},";
    s += "{\"type\": \"TestButton\", \"fields\": {\"onClick\": [{\"target\": \"" + path +
         "\", \"method\": \"SelectMode\", \"arg\": 2}]}}";
    // `children` lands after the bracket that closes the components, which is why a non-empty
    // value has to bring its own leading comma and key. Items pass an empty string and get no
    // "children" member.
    s += "]" + children + "}" + (last ? "" : ",") + "\n";
  };
  for (int r = 0; r < kRoots; ++r) {
    const std::string root = "Root" + std::to_string(r);
    std::string children = ", \"children\": [\n";
    std::string saved;
    // Parks the text of the earlier roots in `saved` and leaves `s` empty, so that the inner
    // loop's calls collect only this root's children.
    std::swap(s, saved);
    for (int c = 0; c < kChildrenPerRoot; ++c) {
      const std::string name = "Item" + std::to_string(c);
      // The modulo closes the ring: for c = 98, (98 + 1) % 99 is 0, so Item98 names Item0 of the
      // same root.
      object(name, root + "/" + name, root + "/Item" + std::to_string((c + 1) % kChildrenPerRoot),
             c + 1 == kChildrenPerRoot, "");
    }
    children += s + "]";
    // The children are already copied into `children`, so `s` can take the earlier roots back
    // before this root is appended to them.
    s = std::move(saved);
    // Roots form their own ring: Root0 names Root1, and Root19 names Root0 because (19 + 1) % 20
    // is 0.
    object(root, root, "Root" + std::to_string((r + 1) % kRoots), r + 1 == kRoots, children);
  }
  return s + "]}\n";
}

// Times `load(parsedOnce, world)` into a fresh world each iteration; making and tearing down
// the world are not timed. `parseEachTime` leaves the parse inside the timed part.
template <class Load>
void timeBuilds(benchmark::State& state, bool parseEachTime, Load load) {
  lr::Log::setStderrEnabled(false);
  const std::string text = generateScene();
  lr::SceneLoader loader(lr::test::testRegistry(),
                         lr::Resources(std::filesystem::temp_directory_path()));
  // Parsed before the loop and therefore never timed. It is made even when `parseEachTime` is set,
  // and then goes unused.
  const lr::ParseResult once = loader.parse(text, "bench.json");
  size_t reports = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto world = std::make_unique<lr::World>();
    state.ResumeTiming();
    // A fresh parse is a temporary that lives until the end of this statement, so destroying it
    // counts as timed work along with the parse and the build.
    reports += load(loader, parseEachTime ? loader.parse(text, "bench.json") : once, *world);
    benchmark::DoNotOptimize(world->activeScene().objectCount());
    state.PauseTiming();
    // Destroys the world while the clock is stopped. Left to the end of the scope, the teardown
    // would run after ResumeTiming and be counted.
    world.reset();
    state.ResumeTiming();
  }
  // One report in any iteration fails the benchmark, because a scene that did not build cleanly
  // would time different work.
  if (reports) state.SkipWithError("the generated scene has reports");
  // 20 * (99 + 1) = 2,000, the roots included.
  state.counters["objects"] = kRoots * (kChildrenPerRoot + 1);
  state.counters["bytes"] = static_cast<double>(text.size());
}

// Returns how many reports the build gave, which timeBuilds adds up and expects to be zero.
size_t buildInto(lr::SceneLoader& loader, const lr::ParseResult& parsed, lr::World& world) {
  return loader.build(parsed.file, world.activeScene(), world).size();
}

// The whole load, with the parse repeated in each iteration.
void BM_SceneLoad2000x4(benchmark::State& state) {
  timeBuilds(state, true,
             [](lr::SceneLoader& loader, const lr::ParseResult& parsed, lr::World& world) {
               std::string error;
               // Templates are loaded before the build and inside the timed part. The build-only
               // benchmark has no such step, so its time plus the parse-only time does not add up
               // to this one.
               loader.loadTemplates(*parsed.file, &error);
               return buildInto(loader, parsed, world);
             });
}
BENCHMARK(BM_SceneLoad2000x4)->Unit(benchmark::kMillisecond);

// Building and resolving alone, from a file parsed once: the part of a load after the JSON.
void BM_SceneBuildOnly2000x4(benchmark::State& state) { timeBuilds(state, false, buildInto); }
BENCHMARK(BM_SceneBuildOnly2000x4)->Unit(benchmark::kMillisecond);

// The parse alone, with no world and so no pausing of the clock. Each result is dropped within its
// iteration, so freeing it is part of the time.
void BM_SceneParseOnly2000x4(benchmark::State& state) {
  const std::string text = generateScene();
  lr::SceneLoader loader(lr::test::testRegistry(),
                         lr::Resources(std::filesystem::temp_directory_path()));
  for (auto _ : state) benchmark::DoNotOptimize(loader.parse(text, "bench.json").file);
}
BENCHMARK(BM_SceneParseOnly2000x4)->Unit(benchmark::kMillisecond);

// For comparison: nlohmann's lexer and parser alone, feeding SAX events to a handler that
// keeps nothing. Scene files are read with simdjson because this alone took longer than the
// whole load is allowed.
struct DiscardingSax : nlohmann::json_sax<nlohmann::json> {
  // Counts the events and also supplies the return values below: after the increment it is
  // non-zero, which converts to true and tells the parser to go on.
  size_t seen = 0;
  bool null() override { return ++seen; }
  bool boolean(bool) override { return ++seen; }
  bool number_integer(number_integer_t) override { return ++seen; }
  bool number_unsigned(number_unsigned_t) override { return ++seen; }
  bool number_float(number_float_t, const string_t&) override { return ++seen; }
  bool string(string_t&) override { return ++seen; }
  bool binary(binary_t&) override { return ++seen; }
  bool start_object(std::size_t) override { return ++seen; }
  bool key(string_t&) override { return ++seen; }
  bool end_object() override { return ++seen; }
  bool start_array(std::size_t) override { return ++seen; }
  bool end_array() override { return ++seen; }
  // Returning false makes sax_parse return false, which the benchmark turns into an error.
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
    return false;
  }
};

void BM_NlohmannSaxOnly2000x4(benchmark::State& state) {
  const std::string text = generateScene();
  for (auto _ : state) {
    DiscardingSax sax;
    if (!nlohmann::json::sax_parse(text.data(), text.data() + text.size(), &sax))
      state.SkipWithError("the generated scene does not parse");
    // Using the count keeps the compiler from dropping the callbacks' work as unused.
    benchmark::DoNotOptimize(sax.seen);
  }
}
BENCHMARK(BM_NlohmannSaxOnly2000x4)->Unit(benchmark::kMillisecond);

}  // namespace
