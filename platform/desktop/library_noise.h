#pragma once
// Without a sound device (or a Wayland session) the libraries under the desktop front end
// print their own failures to stderr: a dozen ALSA and OpenAL lines and libwayland's
// XDG_RUNTIME_DIR complaint, ahead of the game's one "No audio output device" line. Quieting
// them leaves that line as what the user sees. A variable the user has set is left alone.

namespace lr::desktop {

// Call before SDL and OpenAL start. Idempotent.
void quietLibraryNoise();

}  // namespace lr::desktop
