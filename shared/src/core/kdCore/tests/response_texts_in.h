#pragma once
// The response texts as the application installs them, told in one language
// (or in the frame's, as the host has it), for tests of what a failure reads.

#include <functional>
#include <optional>
#include <string>

#include "core/kdSockets/replies.h"
#include "languages/response_codes.h"
#include "languages/ui_text.h"

namespace qim_app_shared::core::kd_core::test_texts {

inline void install_response_texts(std::function<languages::Language()> language) {
  kd_sockets::set_response_texts({
      .current_language = std::move(language),
      .message = [](std::string_view code, languages::Language l) -> std::optional<std::string> {
        if (auto text = languages::response_code_message(code, l)) return std::string(*text);
        return std::nullopt;
      },
      .default_message = [](languages::Language l) { return std::string(languages::response_code_generic_failure(l)); },
  });
}

/// Responses told in `language`.
inline void tell_in(languages::Language language) {
  install_response_texts([language] { return language; });
}

/// Responses and the UI's texts told in the frame's language, which `language` names now.
inline void show_in(languages::Language language) {
  install_response_texts([] { return languages::frame_language(); });
  languages::set_frame_language(language);
}

}  // namespace qim_app_shared::core::kd_core::test_texts
