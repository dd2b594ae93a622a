#pragma once
// The basic and small-picture answers about the own profile that the
// session keeps for the drawer's header. They stay as the service gave
// them, because the stored session keeps them so; whoever holds one reads
// and changes it only through its members, and hands it back to the
// session with `session_keep_answers`.

#include <optional>
#include <string>

#include "core/kdCore/signed_in_session.h"
#include "core/kdSockets/robj.h"
#include "core/user_profile/own_profile_replies.h"

namespace qim_app_shared::core::user_profile {

class KeptBasicAnswer {
 public:
  explicit KeptBasicAnswer(kd_sockets::RObj answer) : m_answer(std::move(answer)) {}
  /// The public texts; none when it is no basic answer.
  std::optional<OwnProfileTexts> texts() const { return basic_answer_texts(m_answer); }
  /// A confirmed name and handle into its name entries.
  void apply_identity(const std::string& handle, const std::string& display_name) {
    basic_answer_apply_identity(m_answer, handle, display_name);
  }
  /// Saved public texts (not the name).
  void apply_texts(const OwnProfileTexts& texts) { basic_answer_apply_texts(m_answer, texts); }
  const kd_sockets::RObj& answer() const { return m_answer; }
  bool operator==(const KeptBasicAnswer&) const = default;

 private:
  kd_sockets::RObj m_answer;
};

class KeptSmallPicture {
 public:
  explicit KeptSmallPicture(kd_sockets::RObj answer) : m_answer(std::move(answer)) {}
  /// The picture's source; none when it is no such answer or names no address.
  std::optional<ProfileImageSource> source() const { return small_picture_source(m_answer); }
  const kd_sockets::RObj& answer() const { return m_answer; }
  bool operator==(const KeptSmallPicture&) const = default;

 private:
  kd_sockets::RObj m_answer;
};

/// What `session` keeps now.
std::optional<KeptBasicAnswer> session_basic_answer(const kd_core::SignedInSession& session);
std::optional<KeptSmallPicture> session_small_picture(const kd_core::SignedInSession& session);
/// Keeps each answer given in `session`; one not given leaves the kept one.
void session_keep_answers(kd_core::SignedInSession& session, const std::optional<KeptBasicAnswer>& basic,
                          const std::optional<KeptSmallPicture>& small_picture);

}  // namespace qim_app_shared::core::user_profile
