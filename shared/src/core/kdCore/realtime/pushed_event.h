#pragma once
// A frame of the realtime connection as the features above the services take
// it: an event of the notification service, or a change of the own profile's
// media, answered on the connection or pushed as an event of the own account.
// The service's operation names stay here.

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "core/kdCore/realtime/realtime_event.h"
#include "core/user_profile/own_profile_replies.h"

namespace qim_app_shared::core::kd_core {

/// A successful change of the own profile's picture, banner or small picture.
struct ProfileMediaChanged {
  /// The picture's or banner's change for the own profile; none when only
  /// the small picture changed.
  std::optional<user_profile::ProfileMediaPush> profile_change;
  enum class SmallPicture : std::uint8_t { Unchanged, Cleared, Replaced };
  /// What becomes of the small picture the session keeps for the drawer's header.
  SmallPicture small_picture = SmallPicture::Unchanged;
  /// The new small picture, when replaced.
  user_profile::ProfileImageSource small_picture_source;
};

using PushedEvent = std::variant<RealtimeEvent, ProfileMediaChanged>;

/// The frame as a pushed event. A media change pushed as an event counts only
/// for `own_user_id`'s own changes; an unsuccessful one, another account's, or
/// a small picture without an address is nothing, as is a frame that is no
/// event.
std::optional<PushedEvent> decode_pushed_event(const kd_sockets::RObj& frame, const std::string& own_user_id);
/// The host's side: every frame queued since the last call, decoded, oldest first.
std::vector<PushedEvent> take_pushed_events(const std::string& own_user_id);
/// Takes the small picture of `change` into the session; true when it changed.
bool apply_small_picture_change(const ProfileMediaChanged& change);

}  // namespace qim_app_shared::core::kd_core
