#pragma once
// Letter-by-letter typing shared by the level instruction and the cutscene captions: one
// routine that hands out the text a character at a time and waits between characters, on
// real time or on game time.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/routine.h"

enum class TypingClock { GameTime, RealTime };

// The characters of UTF-8 text in order, each as its bytes, so that typing never shows half a
// letter. A stray byte that starts no valid sequence counts as one character.
std::vector<std::string_view> utf8Characters(std::string_view text);

// For each character: `onLetter(textSoFar)`, then a wait of `pause` seconds on `clock`. Ends
// after the wait that follows the last character.
lr::Routine typeLetters(std::string text, float pause, TypingClock clock,
                        std::function<void(const std::string& typed)> onLetter);
