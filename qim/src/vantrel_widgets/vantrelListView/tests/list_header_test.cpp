/*
 * Exercises a list's header from its pending description to the mounted row of buttons, along with
 * the empty message and the helpers that replace a widget or fix a row's height. HeaderedList
 * builds a real controller, mounts the list and its rows and runs one layout, so tests can read
 * arranged rects at once. After changing widget state directly, a test has to mark the list dirty
 * and lay out again before it reads layout results. Expected lengths are logical px converted to
 * window units.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "vantrel_controller/controller_table.h"
#include "vantrel_controller/invalidation.h"
#include "vantrel_controller/layout.h"
#include "vantrel_controller/display_list/display_list.h"
#include "vantrel_widgets/painting/text_paint.h"
#include "vantrel_widgets/vantrelFlex/vantrel_flex.h"
#include "vantrel_widgets/vantrelListView/header/header_mount.h"
#include "vantrel_widgets/vantrelListView/vantrel_list_view.h"
#include "vantrel_widgets/vantrelText/text_request.h"
#include "vantrel_widgets/vantrelViewport/mounted_viewport_spacer.h"

namespace qim::vantrel_widgets::vantrel_list_view {
namespace {

using namespace vantrel_controller;

// The window is 2 units high for 400 px, so 40 px is 0.2 units and a 50 px row 0.25.
constexpr Viewport kViewport{400.0f, 400.0f, 1.0f};
const LayoutContext kCtx{400.0f, 400.0f, 1.0f};

std::vector<vantrel_button::VantrelButton> buttons(std::vector<std::string> labels) {
  std::vector<vantrel_button::VantrelButton> out;
  for (auto& l : labels) out.emplace_back(std::move(l));
  return out;
}

// A plain list view filling the window with a 40 px header and `rows` rows of 50 px.
struct HeaderedList {
  std::unique_ptr<VantrelController> c = controller_new(kViewport);
  WidgetId id = 0;
  std::vector<WidgetId> rows;

  // The header is handed over as pending before the view has an id or any rows. Once the layout at
  // the end has run it is mounted, and it comes after the rows among the children.
  HeaderedList(int row_count, float extent, bool at_end = false) {
    auto view = std::make_unique<VantrelListView>();
    view->header() = ListHeader::pending(buttons({"Add", "Edit", "Sort"}), 6.0f, extent, 30.0f, 36.0f, at_end);
    id = controller_insert_widget(*c, std::nullopt, Rect{0, 0, 2, 2}, {}, std::move(view));
    LayoutProps fixed;
    // Equal limits pin the height, so the expected positions don't depend on what the spacer would
    // ask for.
    fixed.min_height = fixed.max_height = 50.0f;
    for (int i = 0; i < row_count; ++i)
      rows.push_back(controller_insert_child(*c, id, Rect{0, 0, 2, kViewport.px_to_units_y(50)}, fixed,
                                             std::make_unique<vantrel_viewport::MountedViewportSpacer>()));
    controller_ensure_layout(*c);
  }
  // Looks the widget up by id on each call and dereferences the result, so `id` must still name a
  // mounted list view.
  VantrelListView& view() { return *controller_widget_as<VantrelListView>(*c, id); }
  const MountedWidget& entry(WidgetId w) { return *controller_entry(*c, w); }
};

// Negative spacing and extent become 0, button heights are at least 1, and a maximum below the
// minimum is raised to it: 30 and 20 become 30 and 30.
TEST(ListHeader, LengthsAreMadeUsable) {
  struct Case {
    float spacing, extent, min_h, max_h;
    float want_spacing, want_extent, want_min, want_max;
  };
  const Case cases[] = {
      {-4, -10, 0.5f, 0.2f, 0, 0, 1, 1},
      {8, 40, 30, 20, 8, 40, 30, 30},
      {2, 44, 28, 40, 2, 44, 28, 40},
  };
  for (const auto& k : cases) {
    const auto h = ListHeader::pending({}, k.spacing, k.extent, k.min_h, k.max_h, false);
    EXPECT_TRUE(h.is_pending());
    EXPECT_EQ(h.spacing, k.want_spacing);
    EXPECT_EQ(h.extent, k.want_extent);
    EXPECT_EQ(h.min_button_height, k.want_min);
    EXPECT_EQ(h.max_button_height, k.want_max);
  }
}

// Runs the same checks with the header at the top and at the bottom. Being last among the children
// does not place it last on screen: it is the pinned child, held against its edge while the rows
// take the remaining space.
TEST(ListHeader, IsMountedAfterTheRowsAndPinnedToItsEdge) {
  for (const bool at_end : {false, true}) {
    HeaderedList l(3, 40.0f, at_end);
    const auto& h = l.view().header();
    ASSERT_TRUE(h.is_mounted());
    EXPECT_TRUE(h.buttons.empty());
    const auto children = controller_children_of(*l.c, l.id);
    ASSERT_EQ(children.size(), 4u);
    EXPECT_EQ(children.back(), h.container);
    EXPECT_NE(controller_widget_as<vantrel_flex::VantrelRow>(*l.c, h.container), nullptr);
    EXPECT_EQ(controller_children_of(*l.c, h.container).size(), 3u);
    EXPECT_EQ(l.view().pinned_child(), h.container);
    EXPECT_TRUE(l.view().clips_children());

    const float strip = kViewport.px_to_units_y(40), row = kViewport.px_to_units_y(50);
    const Rect head = l.entry(h.container).arranged_rect;
    EXPECT_NEAR(head.height, strip, 1e-5);
    // y points up, so the top edge of the window is +1 and the bottom edge -1.
    EXPECT_NEAR(at_end ? head.min_y() : head.max_y(), at_end ? -1.0f : 1.0f, 1e-5);
    // The first row starts at the strip's inner edge, or at the top when the strip is below.
    const Rect first = l.entry(l.rows[0]).arranged_rect;
    EXPECT_NEAR(first.max_y(), at_end ? 1.0f : 1.0f - strip, 1e-5);
    EXPECT_NEAR(first.height, row, 1e-5);

    const Rect full{0, 0, 2, 2};
    const Rect clip = l.view().child_clip_rect(full, l.rows[1], kCtx);
    // Rows are clipped to what the strip leaves, 2.0 - 0.2 = 1.8 units, so they can't draw over
    // the header. The header itself keeps the full clip, as it lies outside the rows' area.
    EXPECT_NEAR(clip.height, 2.0f - strip, 1e-5);
    EXPECT_NEAR(at_end ? clip.min_y() : clip.max_y(), at_end ? -1.0f + strip : 1.0f - strip, 1e-5);
    EXPECT_NEAR(l.view().child_clip_rect(full, h.container, kCtx).height, 2.0f, 1e-5);
  }
}

// A 1000 px header in a 400 px list would leave 2 - 5 = -3 units for the rows. The clip height has
// to stop at 0 instead of turning negative.
TEST(ListHeader, TallerThanTheListLeavesTheRowsNoViewport) {
  HeaderedList l(2, 1000.0f);
  const Rect full{0, 0, 2, 2};
  EXPECT_NEAR(l.view().child_clip_rect(full, l.view().header().container, kCtx).height, 2.0f, 1e-5);
  EXPECT_EQ(l.view().child_clip_rect(full, l.rows[0], kCtx).height, 0.0f);
}

TEST(ListHeader, ReplacingRemovesTheOldRowFirst) {
  HeaderedList l(1, 40.0f);
  // The ids are taken before the replacement, since afterwards the list only knows its new
  // container. They are needed to show that the old row and its buttons are gone from the
  // controller.
  const WidgetId old = l.view().header().container;
  const auto old_buttons = controller_children_of(*l.c, old);
  list_view_set_header(*l.c, l.id, ListHeader::pending(buttons({"Done", "Undo"}), 4.0f, 48.0f, 30.0f, 40.0f, false));
  EXPECT_EQ(controller_entry(*l.c, old), nullptr);
  for (WidgetId b : old_buttons) EXPECT_EQ(controller_entry(*l.c, b), nullptr);
  const WidgetId now = l.view().header().container;
  ASSERT_TRUE(l.view().header().is_mounted());
  EXPECT_NE(now, old);
  EXPECT_EQ(controller_children_of(*l.c, now).size(), 2u);
  // The new container has no arranged rect to compare until a layout has run.
  controller_ensure_layout(*l.c);
  EXPECT_NEAR(l.entry(now).arranged_rect.height, kViewport.px_to_units_y(48), 1e-5);

  // An id of another widget type is left alone.
  list_view_set_header(*l.c, now, ListHeader::pending(buttons({"X"}), 0, 20, 1, 1, false));
  EXPECT_EQ(controller_children_of(*l.c, now).size(), 2u);
  EXPECT_EQ(l.view().header().container, now);
}

// Renders two empty lists that differ only in the header's extent and compares where the message
// starts. Taking the difference cancels the message's own size and offset, leaving the 60 px of
// the header, which is 0.3 units.
TEST(ListHeader, EmptyMessageIsDrawnBelowTheHeader) {
  HeaderedList plain(0, 0.0f), headed(0, 60.0f);
  const auto message_top = [](HeaderedList& l) {
    l.view().set_empty(true);
    DisplayList out;
    l.view().render(out, Rect{0, 0, 2, 2}, kCtx);
    const auto it = std::find_if(out.texts.begin(), out.texts.end(),
                                 [](const TextPrimitive& t) { return t.text == "No Results"; });
    EXPECT_NE(it, out.texts.end());
    // A failed EXPECT does not stop the lambda, so the missing text must be handled before `it` is
    // dereferenced.
    return it == out.texts.end() ? 0.0f : it->origin_y;
  };
  const float moved = std::fabs(message_top(headed) - message_top(plain));
  EXPECT_NEAR(moved, kViewport.px_to_units_y(60), 1e-5);
}

TEST(ListHeader, TheEmptyBoxHoldsItsMessageWhateverItsLength) {
  HeaderedList l(0, 0.0f);
  l.view().set_empty(true);
  const auto message = [&](const std::string& text) {
    l.view().set_empty_text(text);
    DisplayList out;
    l.view().render(out, Rect{0, 0, 2, 2}, kCtx);
    const auto it =
        std::find_if(out.texts.begin(), out.texts.end(), [&](const TextPrimitive& t) { return t.text == text; });
    EXPECT_NE(it, out.texts.end());
    return it == out.texts.end() ? TextPrimitive{} : *it;
  };
  // The font size is read from a drawn message, so width_of() measures with the size the list
  // really uses and the comparison holds if that size changes.
  const float font = message("x").font_size;
  const auto width_of = [&](const std::string& text) {
    return kViewport.px_to_units_x(text_line_width(text, font, font, {}));
  };
  // A short message keeps the box's own width; a long one widens it past
  // its text; one wider than the list is held to the list.
  const TextPrimitive short_one = message("None");
  const TextPrimitive long_one = message("Keine bevorstehenden Erinnerungen");
  EXPECT_GT(long_one.box_width, short_one.box_width);
  EXPECT_GT(long_one.box_width, width_of(long_one.text));
  // 200 wide letters exceed the 400 px list, so the box is limited to the list's full width of 2
  // units, give or take rounding.
  EXPECT_LE(message(std::string(200, 'm')).box_width, 2.0f + 1e-5f);
  // Laid out centred in the box, not against one of its ends.
  EXPECT_EQ(short_one.style_bytes[qim::vantrel_widgets::kAlignByte], std::uint8_t(vantrel_glyph::TextAlign::Center));
}

TEST(ListHeader, StaysShownWhileTheRowsAreHidden) {
  HeaderedList l(2, 40.0f);
  l.view().set_empty(true);
  // set_empty() is called on the widget itself here, so the list is marked dirty by hand to make
  // the next layout take the flag into account.
  controller_mark_dirty(*l.c, l.id);
  controller_ensure_layout(*l.c);
  EXPECT_TRUE(l.entry(l.view().header().container).layout_visible);
  for (WidgetId r : l.rows) EXPECT_FALSE(l.entry(r).layout_visible);
}

// The replacement happens under the same id: the row's id afterwards yields a VantrelListView. The
// old widget's layout limits go with it, which is why the test first asserts that the row had a
// minimum height. A negative spacing becomes 0.
TEST(ListView, ReplacesAMountedWidgetWithAnEmptyList) {
  const std::pair<float, float> cases[] = {{8.0f, 8.0f}, {-3.0f, 0.0f}};
  for (const auto& [spacing, want] : cases) {
    HeaderedList l(1, 40.0f);
    const WidgetId row = l.rows[0];
    ASSERT_TRUE(controller_entry(*l.c, row)->layout_props.min_height);
    replace_with_list_view(*l.c, row, spacing);
    auto* view = controller_widget_as<VantrelListView>(*l.c, row);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->row_spacing, want);
    EXPECT_EQ(view->axis, ListAxis::Vertical);
    EXPECT_FALSE(controller_entry(*l.c, row)->layout_props.min_height);
  }
}

// Takes the id of a row, not of the list. Both height limits are set to the extent, with a
// negative one held at 0, while a width limit and flex factor set beforehand must survive.
TEST(ListView, RowHeightIsFixedAndOtherLimitsKept) {
  const std::pair<float, float> cases[] = {{64.0f, 64.0f}, {-5.0f, 0.0f}};
  for (const auto& [extent, want] : cases) {
    HeaderedList l(1, 40.0f);
    LayoutProps props = controller_entry(*l.c, l.rows[0])->layout_props;
    props.min_width = 120.0f;
    props.flex = 2.0f;
    controller_set_layout_props(*l.c, l.rows[0], props);
    list_view_set_row_height(*l.c, l.rows[0], extent);
    const LayoutProps& now = controller_entry(*l.c, l.rows[0])->layout_props;
    EXPECT_EQ(now.min_height, want);
    EXPECT_EQ(now.max_height, want);
    EXPECT_EQ(now.min_width, 120.0f);
    EXPECT_EQ(now.flex, 2.0f);
  }
}

}  // namespace
}  // namespace qim::vantrel_widgets::vantrel_list_view
