#pragma once
// Time-ordered (version 7) UUIDs for request identifiers and install ids;
// random (version 4) ones where order must not show.

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace qim_app_shared::core::kd_sockets {

/// A new random version-4 UUID, 36 lower-case characters with hyphens; a
/// failing random source is fatal.
std::string uuid_v4();
/// The name-based version-5 (SHA-1) UUID of `name` in the URL namespace,
/// 36 lower-case characters with hyphens.
std::string uuid_v5_url(std::string_view name);
/// A new version-7 UUID, 36 lower-case characters with hyphens.
std::string uuid_v7();
/// The version-8 UUID made of the first 16 bytes of the SHA-256 digest of
/// `name`, 36 lower-case characters with hyphens.
std::string uuid_v8_sha256(std::string_view name);
/// True for the 36-character hyphenated form of any UUID (either case).
bool is_uuid_text(std::string_view text);
/// True for the 36-character lower-case hyphenated form of a UUID other than
/// the nil UUID: the only spelling the wellbeing records accept.
bool is_canonical_uuid(std::string_view text);
/// The 16 bytes of a UUID written in any of its usual text forms: 32 hex
/// digits, the hyphenated 8-4-4-4-12 form, that form in braces, or after
/// "urn:uuid:"; digits and prefix in either case. The nil UUID parses.
std::optional<std::array<unsigned char, 16>> parse_uuid_any_form(std::string_view text);
/// True when `parse_uuid_any_form` reads `text` and it is not the nil UUID.
bool is_identifying_uuid(std::string_view text);

}  // namespace qim_app_shared::core::kd_sockets
