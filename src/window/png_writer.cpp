// Writing pictures as PNG files: screenshots and 4:3 pictures for documents.
#include "window/png_writer.h"

#include <fcntl.h>
#include <png.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>

namespace pp {
namespace {

// Writes frames as PNG files with libpng's simplified interface and makes resampled copies of
// them. Both functions that open a file pass the stream to the FILE overload of writePng, then
// release it from its FilePtr and close it by hand, because the deleter would drop an error from
// fclose. writeNewPng also removes the file it created when writing or closing fails.
struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

// The highest screenshot number tried before giving up on a folder.
constexpr int kMaxPictureNumber = 100000;

}  // namespace

bool writePng(std::FILE* file, const Frame& frame, std::string* error) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(frame.width);
  image.height = static_cast<png_uint_32>(frame.height);
  image.format = PNG_FORMAT_RGBA;
  // libpng counts the stride in components; in this 8-bit format each is one byte, so the row's
  // size in bytes fits.
  const png_int_32 row_stride = frame.width * static_cast<png_int_32>(sizeof(Rgba));
  if (png_image_write_to_stdio(&image, file, 0, frame.pixels.data(), row_stride, nullptr) == 0) {
    *error = image.message;
    png_image_free(&image);
    return false;
  }
  // Brings out write errors still held back by buffering while the stream is open; closing it is
  // left to the caller.
  if (std::fflush(file) != 0) {
    *error = std::strerror(errno);
    return false;
  }
  return true;
}

bool writePng(const std::string& path, const Frame& frame, std::string* error) {
  FilePtr file(std::fopen(path.c_str(), "wb"));
  if (!file) {
    *error = path + ": " + std::strerror(errno);
    return false;
  }
  if (!writePng(file.get(), frame, error)) {
    *error = path + ": " + *error;
    return false;
  }
  if (std::fclose(file.release()) != 0) {
    *error = path + ": " + std::strerror(errno);
    return false;
  }
  return true;
}

std::string writeNewPng(const std::string& folder, const std::string& stem, const Frame& frame,
                        std::string* error) {
  for (int n = 1; n <= kMaxPictureNumber; ++n) {
    const std::string path = folder + "/" + stem + "-" + std::to_string(n) + ".png";
    // O_EXCL: the name is ours only if nobody made it first.
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    // Only a taken name moves on to the next number; another error, such as a missing folder, ends
    // the search at once.
    if (fd < 0 && errno == EEXIST) continue;
    if (fd < 0) {
      *error = path + ": " + std::strerror(errno);
      return "";
    }
    FilePtr file(fdopen(fd, "wb"));
    if (!file) {
      *error = path + ": " + std::strerror(errno);
      // A failed fdopen leaves the descriptor with us, and the empty file already exists, so both
      // are cleaned up here.
      close(fd);
      unlink(path.c_str());
      return "";
    }
    const bool written = writePng(file.get(), frame, error);
    const bool closed = std::fclose(file.release()) == 0;
    if (written && closed) return path;
    // When writePng failed, `error` already holds its reason, which errno from the close must not
    // replace.
    if (written) *error = std::strerror(errno);
    *error = path + ": " + *error;
    unlink(path.c_str());
    return "";
  }
  *error = folder + ": no free name for " + stem + "-N.png";
  return "";
}

Frame resampleNearest(const Frame& frame, Size size) {
  Frame out{size.width, size.height,
            std::vector<Rgba>(static_cast<std::size_t>(size.width) * size.height)};
  for (int y = 0; y < size.height; ++y) {
    // Multiplying before dividing keeps the fraction until the end and the result below
    // frame.height: from 200 rows to 480, row 479 reads 95800 / 480 = 199.
    const int source_y = static_cast<int>(static_cast<long>(y) * frame.height / size.height);
    for (int x = 0; x < size.width; ++x) {
      const int source_x = static_cast<int>(static_cast<long>(x) * frame.width / size.width);
      out.pixels[static_cast<std::size_t>(y) * size.width + x] = frame.at(source_x, source_y);
    }
  }
  return out;
}

Frame atDisplayAspect(const Frame& frame) {
  return resampleNearest(
      frame, {frame.width, frame.width * kDisplayAspect.denominator / kDisplayAspect.numerator});
}

}  // namespace pp
