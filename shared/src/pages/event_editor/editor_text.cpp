#include "pages/event_editor/editor_text.h"

#include <utility>

#include "languages/translate.h"
#include "languages/translate_count.h"
#include "languages/ui_text.h"
#include "texts/text_ids.h"

namespace qim_app_shared::pages::event_editor {

std::string editor_text(languages::TextId id) {
  return editor_text_in(languages::frame_language(), id);
}

std::string editor_count_text(languages::TextId id, std::int64_t count) {
  return std::string(languages::translate_count(languages::frame_language(), id, count));
}

std::string editor_text_in(languages::Language language, languages::TextId id) {
  return std::string(languages::translate(language, id));
}

std::string replace_all(std::string text, std::string_view placeholder, std::string_view value) {
  if (placeholder.empty()) return text;
  for (std::size_t at = text.find(placeholder); at != std::string::npos;
       at = text.find(placeholder, at + value.size()))
    text.replace(at, placeholder.size(), value);
  return text;
}

}  // namespace qim_app_shared::pages::event_editor
