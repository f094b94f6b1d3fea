// SPDX-License-Identifier: MIT
// Property lists, the XML kind that particle definitions use: the numbers, booleans and
// strings of the top-level dictionary. The native backend reads them with a real XML
// reader; the browser build's backend (web/) with the browser's own DOMParser. Both give
// the same values.
#pragma once
#include <string>
#include <unordered_map>

namespace reef {

struct PlistValue {
  double number = 0;  // <real>, <integer> (never NaN or infinite), <true/> = 1, <false/> = 0
  std::string text;   // <string>
  bool isText = false;
};
using PlistDict = std::unordered_map<std::string, PlistValue>;

// Reads the file's <plist><dict>: each <key> with the value element after it. Other
// value types (arrays, data, dates, nested dictionaries) are skipped. A file missing,
// unreadable (the reason says what the system said), larger than maxBytes, not
// well-formed or without a dictionary gives false and a short reason.
bool readPropertyList(const std::string& path, long maxBytes, PlistDict& dict, std::string& why);

}  // namespace reef
