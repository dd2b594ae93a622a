#pragma once
// The own-profile page's one shared record: the texts its editors show, the
// profile as last loaded with its pictures, the status line and the flags
// that keep loads, saves and image work from stepping on each other. Only
// the UI thread changes it; tasks hand their results over through the
// profile task slot, each result tagged with the account it was made for.

#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <variant>

#include "core/kdSockets/client_task/task_slot.h"
#include "core/public_identity/public_identity.h"
#include "core/kdSockets/service_error.h"
#include "core/user_profile/kept_answers.h"
#include "core/user_profile/own_profile_replies.h"
#include "core/user_profile/profile_image_source.h"
#include "languages/text_id.h"
#include "vantrel_image/rgba_image.h"

namespace qim_app_shared::pages::profile {

using SharedImage = std::shared_ptr<const qim::vantrel_image::RgbaImage>;
using core::public_identity::PublicIdentity;

using core::user_profile::ProfileImageKind;
inline constexpr std::uint8_t kNoPickerTarget = 2;
using core::user_profile::kDefaultTokenHeader;

/// The decode bound of a kind: 512 for the picture, 1024 for the banner.
inline std::uint32_t image_bound(ProfileImageKind kind) { return 512u * (std::uint32_t(kind) + 1u); }

using core::user_profile::ProfileImageSource;
using core::user_profile::BannerAnchor;
using core::user_profile::kCentreAnchor;

/// The profile's editable texts, in the order the record keeps them.
struct ProfileRows {
  std::string display_name;
  std::string headline;
  std::string public_email;
  std::string telephone;
  std::string website;
  std::string description;
  std::string extra_text;
  std::optional<PublicIdentity> public_identity;
  std::optional<std::string> chosen_handle;
  bool operator==(const ProfileRows&) const = default;
};

/// The six texts the page's editors show, in their on-page order.
enum class ProfileField : std::uint8_t { DisplayName, Headline, Telephone, Website, PublicEmail, Description };
inline constexpr std::size_t kProfileFieldCount = 6;
std::string& profile_field(ProfileRows& rows, ProfileField field);

struct LoadedProfile {
  ProfileRows rows;
  std::optional<core::user_profile::KeptBasicAnswer> basic_answer;
  std::optional<core::user_profile::KeptSmallPicture> small_picture_answer;
  std::optional<ProfileImageSource> picture_source;
  std::optional<ProfileImageSource> banner_source;
  std::optional<std::string> picture_bytes;
  std::optional<std::string> banner_bytes;
  SharedImage picture_image;
  SharedImage banner_image;
  BannerAnchor banner_anchor = kCentreAnchor;
};

struct ImageDownloaded {
  ProfileImageKind kind = ProfileImageKind::Picture;
  ProfileImageSource source;
  BannerAnchor anchor = kCentreAnchor;
  std::string bytes;
  SharedImage image;
};
struct Saved {
  std::optional<LoadedProfile> profile;
};
struct ImageDeleted {
  ProfileImageKind kind;
};
struct ImageUploaded {
  ProfileImageKind kind;
};
/// A failed task: a sentence of its own, or the service's failure the page
/// words when it applies it (after the sentence, when both are given).
struct Failed {
  std::string text;
  std::optional<core::kd_sockets::ServiceError> error;
};
/// What the user reads for `failed`.
std::string failed_text(const Failed& failed);

/// What a profile task hands back, with the account it worked for: a
/// result for another account than the signed-in one is dropped whole.
struct ProfileTaskResult {
  std::string owner;
  std::variant<LoadedProfile, Saved, ImageDeleted, ImageUploaded, ImageDownloaded, Failed> value;
};
using ProfileTaskSlot = client_task::TaskSlot<ProfileTaskResult>;

enum class StatusSource : std::uint32_t { Literal = 0, Translated = 1 };

struct ProfilePageFields {
  ProfileRows rows;
  std::string owner_user_id;
  std::string status_text;
  std::optional<LoadedProfile> loaded;
  StatusSource status_source = StatusSource::Literal;
  languages::TextId status_id;
  std::uint64_t revision = 0;
  bool load_requested = false;
  /// The last automatic load start was refused (a task of the previous
  /// account still ran); the controller tries again once the slot is free.
  bool load_start_refused = false;
  bool edited = false;
  bool picture_busy = false;
  bool banner_busy = false;
  bool saving = false;
  std::uint8_t picker_target = kNoPickerTarget;
  std::uint8_t save_state = 0;
  /// The editors typed into since the running save copied the rows, one bit
  /// per `ProfileField`: the confirmed texts do not overwrite them.
  std::uint8_t typed_during_save = 0;

  void bump();
  void set_literal_status(std::string text);
  void set_translated_status(languages::TextId status);
  bool& busy(ProfileImageKind kind) { return kind == ProfileImageKind::Picture ? picture_busy : banner_busy; }
};

class ProfilePageState {
 public:
  /// Runs `fn` on the fields under the lock.
  template <class Fn>
  auto with(Fn&& fn) {
    std::lock_guard lock(m_mutex);
    return fn(m_fields);
  }

 private:
  std::mutex m_mutex;
  ProfilePageFields m_fields;
};
using ProfilePageStateRef = std::shared_ptr<ProfilePageState>;

/// What the page shows in one frame; decoded images are shared, not copied.
struct ProfilePageView {
  ProfileRows rows;
  std::string status;
  std::optional<LoadedProfile> loaded;
  std::uint64_t revision = 0;
  bool picture_busy = false;
  bool banner_busy = false;
  std::uint8_t save_state = 0;
};

ProfilePageView profile_page_snapshot(ProfilePageState& state);
/// An upload finished and its download is about to start.
void profile_mark_image_busy(ProfilePageState& state, ProfileImageKind kind, std::string text);
/// True when the kind's flag was set (it is cleared).
bool profile_clear_image_busy(ProfilePageState& state, ProfileImageKind kind);
/// The signed-in session's user id when its first three texts are present, else empty.
std::string signed_in_user_id();

}  // namespace qim_app_shared::pages::profile
