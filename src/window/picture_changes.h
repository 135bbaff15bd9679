// Where two pictures of one size differ: the regions to draw again.
#pragma once

#include <vector>

#include "console/letterbox.h"
#include "console/render.h"

namespace pp {

// Rectangles covering every pixel that differs, one for each run of rows
// with differences (as wide as the differences in those rows); empty when
// the pictures are the same.
std::vector<Rect> changedRegions(const Frame& before, const Frame& after);

}  // namespace pp
