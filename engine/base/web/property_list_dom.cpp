// SPDX-License-Identifier: MIT
// Property lists read by the browser's DOMParser. The walk is the native reader's: the
// <dict> inside the root <plist>, each <key> element with the next element after it
// (comments and whitespace skipped), numbers read from their text by the same strtod.
#include <emscripten.h>
#include <sys/stat.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "engine/base/property_list.h"

namespace reef {
namespace {

// Parses the UTF-8 text and returns a malloc'ed list of NUL-terminated fields, three per
// entry (key, value element name, value text), its byte length in *len; or null with
// a reason (malloc'ed) in *why.
EM_JS(char*, js_read_plist, (const char* text, int textLen, int* len, char** why),
      { return Module.tidepool.readPlist(HEAPU8.subarray(text, text + textLen), len, why); });

}  // namespace

bool readPropertyList(const std::string& path, long maxBytes, PlistDict& dict, std::string& why) {
  struct stat st;
  if (stat(path.c_str(), &st) != 0 || st.st_size > maxBytes) {
    why = "missing or larger than " + std::to_string(maxBytes >> 20) + " MiB";
    return false;
  }
  std::vector<char> text(size_t(st.st_size) + 1);
  FILE* f = std::fopen(path.c_str(), "rb");
  size_t got = f ? std::fread(text.data(), 1, size_t(st.st_size), f) : 0;
  if (f) std::fclose(f);
  if (!f || got != size_t(st.st_size)) {
    why = "cannot be read";
    return false;
  }
  int len = 0;
  char* reason = nullptr;
  char* fields = js_read_plist(text.data(), int(got), &len, &reason);
  if (!fields) {
    why = reason ? reason : "not well-formed XML";
    std::free(reason);
    return false;
  }
  std::vector<std::string> parts;
  for (int i = 0; i < len;) {
    std::string part(fields + i);
    i += int(part.size()) + 1;
    parts.push_back(std::move(part));
  }
  std::free(fields);
  for (size_t i = 0; i + 2 < parts.size(); i += 3) {
    const std::string& type = parts[i + 1];
    PlistValue pv;
    if (type == "real" || type == "integer") {
      pv.number = std::strtod(parts[i + 2].c_str(), nullptr);
      if (!std::isfinite(pv.number)) pv.number = 0;
    } else if (type == "true" || type == "false") {
      pv.number = type == "true";
    } else if (type == "string") {
      pv.text = parts[i + 2];
      pv.isText = true;
    } else {
      continue;
    }
    dict[parts[i]] = std::move(pv);
  }
  return true;
}

}  // namespace reef
