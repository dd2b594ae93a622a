// Profile-service replies and pushes: the own profile, its picture and
// banner, and another user's profile opened from the contacts.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/kdSockets/robj.h"
#include "pages/peer_profile/peer_profile_record.h"
#include "pages/profile/profile_replies.h"

namespace profile = qim_app_shared::pages::profile;
namespace peer = qim_app_shared::pages::peer_profile;

// Decodes the input as one service object and hands that same object to the own-profile, picture,
// banner, push and peer decoders in turn. The results are thrown away: what is tested is that no
// input makes a decoder crash. Input that isn't an object ends the run early. The peer request is
// fixed, so only the reply varies.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto reply = qim_app_shared::core::kd_sockets::robj_decode(
      std::string_view(reinterpret_cast<const char*>(data), size));
  if (!reply) return 0;
  namespace up = qim_app_shared::core::user_profile;
  (void)profile::loaded_profile_from(up::own_profile_decode(*reply));
  (void)up::basic_answer_texts(*reply);
  (void)up::picture_source_decode(*reply);
  (void)up::banner_source_decode(*reply);
  (void)up::small_picture_source(*reply);
  (void)profile::image_source_from_push(*reply, profile::ProfileImageKind::Picture);
  (void)profile::image_source_from_push(*reply, profile::ProfileImageKind::Banner);
  (void)profile::small_picture_reply_from_push(*reply);
  (void)profile::banner_anchor_from_list(reply->p3);
  (void)peer::peer_profile_from_data(qim_app_shared::core::user_profile::peer_profile_decode(*reply),
                                     peer::PeerProfileRequest{"user", "Ada", "ada", "", "", ""});
  // Reads twelve positions whatever the length of the list, so indexes past the end of a short one
  // are tried too.
  for (std::size_t i = 0; i < 12; ++i) (void)qim_app_shared::core::user_profile::peer_anchor_value(reply->p3, i);
  return 0;
}
