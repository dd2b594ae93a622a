#include "pages/peer_profile/peer_profile_views.h"

#include <cmath>

#include "core/kdSockets/text_util.h"
#include "local_settings/ui_text.h"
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
#include "vantrel_widgets/vantrelImageBox/api/vantrel_image_box.h"
#include "vantrel_widgets/vantrelText/vantrel_text.h"

namespace qim_app_shared::pages::peer_profile {

namespace vc = qim::vantrel_controller;
namespace vw = qim::vantrel_widgets;
namespace ks = core::kd_sockets;
using vw::vantrel_image_box::api::VantrelImageBox;
using vw::vantrel_text::VantrelText;

namespace {

std::unique_ptr<VantrelText> text(float size, float line_height) {
  auto t = std::make_unique<VantrelText>(std::string());
  t->font_size = size;
  t->line_height = line_height;
  t->colour = qim::vantrel_theme::theme().text_colour;
  t->wrap = true;
  return t;
}

void sync_box(vc::VantrelController& c, WidgetId id, const SharedImage& image, bool loading,
              std::optional<BannerAnchor> focal) {
  auto* box = vc::controller_widget_as<VantrelImageBox>(c, id);
  if (!box) return;
  bool changed = box->set_image(image);
  changed |= box->set_loading(loading);
  if (focal) changed |= box->set_focal_point(peer_focal((*focal)[0]), peer_focal((*focal)[1]));
  if (changed) vc::controller_invalidate(c, id);
}

void set_text(vc::VantrelController& c, WidgetId id, const std::string& value) {
  auto* t = vc::controller_widget_as<VantrelText>(c, id);
  if (!t || t->text == value) return;
  t->text = value;
  vc::controller_invalidate(c, id);
}

}  // namespace

std::string peer_profile_name(const PeerProfile& p) {
  for (const std::string* candidate : {&p.display_name, &p.request[1], &p.request[0]}) {
    const std::string_view trimmed = ks::trim_unicode(*candidate);
    if (!trimmed.empty()) return std::string(trimmed);
  }
  return {};
}

float peer_focal(float value) { return std::isfinite(value) ? std::clamp(value, 0.0f, 1.0f) : 0.5f; }

PeerProfileViews peer_profile_views_build(vc::VantrelController& c, WidgetId parent, PeerProfileHandles& handles) {
  PeerProfileViews views;
  const WidgetId column = profile::profile_page_column(c, parent);
  const auto boxes = profile::profile_header_mount(c, column);
  views.banner = boxes.banner;
  views.avatar = boxes.avatar;
  auto card = std::make_unique<vw::vantrel_card::VantrelCard>();
  card->decoration = vw::surface_style_from_theme();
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
  views.status = vc::controller_insert_child(c, column, {}, {}, text(12, 16));
  PeerProfileSyncCache first;
  peer_profile_views_sync(c, views, handles, first);
  return views;
}

void peer_profile_views_sync(vc::VantrelController& c, const PeerProfileViews& views, PeerProfileHandles& handles,
                             PeerProfileSyncCache& cache) {
  const bool in_flight = handles.slot->in_flight();
  auto snap = peer_profile_snapshot(*handles.state);
  if (!cache.synced || cache.revision != snap.revision || cache.in_flight != in_flight) {
    cache = {snap.revision, in_flight, true};
    const auto& p = snap.profile;
    const SharedImage banner = p ? p->banner_image : nullptr;
    const SharedImage picture = p ? p->picture_image : nullptr;
    sync_box(c, views.banner, banner, !banner && in_flight, p ? p->banner_anchor : profile::kCentreAnchor);
    sync_box(c, views.avatar, picture, !picture && in_flight, std::nullopt);
    set_text(c, views.details, p ? peer_profile_detail_lines(*p) : std::string(no_peer_text()));
    set_text(c, views.name, p ? peer_profile_name(*p) : std::string());
    vc::controller_set_visible(c, views.name, bool(p));
    set_text(c, views.status, in_flight ? std::string(local_settings::ui_text(texts::profile::working)) : snap.status);
    vc::controller_set_visible(c, views.status, in_flight || !snap.status.empty());
  }
  vc::controller_ensure_layout_if_dirty(c);
  const auto bounds = vc::controller_widget_bounds(c, views.card);
  if (!bounds || bounds->width <= 0) return;
  const float width_px = bounds->width * c.viewport.width / 2.0f / std::max(c.viewport.scale, 0.01f);
  const auto measured = vc::controller_measure_content_height(c, views.card_column, std::max(1.0f, width_px - 28.0f));
  vc::LayoutProps props;
  props.min_height = props.max_height = measured ? std::max(kPeerCardMinHeight, *measured + 24.0f) : kPeerCardMinHeight;
  vc::controller_set_layout_props(c, views.card, props);
}

std::string no_peer_text() { return local_settings::ui_text(texts::program::select_a_contact_from); }

}  // namespace qim_app_shared::pages::peer_profile
