#include "core/wellbeing/compact_json.h"

namespace qim_app_shared::core::wellbeing {

void append_compact_json(std::string& out, std::string_view json) {
  bool in_string = false;
  bool escaped = false;
  for (char c : json) {
    if (in_string) {
      out += c;
      if (escaped) {
        escaped = false;
      } else if (c == '\\') {
        escaped = true;
      } else if (c == '"') {
        in_string = false;
      }
      continue;
    }
    if (c == ' ' || c == '\t' || c == '\n' || c == '\r') continue;
    if (c == '"') in_string = true;
    out += c;
  }
}

}  // namespace qim_app_shared::core::wellbeing
