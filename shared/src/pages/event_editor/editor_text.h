#pragma once
// UI texts of the event editor in the current UI language.

#include <cstdint>
#include <string>
#include <string_view>

#include "languages/language.h"
#include "languages/text_id.h"

namespace qim_app_shared::pages::event_editor {

/// The text (id) in the current UI language.
std::string editor_text(languages::TextId id);
/// The text (id) for a count of `count`, in the plural form the
/// current UI language gives it; the caller fills the count in.
std::string editor_count_text(languages::TextId id, std::int64_t count);
/// The same in a given UI language.
std::string editor_text_in(languages::Language language, languages::TextId id);

/// `text` with every `placeholder` replaced by `value`.
std::string replace_all(std::string text, std::string_view placeholder, std::string_view value);

}  // namespace qim_app_shared::pages::event_editor
