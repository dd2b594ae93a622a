/*
 * Covers how a dialog body gets its height, first through the content helpers alone and then
 * through a dialog built in a window. The fixture tests call the helpers on a bare host and read
 * the heights kept in the shared cells. The dialog tests pass a builder instead: building a frame
 * runs it, its rows or requested height go into the layout, and a hook it returns is told the room
 * it got. Clearing the content starts the height tracking, so it must come before the rows that
 * should count.
 */
#include <gtest/gtest.h>

#include "vantrel_controller/controller_table.h"
#include "vantrel_controller/vantrel_controller.h"
#include "vantrel_overlay/dialog/dialog_body.h"
#include "vantrel_overlay/runtime/overlay_frame.h"
#include "vantrel_widgets/vantrelContainer/vantrel_container.h"

namespace qim::vantrel_overlay::dialog {
namespace {

namespace vc = vantrel_controller;
using vantrel_widgets::vantrel_container::VantrelContainer;
constexpr std::array<float, 2> kWindow{800, 600};

/// A leaf row of a given preferred height.
class Row final : public vantrel_widgets::VantrelWidget {
 public:
  explicit Row(float h) : m_height(h) {}
  vantrel_widgets::WidgetTypeId type_id() const override { return vantrel_widgets::widget_type_id("row"); }
  vantrel_widgets::WidgetClass widget_class() const override { return vantrel_widgets::WidgetClass::Leaf; }
  std::string_view type_name() const override { return "row"; }
  void render(vantrel_widgets::DisplayList&, const vantrel_widgets::Rect&, const vantrel_widgets::LayoutContext&) override {}
  // A known height is what makes a row fixed: appending pins its layout to this value and, in a
  // tracked host, adds it to the content height. VantrelContainer is used below as the flexible
  // row.
  std::optional<float> preferred_height() const override { return m_height; }

