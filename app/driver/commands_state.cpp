// State outside the scenes: the settings store and the files in the game's data folders.
// File paths are relative to one of the folders and cannot leave it.

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <utility>
#include <vector>

#include "app/driver/driver.h"
#include "app/driver/driver_util.h"
#include "app/game_setup.h"
#include "platform/engine/file_io.h"

namespace lr::driver {

namespace {

namespace fs = std::filesystem;

// 16 * 1,048,576 = 16,777,216 bytes, the limit given to readFile, since the whole text travels in
// a single answer line.
constexpr uintmax_t kMaxReadBytes = 16u << 20;

// The request picks a folder by one of four fixed names, so the root itself comes from the
// application's paths and not from the request.
fs::path folderRoot(const Paths& paths, const std::string& folder) {
  if (folder == "data") return paths.data();
  if (folder == "config") return paths.config();
  if (folder == "state") return paths.state();
  if (folder == "cache") return paths.cache();
  throw DriverError("\"folder\" must be \"data\", \"config\", \"state\" or \"cache\", got " +
                    quote(folder));
}

// Compares whole path components. A plain text prefix would accept /a/database as lying inside
// /a/data, while here "database" and "data" differ. A path equal to the root counts as inside,
// which listing the root relies on.
bool inside(const fs::path& root, const fs::path& p) {
  auto r = root.begin();
  auto q = p.begin();
  for (; r != root.end(); ++r, ++q)
    if (q == p.end() || *r != *q) return false;
  return true;
}

// The file's path under the folder. Refused: absolute paths, "..", empty names, and paths
// whose existing part leads out of the folder through a symbolic link.
fs::path resolve(app::Game& game, const Args& args, bool allowRoot = false) {
  const std::string folder = args.optString("folder").value_or("data");
  const fs::path root = folderRoot(game.app().paths(), folder);
  // Without allowRoot a missing "path" throws in args.string. With it, a missing path becomes the
  // empty string and means the folder itself.
  const std::string relative = args.has("path") || !allowRoot ? args.string("path") : "";
  // System calls take the path as a C string that ends at the first NUL, so the name checked here
  // could differ from the name opened.
  if (relative.find('\0') != std::string::npos)
    throw DriverError("\"path\" must not contain a NUL character");
  const fs::path rel(relative);
  // Joining an absolute path with operator/ would discard the root. The leading slash is tested
  // separately because on some platforms it alone does not make a path absolute.
  if (rel.is_absolute() || relative.starts_with('/'))
    throw DriverError("\"path\" must be relative to the " + folder + " folder, got " +
                      quote(relative));
  // Tested by component, so a name such as "a..b" is fine, while "a/../b" is refused even though
  // it would stay in the folder.
  for (const fs::path& part : rel)
    if (part == "..") throw DriverError("\"path\" must not contain \"..\", got " + quote(relative));
  if (relative.empty() && !allowRoot) throw DriverError("\"path\" must name a file");
  std::error_code ec;
  // The root is canonicalised as well. If it were itself reached through a link, the resolved file
  // path would not begin with the unresolved root and every request would fail.
  const fs::path canonicalRoot = fs::weakly_canonical(root, ec);
  if (ec) throw DriverError("the " + folder + " folder cannot be reached: " + ec.message());
  // weakly_canonical follows links in the part that exists and accepts a missing remainder, so
  // file_write can name a new file. A link in the folder that points to /tmp turns this into a
  // path under /tmp, which inside() then rejects.
  const fs::path full = fs::weakly_canonical(canonicalRoot / rel, ec);
  if (ec || !inside(canonicalRoot, full))
    throw DriverError("\"path\" " + quote(relative) + " leads out of the " + folder + " folder");
  return full;
}

// The store's text is parsed again so that the values nest in the answer as JSON instead of one
// long quoted string.
Json settingsJson(const Settings& settings) {
  std::optional<Json> values = Json::parse(settings.toJson());
  if (!values) throw DriverError("the settings store could not be read");
  return Json::object({{"settings", std::move(*values)}, {"file", settings.file().string()}});
}

}  // namespace

void Driver::addStateCommands() {
  addCommand("settings", "every value of the settings store",
             [this](const Args&) { return settingsJson(game_.app().settings()); });

  addCommand("set_setting",
             "sets \"key\" to \"value\" (integer, number or string); \"save\": true writes "
             "the file",
             [this](const Args& args) {
               const std::string key = args.string("key");
               if (key.empty()) throw DriverError("\"key\" must not be empty");
               Settings& settings = game_.app().settings();
               const Json& v = args.value("value");
               // Integers are tested before isNumber, which accepts them too. So 5 is stored as an
               // int and 5.5 as a float, and 3000000000 is a range error, not a silent switch to
               // float.
               if (v.isInteger() || v.isUnsigned()) {
                 settings.setInt(
                     key, static_cast<int>(args.integer("value", std::numeric_limits<int>::min(),
                                                        std::numeric_limits<int>::max())));
               } else if (v.isNumber()) {
                 const double d = args.number("value");
                 // Converting a double beyond the float range is undefined behaviour, so the
                 // magnitude is checked before the cast.
                 if (std::abs(d) > std::numeric_limits<float>::max())
                   throw DriverError("\"value\" is out of range for a float");
                 settings.setFloat(key, static_cast<float>(d));
               } else if (v.isString()) {
                 settings.setString(key, v.asString());
               } else {
                 throw DriverError("\"value\" must be an integer, a number or a string");
               }
               // The value is set before the save, so an error here means the file was not
               // written, not that the setting was refused.
               if (args.boolean("save", false))
                 if (IoResult saved = settings.save(); !saved) throw DriverError(saved.error);
               return settingsJson(settings);
             });

  addCommand(
      "file_read", "reads \"path\" in \"folder\" (data, config, state or cache; default data)",
      [this](const Args& args) {
        const fs::path path = resolve(game_, args);
        std::string error;
        auto text = readFile(path, kMaxReadBytes, &error);
        if (!text) throw DriverError(error);
        // "bytes" is the size of the stored text, not its number of characters: a UTF-8 "é" counts
        // as 2.
        return Json::object({{"path", path.string()}, {"bytes", text->size()}, {"text", *text}});
      });

  addCommand("file_write",
             "replaces \"path\" in \"folder\" with \"text\" (folders on the way are made)",
             [this](const Args& args) {
               const fs::path path = resolve(game_, args);
               // Both arguments are read before anything touches the disk, so a refused path or a
               // missing "text" leaves no new folders behind.
               const std::string text = args.string("text");
               std::error_code ec;
               // The return value is false when the folders already exist, so only the error code
               // tells a failure.
               fs::create_directories(path.parent_path(), ec);
               if (ec)
                 throw DriverError("cannot make the folder " + quote(path.parent_path().string()) +
                                   ": " + ec.message());
               if (IoResult written = writeFileAtomic(path, text); !written)
                 throw DriverError(written.error);
               return Json::object({{"path", path.string()}, {"bytes", text.size()}});
             });

  addCommand("file_delete", "deletes \"path\" in \"folder\"", [this](const Args& args) {
    const fs::path path = resolve(game_, args);
    std::error_code ec;
    if (fs::is_directory(path, ec)) throw DriverError(quote(path.string()) + " is a folder");
    // Looked up before the removal, because afterwards the answer could no longer tell whether
    // there had been a file.
    const bool existed = fs::exists(path, ec);
    if (IoResult removed = removeFile(path); !removed) throw DriverError(removed.error);
    return Json::object({{"path", path.string()}, {"existed", existed}});
  });

  addCommand("files", "lists \"folder\" or its sub-folder \"path\"", [this](const Args& args) {
    const fs::path dir = resolve(game_, args, true);
    std::error_code ec;
    std::vector<std::pair<std::string, Json>> found;  // by name, so listings repeat
    // If opening or advancing fails, ec is set and the loop ends. The check after the loop then
    // throws, so a missing folder is an error and not an empty listing.
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
      // Kept apart from ec, so trouble with one entry does not end the whole listing.
      std::error_code statError;
      const bool isDir = it->is_directory(statError);
      std::string name = it->path().filename().string();
      Json entry = Json::object({{"name", name}, {"type", isDir ? "folder" : "file"}});
      if (!isDir) entry.set("bytes", it->file_size(statError));
      found.emplace_back(std::move(name), std::move(entry));
    }
    if (ec) throw DriverError("cannot list " + quote(dir.string()) + ": " + ec.message());
    // The iteration order of a directory is unspecified. Comparing only the names also avoids
    // needing an order on Json values, which a plain pair comparison would use.
    std::sort(found.begin(), found.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    Json entries = Json::array();
    for (auto& [name, entry] : found) entries.push(std::move(entry));
    return Json::object({{"path", dir.string()}, {"entries", std::move(entries)}});
  });
}

}  // namespace lr::driver
