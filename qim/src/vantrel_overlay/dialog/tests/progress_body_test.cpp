/*
 * Checks a dialog body that mirrors a shared state, a message and a busy flag, and runs a caller's
 * hook with the frames. The fixture fills the state, opens the dialog and builds the first frame
 * in its constructor, so a test starts with the widgets mounted. After that a test changes the
 * state under its mutex, steps, and looks at the same widgets again.
 */
#include <gtest/gtest.h>

#include "vantrel_controller/controller_table.h"
#include "vantrel_controller/vantrel_controller.h"
#include "vantrel_overlay/dialog/progress_body.h"
#include "vantrel_overlay/runtime/overlay_frame.h"
#include "vantrel_widgets/vantrelSpinner/vantrel_spinner.h"
#include "vantrel_widgets/vantrelText/vantrel_text.h"

namespace qim::vantrel_overlay::dialog {
namespace {

namespace vc = vantrel_controller;
constexpr std::array<float, 2> kWindow{800, 600};

struct ProgressFixture {
  std::unique_ptr<VantrelController> controller = vc::controller_new({800, 600, 1});
  OverlayHandle overlays = runtime::overlay_runtime_new();
  std::shared_ptr<ProgressState> state = std::make_shared<ProgressState>();
  OverlayId id = 0;

  explicit ProgressFixture(ProgressHook hook = {}) {
    state->message = "Importing 3 calendars";
    state->busy = true;
    DialogContent content;
    content.body = progress_body(state, std::move(hook));
    content.padding = runtime::Insets{20, 20, 20, 20};
    // Removes the minimum size, so that the width checked later comes from the body's own request.
    content.min_size.reset();
    id = overlay_open_dialog(overlays, application_dialog_spec(), content);
    step();
  }
  void step() { runtime::overlay_build_frame(overlays, *controller); }
  /// The body's column: spinner, then message.
  std::vector<WidgetId> column() {
    const WidgetId content = overlays.runtime->entries.at(0).content;
    // Two levels down: the second child of the content host is the body, and its children are the
    // column.
    return vc::controller_children_of(*controller, vc::controller_children_of(*controller, content).at(1));
  }
  vc::MountedWidget& at(WidgetId w) { return *vc::controller_entry(*controller, w); }
};

TEST(ProgressBody, FollowsItsStateFrameByFrame) {
  ProgressFixture f;
  const std::vector<WidgetId> parts = f.column();
  ASSERT_EQ(parts.size(), 2u);
  ASSERT_TRUE(vc::controller_widget_as<vantrel_widgets::vantrel_spinner::VantrelSpinner>(*f.controller, parts[0]));
  // The pointer is used again after later frames, so the message widget has to be updated in place
  // and not replaced.
  auto* text = vc::controller_widget_as<vantrel_widgets::vantrel_text::VantrelText>(*f.controller, parts[1]);
  ASSERT_TRUE(text);
  EXPECT_EQ(text->text, "Importing 3 calendars");
  EXPECT_TRUE(f.at(parts[0]).visible);
  EXPECT_EQ(f.at(parts[0]).layout_props.max_height, 44.0f);

  // At least 260 wide plus the padding, and exactly as tall as the column.
  const runtime::LogicalRect root =
      runtime::from_normalised(f.at(f.overlays.runtime->entries.at(0).root).assigned_rect, kWindow);
  EXPECT_GE(root.width, 300.0f - 1e-3f);
  EXPECT_GE(root.height, 44.0f + 18.0f + 22.0f + 40.0f - 1e-3f);

  // Counting is switched on after the first frame, which leaves the initial painting out of the
  // numbers.
  f.controller->metrics = true;
  const auto text_repaints = [&] {
    return f.controller->activity.dirty_widgets[std::string(vantrel_widgets::vantrel_text::VantrelText::kTypeName)];
  };
  f.step();  // nothing changed: the message is not repainted
  EXPECT_EQ(text_repaints(), 0);

  {
    // The lock ends with this block, before the step, so a frame that takes the same mutex on this
    // thread cannot get stuck on it.
    std::lock_guard lock(f.state->mutex);
    f.state->busy = false;
    f.state->message = "Done";
  }
  f.step();
  EXPECT_FALSE(f.at(parts[0]).visible);
  EXPECT_EQ(text->text, "Done");
  EXPECT_EQ(text_repaints(), 1);
}

TEST(ProgressBody, ItsHookRunsEveryFrameAndClosesThroughACompletion) {
  int frames = 0;
  OverlayId seen = 0;
  std::shared_ptr<ProgressState> state;
  // The first call comes while the fixture is still being constructed, so the hook works with the
  // id it is given and not with `f`. The completion captures that id by value because it runs
  // after the hook has returned.
  ProgressFixture f([&](OverlayHandle& handle, OverlayId id) {
    ++frames;
    seen = id;
    // Testing for exactly 2 posts the close a single time, even if the hook is called again.
    if (frames == 2) {
      runtime::overlay_post_completion(handle, [id](OverlayHandle& h) { runtime::overlay_close(h, id); });
    }
  });
  EXPECT_EQ(frames, 1);
  EXPECT_EQ(seen, f.id);
  f.step();  // the second frame posts the close, which runs after that frame's commands
  EXPECT_EQ(frames, 2);
  f.step();
  EXPECT_FALSE(runtime::overlay_is_open(f.overlays, f.id));
}

}  // namespace
}  // namespace qim::vantrel_overlay::dialog
