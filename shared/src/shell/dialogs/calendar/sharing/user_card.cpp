/*
 * Mounts a person card under a parent widget and keeps its picture in step with state shared with
 * a background fetch. `user_card_avatar_from` first settles in the spec whether there are bytes, a
 * request or neither; `user_card_build` then inserts the widgets, seeds the shared avatar state,
 * spawns the fetch if one is needed and calls `user_card_refresh` once. The fetch writes its
 * result under the avatar's mutex, raises the generation and wakes the UI. The next refresh sees
 * that the generation differs from the card's `shown_generation` and updates the image box.
 */
#include "shell/dialogs/calendar/sharing/user_card.h"

#include <algorithm>
#include <limits>

#include "base/unicode_space.h"
#include "core/horlane/text.h"
#include "core/kdSockets/runtime_services.h"
#include "vantrel_controller/controller_table.h"
#include "vantrel_controller/invalidation.h"
#include "vantrel_icon/icon_catalog.h"
#include "vantrel_image_processing/image_source.h"
#include "vantrel_theme/theme.h"
#include "vantrel_widgets/vantrelButton/vantrel_button.h"
#include "vantrel_widgets/vantrelCard/vantrel_card.h"
#include "vantrel_widgets/vantrelFlex/vantrel_flex.h"
#include "vantrel_overlay/image_box/vantrel_image_box.h"
#include "vantrel_widgets/vantrelText/vantrel_text.h"

