// The colours of each player's pieces, squares and texts.
#include "shared/colours.h"

#include <array>
#include <string>

#include "runtime/runtime.h"

namespace pp {
namespace {

struct PlayerColours {
  int piece;
  int text;
};

// By player number 1 to 4.
constexpr std::array<PlayerColours, 4> kPlayerColours{{
    {Yellow, LightGreen},
    {LightGreen, Yellow},
    {LightBlue, LightMagenta},
    {LightMagenta, LightBlue},
}};

const PlayerColours& coloursOf(int player) {
  if (player < 1 || player > 4) {
    stopWithError("player number " + std::to_string(player) + " is not 1 to 4");
  }
  return kPlayerColours[player - 1];
}

}  // namespace

int playerColour(int player) {
  return coloursOf(player).piece;
}

int textColour(int player) {
  return coloursOf(player).text;
}

}  // namespace pp
