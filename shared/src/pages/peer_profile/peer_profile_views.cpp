/*
 * Builds the page's widgets once and then keeps them in step with the shared state. Sync takes a
 * snapshot, rewrites texts, images and visibility only if the revision or the in-flight flag
 * differs from the caller's cache, and then sizes the card on each call, since its height depends
 * on the current width. The details are split round the website so that a web address can stand as
 * a link between two plain text blocks.
 */
#include "pages/peer_profile/peer_profile_views.h"

#include <cmath>

#include "base/unicode_space.h"
#include "core/kdSockets/text_util.h"
#include "languages/ui_text.h"
#include "pages/peer_profile/website_link.h"
#include "pages/profile/profile_views.h"
#include "texts/text_ids.h"
#include "vantrel_controller/controller_table.h"
#include "vantrel_controller/geometry.h"
#include "vantrel_controller/invalidation.h"
#include "vantrel_controller/layout.h"
#include "vantrel_theme/theme.h"
#include "vantrel_widgets/painting/decoration.h"
#include "vantrel_widgets/vantrelCard/vantrel_card.h"
#include "vantrel_widgets/vantrelFlex/vantrel_flex.h"
#include "vantrel_widgets/vantrelButton/vantrel_button.h"
#include "vantrel_overlay/image_box/vantrel_image_box.h"
#include "vantrel_widgets/vantrelText/vantrel_text.h"

