#pragma once
// The about page, privacy policy and terms carried in each of the 24 UI
// languages, and the version substitution applied before one is shown.

#include <cstdint>
#include <string>
#include <string_view>

#include "languages/language.h"

namespace qim_app_shared::shell::dialogs::about {

enum class DocumentKind : std::uint8_t { About, Privacy, Terms };

inline constexpr languages::Language kEnglish = languages::Language::en;
inline constexpr std::string_view kAppVersion = "2.4.4";

/// The document of `kind` in `language` (an index of the UI text table); English past the table.
std::string_view about_document(DocumentKind kind, languages::Language language);
/// A copy of `text` with every "${appversion}" replaced by the version.
std::string about_apply_version(std::string_view text);

}  // namespace qim_app_shared::shell::dialogs::about
