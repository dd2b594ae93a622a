/*
 * Builds the dialog's list in a real controller, lays it out and checks the outcome: initial
 * selection and scroll position, search filtering, clipping and the gap above the first row. A
 * fixture supplies plain spacer rows and records which items were asked for, so the tests can tell
 * how much of the list was really built. Several tests run both the plain and the searchable form,
 * since the two mount the list in different ways.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "vantrel_controller/controller_table.h"
#include "vantrel_controller/geometry.h"
#include "vantrel_controller/layout.h"
#include "vantrel_templates/templates/dialogs/list_dialog/list_dialog_content.h"
#include "vantrel_widgets/vantrelContainer/vantrel_container.h"
#include "vantrel_widgets/vantrelListView/vantrel_list_view.h"
#include "vantrel_widgets/vantrelTextInput/vantrel_text_input.h"
#include "vantrel_widgets/vantrelViewport/mounted_viewport_spacer.h"

namespace qim::vantrel_templates::list_dialog {
namespace {

using namespace vantrel_controller;
namespace lv = vantrel_widgets::vantrel_list_view;

constexpr Viewport kViewport{kListDialogWidth, 400.0f, 1.0f};

// Cycles through four names and appends the index, so labels(8) runs from "Apple 0" to "Grape 7"
// and each label is unique.
std::shared_ptr<const std::vector<std::string>> labels(std::size_t n) {
  auto out = std::make_shared<std::vector<std::string>>();
  const char* names[] = {"Apple", "Banana", "Snapper", "Grape"};
  for (std::size_t i = 0; i < n; ++i) out->push_back(std::string(names[i % 4]) + " " + std::to_string(i));
  return out;
}

// The row builder captures `this`, so a Dialog must stay where it was constructed.
struct Dialog {
  std::unique_ptr<VantrelController> c = controller_new(kViewport);
  WidgetId host = 0;
  ListDialogList built;
  std::vector<std::uint64_t> built_items;

  explicit Dialog(ListDialogOptions options) {
    // Replaces any builder passed in. The key equals the item index, which lets the tests compare
    // selections with plain option numbers.
    options.row_builder = [this](std::uint64_t item) {
      built_items.push_back(item);
      lv::RowDescription row;
      row.row = std::make_unique<vantrel_widgets::vantrel_viewport::MountedViewportSpacer>();
      row.key = item;
      return row;
    };
    // The rectangle of 2 x 2 normalised units covers the whole viewport.
    host = controller_insert_widget(*c, std::nullopt, vantrel_widgets::Rect{0, 0, 2, 2}, {},
                                    std::make_unique<vantrel_widgets::vantrel_container::VantrelContainer>());
    built = build_list_dialog_content(*c, host, options);
    // Building only leaves the initial scroll target pending, so layout has to run before the
    // published range means anything.
    for (int i = 0; i < 3; ++i) controller_ensure_layout(*c);
  }
  lv::VantrelListView& view() { return *controller_widget_as<lv::VantrelListView>(*c, built.list_view); }
};

// Option 30 can reach the top because 70 rows follow from there, each at least 1 px plus a gap of
// 8, which is more than the 400 px viewport.
TEST(ListDialogContent, OpensWithTheInitialOptionSelectedAtTheTop) {
  for (const bool searchable : {false, true}) {
    SCOPED_TRACE(searchable);
    Dialog d({.initial_selection = 30, .options = labels(100), .searchable = searchable});
    EXPECT_EQ(d.built.list_view == d.host, !searchable) << "the plain form replaces the host";
    ASSERT_TRUE(d.view().published_range());
    EXPECT_EQ(d.view().published_range()->first, 30u);
    EXPECT_EQ(d.built.list->selection(), std::vector<std::uint64_t>{30});
    EXPECT_NE(std::find(d.built_items.begin(), d.built_items.end(), 30u), d.built_items.end());
    EXPECT_LT(d.built_items.size(), 40u) << "only rows near the visible range are built";
  }
}

// Single replaces the selection and Multiple adds to it, which is the same for a list that starts
// with none. None skips the selection.
TEST(ListDialogContent, SelectionModeDecidesWhatTheInitialOptionDoes) {
  struct Case {
    ListSelectionCode mode;
    std::vector<std::uint64_t> want;
  } cases[] = {
      {ListSelectionCode::Single, {4}},
      {ListSelectionCode::Multiple, {4}},
      {ListSelectionCode::None, {}},
  };
  for (const auto& k : cases) {
    Dialog d({.initial_selection = 4, .options = labels(10), .selection_mode = k.mode});
    EXPECT_EQ(d.built.list->selection(), k.want);
  }
}

TEST(ListDialogContent, SearchFieldComesFirstAndFiltersTheOptions) {
  Dialog d({.options = labels(8), .search_placeholder = "Search", .searchable = true});
  ASSERT_TRUE(d.built.search_field);
  // The host itself is the column the dialog lays out.
  EXPECT_EQ(d.built.outer, d.host);
  EXPECT_EQ(controller_children_of(*d.c, d.host), (std::vector<WidgetId>{*d.built.search_field, d.built.list_view}));
  auto* field = controller_widget_as<vantrel_widgets::vantrel_text_input::VantrelTextInput>(*d.c, *d.built.search_field);
  ASSERT_NE(field, nullptr);
  EXPECT_EQ(field->placeholder, "Search");

  struct Case {
    const char* query;
    std::uint64_t want;
  } cases[] = {{" ApP ", 4}, {"   ", 8}, {"grape 3", 1}, {"", 8}, {"kiwi", 0}};
  for (const auto& k : cases) {
    field->on_change(k.query);
    EXPECT_EQ(d.built.list->filtered_count(), k.want) << k.query;
  }
}

// Rows scrolled past the list's edges are cut there: without a clip the
// renderer draws them over the search field and the dialog's title.
TEST(ListDialogContent, TheListCutsItsRowsAtItsEdges) {
  for (const bool searchable : {false, true}) {
    SCOPED_TRACE(searchable);
    Dialog d({.options = labels(40), .searchable = searchable});
    EXPECT_TRUE(controller_entry(*d.c, d.built.list_view)->layout_props.clip_children);
  }
}

// The first row opens a gap inside the list's border, searchable or not:
// flush with the border, its fill and rounded corners were cut at the top.
TEST(ListDialogContent, TheFirstRowStartsInsideTheListsBorder) {
  for (const bool searchable : {false, true}) {
    SCOPED_TRACE(searchable);
    Dialog d({.options = labels(40), .searchable = searchable});
    const auto list = controller_widget_bounds(*d.c, d.built.list_view);
    ASSERT_TRUE(list);
    std::optional<vantrel_widgets::Rect> first;
    std::vector<WidgetId> ids;
    controller_collect_subtree(*d.c, d.built.list_view, ids);
    for (WidgetId id : ids) {
      if (!controller_widget_as<vantrel_widgets::vantrel_viewport::MountedViewportSpacer>(*d.c, id)) continue;
      const auto row = controller_widget_bounds(*d.c, id);
      // Normalised y points up, so the topmost row is the one with the largest max_y.
      if (row && (!first || row->max_y() > first->max_y())) first = row;
    }
    ASSERT_TRUE(first) << "no row mounted";
    // Two normalised units span the 400 px height, so 0.04 units are 8 px. The limit of 7.5 leaves
    // half a pixel for rounding below the 8 px gap of the searchable form; the plain form pads by
    // 12.
    const float gap_px = (list->max_y() - first->max_y()) * kViewport.height / 2;
    EXPECT_GE(gap_px, 7.5f) << "the first row touches the list's top edge";
  }
}

// Only ASCII letters are lowered: the Ä keeps its bytes while the letters after it change.
TEST(ListDialogContent, SearchTextsAreLowerCasedOnce) {
  const auto texts = list_search_texts({"MiXeD Case", "ÄPFEL"});
  EXPECT_EQ(*texts, (std::vector<std::string>{"mixed case", "Äpfel"}));
}

}  // namespace
}  // namespace qim::vantrel_templates::list_dialog
