#pragma once
// The public handle and display name other users see, with the version that
// guards edits; and what the profile page shows of it.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/error.h"
#include "core/kdCore/signed_in_session.h"
#include "core/kdSockets/media_ref.h"
#include "core/kdSockets/robj.h"

namespace qim_app_shared::core::public_identity {

struct PublicIdentity {
  std::string user_uuid;
  std::string handle;
  std::string display_name;
  std::int64_t version = 0;
  bool complete = false;
  bool operator==(const PublicIdentity&) const = default;
};

/// Checks a reply of `operation` for `expected_user`: "Identity: {p2}" for a
/// "Fail", "Invalid public identity response", "Invalid public identity
/// state", "Invalid public identity version", or the integer parser's text.
qim::Result<PublicIdentity> public_identity_parse(const kd_sockets::RObj& reply,
                                                  const std::string& operation,
                                                  const std::string& expected_user);
/// Loads the signed-in user's public identity (blocking).
qim::Result<PublicIdentity> public_identity_get(const kd_core::SessionSnapshot& snapshot);

/// Columns of a picture or banner row of a profile reply.
namespace media_column {
inline constexpr std::size_t url = 0;
inline constexpr std::size_t token = 1;
inline constexpr std::size_t token_header = 2;
}  // namespace media_column

/// A picture or banner row of a profile reply: [url, token, header name].
std::optional<kd_sockets::MediaRef> media_ref_from_row(const std::vector<std::string>& row);

}  // namespace qim_app_shared::core::public_identity