namespace qim_app_shared::shell::dialogs::calendar_sharing {

namespace vc = qim::vantrel_controller;
namespace vw = qim::vantrel_widgets;
namespace flex = vw::vantrel_flex;
using ImageBox = vw::vantrel_image_box::api::VantrelImageBox;

namespace {

// Stays at the maximum instead of wrapping to 0, which is the value a new card's
// `shown_generation` starts from.
std::uint64_t raised(std::uint64_t g) { return g == std::numeric_limits<std::uint64_t>::max() ? g : g + 1; }

// Token and header count as well as the address, so the same picture asked for with another token
// is a different request.
bool same_request(const media_cdn::MediaRef& a, const media_cdn::MediaRef& b) {
  return a.url == b.url && a.token == b.token && a.token_header == b.token_header;
}

// One text of the card. The line height of 16 matches the fixed 16 px box that the name, and in a
// compact card also the second line, is mounted in. Text too long for its box ends in an ellipsis.
std::unique_ptr<vw::vantrel_text::VantrelText> line(std::string text, float size, bool bold, std::uint32_t colour) {
  auto t = std::make_unique<vw::vantrel_text::VantrelText>(std::move(text));
  t->font_size = size;
  t->line_height = 16;
  t->emphasis = bold;
  t->colour = colour;
  t->overflow = vw::vantrel_text::TextOverflow::Ellipsis;
  return t;
}

}  // namespace

// Telling an absent `picture` from an empty one matters: absent means nothing is known and the
// address is tried, while empty means the person is known to have no picture, so no request is
// made. When neither yields anything the spec's fields stay as they were.
void user_card_avatar_from(UserCardSpec& spec, const std::optional<std::string>& picture,
                           const std::string& picture_url, const std::string& picture_token, AvatarTexts form) {
  if (picture) {
    if (!picture->empty()) spec.avatar_picture = *picture;
    return;
  }
  // A blank address makes no request, whichever form the texts are to take.
  if (core::horlane::is_blank(picture_url)) return;
  const auto text = [form](const std::string& t) {
    return form == AvatarTexts::Trimmed ? std::string(qim::trim_unicode_space(t)) : t;
  };
  spec.avatar_request = media_cdn::cdn_request_new(text(picture_url), text(picture_token));
}

// The avatar fills the height left inside the padding: 44 - 2 * 6 = 32 for the compact card and 80
// - 2 * 12 = 56 for the full one. Changing one of these numbers means changing the others with it.
UserCardMetrics user_card_metrics(bool compact) {
  return compact ? UserCardMetrics{44, 6, 8, 32} : UserCardMetrics{80, 12, 12, 56};
}

UserCardWidgets user_card_build(VantrelController& c, WidgetId parent, UserCardSpec spec) {
  const auto theme = qim::vantrel_theme::theme();
  const auto m = user_card_metrics(spec.compact);
  // Every widget below starts its layout from `props`, so a pass-through card gets hit mode 0 on
  // its children too, trailing button included. A child with another mode would keep a tap from
  // reaching what lies beneath.
  const std::uint8_t hit = spec.pass_through ? 0 : 3;
  auto props = [hit] {
    vc::LayoutProps p;
    p.hit_mode = hit;
    return p;
  };
  UserCardWidgets w;
  w.compact = spec.compact;

  auto card = std::make_unique<vw::vantrel_card::VantrelCard>();
  // A negative radius from the theme is treated as square corners.
  const float radius = std::max(theme.corner_radius, 0.0f);
  card->decoration.fill = theme.surface_fill;
  card->decoration.decoration = vw::WidgetDecoration::uniform(theme.surface_border, 1, radius);
  card->radii = {radius, radius, radius, radius};
  card->padding = {m.padding, m.padding, m.padding, m.padding};
  auto root_props = props();
  root_props.min_height = root_props.max_height = m.height;
  w.root = vc::controller_insert_child(c, parent, {}, root_props, std::move(card));

  flex::FlexLayout row_layout;
  row_layout.spacing = m.spacing;
  row_layout.vertical = false;
  row_layout.cross_alignment = flex::CrossAlignment::Stretch;
  auto row_props = props();
  row_props.flex = 1;
  w.row = vc::controller_insert_child(c, w.root, {}, row_props, std::make_unique<flex::VantrelRow>(row_layout));

  auto square = props();
  square.min_width = square.max_width = square.min_height = square.max_height = m.avatar;
  w.avatar_box = vc::controller_insert_child(c, w.row, {}, square, std::make_unique<flex::VantrelColumn>(flex::FlexLayout{}));
  // Takes whatever space is left over. The image, the text column and the full card's second line
  // share these props.
  auto fill = props();
  fill.flex = 1;
  w.image = vc::controller_insert_child(c, w.avatar_box, {}, fill, std::make_unique<ImageBox>());

  flex::FlexLayout text_layout;
  text_layout.cross_alignment = flex::CrossAlignment::Stretch;
  text_layout.main_alignment = flex::MainAlignment::Centre;
  w.text_column = vc::controller_insert_child(c, w.row, {}, fill, std::make_unique<flex::VantrelColumn>(text_layout));
  auto one_line = props();
  one_line.min_height = one_line.max_height = 16;
  w.label_text = vc::controller_insert_child(c, w.text_column, {}, one_line, line(spec.label, 14, true, theme.text_colour));
  // The compact card's 32 px of inner height hold exactly two 16 px lines, so its second line is
  // fixed as well. In the full card the second line takes what the name leaves of the 56 px.
  auto second = spec.compact ? one_line : fill;
  w.secondary_text = vc::controller_insert_child(c, w.text_column, {}, second,
                                                 line(spec.secondary, 12, false, theme.text_secondary_colour));
  // Only the full card has room for more than one row of secondary text, so wrapping is switched
  // on there after mounting.
  if (!spec.compact) {
    if (auto* t = vc::controller_widget_as<vw::vantrel_text::VantrelText>(c, w.secondary_text)) t->wrap = true;
  }

  // The more button wins over a trailing text when both are set. With neither, no box is mounted
  // and both optional ids stay empty, so callers must check them before use.
  const bool trailing = spec.more_button || !core::horlane::is_blank(spec.trailing);
  w.trailing_kind = !trailing ? TrailingKind::None : spec.more_button ? TrailingKind::More : TrailingKind::Text;
  if (trailing) {
    const float width = spec.more_button ? 30 : 78;
    auto box = props();
    box.min_width = box.max_width = width;
    flex::FlexLayout box_layout;
    box_layout.main_alignment = flex::MainAlignment::Centre;
    box_layout.cross_alignment = spec.compact ? flex::CrossAlignment::Centre : flex::CrossAlignment::Start;
    w.trailing_box = vc::controller_insert_child(c, w.row, {}, box, std::make_unique<flex::VantrelColumn>(box_layout));
    auto button = std::make_unique<vw::vantrel_button::VantrelButton>(spec.more_button ? std::string() : spec.trailing);
    if (spec.more_button) {
      button->icon = qim::vantrel_icon::icon_catalog_find("more");
      // Without the icon in the catalogue the button is not put into icon-only mode.
      button->icon_only = button->icon != nullptr;
      button->icon_size = {16, 16};
    }
    auto size = props();
    size.min_width = size.max_width = width;
    size.min_height = size.max_height = 30;
    w.trailing_button = vc::controller_insert_child(c, *w.trailing_box, {}, size, std::move(button));
  }

  w.avatar = std::make_shared<UserCardAvatar>();
  // Copied out under the lock and used after it is released, so the task is spawned without
  // holding the mutex.
  std::optional<media_cdn::MediaRef> fetch;
  std::uint64_t generation = 0;
  {
    std::lock_guard lock(w.avatar->mutex);
    auto& a = *w.avatar;
    // The new state goes from generation 0 to 1 while `shown_generation` is still 0. That
    // difference is what makes the refresh at the end of this function apply the first picture or
    // loading state.
    a.generation = raised(a.generation);
    a.loading = false;
    // Bytes that are present, even empty ones, rule out a fetch. Empty bytes leave the card with
    // no picture and not loading.
    if (spec.avatar_picture) {
      a.request.reset();
      if (!spec.avatar_picture->empty()) a.picture = std::move(*spec.avatar_picture);
    } else {
      a.request = std::move(spec.avatar_request);
      a.picture.reset();
      // Loading is set only together with a fetch that will clear it. A blank address would
      // otherwise leave the card loading for good.
      if (a.request && !core::horlane::is_blank(a.request->url)) {
        a.loading = true;
        fetch = a.request;
        generation = a.generation;
      }
    }
  }
  if (fetch) {
    // The captures are copies, and the shared pointer keeps the avatar state alive should the card
    // be dropped before the fetch ends.
    core::kd_sockets::spawn_task([request = *fetch, avatar = w.avatar, generation] {
      user_card_avatar_task(request, avatar, generation);
    });
  }
  user_card_refresh(w, c);
  return w;
}

// Copies the state under the lock and decodes after releasing it, so a finishing fetch does not
// wait for the decoder. A card without avatar state reads as generation 0 and, if nothing was
// shown yet, returns early.
void user_card_refresh(UserCardWidgets& card, VantrelController& c) {
  std::uint64_t generation = 0;
  bool loading = false;
  std::optional<std::string> bytes;
  if (card.avatar) {
    std::lock_guard lock(card.avatar->mutex);
    generation = card.avatar->generation;
    loading = card.avatar->loading;
    bytes = card.avatar->picture;
  }
  // For a fetched picture the build shows generation 1, the fetch raises it to 2, and the next
  // call applies that once. Later frames stop here.
  if (generation == card.shown_generation) return;
  // Stays empty when there are no bytes or they do not decode, which clears the picture shown
  // before.
  qim::vantrel_widgets::vantrel_image_box::api::Image image;
  if (bytes && !bytes->empty()) {
    const auto* data = reinterpret_cast<const std::uint8_t*>(bytes->data());
    if (auto decoded = qim::vantrel_image_processing::decode_image_source_bounded(
            {data, bytes->size()}, 160, qim::vantrel_image_processing::ImageOrigin::Network)) {
      image = std::move(*decoded);
    }
  }
  if (auto* box = vc::controller_widget_as<ImageBox>(c, card.image)) {
    // Both setters run before the test. Joined directly with `||`, a changed image would skip
    // `set_loading` and leave the old loading state on show.
    const bool changed_image = box->set_image(image);
    const bool changed_loading = box->set_loading(loading);
    if (changed_image || changed_loading) vc::controller_invalidate(c, card.image);
  }
  // Recorded even when decoding failed, so broken bytes are not decoded again on every frame.
  card.shown_generation = generation;
}

void user_card_avatar_task(const media_cdn::MediaRef& request, const std::shared_ptr<UserCardAvatar>& avatar,
                           std::uint64_t generation) {
  // Fetched before taking the lock, since the UI takes the same mutex in every refresh.
  auto picture = media_cdn::profile_media_fetch_cached(request);
  {
    std::lock_guard lock(avatar->mutex);
    // A result for an older generation or another request is dropped. Storing one raises the
    // generation, so a second result carrying the same number would no longer match.
    if (avatar->generation == generation && avatar->request && same_request(*avatar->request, request)) {
      avatar->picture = std::move(picture);
      avatar->loading = false;
      avatar->generation = raised(avatar->generation);
    }
  }
  core::kd_sockets::wake_ui();
}

}  // namespace qim_app_shared::shell::dialogs::calendar_sharing