 private:
  float m_height;
};

std::unique_ptr<vantrel_widgets::VantrelWidget> row(float h) { return std::make_unique<Row>(h); }

/// A body context on a bare host, as the dialog hands it to a builder.
struct BodyFixture {
  std::unique_ptr<VantrelController> controller = vc::controller_new({800, 600, 1});
  DialogBodyContext ctx;
  BodyFixture() {
    // The helpers write the measured heights into these cells, so they have to exist before the
    // first call.
    ctx.cells = std::make_shared<DialogBodyCells>();
    ctx.content_host = vc::controller_insert_widget(*controller, std::nullopt, {0, 0, 1, 1}, {},
                                                    std::make_unique<VantrelContainer>());
  }
};

TEST(DialogBody, FixedRowsGiveTheBodyItsHeight) {
  // The content height is the sum of the rows plus a gap between neighbours: 40 + 40 + 20 + 2 x 10
  // = 120. The body height can differ from it, as a content height of 0.5 gives a body of 1, while
  // no rows at all leave both at 0.
  struct Case {
    float spacing;
    std::vector<float> heights;
    float content, body;
  } cases[] = {
      {10, {40, 40, 20}, 120, 120},
      {0, {0.5f}, 0.5f, 1},
      {-5, {30, -10, 30}, 60, 60},  // negative spacing and height count as 0
      {8, {}, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.spacing);
    BodyFixture f;
    // Clearing returns the host to append to, which here is the content host itself.
    EXPECT_EQ(dialog_clear_content(f.ctx, *f.controller, c.spacing), f.ctx.content_host);
    for (float h : c.heights) dialog_append_content(f.ctx, *f.controller, f.ctx.content_host, row(h));
    EXPECT_EQ(f.ctx.cells->content_height, c.content);
    EXPECT_EQ(f.ctx.cells->body_height, c.body);
    EXPECT_FALSE(f.ctx.cells->height_exact);
    EXPECT_EQ(vc::controller_children_of(*f.controller, f.ctx.content_host).size(), c.heights.size());
  }
}

// Three kinds of append must not change the tracked heights: one made before any clear, one of a
// row without a height of its own, and one into a parent other than the host.
TEST(DialogBody, FlexibleUntrackedAndNestedRowsLeaveTheHeightsAlone) {
  BodyFixture untracked;
  const WidgetId fixed = dialog_append_content(untracked.ctx, *untracked.controller, untracked.ctx.content_host, row(40));
  // Without a clear first there is no total to add to, so the height stays absent rather than 0.
  // The row itself is still pinned to 40 by equal minimum and maximum.
  EXPECT_FALSE(untracked.ctx.cells->content_height);
  EXPECT_EQ(vc::controller_entry(*untracked.controller, fixed)->layout_props.min_height, 40.0f);
  EXPECT_EQ(vc::controller_entry(*untracked.controller, fixed)->layout_props.max_height, 40.0f);

  BodyFixture f;
  dialog_clear_content(f.ctx, *f.controller, 10);
  dialog_append_content(f.ctx, *f.controller, f.ctx.content_host, row(40));
  const WidgetId flexible =
      dialog_append_content(f.ctx, *f.controller, f.ctx.content_host, std::make_unique<VantrelContainer>());
  EXPECT_FALSE(vc::controller_entry(*f.controller, flexible)->layout_props.max_height);
  dialog_append_content(f.ctx, *f.controller, flexible, row(30));  // not the host
  // Still the first row alone: the flexible row adds neither a height nor the gap of 10 before it,
  // and the nested 30 is ignored.
  EXPECT_EQ(f.ctx.cells->content_height, 40.0f);
  EXPECT_EQ(f.ctx.cells->body_height, 40.0f);

  // Clearing again drops the earlier rows and the heights.
  dialog_clear_content(f.ctx, *f.controller, 0);
  EXPECT_TRUE(vc::controller_children_of(*f.controller, f.ctx.content_host).empty());
  // Clearing removes the widgets from the controller's table, so an id kept from before no longer
  // finds an entry.
  EXPECT_FALSE(vc::controller_entry(*f.controller, flexible));
  EXPECT_EQ(f.ctx.cells->content_height, 0.0f);
  EXPECT_EQ(f.ctx.cells->body_height, 0.0f);
  dialog_append_content(f.ctx, *f.controller, f.ctx.content_host, row(25));
  EXPECT_EQ(f.ctx.cells->content_height, 25.0f);
}

// Both borrows are alive at once inside the block, which is what ends the process. The second
// argument is matched against what the dying process writes to its error stream.
TEST(DialogBodyDeathTest, BorrowingTheRowsTwiceIsFatal) {
  DialogBodyRows rows;
  EXPECT_DEATH(
      {
        auto first = rows.borrow();
        auto second = rows.borrow();
      },
      "borrowed twice");
}

struct RowsBody final : DialogBodyBuilder {
  // Belongs to the test and is filled when the frame runs build(), so it must outlive the dialog's
  // use of the builder.
  std::vector<WidgetId>* ids;
  explicit RowsBody(std::vector<WidgetId>* out) : ids(out) {}
  DialogBodyHook build(OverlayHandle&, VantrelController& c, DialogBodyContext& ctx) override {
    const WidgetId host = dialog_clear_content(ctx, c, 10);
    for (float h : {40.0f, 40.0f, 20.0f}) ids->push_back(dialog_append_content(ctx, c, host, row(h)));
    return {};
  }
};

TEST(DialogBody, TheDialogStacksTrackedRowsFromTheBodysTop) {
  auto controller = vc::controller_new({800, 600, 1});
  OverlayHandle overlays = runtime::overlay_runtime_new();
  std::vector<WidgetId> ids;
  DialogContent content;
  content.body = std::shared_ptr<DialogBodyBuilder>(std::make_shared<RowsBody>(&ids));
  content.padding = runtime::Insets{20, 20, 20, 20};
  // Width 300 less the padding of 20 on both sides leaves rows 260 wide. The height of 0 leaves
  // the dialog's height to its body.
  content.explicit_size = std::array<float, 2>{300, 0};
  overlay_open_dialog(overlays, application_dialog_spec(), content);
  runtime::overlay_build_frame(overlays, *controller);
  ASSERT_EQ(ids.size(), 3u);
  const auto logical = [&](WidgetId id) {
    return runtime::from_normalised(vc::controller_entry(*controller, id)->assigned_rect, kWindow);
  };
  const runtime::LogicalRect first = logical(ids[0]);
  const float heights[] = {40, 40, 20};
  // Positions are centres, so half the height is taken off to get a top edge. From the first top
  // the next ones follow at +50 and +100, and the last row ends at +120, the height of the body.
  float top = first.y - first.height / 2;
  for (std::size_t i = 0; i < ids.size(); ++i) {
    const runtime::LogicalRect r = logical(ids[i]);
    EXPECT_NEAR(r.width, 260, 1e-3f);
    EXPECT_NEAR(r.height, heights[i], 1e-3f);
    EXPECT_NEAR(r.y - r.height / 2, top, 1e-3f);
    top += heights[i] + 10;
  }
  const auto body = runtime::from_normalised(
      vc::controller_entry(*controller, vc::controller_entry(*controller, ids[0])->parent.value())->assigned_rect,
      kWindow);
  EXPECT_NEAR(body.height, 120, 1e-3f);
  EXPECT_NEAR(body.y - body.height / 2, first.y - first.height / 2, 1e-3f);
}

/// Asks for `wanted` and records the room each frame gives it.
struct TallBody final : DialogBodyBuilder {
  float wanted;
  std::shared_ptr<std::vector<float>> given = std::make_shared<std::vector<float>>();
  explicit TallBody(float h) : wanted(h) {}
  DialogBodyHook build(OverlayHandle&, VantrelController&, DialogBodyContext& ctx) override {
    ctx.cells->body_height = wanted;
    // The hook holds its own reference to the list, so it can record without relying on the
    // builder, and the test reads the same list through `body`.
    return [given = given](VantrelController&, const DialogBodyFrame& f) { given->push_back(f.available_height); };
  }
};

TEST(DialogBody, TheHookIsToldTheHeightTheWindowLeavesTheBody) {
  // Padding 20 on both sides and margins 24 around the dialog.
  const struct {
    // In the 600 high window the 300 asked for fits. In the 300 high one the margins take 48 and
    // the padding 40, which leaves 212.
    float window_height, given;
  } cases[] = {{600, 300}, {300, 300 - 48 - 40}};
  for (const auto& c : cases) {
    auto controller = vc::controller_new({800, c.window_height, 1});
    OverlayHandle overlays = runtime::overlay_runtime_new();
    auto body = std::make_shared<TallBody>(300.0f);
    DialogContent content;
    content.body = std::shared_ptr<DialogBodyBuilder>(body);
    content.padding = runtime::Insets{20, 20, 20, 20};
    content.explicit_size = std::array<float, 2>{300, 0};
    overlay_open_dialog(overlays, application_dialog_spec(), content);
    runtime::overlay_build_frame(overlays, *controller);
    runtime::overlay_build_frame(overlays, *controller);
    // The last recorded room is the one compared, so the list must not be empty when back() is
    // called.
    ASSERT_FALSE(body->given->empty());
    EXPECT_NEAR(body->given->back(), c.given, 0.5f) << c.window_height;
    runtime::overlay_runtime_release(overlays);
  }
}

}  // namespace
}  // namespace qim::vantrel_overlay::dialog
