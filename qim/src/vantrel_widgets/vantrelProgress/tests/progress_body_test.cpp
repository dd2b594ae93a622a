#include <gtest/gtest.h>

#include <thread>

#include "vantrel_controller/controller_table.h"
#include "vantrel_controller/layout.h"
#include "vantrel_controller/scene_build.h"
#include "vantrel_widgets/vantrelProgress/progress_body.h"
#include "vantrel_widgets/vantrelSpinner/vantrel_spinner.h"
#include "vantrel_widgets/vantrelText/vantrel_text.h"

namespace qim::vantrel_widgets::vantrel_progress {
namespace {

using namespace vantrel_controller;

TEST(ProgressBody, FollowsTheMessageCellEveryFrame) {
  auto c = controller_new({800, 600, 1});
  auto cell = std::make_shared<ProgressMessageCell>();
  cell->message = {"Importing", true};
  int ticks = 0;
  ProgressBody body(*c, std::nullopt, Rect{0, 0, 1, 0.5f}, cell, [&] { ++ticks; });
  controller_ensure_layout(*c);
  EXPECT_TRUE(controller_widget_as<vantrel_spinner::VantrelSpinner>(*c, body.spinner()));
  EXPECT_EQ(controller_widget_as<vantrel_text::VantrelText>(*c, body.text())->text, "Importing");
  EXPECT_TRUE(controller_entry(*c, body.spinner())->visible);
  controller_build_scene(*c);

  // Another thread changes the cell; the next frame shows it.
  std::thread([cell] {
    std::lock_guard g(cell->lock);
    cell->message = {"Done", false};
  }).join();
  body.update(*c);
  EXPECT_EQ(ticks, 2);
  EXPECT_FALSE(controller_entry(*c, body.spinner())->visible);
  EXPECT_EQ(controller_widget_as<vantrel_text::VantrelText>(*c, body.text())->text, "Done");
  EXPECT_TRUE(controller_entry(*c, body.text())->widget_scene_dirty);

  // An unchanged message repaints nothing.
  controller_build_scene(*c);
  body.update(*c);
  EXPECT_FALSE(controller_entry(*c, body.text())->widget_scene_dirty);
}

TEST(ProgressBody, TickMayReachItsOwnBody) {
  auto c = controller_new({800, 600, 1});
  auto cell = std::make_shared<ProgressMessageCell>();
  int first = 0;
  ProgressBody* self = nullptr;
  std::optional<ProgressBody> body;
  body.emplace(*c, std::nullopt, Rect{0, 0, 1, 0.5f}, cell, [&] {
    ++first;
    if (self) self->update(*c);  // re-entrant: the moved-out callback is not run again
  });
  self = &*body;
  body->update(*c);
  EXPECT_EQ(first, 2);  // once from the constructor, once from this frame
  body->update(*c);
  EXPECT_EQ(first, 3);  // and the callback is back in place
}

}  // namespace
}  // namespace qim::vantrel_widgets::vantrel_progress
