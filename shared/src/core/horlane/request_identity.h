#pragma once
// The identity of a journaled calendar change: the owner, the edit, the
// operation and its arguments written by the shared canonical JSON writer
// and hashed. The bytes must never change between versions: a changed byte would
// make every stored unconfirmed change look like a different one after an
// upgrade, and the user could no longer finish it.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/horlane/text.h"

namespace qim_app_shared::core::horlane {

/// The compact JSON array [owner, edit identity, operation, p3, p4]; the
/// caller has already blanked the request id's position in `fields`.
std::string request_identity_json(std::string_view owner, std::string_view edit_identity,
                                  std::string_view operation, const Texts& fields,
                                  const Rows& rows);

struct RequestIdentity {
  /// SHA-256 of the identity JSON as 64 lower-case hexadecimal digits.
  std::string key;
  /// The digest's first 16 bytes as a version-8 UUID, lower-case, hyphenated.
  std::string request_uuid;
};
RequestIdentity derive_request_identity(std::string_view identity_json);

}  // namespace qim_app_shared::core::horlane
