#pragma once
// Filling a placeholder of an editor text.

#include <string>
#include <string_view>

namespace qim_app_shared::pages::event_editor {

/// `text` with every `placeholder` replaced by `value`.
std::string replace_all(std::string text, std::string_view placeholder, std::string_view value);

}  // namespace qim_app_shared::pages::event_editor