namespace qim_app_shared::pages::peer_profile {

namespace vc = qim::vantrel_controller;
namespace vw = qim::vantrel_widgets;
namespace ks = core::kd_sockets;
using vw::vantrel_image_box::api::VantrelImageBox;
using vw::vantrel_text::VantrelText;

namespace {

// Text starts empty and wraps; sync fills in the content later.
std::unique_ptr<VantrelText> text(float size, float line_height) {
  auto t = std::make_unique<VantrelText>(std::string());
  t->font_size = size;
  t->line_height = line_height;
  t->colour = qim::vantrel_theme::theme().text_colour;
  t->wrap = true;
  return t;
}

// Does nothing if the id no longer names an image box. Without a focal value the box keeps the
// focal point it has, as the avatar does.
void sync_box(vc::VantrelController& c, WidgetId id, const SharedImage& image, bool loading,
              std::optional<BannerAnchor> focal) {
  auto* box = vc::controller_widget_as<VantrelImageBox>(c, id);
  if (!box) return;
  bool changed = box->set_image(image);
  // The |= form calls each setter whatever the earlier ones returned; a short-circuiting || would
  // skip the later ones.
  changed |= box->set_loading(loading);
  if (focal) changed |= box->set_focal_point(peer_focal((*focal)[0]), peer_focal((*focal)[1]));
  if (changed) vc::controller_invalidate(c, id);
}

void set_text(vc::VantrelController& c, WidgetId id, const std::string& value) {
  auto* t = vc::controller_widget_as<VantrelText>(c, id);
  // An equal text returns early, so unchanged widgets aren't invalidated.
  if (!t || t->text == value) return;
  t->text = value;
  vc::controller_invalidate(c, id);
}

}  // namespace

// The display name is checked for blanks again because the service may send one made of spaces.
// With a display name of "   " and a contact name of "  Bo Contact  " the result is "Bo Contact";
// if all three are blank it is empty.
std::string peer_profile_name(const PeerProfile& p) {
  for (const std::string* candidate : {&p.display_name, &p.request[1], &p.request[0]}) {
    const std::string_view trimmed = qim::trim_unicode_space(*candidate);
    if (!trimmed.empty()) return std::string(trimmed);
  }
  return {};
}

std::pair<std::string, std::string> peer_profile_detail_parts(const PeerProfile& p) {
  PeerProfile above = p, below;
  above.description.clear();
  if (!website_address(p.website).empty()) above.website.clear();
  below.description = p.description;
  return {peer_profile_detail_lines(above), peer_profile_detail_lines(below)};
}

float peer_focal(float value) { return std::isfinite(value) ? std::clamp(value, 0.0f, 1.0f) : 0.5f; }

PeerProfileViews peer_profile_views_build(vc::VantrelController& c, WidgetId parent, PeerProfileHandles& handles) {
  PeerProfileViews views;
  const WidgetId column = profile::profile_page_column(c, parent);
  const auto boxes = profile::profile_header_mount(
      c, column, {languages::ui_text(texts::additional::profile_picture), languages::ui_text(texts::additional::banner_picture)});
  views.banner = boxes.banner;
  views.avatar = boxes.avatar;
  auto card = std::make_unique<vw::vantrel_card::VantrelCard>();
  card->decoration = vw::surface_style_from_theme();
  // Sync adds these paddings up again as 28 across (14 + 14) and 24 down (12 + 12); change them
  // together.
  card->padding = {14, 14, 12, 12};
  vc::LayoutProps card_props;
  card_props.min_height = kPeerCardMinHeight;
  views.card = vc::controller_insert_child(c, column, {}, card_props, std::move(card));
  vc::LayoutProps fill;
  fill.flex = 1.0f;  // a card places only flexing children
  vw::vantrel_flex::FlexLayout card_layout;
  card_layout.spacing = 10.0f;
  card_layout.cross_alignment = vw::vantrel_flex::CrossAlignment::Stretch;
  views.card_column = vc::controller_insert_child(c, views.card, {}, fill,
                                                  std::make_unique<vw::vantrel_flex::VantrelColumn>(card_layout));
  views.name = vc::controller_insert_child(c, views.card_column, {}, {}, text(28, 36));
  views.details = vc::controller_insert_child(c, views.card_column, {}, {}, text(13, 18));
  vw::vantrel_flex::FlexLayout row_layout;
  row_layout.vertical = false;
  row_layout.cross_alignment = vw::vantrel_flex::CrossAlignment::Centre;
  vc::LayoutProps row_props;
  row_props.min_height = row_props.max_height = 22.0f;
  views.website_row = vc::controller_insert_child(c, views.card_column, {}, row_props,
                                                  std::make_unique<vw::vantrel_flex::VantrelRow>(row_layout));
  auto label = text(13, 18);
  label->wrap = false;
  // The label keeps to one line at its own width, which leaves the rest of the row to the link.
  label->fit_width = true;
  label->text = languages::ui_text(texts::calendar::website) + ": ";
  views.website_label = vc::controller_insert_child(c, views.website_row, {}, {}, std::move(label));
  vc::LayoutProps link_props;
  link_props.flex = 1.0f;
  views.website_link = vc::controller_insert_child(c, views.website_row, {}, link_props, website_link_new());
  views.details_after = vc::controller_insert_child(c, views.card_column, {}, {}, text(13, 18));
  views.status = vc::controller_insert_child(c, column, {}, {}, text(12, 16));
  // An unsynced cache forces a full first pass, so the widgets are filled before the ids are
  // returned. It is thrown away, and the caller's own new cache makes its first sync a full one
  // too.
  PeerProfileSyncCache first;
  peer_profile_views_sync(c, views, handles, first);
  return views;
}

void peer_profile_views_sync(vc::VantrelController& c, const PeerProfileViews& views, PeerProfileHandles& handles,
                             PeerProfileSyncCache& cache) {
  const bool in_flight = handles.slot->in_flight();
  auto snap = peer_profile_snapshot(*handles.state);
  // The in-flight flag is compared as well because a load can start or end without the fields'
  // revision showing it, and the loading marks and status line depend on it.
  if (!cache.synced || cache.revision != snap.revision || cache.in_flight != in_flight) {
    cache = {snap.revision, in_flight, true};
    const auto& p = snap.profile;
    const SharedImage banner = p ? p->banner_image : nullptr;
    const SharedImage picture = p ? p->picture_image : nullptr;
    // A box shows as loading only while a load runs and it has no image; once the load ends, a
    // missing image no longer counts as loading.
    sync_box(c, views.banner, banner, !banner && in_flight, p ? p->banner_anchor : profile::kCentreAnchor);
    sync_box(c, views.avatar, picture, !picture && in_flight, std::nullopt);
    // Without a profile, the details text carries the hint to choose a contact, and the block
    // below is empty and hidden.
    const auto [above, below] = p ? peer_profile_detail_parts(*p) : std::pair{no_peer_text(), std::string()};
    set_text(c, views.details, above);
    vc::controller_set_visible(c, views.details, !above.empty());
    set_text(c, views.details_after, below);
    vc::controller_set_visible(c, views.details_after, !below.empty());
    const std::string website = p ? website_address(p->website) : std::string();
    // The label doubles as the record of the address in use, so the tap handler is replaced only
    // when the address changes.
    if (auto* link = vc::controller_widget_as<qim::vantrel_widgets::vantrel_button::VantrelButton>(c, views.website_link);
        link && link->label != website) {
      website_link_set(*link, website);
      vc::controller_invalidate(c, views.website_link);
    }
    set_text(c, views.website_label, languages::ui_text(texts::calendar::website) + ": ");
    // The label takes the width of its text, the link the rest of the row.
    if (const auto width = vc::controller_intrinsic_width(c, views.website_label)) {
      vc::LayoutProps label_props;
      label_props.min_width = label_props.max_width = *width;
      label_props.min_height = label_props.max_height = 18.0f;  // one line, centred beside the link
      vc::controller_set_layout_props(c, views.website_label, label_props);
    }
    vc::controller_set_visible(c, views.website_row, !website.empty());
    set_text(c, views.name, p ? peer_profile_name(*p) : std::string());
    vc::controller_set_visible(c, views.name, bool(p));
    set_text(c, views.status, in_flight ? std::string(languages::ui_text(texts::profile::working)) : snap.status);
    vc::controller_set_visible(c, views.status, in_flight || !snap.status.empty());
  }
  // The card's bounds are read next, so any changes made above must be laid out first.
  vc::controller_ensure_layout_if_dirty(c);
  const auto bounds = vc::controller_widget_bounds(c, views.card);
  if (!bounds || bounds->width <= 0) return;
  // Bounds are in units where 2 spans the whole viewport. A width of 1.5 in an 800 pixel viewport
  // at scale 1 gives 1.5 * 800 / 2 = 600. The lower limit on the scale prevents a division by
  // zero.
  const float width_px = bounds->width * c.viewport.width / 2.0f / std::max(c.viewport.scale, 0.01f);
  const auto measured = vc::controller_measure_content_height(c, views.card_column, std::max(1.0f, width_px - 28.0f));
  vc::LayoutProps props;
  // A measured content height of 300 gives a card of 324; one of 200 would give 224 and is raised
  // to 260. If nothing could be measured, the minimum is used.
  props.min_height = props.max_height = measured ? std::max(kPeerCardMinHeight, *measured + 24.0f) : kPeerCardMinHeight;
  vc::controller_set_layout_props(c, views.card, props);
}

std::string no_peer_text() { return languages::ui_text(texts::program::select_a_contact_from); }

}  // namespace qim_app_shared::pages::peer_profile
