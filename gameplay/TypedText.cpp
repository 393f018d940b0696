/*
 * Splits UTF-8 text into whole characters and hands a callback the text typed so far, one
 * character longer after each pause.
 */
#include "gameplay/TypedText.h"

#include <utility>

namespace {

// Length of the UTF-8 sequence that `lead` starts, or 1 for a byte that starts none.
size_t sequenceLength(unsigned char lead) {
  if (lead < 0x80) return 1;
  if ((lead & 0xE0) == 0xC0) return 2;
  if ((lead & 0xF0) == 0xE0) return 3;
  if ((lead & 0xF8) == 0xF0) return 4;
  return 1;
}

bool isContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

}  // namespace

std::vector<std::string_view> utf8Characters(std::string_view text) {
  std::vector<std::string_view> out;
  size_t i = 0;
  while (i < text.size()) {
    size_t n = sequenceLength(static_cast<unsigned char>(text[i]));
    // A sequence cut off by the end of the text falls back to one byte, which also keeps the loop
    // below from reading past the end.
    if (i + n > text.size()) n = 1;
    for (size_t k = 1; k < n; ++k) {
      if (!isContinuation(static_cast<unsigned char>(text[i + k]))) {
        n = 1;
        break;
      }
    }
    out.push_back(text.substr(i, n));
    i += n;
  }
  return out;
}

// Text and callback are taken by value so that they outlive the waits; the character views point
// into this copy.
lr::Routine typeLetters(std::string text, float pause, TypingClock clock,
                        std::function<void(const std::string& typed)> onLetter) {
  std::string typed;
  typed.reserve(text.size());
  for (std::string_view letter : utf8Characters(text)) {
    typed.append(letter);
    onLetter(typed);
    if (clock == TypingClock::RealTime)
      co_await lr::waitRealtime(pause);
    else
      co_await lr::wait(pause);
  }
}
