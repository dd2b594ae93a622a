/*
 * Opens event cards over an in-memory calendar store and an 800 by 600 controller, then reads the
 * resulting widget tree to check what a user would see. A test stages a row, opens the card by its
 * id, and builds overlay frames to turn the open entries into widgets. Texts, bounds and button
 * states are then read from the subtree under an entry's root. Sizes and positions also need a
 * layout pass after the frame, so helpers that measure run both steps in that order.
 */
#include "pages/event_detail/event_detail_dialog.h"

#include <gtest/gtest.h>

#include <map>

#include "vantrel_controller/controller_table.h"
#include "vantrel_controller/geometry.h"
#include "vantrel_controller/layout.h"
#include "vantrel_controller/vantrel_controller.h"
#include "vantrel_overlay/runtime/overlay_frame.h"
#include "vantrel_widgets/vantrelButton/vantrel_button.h"
#include "vantrel_widgets/vantrelLabel/vantrel_label.h"
#include "vantrel_widgets/vantrelText/vantrel_text.h"

namespace qim_app_shared::pages::event_detail {
namespace {

namespace rt = qim::vantrel_overlay::runtime;
namespace vc = qim::vantrel_controller;
namespace db = qim_app_shared::core::calendar_store;

// Each test gets its own controller, overlay runtime and store, so staged rows and open dialogs do
// not carry over from one test to the next.
struct DialogFixture : ::testing::Test {
  std::unique_ptr<vc::VantrelController> controller = vc::controller_new({800, 600, 1});
  rt::OverlayHandle overlays = rt::overlay_runtime_new();
  db::CalendarHandle store = db::CalendarHandle::create();

