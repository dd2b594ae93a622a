/*
 * Scans left to right and resumes behind each inserted value, so replacing "a" by "aa" ends and
 * never expands its own output; an empty placeholder changes nothing.
 */
#include "pages/event_editor/editor_text.h"

#include <utility>

namespace qim_app_shared::pages::event_editor {

std::string replace_all(std::string text, std::string_view placeholder, std::string_view value) {
  if (placeholder.empty()) return text;
  for (std::size_t at = text.find(placeholder); at != std::string::npos;
       at = text.find(placeholder, at + value.size()))
    text.replace(at, placeholder.size(), value);
  return text;
}

}  // namespace qim_app_shared::pages::event_editor
