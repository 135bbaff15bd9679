// The regions where two pictures of one size differ.
#include "window/picture_changes.h"

#include <algorithm>

namespace pp {

// Trims the equal pixels off both ends of each row and merges neighbouring differing rows into one
// rectangle, which close_run emits at the next equal row or at the bottom. Both frames must have
// the same size, since only that of `after` is read.
std::vector<Rect> changedRegions(const Frame& before, const Frame& after) {
  std::vector<Rect> regions;
  int run_top = -1, run_left = 0, run_right = 0;
  auto close_run = [&](int bottom) {
    if (run_top >= 0)
      regions.push_back({run_left, run_top, run_right - run_left, bottom - run_top});
    run_top = -1;
  };
  for (int y = 0; y < after.height; ++y) {
    const Rgba* old_row = before.pixels.data() + static_cast<std::ptrdiff_t>(y) * after.width;
    const Rgba* new_row = after.pixels.data() + static_cast<std::ptrdiff_t>(y) * after.width;
    int left = 0;
    while (left < after.width && old_row[left] == new_row[left]) ++left;
    if (left == after.width) {
      close_run(y);
      continue;
    }
    // Needs no bounds check: the row differs at `left`, so the scan stops there at the latest.
    int right = after.width;
    while (old_row[right - 1] == new_row[right - 1]) --right;
    if (run_top < 0) {
      run_top = y;
      run_left = left;
      run_right = right;
    } else {
      run_left = std::min(run_left, left);
      run_right = std::max(run_right, right);
    }
  }
  close_run(after.height);
  return regions;
}

}  // namespace pp
