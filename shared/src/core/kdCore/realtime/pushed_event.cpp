/*
 * Sorts raw realtime frames into notification events and changes of the own profile's media. A
 * frame is tried first as a direct answer to a media operation, then as an event whose payload may
 * hold such an answer; both ways meet in media_change_from_answer. Frames that are neither are
 * dropped. Only apply_small_picture_change writes to the shared session, under the client-state
 * lock.
 */
#include "core/kdCore/realtime/pushed_event.h"

#include <algorithm>
#include <array>

#include "core/kdCore/signed_in_session.h"
#include "core/kdCore/transport_context.h"

namespace qim_app_shared::core::kd_core {
namespace {

namespace ks = kd_sockets;
namespace up = user_profile;

constexpr std::array<const char*, 6> kProfileMediaOperations = {
    "SAPI_ProfilePicEdit",    "SAPI_ProfilePicDelete",    "SAPI_ProfileBannerEdit",
    "SAPI_ProfileBannerDelete", "SAPI_ProfileSmallPicEdit", "SAPI_ProfileSmallPicDelete"};

bool is_profile_media_operation(const std::string& name) {
  return std::find(kProfileMediaOperations.begin(), kProfileMediaOperations.end(), name) !=
         kProfileMediaOperations.end();
}

// A successful media answer: deleting the picture clears the small picture
// too; picture and banner changes go to the own profile.
std::optional<ProfileMediaChanged> media_change_from_answer(const ks::RObj& answer) {
  // A failed operation and an answer to any other operation end here, so the code below sees only
  // successful media changes.
  if (answer.p1 != "Success" || !is_profile_media_operation(answer.req)) return std::nullopt;
  ProfileMediaChanged change;
  if (answer.req == "SAPI_ProfilePicDelete" || answer.req == "SAPI_ProfileSmallPicDelete") {
    change.small_picture = ProfileMediaChanged::SmallPicture::Cleared;
  } else if (answer.req == "SAPI_ProfileSmallPicEdit") {
    // A push without an address keeps the old one.
    if (auto source = up::small_picture_source_from_push(answer)) {
      change.small_picture = ProfileMediaChanged::SmallPicture::Replaced;
      change.small_picture_source = std::move(*source);
    }
  }
  // Runs for every media operation. A banner edit leaves the small picture Unchanged and counts
  // only through what this returns.
  change.profile_change = up::profile_media_push_decode(answer);
  // A small picture edit without an address, for example, is nothing unless the decode above found
  // a profile change.
  if (!change.profile_change && change.small_picture == ProfileMediaChanged::SmallPicture::Unchanged) {
    return std::nullopt;
  }
  return change;
}

// A media change pushed as an event carries the answer as its payload.
std::optional<ProfileMediaChanged> media_change_from_event(const RealtimeEvent& event, const std::string& own_user) {
  // Without the empty check, an event with no actor would match while no own user is known.
  if (own_user.empty() || event.actor_user_id != own_user) return std::nullopt;
  if (!event.payload.is_object() && !event.payload.is_array()) return std::nullopt;
  auto answer = ks::robj_decode(event.payload.dump());
  // The answer inside must name the same operation as the event that carries it.
  if (!answer || answer->req != event.api_code) return std::nullopt;
  return media_change_from_answer(*answer);
}

}  // namespace

// The own-user check applies only to events, not to a frame that is itself an answer. An event
// naming a media operation that yields no change is dropped, not passed on as an ordinary event.
std::optional<PushedEvent> decode_pushed_event(const ks::RObj& frame, const std::string& own_user_id) {
  if (auto change = media_change_from_answer(frame)) return PushedEvent{std::move(*change)};
  auto event = decode_realtime_event(frame);
  if (!event) return std::nullopt;
  if (!is_profile_media_operation(event->api_code)) return PushedEvent{std::move(*event)};
  if (auto change = media_change_from_event(*event, own_user_id)) return PushedEvent{std::move(*change)};
  return std::nullopt;
}

std::vector<PushedEvent> take_pushed_events(const std::string& own_user_id) {
  std::vector<PushedEvent> events;
  // Frames are taken out of the inbox, so one that decodes to nothing is gone and is not seen by
  // the next call.
  for (const ks::RObj& frame : realtime_take_inbox()) {
    if (auto event = decode_pushed_event(frame, own_user_id)) events.push_back(std::move(*event));
  }
  return events;
}

bool apply_small_picture_change(const ProfileMediaChanged& change) {
  using SmallPicture = ProfileMediaChanged::SmallPicture;
  // Picture edits and banner changes leave here without taking the lock.
  if (change.small_picture == SmallPicture::Unchanged) return false;
  auto guard = client_state_lock();
  if (change.small_picture == SmallPicture::Cleared) {
    guard->profile_small_pic_reply.reset();
  } else {
    // Shaped like the service's own answer.
    guard->profile_small_pic_reply = up::small_picture_answer(change.small_picture_source);
  }
  return true;
}

}  // namespace qim_app_shared::core::kd_core
