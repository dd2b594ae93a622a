// A select field's long option list in the list dialog: searchable, its rows
// inside the body above the buttons, a tapped row chosen by its own index.

#include <gtest/gtest.h>

#include "vantrel_controller/controller_table.h"
#include "vantrel_controller/geometry.h"
#include "vantrel_controller/layout.h"
#include "vantrel_overlay/dialog/tests/dialog_fixture.h"
#include "vantrel_widgets/vantrelButton/vantrel_button.h"
#include "vantrel_overlay/input_button/picker_seams.h"
#include "vantrel_widgets/vantrelListTile/vantrel_list_tile.h"
#include "vantrel_widgets/vantrelTextInput/vantrel_text_input.h"
#include "widget_adapters/options_list_dialog.h"

namespace qim_app_shared::widget_adapters {
namespace {

namespace vc = qim::vantrel_controller;
namespace vw = qim::vantrel_widgets;
namespace ib = vw::vantrel_input_button;
namespace rt = qim::vantrel_overlay::runtime;
using qim::vantrel_overlay::dialog::testing::DialogFixture;

TEST(OptionsListDialog, SearchesKeepsItsRowsAboveTheButtonsAndChoosesTheTappedOption) {
  DialogFixture f;
  auto options = std::make_shared<std::vector<ib::InputOption>>();
  for (int i = 0; i < 600; ++i) options->push_back({"Zone/" + std::to_string(i), "z" + std::to_string(i)});
  options->push_back({"Europe/Berlin", "berlin"});
  std::vector<std::size_t> chosen;
  ib::ListDialogRequest request;
  request.overlay = f.overlays;
  request.title = "Recurrence frame";
  request.options = options;
  request.searchable = true;
  request.search_placeholder = "Search";
  request.on_row = [&](std::size_t i, rt::OverlayId) { chosen.push_back(i); };
  qim::vantrel_overlay::dialog::DialogButton close;
  close.label = "Close";
  close.closes = true;
  request.buttons.push_back(close);
  open_options_list_dialog(request);
  f.step();
  auto& c = *f.controller;
  vc::controller_ensure_layout(c);

  const auto of_type = [&](auto* type_tag) {
    std::vector<rt::WidgetId> out;
    for (rt::WidgetId id : f.top_widgets())
      if (vc::controller_widget_as<std::remove_pointer_t<decltype(type_tag)>>(c, id)) out.push_back(id);
    return out;
  };
  const auto search = of_type(static_cast<vw::vantrel_text_input::VantrelTextInput*>(nullptr));
  ASSERT_EQ(search.size(), 1u) << "a search field";
  const auto rows = of_type(static_cast<vw::vantrel_list_tile::VantrelListTile*>(nullptr));
  ASSERT_FALSE(rows.empty());
  EXPECT_LT(rows.size(), 60u) << "only the rows in view are built";
  rt::WidgetId close_button = 0;
  for (rt::WidgetId id : of_type(static_cast<vw::vantrel_button::VantrelButton*>(nullptr)))
    if (vc::controller_widget_as<vw::vantrel_button::VantrelButton>(c, id)->label == "Close") close_button = id;
  ASSERT_NE(close_button, 0u);
  const auto box = [&](rt::WidgetId id) { return rt::from_normalised(*vc::controller_widget_bounds(c, id), f.kWindow); };
  const auto close_box = box(close_button);
  const auto search_box = box(search[0]);
  EXPECT_GT(search_box.height, 20.0f);
  // Every row drawn is clipped to its list, which ends above the buttons.
  const rt::WidgetId list = vc::controller_entry(c, rows[0])->parent.value();
  const auto list_box = box(list);
  EXPECT_EQ(vc::controller_entry(c, list)->layout_props.clip_children, 1);
  EXPECT_LT(list_box.y + list_box.height / 2, close_box.y - close_box.height / 2 + 1);
  EXPECT_GT(list_box.y - list_box.height / 2, search_box.y) << "the list is under the search field";
  EXPECT_GT(list_box.height, 200.0f);

  // "berl" leaves the one row, which reports its own index when tapped.
  auto* field = vc::controller_widget_as<vw::vantrel_text_input::VantrelTextInput>(c, search[0]);
  field->on_change("berl");
  f.step();
  vc::controller_ensure_layout(c);
  const auto left = of_type(static_cast<vw::vantrel_list_tile::VantrelListTile*>(nullptr));
  ASSERT_EQ(left.size(), 1u);
  EXPECT_EQ(vc::controller_widget_as<vw::vantrel_list_tile::VantrelListTile>(c, left[0])->title, "Europe/Berlin");
  const auto bounds = *vc::controller_widget_bounds(c, left[0]);
  EXPECT_TRUE(vc::controller_tap_widget(c, left[0], {bounds.x, bounds.y}));
  EXPECT_EQ(chosen, (std::vector<std::size_t>{600}));
}

}  // namespace
}  // namespace qim_app_shared::widget_adapters
