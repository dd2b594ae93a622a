/*
 * Runs the page's widgets in a controller without a service or a load: the test writes a profile
 * straight into the state, bumps the revision and lets sync pick it up. The card's height is then
 * compared with a separate measurement of its content. The focal point rule is tested on its own.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "pages/peer_profile/peer_profile_views.h"
#include "ui_common/page_root.h"
#include "vantrel_controller/controller_table.h"
#include "vantrel_controller/geometry.h"
#include "vantrel_controller/layout.h"
#include "vantrel_templates/layout_template.h"
#include "vantrel_widgets/vantrelText/vantrel_text.h"

namespace qim_app_shared::pages::peer_profile {
namespace {

namespace vc = qim::vantrel_controller;

// Turns a height in units of 2 per viewport into pixels; 260 pixels in the 900 pixel viewport is a
// height of about 0.578. A widget without bounds counts as 0.
float height_px(vc::VantrelController& c, WidgetId id) {
  const auto bounds = vc::controller_widget_bounds(c, id);
  return bounds ? bounds->height * c.viewport.height / 2.0f / c.viewport.scale : 0.0f;
}

TEST(PeerProfileViews, TheCardGrowsWithItsDetailsButNeverBelowItsMinimum) {
  auto c = vc::controller_new({800, 900, 1});
  const qim::vantrel_widgets::Rect area{0, 0, 1, 1};
  const auto root = ui_common::empty_page_root(*c, area);
  PeerProfileHandles handles;
  const auto views = peer_profile_views_build(*c, root.content, handles);
  PeerProfileSyncCache cache;
  // The page is arranged before sync, which needs the card's width, and laid out after it, so that
  // the new card height shows in the bounds.
  const auto frame = [&] {
    qim::vantrel_templates::template_arrange(root, *c, area);
    peer_profile_views_sync(*c, views, handles, cache);
    vc::controller_ensure_layout(*c);
  };
  frame();
  EXPECT_EQ(vc::controller_widget_as<qim::vantrel_widgets::vantrel_text::VantrelText>(*c, views.details)->text,
            no_peer_text());
  EXPECT_NEAR(height_px(*c, views.card), kPeerCardMinHeight, 1.0f);
  PeerProfile p;
  p.request = {"u-1", "  Bo Contact  ", "", "", "", ""};
  p.display_name = "   ";
  for (int i = 0; i < 40; ++i) p.description += "A long description that wraps over many lines. ";
  {
    std::lock_guard lock(handles.state->mutex);
    handles.state->fields.profile = p;
    // Without the bump, sync would find its cached revision unchanged and leave the old texts in
    // place.
    handles.state->fields.bump();
  }
  // The first frame puts in the long text and the second measures again with that text already
  // laid out.
  frame();
  frame();
  EXPECT_EQ(vc::controller_widget_as<qim::vantrel_widgets::vantrel_text::VantrelText>(*c, views.name)->text,
            "Bo Contact");
  const auto bounds = vc::controller_widget_bounds(*c, views.card);
  ASSERT_TRUE(bounds);
  const float width = bounds->width * c->viewport.width / 2.0f / c->viewport.scale;
  const auto content = vc::controller_measure_content_height(*c, views.card_column, width - 28.0f);
  ASSERT_TRUE(content);
  // Makes sure the text really exceeds the minimum; otherwise the next check would not be testing
  // growth.
  EXPECT_GT(*content + 24.0f, kPeerCardMinHeight);
  EXPECT_NEAR(height_px(*c, views.card), *content + 24.0f, 1.0f);
}

TEST(PeerFocal, ClampsAndCentresWhatIsNotFinite) {
  EXPECT_EQ(peer_focal(std::nanf("")), 0.5f);
  EXPECT_EQ(peer_focal(INFINITY), 0.5f);
  EXPECT_EQ(peer_focal(-2.0f), 0.0f);
  EXPECT_EQ(peer_focal(0.3f), 0.3f);
}

}  // namespace
}  // namespace qim_app_shared::pages::peer_profile
