// Pictures as PNG files: screenshots of the native picture, and the same
// picture at 4:3 for documents.
#pragma once

#include <cstdio>
#include <string>

#include "console/letterbox.h"
#include "console/render.h"

namespace pp {

// Writes an 8-bit RGBA PNG. False, with the reason in `error`.
bool writePng(std::FILE* file, const Frame& frame, std::string* error);
bool writePng(const std::string& path, const Frame& frame, std::string* error);

// Writes `folder`/`stem`-N.png with the first N from 1 that names no file
// yet, so no earlier picture is ever replaced. Returns the path, or "" with
// the reason in `error`.
std::string writeNewPng(const std::string& folder, const std::string& stem, const Frame& frame,
                        std::string* error);

// Nearest-neighbour resampling, e.g. 640 x 200 to 640 x 480 for a picture
// with square pixels at the display's 4:3.
Frame resampleNearest(const Frame& frame, Size size);
Frame atDisplayAspect(const Frame& frame);  // 640 wide, 480 high

}  // namespace pp
