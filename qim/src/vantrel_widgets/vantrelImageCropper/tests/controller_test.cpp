// The cropper mounted in a real controller: its page widgets in the control
// slots and its deadline on an injected clock.

#include "vantrel_controller/controller_table.h"
#include "vantrel_controller/layout.h"
#include "vantrel_controller/vantrel_controller.h"
#include "vantrel_widgets/vantrelSurface/vantrel_page.h"
#include "vantrel_widgets/vantrelImageCropper/tests/cropper_fixture.h"

namespace qim::vantrel_widgets::vantrel_image_cropper::testing {
namespace {

namespace vc = vantrel_controller;

TEST_F(CropperTest, APageWidgetTakesTheSelectSlotUnlessTheCropperIsBusy) {
  make();
  auto slots = widget->slot_widgets();
  // Kept because the controller takes ownership below, which leaves the fixture's `widget` null.
  VantrelImageCropper* cropper = widget.get();
  auto c = vc::controller_new(ctx);
  const WidgetId id = vc::controller_insert_widget(*c, std::nullopt, local(), {}, std::move(widget));
  const Rect requested{0.1f, 0.1f, 0.05f, 0.05f};
  const WidgetId child = vc::controller_insert_child(*c, id, requested, {},
                                                      std::make_unique<vantrel_page::VantrelPage>(vantrel_theme::Rgb{1, 0, 0}));
  (*slots)[0] = child;
  vc::controller_ensure_layout(*c);
  const Rect placed = vc::controller_entry(*c, child)->arranged_rect;
  // The Select slot is 32 px wide at offset 10; the page sits 2 px inside it on each side, giving
  // 28 px at offset 12. The requested 0.05 size is not used.
  EXPECT_NEAR(ctx.units_to_px_x(placed.width), 28, 1e-3);
  EXPECT_NEAR(ctx.units_to_px_y(placed.height), 28, 1e-3);
  EXPECT_NEAR(ctx.units_to_px_x(placed.min_x() - local().min_x()), 12, 1e-3);
  // Window units grow upwards, so the distance from the top is taken between the two max_y values.
  EXPECT_NEAR(ctx.units_to_px_y(local().max_y() - placed.max_y()), 12, 1e-3);
  EXPECT_TRUE(handle->borrow()->edit_tools_locked);

  image_cropper_load(*handle);
  ChildLayout layout;
  layout.id = child;
  layout.requested = requested;
  // Called directly on the cropper to see its raw answer: while busy, the child is hidden and its
  // requested rect comes back unchanged.
  const auto busy = cropper->arrange_children(local(), {layout}, ctx);
  ASSERT_TRUE(busy);
  EXPECT_FALSE((*busy)[0].shown);
  EXPECT_EQ((*busy)[0].rect, requested);
}

TEST_F(CropperTest, WhileBusyTheNextDeadlineIsOneFrameAhead) {
  make();
  const Instant now{std::chrono::seconds(1000)};
  // A clock that stands still lets the deadline be compared exactly.
  widget->set_clock([now] { return now; });
  EXPECT_FALSE(widget->next_deadline());
  image_cropper_load(*handle);
  // One frame here is 1/120 of a second, 8,333,333 ns.
  EXPECT_EQ(widget->next_deadline(), now + std::chrono::nanoseconds(8'333'333));
  // Decodes a real PNG and runs frames until the preview is taken in, which ends the busy state
  // and with it the deadline.
  load(png_of(20, 10));
  EXPECT_FALSE(widget->next_deadline());
}

}  // namespace
}  // namespace qim::vantrel_widgets::vantrel_image_cropper::testing
