#include <gtest/gtest.h>

#include <algorithm>

#include "vantrel_icon/icon_catalog.h"
#include "vantrel_widgets/vantrelChipsPanel/vantrel_chips_panel.h"

namespace qim::vantrel_widgets::vantrel_chips_panel {
namespace {

const LayoutContext kCtx{400, 400, 1};
const Rect kPanel{0, 0, 2, 2};  // 400 px square

// A window point from content-area px (padding 6).
std::pair<float, float> at(float x, float y) { return {-1.0f + (6 + x) * 2 / 400, 1.0f - (6 + y) * 2 / 400}; }

// "Event" and "Special day", the first chosen; every choice made is kept in `chosen`.
VantrelChipsPanel event_or_special_day(ChipSelection mode, std::vector<std::vector<std::uint64_t>>& chosen) {
  VantrelChipsPanel p;
  p.selection_mode = mode;
  Chip event, special;
  event.label = "Event";
  special.label = "Special day";
  p.add_chip(event);
  p.add_chip(special);
  p = std::move(p).with_selected_index(0);
  p.on_selection = std::make_shared<std::function<void(std::vector<std::uint64_t>)>>(
      [&chosen](std::vector<std::uint64_t> s) { chosen.push_back(std::move(s)); });
  return p;
}

TEST(ChipFlow, RowsWrapAndClip) {
  ChipFlow f{100, 70, 30, 6};
  const float widths[] = {40, 40, 40, 300, 10, 10};
  const auto b = chip_flow(f, widths, 0.5f);
  ASSERT_EQ(b.size(), 6u);
  EXPECT_EQ(b[1]->left, 46);
  EXPECT_EQ(b[2]->top, 36);  // 46 + 6 + 40 > 100: a new row
  EXPECT_FALSE(b[3]);        // shrunk to 100, its own row at 72: below the panel
  EXPECT_EQ(chip_rows(f, widths), 4u);
  f.right_to_left = true;
  EXPECT_EQ(chip_flow(f, widths, 0.5f)[0]->left, 60);
  ChipFlow columns{100, 70, 30, 6, true};
  const auto c = chip_flow(columns, widths, 0.5f);
  EXPECT_EQ(c[1]->top, 36);
  EXPECT_EQ(c[2]->left, 46);  // a new column right of the widest chip
  EXPECT_EQ(c[2]->top, 0);
}

TEST(ChipsPanel, RemovingASelectedChipReportsSelectionFirst) {
  VantrelChipsPanel p;
  p.selection_mode = ChipSelection::Multiple;
  const auto icons = vantrel_icon::builtin_icon_catalog();
  ASSERT_FALSE(icons.empty());
  Chip removable;
  removable.trailing_icon = icons[0];
  const auto a = p.add_chip(removable);
  const auto b = p.add_chip(removable);
  EXPECT_EQ(p.chip_width(p.chips()[0], 0), 30);  // 8 + 14 + 8, raised to the chip height
  std::vector<std::string> calls;
  p.on_selection = std::make_shared<std::function<void(std::vector<std::uint64_t>)>>(
      [&](std::vector<std::uint64_t> s) { calls.push_back("selection " + std::to_string(s.size())); });
  p.on_remove = std::make_shared<std::function<void(std::uint64_t, const Chip&)>>(
      [&](std::uint64_t id, const Chip&) { calls.push_back("remove " + std::to_string(id)); });
  p.on_tap = std::make_shared<std::function<void(std::uint64_t)>>(
      [&](std::uint64_t id) { calls.push_back("tap " + std::to_string(id)); });
  auto [x0, y0] = at(3, 14);  // chip a, left of its remove icon
  EXPECT_TRUE(p.tap(x0, y0, kPanel, kCtx));
  auto [x1, y1] = at(15, 14);  // chip a's remove icon
  EXPECT_TRUE(p.tap(x1, y1, kPanel, kCtx));
  EXPECT_EQ(calls, (std::vector<std::string>{"selection 1", "tap " + std::to_string(a), "selection 0",
                                             "remove " + std::to_string(a)}));
  ASSERT_EQ(p.chips().size(), 1u);
  EXPECT_EQ(p.chips()[0].id, b);
  EXPECT_FALSE(p.remove_chip(a));
}

TEST(ChipsPanel, SingleModeAndInitialSelection) {
  VantrelChipsPanel p;
  p.add_chip({});
  p.add_chip({});
  p = std::move(p).with_selected_index(1);
  EXPECT_EQ(p.selected(), std::vector<std::uint64_t>{2});
  int selections = 0, taps = 0;
  p.on_selection = std::make_shared<std::function<void(std::vector<std::uint64_t>)>>([&](auto) { ++selections; });
  p.on_tap = std::make_shared<std::function<void(std::uint64_t)>>([&](std::uint64_t) { ++taps; });
  auto [x, y] = at(28 + 6 + 5, 10);  // the second chip
  EXPECT_TRUE(p.tap(x, y, kPanel, kCtx));
  EXPECT_EQ(selections, 0);  // already selected
  EXPECT_EQ(taps, 1);
  auto [ox, oy] = at(300, 200);
  EXPECT_FALSE(p.tap(ox, oy, kPanel, kCtx));

  VantrelChipsPanel none;
  none.selection_mode = ChipSelection::None;
  none.add_chip({});
  none = std::move(none).with_selected_index(0);
  EXPECT_TRUE(none.selected().empty());
}

// A screen reader sees the chips as a list of radio buttons where one is
// chosen and of check boxes where several may be, each where it is drawn;
// a chip's action chooses it as a tap does, and the panel's key moves with
// the choice.
TEST(ChipsPanel, ChipsAreRadioButtonsOrCheckBoxesChosenAsATapWould) {
  for (const auto mode : {ChipSelection::Single, ChipSelection::Multiple}) {
    SCOPED_TRACE(int(mode));
    std::vector<std::vector<std::uint64_t>> chosen;
    VantrelChipsPanel p = event_or_special_day(mode, chosen);
    const auto special_id = p.chips()[1].id;
    DisplayList out;
    p.render(out, kPanel, kCtx);
    auto cells = p.accessible_cells();
    ASSERT_EQ(cells.size(), 2u);
    const auto role = mode == ChipSelection::Single ? AccessibleRole::RadioButton : AccessibleRole::CheckBox;
    EXPECT_EQ(cells[0].role, role);
    EXPECT_EQ(cells[1].name, "Special day");
    EXPECT_TRUE(cells[0].selected);
    EXPECT_FALSE(cells[1].selected);
    EXPECT_LT(cells[0].bounds.max_x(), cells[1].bounds.min_x() + 1e-5f) << "the second chip is drawn after the first";
    const auto key_before = p.accessible().selected_cell_key;
    ASSERT_TRUE(p.activate_accessible_cell(1));
    ASSERT_FALSE(chosen.empty());
    EXPECT_NE(std::find(chosen.back().begin(), chosen.back().end(), special_id), chosen.back().end());
    cells = p.accessible_cells();
    EXPECT_TRUE(cells[1].selected);
    EXPECT_EQ(cells[0].selected, mode == ChipSelection::Multiple) << "one choice gives way, several stay";
    EXPECT_NE(p.accessible().selected_cell_key, key_before);
  }
}

// A chip's label is one line about the chip's middle, not laid out from its
// top, where a mark above a letter would meet the chip's border.
TEST(ChipsPanel, ALabelSitsInTheMiddleOfItsChip) {
  std::vector<std::vector<std::uint64_t>> chosen;
  VantrelChipsPanel p = event_or_special_day(ChipSelection::Single, chosen);
  DisplayList out;
  p.render(out, kPanel, kCtx);
  const auto cells = p.accessible_cells();
  ASSERT_EQ(cells.size(), 2u);
  for (const auto& cell : cells) {
    SCOPED_TRACE(cell.name);
    const auto run = std::find_if(out.texts.begin(), out.texts.end(), [&](const auto& t) { return t.text == cell.name; });
    ASSERT_NE(run, out.texts.end());
    const float units_per_px = 2.0f / kCtx.height;
    EXPECT_NEAR(run->origin_y - run->box_height * 0.5f, cell.bounds.y, 0.5f * units_per_px);
    EXPECT_NEAR(run->box_height, p.line_height * units_per_px, 0.5f * units_per_px);
    EXPECT_LT(run->box_height, cell.bounds.height);
  }
}

// Event or Special day by keys: a single-choice set is one Tab stop whose
// arrows move the choice as a tap would, the ring on the chosen chip; an
// arrow past either end is left to the bar around it. Several choices or no
// choice make no stop.
TEST(ChipsPanel, TheArrowsMoveASingleChoice) {
  std::vector<std::vector<std::uint64_t>> chosen;
  VantrelChipsPanel p = event_or_special_day(ChipSelection::Single, chosen);
  const auto special_id = p.chips()[1].id;
  DisplayList plain;
  p.render(plain, kPanel, kCtx);
  ASSERT_TRUE(p.is_focusable());
  EXPECT_FALSE(p.key_action(KeyAction::Right)) << "an unfocused set takes no key";
  EXPECT_TRUE(p.set_focused(true));
  DisplayList ringed;
  p.render(ringed, kPanel, kCtx);
  EXPECT_EQ(ringed.boxes.size(), plain.boxes.size() + 1) << "a ring round the choice";
  EXPECT_FALSE(p.key_action(KeyAction::Left));
  EXPECT_TRUE(p.key_action(KeyAction::Right));
  EXPECT_EQ(p.selected(), std::vector<std::uint64_t>{special_id});
  EXPECT_FALSE(p.key_action(KeyAction::Down));
  EXPECT_TRUE(p.key_action(KeyAction::Up));
  EXPECT_EQ(p.selected(), std::vector<std::uint64_t>{1});
  EXPECT_EQ(chosen.size(), 2u);

  VantrelChipsPanel several;
  several.selection_mode = ChipSelection::Multiple;
  several.add_chip({});
  EXPECT_FALSE(several.is_focusable());
  VantrelChipsPanel shown_only;
  shown_only.add_chip({});
  shown_only.interactive = false;
  EXPECT_FALSE(shown_only.is_focusable());
}

}  // namespace
}  // namespace qim::vantrel_widgets::vantrel_chips_panel
