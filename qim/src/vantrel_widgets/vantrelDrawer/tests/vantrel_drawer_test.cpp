/*
 * Exercises the drawer both mounted in a controller and on its own. MountedDrawer inserts a drawer
 * and lays it out, which brings its dismiss button into being; a test then changes the drawer's
 * fields or shared state and calls frame() to let the layout callback apply them. Rendering of
 * pictures and scrolling are checked on a bare drawer without a controller. Expected rectangles
 * are written in pixels and converted by px_rect to window units, where both axes run from -1 to
 * 1, y points up and a Rect holds its centre and size.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "vantrel_controller/controller_table.h"
#include "vantrel_controller/geometry.h"
#include "vantrel_controller/invalidation.h"
#include "vantrel_controller/layout.h"
#include "vantrel_image/rgba_image.h"
#include "vantrel_widgets/vantrelDrawer/dismiss/drawer_dismiss_button.h"
#include "vantrel_widgets/vantrelDrawer/vantrel_drawer.h"
#include "vantrel_widgets/vantrelViewport/mounted_viewport_spacer.h"

namespace qim::vantrel_widgets::vantrel_drawer {
namespace {

using namespace vantrel_controller;

// 1000 x 800 logical px at scale 1.
constexpr Viewport kViewport{1000.0f, 800.0f, 1.0f};
// Has to agree with kViewport, since expectations computed with it are compared with what the
// controller lays out.
const LayoutContext kCtx{1000.0f, 800.0f, 1.0f};

// A rectangle from its edges in logical px, origin at the window's top-left.
Rect px_rect(float left, float top, float width, float height) {
  // For example px_rect(700, 0, 300, 800) has its left edge at 0.4 and its top at 1, which gives
  // centre (0.7, 0) and size 0.6 x 2.
  const float x0 = left / 500.0f - 1.0f, y1 = 1.0f - top / 400.0f;
  return Rect{x0 + width / 1000.0f, y1 - height / 800.0f, width / 500.0f, height / 400.0f};
}

// The tolerance of 1e-5 units is about 0.005 px in this window, enough for float rounding and
// nothing more.
void expect_rect_near(const Rect& got, const Rect& want) {
  EXPECT_NEAR(got.x, want.x, 1e-5f);
  EXPECT_NEAR(got.y, want.y, 1e-5f);
  EXPECT_NEAR(got.width, want.width, 1e-5f);
  EXPECT_NEAR(got.height, want.height, 1e-5f);
}

// A drawer as the root of its own controller, already laid out once when the constructor returns.
struct MountedDrawer {
  std::unique_ptr<VantrelController> c = controller_new(kViewport);
  WidgetId id = 0;
  DrawerSharedRef shared;

  MountedDrawer(DrawerSide side, Rect rect) {
    auto drawer = std::make_unique<VantrelDrawer>(side);
    // Copied while `drawer` still owns the widget; the pointer is empty after the move below.
    shared = drawer->shared;
    id = controller_insert_widget(*c, std::nullopt, rect, {}, std::move(drawer));
    // `changed` starts out true, so this first layout already mounts the dismiss button and tests
    // may dereference its id straight away.
    controller_ensure_layout(*c);
  }
  // Looked up by id at each call, and valid only while the drawer is mounted.
  VantrelDrawer& drawer() { return *controller_widget_as<VantrelDrawer>(*c, id); }
  const MountedWidget& entry(WidgetId w) { return *controller_entry(*c, w); }
  // One frame's worth of the controller's work on requests: redraws, then layout and its callbacks.
  void frame() {
    (void)drawer().take_redraw_request();
    // Tests write to the drawer's fields directly, which the controller does not notice, so the
    // entry is marked by hand before layout.
    controller_mark_dirty(*c, id);
    controller_ensure_layout(*c);
  }
};

TEST(VantrelDrawer, DismissButtonSitsInTheTopInnerCorner) {
  struct Case {
    DrawerSide side;
    Rect drawer, want;
  };
  // On the left the button's left edge is 300 - 8 - 44 = 248; on the right it is 700 + 8 = 708.
  // The inner side is the one facing the middle of the window.
  const Case cases[] = {
      {DrawerSide::Left, px_rect(0, 0, 300, 800), px_rect(248, 8, 44, 44)},
      {DrawerSide::Right, px_rect(700, 0, 300, 800), px_rect(708, 8, 44, 44)},
      {DrawerSide::FromRect, px_rect(700, 0, 300, 800), px_rect(708, 8, 44, 44)},
      // Narrower than the button: as wide as the panel, no horizontal inset.
      {DrawerSide::Left, px_rect(0, 0, 30, 800), px_rect(0, 8, 30, 44)},
  };
  for (const auto& k : cases) {
    MountedDrawer m(k.side, k.drawer);
    ASSERT_TRUE(m.drawer().dismiss_button.has_value());
    const WidgetId button = *m.drawer().dismiss_button;
    EXPECT_NE(controller_widget_as<dismiss::DrawerDismissButton>(*m.c, button), nullptr);
    EXPECT_TRUE(m.entry(button).layout_visible);
    expect_rect_near(m.entry(button).arranged_rect, k.want);
  }
}

// The side is the smallest of cell width, cell height and icon box, but at least 1 px: 30 x 40
// with a box of 60 gives 30, and a box of 0 gives 1.
TEST(DrawerDismissButton, DrawsASquareNoLargerThanItsIconBox) {
  struct Case {
    float cell_w, cell_h, icon_box, want;  // px
  } cases[] = {{44, 44, 28, 28}, {20, 44, 28, 20}, {44, 10, 28, 10}, {44, 44, 0, 1}, {30, 40, 60, 30}};
  for (const auto& k : cases) {
    const dismiss::DrawerDismissButton b(vantrel_button::VantrelButton{}, k.icon_box, 16.0f);
    // The cell lies off the origin, so a square that is not centred on its cell would be caught.
    // Width and height are converted separately because one pixel is 2/1000 units across and 2/800
    // down.
    const Rect cell{0.1f, -0.2f, kCtx.px_to_units_x(k.cell_w), kCtx.px_to_units_y(k.cell_h)};
    expect_rect_near(b.drawn_square(cell, kCtx),
                     Rect{cell.x, cell.y, kCtx.px_to_units_x(k.want), kCtx.px_to_units_y(k.want)});
  }
}

TEST(VantrelDrawer, DismissOffHidesTheButtonButKeepsIt) {
  MountedDrawer m(DrawerSide::Left, px_rect(0, 0, 300, 800));
  const WidgetId button = *m.drawer().dismiss_button;
  // Writing the field alone rebuilds nothing; reconfigure() sets the flag that makes the drawer
  // hand out a layout callback.
  m.drawer().dismiss.show = false;
  m.drawer().reconfigure();
  m.frame();
  ASSERT_NE(controller_entry(*m.c, button), nullptr);
  EXPECT_FALSE(m.entry(button).visible);
  // The hidden button remains the one child: neither removed nor joined by a second one.
  EXPECT_EQ(controller_children_of(*m.c, m.id), std::vector<WidgetId>{button});

  m.drawer().dismiss.show = true;
  m.drawer().reconfigure();
  m.frame();
  EXPECT_EQ(*m.drawer().dismiss_button, button) << "the same entry is reused";
  EXPECT_TRUE(m.entry(button).visible);
}

// With no callback set, the tap raises close_requested and changed, and the drawer stays visible
// until the layout callback consumes the request.
TEST(VantrelDrawer, TapWithoutCallbackHidesTheDrawerAfterTheNextLayout) {
  MountedDrawer m(DrawerSide::Left, px_rect(0, 0, 300, 800));
  const Rect cell = m.entry(*m.drawer().dismiss_button).arranged_rect;
  // A Rect's x and y are its centre, so this taps the middle of the button.
  ASSERT_TRUE(controller_tap_widget(*m.c, *m.drawer().dismiss_button, {cell.x, cell.y}));
  EXPECT_TRUE(m.entry(m.id).visible) << "nothing happens before layout";
  // Reading this request clears it, whereas the redraw request checked next stays up until layout
  // has taken the close.
  EXPECT_TRUE(m.drawer().take_animation_request());
  EXPECT_TRUE(m.drawer().take_redraw_request()) << "a pending close asks for a frame";
  m.frame();
  EXPECT_FALSE(m.entry(m.id).visible);
  EXPECT_FALSE(m.shared->close_requested);
}

// With a callback set, close_requested is never raised, so the layout that follows has no reason
// to hide the drawer.
TEST(VantrelDrawer, TapWithCallbackLeavesClosingToTheCallback) {
  MountedDrawer m(DrawerSide::Right, px_rect(700, 0, 300, 800));
  int calls = 0;
  m.shared->dismiss_callback = std::make_shared<std::function<void()>>([&] { ++calls; });
  const Rect cell = m.entry(*m.drawer().dismiss_button).arranged_rect;
  ASSERT_TRUE(controller_tap_widget(*m.c, *m.drawer().dismiss_button, {cell.x, cell.y}));
  EXPECT_EQ(calls, 1);
  // Set on this path too, so that whatever the callback changed gets a frame.
  EXPECT_TRUE(m.shared->changed);
  m.frame();
  EXPECT_TRUE(m.entry(m.id).visible);
}

TEST(VantrelDrawer, HeaderSharesTheDismissRowAndContentKeepsItsPlace) {
  MountedDrawer m(DrawerSide::Left, px_rect(0, 0, 300, 800));
  // The drawer spans the full height and its centre is at (-0.7, 0). Child rectangles are relative
  // to that centre, which is why the content is inserted shifted by 0.7 and still expected back at
  // content_rect.
  const Rect content_rect = px_rect(0, 100, 300, 200);
  // Asks for 500 px in a 300 px drawer. The row allows 16 to 240 px, the button starting at 248,
  // so the header is cut to 224 px while its 20 px height is kept.
  const WidgetId header = controller_insert_child(*m.c, m.id, Rect{0, 0, kCtx.px_to_units_x(500), kCtx.px_to_units_y(20)},
                                                  {}, std::make_unique<vantrel_viewport::MountedViewportSpacer>());
  const WidgetId content = controller_insert_child(*m.c, m.id, content_rect.moved(0.7f, 0.0f), {},
                                                   std::make_unique<vantrel_viewport::MountedViewportSpacer>());
  // Until this is set the header is an ordinary child that keeps its requested place.
  m.drawer().header = header;
  m.frame();
  const Rect cell = m.entry(*m.drawer().dismiss_button).arranged_rect;
  const Rect h = m.entry(header).arranged_rect;
  EXPECT_TRUE(m.entry(header).layout_visible);
  EXPECT_NEAR(h.y, cell.y, 1e-6f);
  EXPECT_NEAR(h.height, kCtx.px_to_units_y(20), 1e-6f);
  EXPECT_NEAR(cell.min_x() - h.max_x(), kCtx.px_to_units_x(8), 1e-5f) << "cut to end 8 px before the button";
  expect_rect_near(m.entry(content).arranged_rect, content_rect);
}

TEST(VantrelDrawer, ClipRadiiFollowTheSideAndNeverExceedHalfTheSize) {
  struct Case {
    DrawerSide side;
    Rect drawer;
    std::optional<WidgetDecoration> decoration;
    std::array<float, 4> want;
  };
  WidgetDecoration custom;
  // The order is top-left, top-right, bottom-right, bottom-left. The 50 fits a 300 px wide drawer
  // but is cut to 30 in the 60 px wide one.
  custom.corner_radii = {4, 6, 8, 50};
  const Case cases[] = {
      {DrawerSide::Left, px_rect(0, 0, 300, 800), std::nullopt, {0, 20, 20, 0}},
      {DrawerSide::FromRect, px_rect(0, 0, 1000, 30), std::nullopt, {0, 0, 15, 15}},  // top, 30 px high
      {DrawerSide::Bottom, px_rect(0, 0, 300, 800), custom, {4, 6, 8, 50}},
      {DrawerSide::Right, px_rect(0, 0, 60, 800), custom, {4, 6, 8, 30}},
  };
  for (const auto& k : cases) {
    MountedDrawer m(k.side, k.drawer);
    // No reconfigure() is needed here: corner_radii() and render() read the decoration each time
    // they are called.
    m.drawer().decoration = k.decoration;
    const Rect local = m.entry(m.id).local_rect();
    const auto radii = m.drawer().corner_radii(local, kCtx);
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(radii[i], k.want[i], 1e-3f);
    DisplayList list;
    m.drawer().render(list, local, kCtx);
    // Large boxes come as a plain middle and edge pieces that each carry the whole shape.
    const bool rounded_as_clip = std::any_of(list.boxes.begin(), list.boxes.end(), [&](const BoxPrimitive& b) {
      // One box has to carry all four radii; matches spread over several boxes do not count.
      for (int i = 0; i < 4; ++i)
        if (std::abs(b.corner_radii[i] - k.want[i]) > 1e-3f) return false;
      return true;
    });
    EXPECT_TRUE(rounded_as_clip) << "the surface is rounded as its clip";
  }
}

// Has a size but no pixel data, which is enough for tests that look at placement alone.
std::shared_ptr<const vantrel_image::RgbaImage> image(std::uint32_t w, std::uint32_t h) {
  auto img = std::make_shared<vantrel_image::RgbaImage>();
  img->width = w;
  img->height = h;
  return img;
}

TEST(DrawerPicture, FitsTheTargetAndShrinksIntoTheInset) {
  // The inset is 24 px on each side: 300 - 48 = 252 and 400 - 48 = 352.
  const Rect drawer = px_rect(0, 0, 300, 400).local();  // room of 252 x 352 inside the inset
  struct Case {
    const char* name;
    DrawerPicture picture;
    std::optional<Rect> want;  // px from the drawer's top-left
  };
  // A 100 x 50 image aimed at 200 x 200 doubles to 200 x 100; aimed at 1000 x 1000 it stops at the
  // 252 px of room and is 126 high. Centring a 50 x 100 image leaves (252 - 50) / 2 = 101 at the
  // left. Edge to edge the width alone decides, so 100 x 200 becomes 300 x 600 and runs past the
  // 400 px height.
  const Case cases[] = {
      {"fits as asked", {image(100, 50), 200, 200, {0, 0}}, Rect{24, 24, 200, 100}},
      {"never enlarged past the width", {image(100, 50), 1000, 1000, {1, 1}}, Rect{24, 24 + 352 - 126, 252, 126}},
      {"centred", {image(50, 100), 100, 100, {0.5f, 0.5f}}, Rect{24 + 101, 24 + 126, 50, 100}},
      {"alignment clamped", {image(50, 100), 100, 100, {-3, 7}}, Rect{24, 24 + 252, 50, 100}},
      {"edge to edge: width only", {image(100, 200), 1000, 1000, {0, 0}, {0, 0, 1, 1}, 0xffffffffu,
                                    PictureFit::EdgeToEdge}, Rect{0, 0, 300, 600}},
      {"no target size", {image(100, 50), 0, 200, {0, 0}}, std::nullopt},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    const auto got = drawer_picture_rect(k.picture, drawer, kCtx);
    // Stops the test on a mismatch, so that past the check below both values may be dereferenced.
    ASSERT_EQ(got.has_value(), k.want.has_value());
    if (!got) continue;
    // The wanted rectangle holds left, top, width and height in pixels, unlike an ordinary Rect,
    // and has to be converted first.
    const Rect want = px_rect(k.want->x, k.want->y, k.want->width, k.want->height);
    // px_rect places from the window's corner; the drawer is centred on the origin here.
    expect_rect_near(*got, want.moved(-px_rect(0, 0, 300, 400).x, -px_rect(0, 0, 300, 400).y));
  }
  // At 48 px wide the two insets use up the whole width.
  EXPECT_FALSE(drawer_picture_rect({image(10, 10), 10, 10}, px_rect(0, 0, 48, 400).local(), kCtx))
      << "no room inside the inset";
}

TEST(VantrelDrawer, PicturesShowTheirSourcePartRoundedLikeTheDrawer) {
  VantrelDrawer d(DrawerSide::Left);
  const Rect local = px_rect(0, 0, 300, 400).local();
  DrawerPicture whole{image(100, 50), 200, 200};
  DrawerPicture right_half = whole;
  // The start is clamped first, then the size is cut to what is left of the image: a width of 0.7
  // from 0.5 on becomes 0.5.
  right_half.source = {0.5f, -1.0f, 0.7f, 2.0f};  // clamped: x 0.5..1, y 0..1
  d.pictures = {whole, right_half, DrawerPicture{image(10, 10), 0, 0}};
  DisplayList list;
  d.render(list, local, kCtx);
  ASSERT_EQ(list.images.size(), 2u) << "a picture without a target size is skipped";
  const Rect drawn = *drawer_picture_rect(whole, local, kCtx);
  expect_rect_near(list.images[0].rect, drawn);
  // A picture shown whole needs no clip, since its rectangle already is the drawn box.
  EXPECT_FALSE(list.images[0].frame);
  EXPECT_EQ(list.images[0].corner_radii, d.corner_radii(local, kCtx));
  // The right half fills the drawn box: the whole image is twice as wide, clipped to the box.
  ASSERT_TRUE(list.images[1].frame);
  expect_rect_near(*list.images[1].frame, drawn);
  // Right edges coincide and the image is twice the box's width, so its left half falls outside
  // the clip and the right half fills the box.
  EXPECT_NEAR(list.images[1].rect.max_x(), drawn.max_x(), 1e-5f);
  EXPECT_NEAR(list.images[1].rect.width, 2.0f * drawn.width, 1e-5f);
  EXPECT_NEAR(list.images[1].rect.height, drawn.height, 1e-5f);
}

TEST(VantrelDrawer, ScrollsGoToTheHandlerOnly) {
  VantrelDrawer d(DrawerSide::Left);
  EXPECT_FALSE(d.scroll_by_wheel(3.0f, kCtx));
  std::vector<std::pair<DrawerScroll, float>> seen;
  // Accepts drags and refuses wheels, so both answers are seen to come back unchanged. The deltas,
  // sign included, are recorded as they arrive.
  d.scroll_handler = [&](DrawerScroll kind, float delta, const LayoutContext&) {
    seen.emplace_back(kind, delta);
    return kind == DrawerScroll::Drag;
  };
  EXPECT_FALSE(d.scroll_by_wheel(3.0f, kCtx));
  EXPECT_TRUE(d.scroll_by_drag(-2.0f, kCtx));
  EXPECT_EQ(seen, (std::vector<std::pair<DrawerScroll, float>>{{DrawerScroll::Wheel, 3.0f}, {DrawerScroll::Drag, -2.0f}}));
}

}  // namespace
}  // namespace qim::vantrel_widgets::vantrel_drawer
