// Reading the board screen back from the test console: pixel counts, walks
// from a point to the next brown line, piece figures and die faces.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "runtime/runtime.h"
#include "testing/test_console.h"

namespace pp::picture {

constexpr int kBlack = 0;
constexpr int kGreen = 2;
constexpr int kRed = 4;
constexpr int kBrown = 6;
constexpr int kGrey = 7;
constexpr int kWhite = 15;

struct Area {
  int x1, y1, x2, y2;
};

using Pixels = std::vector<std::uint8_t>;

inline Pixels snapshot(const TestConsole& tc) {
  Pixels pixels;
  for (int y = 0; y < kGraphicsHeight; ++y)
    for (int x = 0; x < kGraphicsWidth; ++x)
      pixels.push_back(static_cast<std::uint8_t>(tc.pixel(x, y)));
  return pixels;
}

// The first few pixels that differ from an earlier snapshot.
inline ::testing::AssertionResult unchangedSince(const TestConsole& tc, const Pixels& before) {
  std::ostringstream differences;
  int count = 0;
  for (int y = 0; y < kGraphicsHeight; ++y) {
    for (int x = 0; x < kGraphicsWidth; ++x) {
      const int was = before[y * kGraphicsWidth + x];
      if (tc.pixel(x, y) == was) continue;
      if (++count <= 6)
        differences << "\n  (" << x << ", " << y << ") was " << was << ", is " << tc.pixel(x, y);
    }
  }
  if (count == 0) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << count << " pixels changed:" << differences.str();
}

inline int countColour(const TestConsole& tc, Area area, int colour) {
  int count = 0;
  for (int y = area.y1; y <= area.y2; ++y)
    for (int x = area.x1; x <= area.x2; ++x) count += tc.pixel(x, y) == colour;
  return count;
}

// Colour runs met walking from (x, y) in steps of (dx, dy), up to and
// including the first pixel of `stop_colour`.
struct ColourRun {
  int colour;
  int length;
  bool operator==(const ColourRun&) const = default;
};

inline std::vector<ColourRun> walk(const TestConsole& tc, int x, int y, int dx, int dy,
                                   int stop_colour) {
  std::vector<ColourRun> runs;
  for (int step = 0; step < 200; ++step, x += dx, y += dy) {
    const int colour = tc.pixel(x, y);
    if (!runs.empty() && runs.back().colour == colour) {
      ++runs.back().length;
    } else {
      runs.push_back({colour, 1});
    }
    if (colour == stop_colour || colour < 0) break;
  }
  return runs;
}

inline std::string describe(const std::vector<ColourRun>& runs) {
  std::ostringstream out;
  for (const ColourRun& run : runs) out << " " << run.colour << "x" << run.length;
  return out.str();
}

// Pixels of each letter's figure, as offsets from its centre, that tell the
// letters apart: black ones of the mark, coloured ones of the body.
struct FigurePixels {
  char letter;
  std::vector<std::array<int, 2>> black;
  std::vector<std::array<int, 2>> coloured;
};

inline const std::vector<FigurePixels>& figurePixels() {
  static const std::vector<FigurePixels> figures{
      {'A',
       {{0, 0}, {-4, 0}, {4, 0}, {0, -2}, {0, 2}},
       {{-5, 0}, {5, 0}, {1, 1}, {-1, -1}, {1, -2}}},
      {'B',
       {{-4, -2},
        {4, -2},
        {-4, 2},
        {4, 2},
        {0, -2},
        {0, 2},
        {-4, 0},
        {4, 0},
        {-1, 0},
        {0, 0},
        {1, 0}},
       {{-2, 0}, {2, 0}, {0, 1}, {0, -1}, {-5, 0}, {5, 0}}},
      {'C',
       {{-5, 0}, {5, 0}, {0, -2}, {0, 2}, {-4, 1}, {4, -1}, {-1, 0}, {0, 0}, {1, 0}},
       {{-3, 0}, {3, 0}, {0, 1}, {0, -1}, {-6, 0}, {6, 0}}},
      {'D',
       {{-7, 0}, {7, 0}, {0, 0}, {-4, -2}, {4, 2}, {0, -2}, {0, 2}, {-4, 1}},
       {{-8, 0}, {8, 0}, {0, -1}, {0, 1}, {-5, -1}, {5, 1}}},
  };
  return figures;
}

// The figure of `letter` centred on (x, y): its mark, a body 17 x 7 pixels in
// `colour`, and nothing of that colour around it.
inline ::testing::AssertionResult showsPiece(const TestConsole& tc, int x, int y, int colour,
                                             char letter) {
  std::ostringstream faults;
  for (const FigurePixels& figure : figurePixels()) {
    if (figure.letter != letter) continue;
    for (const auto& [dx, dy] : figure.black)
      if (tc.pixel(x + dx, y + dy) != kBlack) faults << " mark (" << dx << "," << dy << ")";
    for (const auto& [dx, dy] : figure.coloured)
      if (tc.pixel(x + dx, y + dy) != colour) faults << " body (" << dx << "," << dy << ")";
  }
  for (const auto& [dx, dy] : {std::array{-8, 0}, {8, 0}, {0, -3}, {0, 3}})
    if (tc.pixel(x + dx, y + dy) != colour) faults << " rim (" << dx << "," << dy << ")";
  for (int dy = -5; dy <= 5; ++dy) {
    for (int dx = -10; dx <= 10; ++dx) {
      const bool inside = dx >= -8 && dx <= 8 && dy >= -3 && dy <= 3;
      if (!inside && tc.pixel(x + dx, y + dy) == colour)
        faults << " outside (" << dx << "," << dy << ")";
    }
  }
  if (faults.str().empty()) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "piece " << letter << " at (" << x << ", " << y
                                       << ") in colour " << colour << ":" << faults.str();
}

// Pip centres of a die face from its top left corner, and the values that
// show a pip there.
struct PipSpot {
  int dx, dy;
  std::vector<int> values;
};
inline const std::vector<PipSpot>& pipSpots() {
  static const std::vector<PipSpot> spots{
      {6, 2, {2, 3, 4, 5, 6}}, {6, 6, {6}},  {6, 10, {4, 5, 6}},        {15, 6, {1, 3, 5}},
      {24, 2, {4, 5, 6}},      {24, 6, {6}}, {24, 10, {2, 3, 4, 5, 6}},
  };
  return spots;
}

// The value a die face at (x, y) shows, or nullopt when the picture is no
// proper face: a light grey 31 x 13 block, black corners, black pips.
inline std::optional<int> readDie(const TestConsole& tc, int x, int y) {
  for (const auto& [dx, dy] : {std::array{0, 0}, {30, 0}, {0, 12}, {30, 12}})
    if (tc.pixel(x + dx, y + dy) != kBlack) return std::nullopt;
  for (const auto& [dx, dy] : {std::array{1, 0}, {29, 0}, {0, 1}, {30, 11}, {15, 0}, {15, 12}})
    if (tc.pixel(x + dx, y + dy) != kGrey) return std::nullopt;
  for (int dy = 0; dy <= 12; ++dy)
    for (int dx = 0; dx <= 30; ++dx)
      if (tc.pixel(x + dx, y + dy) != kGrey && tc.pixel(x + dx, y + dy) != kBlack)
        return std::nullopt;
  std::array<bool, 7> candidates{false, true, true, true, true, true, true};
  for (const PipSpot& spot : pipSpots()) {
    const int cx = x + spot.dx, cy = y + spot.dy;
    const bool left = tc.pixel(cx - 2, cy) == kBlack, right = tc.pixel(cx + 2, cy) == kBlack;
    if (left != right || tc.pixel(cx, cy) != kGrey) return std::nullopt;
    for (int value = 1; value <= 6; ++value) {
      const bool shows =
          std::find(spot.values.begin(), spot.values.end(), value) != spot.values.end();
      if (shows != left) candidates[value] = false;
    }
  }
  for (int value = 1; value <= 6; ++value)
    if (candidates[value]) return value;
  return std::nullopt;
}

// Attached in-process to a fresh console in graphics mode.
class ScreenTest : public ::testing::Test {
 protected:
  explicit ScreenTest(std::uint64_t seed = 1) : tc(seed) {
    tc.attachHere();
    setScreenMode(ScreenMode::Graphics);
  }
  TestConsole tc;
};

}  // namespace pp::picture
