#pragma once
// Stable local ids of external calendars and events: the same remote object
// always gets the same id, so refreshing a window replaces rows in place.

#include <string>
#include <string_view>

namespace qim_app_shared::external_calendars {

enum class ExternalKind { Google, Device };

/// "google" or "device", as the store's kind column holds it.
std::string_view external_kind_text(ExternalKind kind);

/// "external:" kind ":" namespace ":" and the SHA-256 (lower-case hex) of
/// namespace, NUL, kind, NUL, account, NUL, remote.
std::string external_local_id(ExternalKind kind, std::string_view name_space, std::string_view account,
                              std::string_view remote);

/// True for a text of the "external:" form (calendar and event ids).
bool is_external_id(std::string_view id);

/// The SHA-256 of `bytes` as 64 lower-case hexadecimal digits.
std::string sha256_hex(std::string_view bytes);

}  // namespace qim_app_shared::external_calendars
