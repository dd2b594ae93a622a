#include <gtest/gtest.h>

#include <optional>

#include "shell/dialogs/about/licences/licence_index.h"
#include "shell/dialogs/about/licences/licences_dialog.h"
#include "vantrel_controller/controller_table.h"
#include "vantrel_controller/geometry.h"
#include "vantrel_controller/layout.h"
#include "vantrel_controller/vantrel_controller.h"
#include "vantrel_overlay/runtime/overlay_frame.h"
#include "vantrel_widgets/vantrelListTile/vantrel_list_tile.h"
#include "vantrel_widgets/vantrelListView/vantrel_list_view.h"
#include "vantrel_widgets/vantrelText/vantrel_text.h"
#include "vantrel_widgets/vantrelTextInput/vantrel_text_input.h"

namespace qim_app_shared::shell::dialogs::about::licences {
namespace {

namespace rt = qim::vantrel_overlay::runtime;
namespace vc = qim::vantrel_controller;
namespace vw = qim::vantrel_widgets;

class LicencesList : public ::testing::Test {
 protected:
  void TearDown() override { rt::overlay_runtime_release(overlay); }
  // A frame as the window runs it: the overlays' step, then the layout that
  // places what the step showed or hid.
  void frame() {
    rt::overlay_build_frame(overlay, *c);
    vc::controller_ensure_layout(*c);
  }
  template <class W>
  std::vector<std::pair<vc::WidgetId, W*>> find() {
    std::vector<vc::WidgetId> ids;
    vc::controller_collect_subtree(*c, overlay.runtime->entries.back().root, ids);
    std::vector<std::pair<vc::WidgetId, W*>> out;
    for (auto id : ids) {
      if (auto* w = vc::controller_widget_as<W>(*c, id)) out.emplace_back(id, w);
    }
    return out;
  }
  void search(const std::string& text) {
    auto inputs = find<vw::vantrel_text_input::VantrelTextInput>();
    ASSERT_EQ(inputs.size(), 1u);
    inputs[0].second->on_change(text);
    frame();
  }
  std::size_t shown_rows() { return find<vw::vantrel_list_view::VantrelListView>().at(0).second->virtual_list()->filtered_count(); }
  bool no_results_shown() {
    for (auto [id, text] : find<vw::vantrel_text::VantrelText>()) {
      if (text->text == "No results") return vc::controller_shown_chain(*c, id);
    }
    return false;
  }

  std::unique_ptr<vc::VantrelController> c = vc::controller_new({1000, 800, 1});
  rt::OverlayHandle overlay = rt::overlay_runtime_new();
};

TEST_F(LicencesList, SearchKeepsExactlyTheMatchingRowsAndSaysWhenNoneMatch) {
  licences_list_show(overlay);
  frame();
  const auto& index = licence_index();
  EXPECT_EQ(shown_rows(), index.size());
  EXPECT_FALSE(no_results_shown());
  // The list fills the body under the search field (440 high less the field),
  // not the empty rectangle it was mounted with.
  const auto list = vc::controller_widget_bounds(*c, find<vw::vantrel_list_view::VantrelListView>().at(0).first);
  ASSERT_TRUE(list);
  EXPECT_GT(list->height * 0.5f * 800, 300.0f);
  EXPECT_GT(list->width * 0.5f * 1000, 400.0f);
  // The search field sits above the list.
  const auto field = vc::controller_widget_bounds(*c, find<vw::vantrel_text_input::VantrelTextInput>().at(0).first);
  ASSERT_TRUE(field);
  EXPECT_GT(field->min_y(), list->max_y() - 1e-4f);
  EXPECT_GT(find<qim::vantrel_widgets::vantrel_list_tile::VantrelListTile>().size(), 5u) << "rows mounted";

  std::size_t mit = 0;
  for (const auto& component : index) mit += licence_search_key(component).find("mit") != std::string::npos;
  ASSERT_GT(mit, 0u);
  ASSERT_LT(mit, index.size());
  search(" MIT ");
  EXPECT_EQ(shown_rows(), mit);

  search("zzz");
  EXPECT_EQ(shown_rows(), 0u);
  EXPECT_TRUE(no_results_shown());

  search("");
  EXPECT_EQ(shown_rows(), index.size());
  EXPECT_FALSE(no_results_shown());
}

// At the window's opening size the list opens on its first rows drawn whole:
// the top row starts inside the list, under the search field, not half
// hidden above the list's edge nor flush with its border.
TEST_F(LicencesList, TheFirstRowOpensWholeInsideTheList) {
  c = vc::controller_new({768, 900, 1});
  licences_list_show(overlay);
  for (int step = 0; step < 3; ++step) frame();
  const auto list = vc::controller_widget_bounds(*c, find<vw::vantrel_list_view::VantrelListView>().at(0).first);
  const auto field = vc::controller_widget_bounds(*c, find<vw::vantrel_text_input::VantrelTextInput>().at(0).first);
  ASSERT_TRUE(list && field);
  std::optional<vw::Rect> top_row;
  for (const auto& [id, tile] : find<vw::vantrel_list_tile::VantrelListTile>()) {
    if (tile->title != licence_index().front().name || !vc::controller_shown_chain(*c, id)) continue;
    top_row = vc::controller_widget_bounds(*c, id);
  }
  ASSERT_TRUE(top_row) << "the first component's row is not mounted";
  EXPECT_LE(top_row->max_y(), list->max_y() + 1e-4f) << "the first row starts above the list";
  EXPECT_GE(top_row->min_y(), list->min_y() - 1e-4f);
  EXPECT_LE(top_row->max_y(), field->min_y() + 1e-4f) << "the first row lies under the search field";
  // Inside the list's border, as far from it as the rows are from each other.
  constexpr float kRowGapPx = 8.0f;
  EXPECT_LE(top_row->max_y(), list->max_y() - kRowGapPx / 450.0f + 1e-4f) << "the first row touches the list's top edge";
}

}  // namespace
}  // namespace qim_app_shared::shell::dialogs::about::licences
