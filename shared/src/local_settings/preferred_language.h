#pragma once
// The UI language a new settings record starts with: the first of the user's
// preferred languages that the application carries, else English.

#include <span>
#include <string>
#include <vector>

#include "local_settings/local_settings.h"

namespace qim_app_shared::local_settings {

/// Each tag is cut at its first '-', '.', '@' or '_'; a two-letter rest is
/// matched without regard to ASCII case; "no" and "nn" select Norwegian
/// Bokmål. The first matching tag decides; none gives English.
Language language_from_tags(std::span<const std::string> tags);

/// The user's preferred language tags, most preferred first: the entries of
/// LANGUAGE (colon-separated), then LC_ALL, LC_MESSAGES and LANG.
std::vector<std::string> preferred_language_tags();

}  // namespace qim_app_shared::local_settings
