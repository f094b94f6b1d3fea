// SPDX-License-Identifier: MIT
// Picture names built from a format with one %d and a look index or item number.
#pragma once
#include <cstdio>
#include <string>

namespace pictures {

inline std::string picture(const char* format, int n) {
  char name[128];
  std::snprintf(name, sizeof name, format, n);
  return name;
}

}  // namespace pictures
