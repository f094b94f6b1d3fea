// SPDX-License-Identifier: MIT
#include "engine/base/property_list.h"

#include <sys/stat.h>

#include <cmath>
#include <cstdlib>
#include <pugixml.hpp>

namespace reef {

bool readPropertyList(const std::string& path, long maxBytes, PlistDict& dict, std::string& why) {
  struct stat st;
  if (stat(path.c_str(), &st) != 0 || st.st_size > maxBytes) {
    why = "missing or larger than " + std::to_string(maxBytes >> 20) + " MiB";
    return false;
  }
  pugi::xml_document doc;
  pugi::xml_parse_result res = doc.load_file(path.c_str());
  if (!res) {
    why = std::string("not well-formed XML (") + res.description() + ")";
    return false;
  }
  pugi::xml_node d = doc.child("plist").child("dict");
  if (!d) {
    why = "no property list dictionary";
    return false;
  }
  for (pugi::xml_node k = d.child("key"); k; k = k.next_sibling("key")) {
    pugi::xml_node v = k.next_sibling();
    if (!v) break;
    PlistValue pv;
    std::string type = v.name();
    if (type == "real" || type == "integer") {
      pv.number = std::strtod(v.child_value(), nullptr);
      if (!std::isfinite(pv.number)) pv.number = 0;
    } else if (type == "true" || type == "false") {
      pv.number = type == "true";
    } else if (type == "string") {
      pv.text = v.child_value();
      pv.isText = true;
    } else {
      continue;
    }
    dict[k.child_value()] = std::move(pv);
  }
  return true;
}

}  // namespace reef
