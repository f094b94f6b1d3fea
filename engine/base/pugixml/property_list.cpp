// SPDX-License-Identifier: MIT
#include "engine/base/property_list.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <pugixml.hpp>

namespace reef {
namespace {

// The whole file, if it is a readable regular file of at most maxBytes; else why not.
bool readWhole(const std::string& path, long maxBytes, std::string& bytes, std::string& why) {
  // Non-blocking, so that a pipe of that name cannot hold the game up.
  int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    // errno is read at once, before another call can change it.
    why = errno == ENOENT ? "missing"
                          : std::string("could not be read (") + std::strerror(errno) + ")";
    return false;
  }
  // Asks about the open descriptor, not the path, so the checks and the reads concern the same
  // file even if the name is replaced meanwhile.
  struct stat st;
  bool ok = false;
  if (::fstat(fd, &st) != 0) {
    why = std::string("could not be read (") + std::strerror(errno) + ")";
  } else if (!S_ISREG(st.st_mode)) {
    why = "could not be read (not a regular file)";
  } else if (st.st_size > maxBytes) {
    // The shift turns bytes into whole MiB, rounding down: 8388608 gives 8.
    why = "larger than " + std::to_string(maxBytes >> 20) + " MiB";
  } else {
    // Read to the end, but never past the limit, whatever the size said.
    ok = true;
    char buf[16384];
    for (;;) {
      ssize_t n = ::read(fd, buf, sizeof buf);
      // A signal interrupted the read before any data came; try again.
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        why = std::string("could not be read (") + std::strerror(errno) + ")";
        ok = false;
        break;
      }
      if (n == 0) break;
      bytes.append(buf, size_t(n));
      // Checked after each block, so bytes may pass the limit by up to one buffer before the read
      // is given up.
      if (long(bytes.size()) > maxBytes) {
        why = "larger than " + std::to_string(maxBytes >> 20) + " MiB";
        ok = false;
        break;
      }
    }
  }
  ::close(fd);
  return ok;
}

}  // namespace

bool readPropertyList(const std::string& path, long maxBytes, PlistDict& dict, std::string& why) {
  std::string bytes;
  if (!readWhole(path, maxBytes, bytes, why)) return false;
  pugi::xml_document doc;
  pugi::xml_parse_result res = doc.load_buffer(bytes.data(), bytes.size());
  if (!res) {
    why = std::string("not well-formed XML (") + res.description() + ")";
    return false;
  }
  // A missing <plist> gives a null node whose child is null too, so one test covers both. Each
  // failure return comes before the first store, leaving dict as it was.
  pugi::xml_node d = doc.child("plist").child("dict");
  if (!d) {
    why = "no property list dictionary";
    return false;
  }
  for (pugi::xml_node k = d.child("key"); k; k = k.next_sibling("key")) {
    // pugixml's default parsing drops comments and blank text, so the next sibling is normally the
    // value element.
    pugi::xml_node v = k.next_sibling();
    if (!v) break;
    PlistValue pv;
    std::string type = v.name();
    if (type == "real" || type == "integer") {
      pv.number = std::strtod(v.child_value(), nullptr);
      // Text such as 1e999 overflows to infinity and is stored as 0; text with no number already
      // reads as 0.
      if (!std::isfinite(pv.number)) pv.number = 0;
    } else if (type == "true" || type == "false") {
      pv.number = type == "true";
    } else if (type == "string") {
      pv.text = v.child_value();
      pv.isText = true;
    } else {
      continue;
    }
    // A repeated key keeps its last value. Entries already in dict stay unless the file names
    // them.
    dict[k.child_value()] = std::move(pv);
  }
  return true;
}

}  // namespace reef
