#include "core/user_profile/kept_answers.h"

namespace qim_app_shared::core::user_profile {

std::optional<KeptBasicAnswer> session_basic_answer(const kd_core::SignedInSession& session) {
  if (!session.profile_reply) return std::nullopt;
  return KeptBasicAnswer(*session.profile_reply);
}

std::optional<KeptSmallPicture> session_small_picture(const kd_core::SignedInSession& session) {
  if (!session.profile_small_pic_reply) return std::nullopt;
  return KeptSmallPicture(*session.profile_small_pic_reply);
}

void session_keep_answers(kd_core::SignedInSession& session, const std::optional<KeptBasicAnswer>& basic,
                          const std::optional<KeptSmallPicture>& small_picture) {
  if (basic) session.profile_reply = basic->answer();
  if (small_picture) session.profile_small_pic_reply = small_picture->answer();
}

}  // namespace qim_app_shared::core::user_profile
