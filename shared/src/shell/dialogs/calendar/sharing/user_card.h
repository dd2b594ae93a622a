#pragma once
// The block that shows one person in the sharing screens: a picture, a name
// line, a second line and optionally a trailing button. The picture is
// fetched by the card itself; the avatar state it shares with its fetch
// carries a generation, so a fetch that finishes after the card wanted
// another picture is ignored.

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "media_cdn/media_fetch.h"
#include "vantrel_controller/vantrel_controller.h"

namespace qim_app_shared::shell::dialogs::calendar_sharing {

using qim::vantrel_controller::VantrelController;
using qim::vantrel_controller::WidgetId;

struct UserCardSpec {
  std::string label;
  std::string secondary;
  /// A text button's label; blank means none.
  std::string trailing;
  std::optional<media_cdn::MediaRef> avatar_request;
  /// Encoded picture bytes already at hand; wins over a request.
  std::optional<std::string> avatar_picture;
  bool more_button = false;
  bool compact = false;
  /// Taps fall through the card to what lies beneath.
  bool pass_through = false;
};

struct UserCardAvatar {
  std::mutex mutex;
  std::optional<media_cdn::MediaRef> request;
  std::optional<std::string> picture;
  std::uint64_t generation = 0;
  bool loading = false;
};

enum class TrailingKind : std::uint8_t { Text = 0, More = 1, None = 2 };

struct UserCardWidgets {
  std::optional<WidgetId> trailing_box;
  std::optional<WidgetId> trailing_button;
  WidgetId root = 0, row = 0, avatar_box = 0, image = 0, text_column = 0, label_text = 0, secondary_text = 0;
  std::shared_ptr<UserCardAvatar> avatar;
  std::uint64_t shown_generation = 0;
  bool compact = false;
  TrailingKind trailing_kind = TrailingKind::None;
  /// Owners that highlight the card keep their last applied state here.
  std::uint8_t visual_state = 0;
};

enum class AvatarTexts : std::uint8_t { AsSent, Trimmed };
/// The card's picture from what a listing gave: the known bytes when there
/// are any (none when empty), else a fetch of the picture address with its
/// token.
void user_card_avatar_from(UserCardSpec& spec, const std::optional<std::string>& picture,
                           const std::string& picture_url, const std::string& picture_token, AvatarTexts form);

struct UserCardMetrics {
  float height, padding, spacing, avatar;
};
UserCardMetrics user_card_metrics(bool compact);

/// Mounts the card as the last child of `parent`, starts its picture fetch
/// when it has a request and no picture, and shows what it has.
UserCardWidgets user_card_build(VantrelController& c, WidgetId parent, UserCardSpec spec);
/// Every frame: shows a fetched picture and the loading state once per change.
void user_card_refresh(UserCardWidgets& card, VantrelController& c);
/// The fetch: stores the picture only while `generation` and the request
/// are still the card's.
void user_card_avatar_task(const media_cdn::MediaRef& request, const std::shared_ptr<UserCardAvatar>& avatar,
                           std::uint64_t generation);

}  // namespace qim_app_shared::shell::dialogs::calendar_sharing
