// The two dice: shaking, rolling and their faces in the dice box.
#include "pawns/dice.h"

#include <array>
#include <cmath>

#include "pawns/sounds.h"
#include "runtime/runtime.h"
#include "shared/board_geometry.h"
#include "shared/colours.h"

namespace pp {
namespace {

struct Offset {
  int dx, dy;
};

// Pip centres from a face's top left corner, by value 1 to 6, in drawing
// order; `count` of them are used.
struct PipLayout {
  int count;
  std::array<Offset, 6> pips;
};
constexpr std::array<PipLayout, 6> kPipLayouts{{
    {1, {{{15, 6}}}},
    {2, {{{6, 2}, {24, 10}}}},
    {3, {{{6, 2}, {15, 6}, {24, 10}}}},
    {4, {{{6, 2}, {6, 10}, {24, 2}, {24, 10}}}},
    {5, {{{6, 2}, {6, 10}, {15, 6}, {24, 2}, {24, 10}}}},
    {6, {{{6, 2}, {6, 6}, {6, 10}, {24, 2}, {24, 6}, {24, 10}}}},
}};

constexpr int kFaceWidth = 31;
constexpr int kFaceHeight = 13;
constexpr int kFaceColour = LightGrey;
constexpr int kPipRadius = 2;
using board::Point;
// Top left corners of the two faces.
constexpr Point kFirstFace{382, 93};
constexpr Point kSecondFace{420, 93};

int rollOneDie() {
  // Each die reseeds on its own: the run-time keeps two reseeds in one tick
  // apart, so the dice stay independent.
  reseedFromClock();
  return static_cast<int>(std::floor(randomFraction() * 6)) + 1;
}

void drawFace(Point corner, int value) {
  const int right = corner.x + kFaceWidth - 1;
  const int bottom = corner.y + kFaceHeight - 1;
  fillBox(corner.x, corner.y, right, bottom, kFaceColour);
  setPixel(corner.x, corner.y, 0);
  setPixel(corner.x, bottom, 0);
  setPixel(right, corner.y, 0);
  setPixel(right, bottom, 0);
  const PipLayout& layout = kPipLayouts[value - 1];
  for (int pip = 0; pip < layout.count; ++pip) {
    const Offset& centre = layout.pips[pip];
    drawCircle(corner.x + centre.dx, corner.y + centre.dy, kPipRadius, 0);
  }
}

void showShakingLabel() {
  locate(13, 49);
  setColor(White, Black);
  printText("-      -");
  locate(13, 50);
  setColor(Red, Black);
  printText("SHAKEN");
}

void eraseShakingLabel() {
  locate(13, 49);
  setColor(LightGrey, Black);
  printText("        ");
}

}  // namespace

void rollDice(int& first, int& second) {
  first = rollOneDie();
  second = rollOneDie();
  drawFace(kFirstFace, first);
  drawFace(kSecondFace, second);
}

DiceRoll shakeDice(int first_wait_passes, int second_wait_passes) {
  showShakingLabel();
  shakeSound(first_wait_passes, second_wait_passes);
  rollSound();
  eraseShakingLabel();
  DiceRoll roll{};
  rollDice(roll.first, roll.second);
  return roll;
}

}  // namespace pp
