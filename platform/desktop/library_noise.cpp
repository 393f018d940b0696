#include "platform/desktop/library_noise.h"

#include <SDL2/SDL.h>
#include <alsa/asoundlib.h>
#include <sys/stat.h>

#include <cstdlib>
#include <string>

namespace lr::desktop {

namespace {

// ALSA's errors are about devices the game reports on itself.
void ignoreAlsaError(const char*, int, const char*, int, const char*, ...) {}

bool isFolder(const char* path) {
  struct stat st {};
  return path != nullptr && path[0] == '/' && ::stat(path, &st) == 0 && S_ISDIR(st.st_mode);
}

// libwayland needs XDG_RUNTIME_DIR to find the compositor (unless WAYLAND_DISPLAY is a full
// path): without it no Wayland window can open, and trying prints an error of its own.
bool waylandCannotConnect() {
  const char* display = std::getenv("WAYLAND_DISPLAY");
  if (display != nullptr && display[0] == '/') return false;
  return !isFolder(std::getenv("XDG_RUNTIME_DIR"));
}

// Every video driver this SDL has but Wayland, in SDL's own order of preference.
std::string driversWithoutWayland() {
  std::string list;
  for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i) {
    const std::string name = SDL_GetVideoDriver(i);
    if (name == "wayland") continue;
    if (!list.empty()) list += ',';
    list += name;
  }
  return list;
}

}  // namespace

void quietLibraryNoise() {
  // OpenAL Soft reads its log level once, when it is first used.
  ::setenv("ALSOFT_LOGLEVEL", "0", /*overwrite=*/0);
  snd_lib_error_set_handler(&ignoreAlsaError);
  // A default-priority hint yields to an SDL_VIDEODRIVER the user has set.
  if (waylandCannotConnect())
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, driversWithoutWayland().c_str(),
                            SDL_HINT_DEFAULT);
}

}  // namespace lr::desktop
