#pragma once
// What each level gives the player, written out by hand from the level rules, so the handler
// tests and the gameplay scene test check against one independent table.

namespace gameplay_test {

enum class Player { First, Second, Plane, Ship };

inline Player expectedPlayer(int mode, int level) {
  switch (level) {
    case 3:
    case 7:
    case 8:
    case 14:
      return Player::Second;
    case 5:
      return mode == 3 ? Player::Ship : Player::Plane;
    case 10:
      return mode == 3 ? Player::Ship : Player::Second;
    default:
      return Player::First;
  }
}

}  // namespace gameplay_test
