#pragma once
// Time-ordered (version 7) UUIDs for request identifiers and install ids;
// random (version 4) ones where order must not show.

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

}  // namespace qim_app_shared::core::kd_sockets