  // Every text the open dialogs show, in tree order.
  std::vector<std::string> shown_texts() {
    // Opening a dialog only adds an entry; the frame built here gives that entry the widgets
    // collected below. Calling this helper again therefore reflects the state at that moment.
    rt::overlay_build_frame(overlays, *controller);
    std::vector<std::string> out;
    for (const auto& entry : overlays.runtime->entries) {
      std::vector<vc::WidgetId> ids;
      vc::controller_collect_subtree(*controller, entry.root, ids);
      for (auto id : ids) {
        if (auto* t = vc::controller_widget_as<qim::vantrel_widgets::vantrel_text::VantrelText>(*controller, id)) {
          out.push_back(t->text);
        }
      }
    }
    return out;
  }
  // The width of the text's widget as laid out, in the window's units.
  float laid_out_width(const std::string& text) {
    // Build first, then lay out: bounds read before the layout pass would not belong to the
    // widgets of this frame. The first widget with exactly this text decides the answer, and 0
    // means that the text was not found or has no bounds.
    rt::overlay_build_frame(overlays, *controller);
    vc::controller_ensure_layout(*controller);
    for (const auto& entry : overlays.runtime->entries) {
      std::vector<vc::WidgetId> ids;
      vc::controller_collect_subtree(*controller, entry.root, ids);
      for (auto id : ids) {
        auto* t = vc::controller_widget_as<qim::vantrel_widgets::vantrel_text::VantrelText>(*controller, id);
        if (t && t->text == text) return vc::controller_widget_bounds(*controller, id).value_or(qim::vantrel_widgets::Rect{}).width;
      }
    }
    return 0.0f;
  }
  bool shows(const std::string& text) {
    const auto texts = shown_texts();
    return std::find(texts.begin(), texts.end(), text) != texts.end();
  }
};

TEST_F(DialogFixture, TheCardShowsTheEventsDetails) {
  std::vector<std::string> row(32);
  row[0] = "e1";
  row[1] = "cal";
  row[6] = "Dentist";
  row[8] = "Harbour St";
  // This cell is what makes the card show the "Free" tag expected below.
  row[12] = "transparent";
  row[9] = "1767603600000";  // Mon 5 Jan 2026 09:00 UTC
  // 3,600,000 ms after the start, so one hour later, which gives the 10:00 in the expected date
  // line.
  row[10] = "1767607200000";
  store.put_event_row(db::EventRow{row, nullptr}, db::RowKind::Staged);
  build_event_detail_view(store, overlays, "e1");
  EXPECT_TRUE(shows("Dentist"));
  EXPECT_TRUE(shows("Location: Harbour St"));
  EXPECT_TRUE(shows("Free"));
  EXPECT_TRUE(shows("Mon, 5 Jan 2026\n09:00 \u2013 10:00"));
  // The card and the "gone" message are alternatives, so a found event must not show the message.
  EXPECT_FALSE(shows("This event is no longer available."));
  // The details are laid out across the card, not left without a size.
  for (const char* text : {"Dentist", "Location: Harbour St"}) EXPECT_GT(laid_out_width(text), 0.2f) << text;
}

TEST_F(DialogFixture, ALongTitleEndsInAnEllipsisWhereTheHeaderCutsIt) {
  std::string title = "Quarterly";
  // Each round adds 16 characters to the first 9, so the title ends up 489 characters long, far
  // more than the header can hold.
  for (int i = 0; i < 30; ++i) title += " planning review";
  std::vector<std::string> row(32);
  row[0] = "e1";
  row[6] = title;
  store.put_event_row(db::EventRow{row, nullptr}, db::RowKind::Staged);
  build_event_detail_view(store, overlays, "e1");
  // Besides checking the width, this call builds the frame and lays it out; the search for the
  // header below relies on both having happened.
  ASSERT_GT(laid_out_width(title), 0.0f);

  using qim::vantrel_widgets::vantrel_text::VantrelText;
  std::vector<vc::WidgetId> ids;
  vc::controller_collect_subtree(*controller, overlays.runtime->entries.at(0).root, ids);
  VantrelText* header = nullptr;
  qim::vantrel_widgets::Rect box;
  for (auto id : ids) {
    auto* t = vc::controller_widget_as<VantrelText>(*controller, id);
    if (t && t->text == title) {
      header = t;
      box = vc::controller_widget_bounds(*controller, id).value_or(qim::vantrel_widgets::Rect{});
    }
  }
  ASSERT_NE(header, nullptr);
  const qim::vantrel_widgets::LayoutContext ctx{800.0f, 600.0f, 1.0f};
  qim::vantrel_widgets::DisplayList drawn;
  // The widget keeps the full title as its text and shortens it only while drawing, so the cut is
  // visible in the display list and not in the text field.
  header->render(drawn, box, ctx);
  ASSERT_EQ(drawn.texts.size(), 1u);
  const std::string& shown = drawn.texts[0].text;
  EXPECT_TRUE(shown.ends_with("...")) << shown;
  EXPECT_LT(shown.size(), title.size());
  // What is drawn fills the title's box, the last line included, and no more.
  const float box_w = box.width * 0.5f * ctx.width, box_h = box.height * 0.5f * ctx.height;
  // The shown text is measured again with the header's own font, line height and style. Bounds
  // count in halves of the window, hence the factor 0.5: a width of 1.0 is 400 of the 800 pixels.
  const auto size = qim::vantrel_widgets::layout_text_cached(
      qim::vantrel_widgets::text_request(shown, box_w, header->font_size, header->line_height, header->request_style()));
  // Together the two checks fix the number of lines: the text fits, and one more line would not.
  // With lines of 20 in a box of 60, three lines pass (60 <= 60, 80 > 60), while two fail because
  // 40 + 20 is not above 60.
  EXPECT_LE(size.height, box_h);
  EXPECT_GT(size.height + header->line_height, box_h);
}

TEST_F(DialogFixture, TheCardsButtonsShareARowAndActOnTheCard) {
  std::vector<std::string> row(32);
  row[0] = "e1";
  row[6] = "Dentist";
  store.put_event_row(db::EventRow{row, nullptr}, db::RowKind::Staged);
  std::vector<rt::OverlayId> edited;
  CardActions actions(2);
  actions[0].label = "Edit";
  // Records the card id the action receives, which must be the id of the card and not of some
  // other overlay.
  actions[0].action = [&edited](rt::OverlayHandle&, rt::OverlayId card, vc::WidgetId) { edited.push_back(card); };
  actions[1].label = "Delete";
  // Shared with the busy callback, so flipping the value later changes the answer of a card that
  // is already open.
  auto handing_over = std::make_shared<bool>(false);
  const rt::OverlayId card = build_event_detail_view(store, overlays, "e1", std::move(actions),
                                                     [handing_over](rt::OverlayId) { return *handing_over; });
  // The second build runs when a first layout already exists, so the positions compared below come
  // from a frame built with known sizes.
  rt::overlay_build_frame(overlays, *controller);
  vc::controller_ensure_layout(*controller);
  rt::overlay_build_frame(overlays, *controller);
  vc::controller_ensure_layout(*controller);

  using qim::vantrel_widgets::vantrel_button::VantrelButton;
  // Keyed by label, so two buttons with the same label would collapse into one and fail the count
  // of three: the two actions plus the card's own "Close".
  std::map<std::string, vc::WidgetId> buttons;
  ASSERT_EQ(overlays.runtime->entries.size(), 1u);
  std::vector<vc::WidgetId> ids;
  vc::controller_collect_subtree(*controller, overlays.runtime->entries[0].root, ids);
  for (auto id : ids) {
    if (auto* b = vc::controller_widget_as<VantrelButton>(*controller, id)) buttons[b->label] = id;
  }
  ASSERT_EQ(buttons.size(), 3u);
  const auto bounds = [&](const char* label) {
    return vc::controller_widget_bounds(*controller, buttons.at(label)).value_or(qim::vantrel_widgets::Rect{});
  };
  EXPECT_EQ(bounds("Edit").y, bounds("Close").y) << "one row on a wide card";
  // Actions keep the order in which they were passed, and "Close" comes after them.
  EXPECT_LT(bounds("Edit").x, bounds("Delete").x);
  EXPECT_LT(bounds("Delete").x, bounds("Close").x);
  EXPECT_GT(bounds("Close").height, 0.0f);

  // Calls the button's handler directly, without going through pointer input, then builds a frame
  // so that the effect of the tap is in place before the next check.
  const auto tap = [&](const char* label) {
    auto* b = vc::controller_widget_as<VantrelButton>(*controller, buttons.at(label));
    b->on_tap(bounds(label));
    rt::overlay_build_frame(overlays, *controller);
  };
  // While the card is handed over to its editor every button is off.
  const auto enabled = [&] {
    // The busy state has to pass through a frame before the widgets show it. The result has one
    // digit per button in the order Edit, Delete, Close, so "110" would mean that only "Close" is
    // off. The ids found earlier are reused, so the buttons must keep their widgets from frame to
    // frame.
    rt::overlay_build_frame(overlays, *controller);
    std::string states;
    for (const char* label : {"Edit", "Delete", "Close"}) {
      states += vc::controller_widget_as<VantrelButton>(*controller, buttons.at(label))->enabled ? "1" : "0";
    }
    return states;
  };
  EXPECT_EQ(enabled(), "111");
  *handing_over = true;
  EXPECT_EQ(enabled(), "000");
  *handing_over = false;
  EXPECT_EQ(enabled(), "111");

  tap("Edit");
  EXPECT_EQ(edited, std::vector<rt::OverlayId>{card});
  // Running an action does not close the card by itself; only "Close" does that here.
  EXPECT_TRUE(rt::overlay_is_open(overlays, card));
  tap("Close");
  EXPECT_FALSE(rt::overlay_is_open(overlays, card));
}

TEST_F(DialogFixture, AnUnknownIdSaysTheEventIsGone) {
  build_event_detail_view(store, overlays, "missing");
  rt::overlay_build_frame(overlays, *controller);
  // An unknown id still opens exactly one overlay, the message, so the user gets an answer instead
  // of nothing.
  ASSERT_EQ(overlays.runtime->entries.size(), 1u);
  std::vector<vc::WidgetId> ids;
  vc::controller_collect_subtree(*controller, overlays.runtime->entries[0].root, ids);
  bool found = false;
  for (auto id : ids) {
    // The message may be held by a label or by a text widget; either one satisfies the test.
    if (auto* label = vc::controller_widget_as<qim::vantrel_widgets::vantrel_label::VantrelLabel>(*controller, id)) {
      found = found || label->text == "This event is no longer available.";
    }
    if (auto* t = vc::controller_widget_as<qim::vantrel_widgets::vantrel_text::VantrelText>(*controller, id)) {
      found = found || t->text == "This event is no longer available.";
    }
  }
  EXPECT_TRUE(found);
}

}  // namespace
}  // namespace qim_app_shared::pages::event_detail
