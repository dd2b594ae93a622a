#pragma once
// The refresh tokens this process rotated: each refresh uses up the token it
// sends and gets the next. Windows of one account share one stored sign-in,
// so a token stored by another window differs from this process's own either
// because that window rotated it since (newer: take it up) or because it
// wrote back one this process had already rotated (older: never send it
// again).

#include <optional>
#include <string>

#include "core/kdCore/checkpoint.h"

namespace qim_app_shared::core::kd_core {

/// Called by a refresh the services answered: `used` gave way to `next`.
void note_refresh_token_rotated(const std::string& used, const std::string& next);

/// The refresh token another process stored for the identity session of
/// `ours` (same user, same session id) in place of `ours.refresh_token`: a
/// different one, which this process did not rotate on to the token it now
/// holds. None when the stored record is of another user or identity
/// session, holds no token, the same one, or an older one, and when `ours`
/// holds none (a sign-in this process ended takes up none).
std::optional<std::string> newer_stored_refresh_token(const Checkpoint& ours, const std::optional<Checkpoint>& stored);

}  // namespace qim_app_shared::core::kd_core
