// SPDX-License-Identifier: MIT
#include "engine/render/png_io.h"

#include <fcntl.h>
#include <png.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "engine/base/assets.h"

namespace reef {
namespace {

bool finishDecode(png_image& img, int maxSide, Image& out, std::string& why) {
  if (PNG_IMAGE_FAILED(img)) {
    why = img.message[0] ? img.message : "not a PNG picture";
    png_image_free(&img);
    return false;
  }
  if (img.width == 0 || img.height == 0 || int(img.width) > maxSide || int(img.height) > maxSide) {
    why = "size " + std::to_string(img.width) + " x " + std::to_string(img.height) +
          " is over the limit of " + std::to_string(maxSide);
    png_image_free(&img);
    return false;
  }
  img.format = PNG_FORMAT_RGBA;
  std::vector<uint8_t> px(PNG_IMAGE_SIZE(img));
  if (!png_image_finish_read(&img, nullptr, px.data(), 0, nullptr)) {
    why = img.message[0] ? img.message : "corrupt picture data";
    png_image_free(&img);
    return false;
  }
  out.width = int(img.width);
  out.height = int(img.height);
  out.rgba = std::move(px);
  png_image_free(&img);
  return true;
}

// The rename itself reaches the disk with the folder's entry.
void syncFolderOf(const std::string& path) {
  size_t slash = path.find_last_of('/');
  std::string dir = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
  int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

bool decodePNGFile(const std::string& path, int maxSide, Image& out, std::string& why) {
  png_image img;
  std::memset(&img, 0, sizeof img);
  img.version = PNG_IMAGE_VERSION;
  png_image_begin_read_from_file(&img, path.c_str());
  return finishDecode(img, maxSide, out, why);
}

bool decodePNGMemory(const uint8_t* data, size_t size, int maxSide, Image& out, std::string& why) {
  png_image img;
  std::memset(&img, 0, sizeof img);
  img.version = PNG_IMAGE_VERSION;
  if (!data || size == 0) {
    why = "no picture data";
    return false;
  }
  png_image_begin_read_from_memory(&img, data, size);
  return finishDecode(img, maxSide, out, why);
}

bool writePNGFileRGB(const std::string& path, int w, int h, const uint8_t* rgb, std::string& why) {
  if (w <= 0 || h <= 0 || !rgb) {
    why = "empty picture";
    return false;
  }
  std::string tmp = temporaryPathFor(path);
  png_image img;
  std::memset(&img, 0, sizeof img);
  img.version = PNG_IMAGE_VERSION;
  img.width = png_uint_32(w);
  img.height = png_uint_32(h);
  img.format = PNG_FORMAT_RGB;
  // Locked before it is emptied: a writer of the same name elsewhere (another process-id
  // namespace) keeps its file, and the clean-up at start leaves a file being written.
  int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) {
    why = std::string("cannot create ") + tmp + ": " + std::strerror(errno);
    return false;
  }
  if (!lockTemporary(fd)) {
    why = std::string("another process is writing ") + tmp;
    ::close(fd);
    return false;
  }
  FILE* f = ::ftruncate(fd, 0) == 0 ? ::fdopen(fd, "wb") : nullptr;
  if (!f) {
    why = std::string("cannot create ") + tmp + ": " + std::strerror(errno);
    ::close(fd);
    std::remove(tmp.c_str());
    return false;
  }
  errno = 0;
  bool ok = png_image_write_to_stdio(&img, f, 0, rgb, 0, nullptr) != 0;
  if (!ok) {
    // The library says only "Write Error"; the system says why (a full disk, a quota).
    int err = errno;
    why = img.message[0] ? img.message : "write failed";
    if (err) why += std::string(": ") + std::strerror(err);
  }
  png_image_free(&img);
  // On the disk before the rename, so that a crash leaves the old file or the whole new one.
  if (ok && (std::fflush(f) != 0 || std::ferror(f) || ::fsync(fileno(f)) != 0)) {
    why = std::string("write failed: ") + std::strerror(errno);
    ok = false;
  }
  if (std::fclose(f) != 0 && ok) {
    why = std::string("write failed: ") + std::strerror(errno);
    ok = false;
  }
  if (ok && std::rename(tmp.c_str(), path.c_str()) != 0) {
    why = std::string("cannot rename into place: ") + std::strerror(errno);
    ok = false;
  }
  if (ok) syncFolderOf(path);
  if (!ok) std::remove(tmp.c_str());
  return ok;
}

}  // namespace reef
