#pragma once
// From the command line to a run: parse, then the scene check, the automation driver or the
// headless game.

namespace lr::app {

// The process's exit code: 0 done, 1 the run failed, 2 a bad command line.
int launch(int argc, const char* const* argv);

}  // namespace lr::app
