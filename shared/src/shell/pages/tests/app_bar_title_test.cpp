// The top bar's title is laid out where it can be read: between the groups
// of actions, as high as its line, for the pages that have one.

#include <gtest/gtest.h>

#include "shell/pages/app_bar/app_bar.h"
#include "shell/pages/app_bar/app_bar_model.h"
#include "vantrel_controller/controller_table.h"
#include "vantrel_controller/geometry.h"
#include "vantrel_controller/layout.h"
#include "vantrel_controller/vantrel_controller.h"
#include "vantrel_widgets/vantrelButton/vantrel_button.h"
#include "vantrel_widgets/vantrelText/text_request.h"
#include "vantrel_widgets/vantrelText/vantrel_text.h"
#include "vantrelGlyph/grapheme.h"
#include "languages/language.h"
#include "languages/translate.h"
#include "texts/text_ids.h"

namespace qim_app_shared::shell::app_bar {
namespace {

namespace vc = qim::vantrel_controller;
constexpr auto kEnglish = languages::Language::en;

// A page's top bar in a frameless window of `w` × `h`, after two frames.
struct TopBar {
  TopBar(PageKind page, languages::Language language, const std::string& habit, float w, float h)
      : TopBar(page_app_bar_model(page, language, habit), language, w, h) {}
  TopBar(const AppBarModel& model, languages::Language language, float w, float h)
      : c(vc::controller_new({w, h, 1})), bar(app_bar_build(*c, shell, std::nullopt, "", BarSlot::Top, true)) {
    AppBarFrame f;
    f.metrics.width_px = w;
    f.metrics.height_px = h;
    f.menu_shown = true;
    f.frameless = true;
    f.language = language;
    for (int frame = 0; frame < 2; ++frame) {
      app_bar_sync(*c, bar, shell, std::nullopt, model, f);
      vc::controller_ensure_layout(*c);
    }
  }
  std::unique_ptr<vc::VantrelController> c;
  std::shared_ptr<ui_common::ShellStateCell> shell = std::make_shared<ui_common::ShellStateCell>();
  AppBarWidgets bar;
};

TEST(AppBarTitle, TheWellbeingAndHabitPagesShowTheirTitleBetweenTheActions) {
  struct Case {
    PageKind page;
    std::string habit;
    std::string title;
    languages::Language language = kEnglish;
    float width = 829;
  };
  const Case cases[] = {
      {PageKind::Wellbeing, "", "Wellbeing"},
      {PageKind::WellbeingHabitDetail, "Walk", "Walk"},
      {PageKind::WellbeingHabitDetail, "", "Habits"},
      // Three section buttons and two actions in German leave the title
      // less room than it takes at full size.
      {PageKind::Wellbeing, "", "Wohlbefinden", languages::Language::de, 900},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.title);
    const float w = k.width, h = 972;
    TopBar top(k.page, k.language, k.habit, w, h);
    auto& c = top.c;
    auto& bar = top.bar;
    auto* text = vc::controller_widget_as<qim::vantrel_widgets::vantrel_text::VantrelText>(*c, bar.title);
    ASSERT_TRUE(text);
    EXPECT_EQ(text->text, k.title);
    EXPECT_TRUE(vc::controller_entry(*c, bar.title)->visible);
    const auto title = vc::controller_widget_bounds(*c, bar.title);
    const auto leading = vc::controller_widget_bounds(*c, bar.leading_row);
    const auto trailing = vc::controller_widget_bounds(*c, bar.trailing_row);
    ASSERT_TRUE(title && leading && trailing);
    // Logical pixels: 2 window units across each side.
    const float needed = text->intrinsic_width(c->viewport).value_or(0.0f);
    EXPECT_GE(title->width * w / 2 + 0.5f, needed) << "the whole title fits";
    EXPECT_GE(text->font_size, 14.0f) << "too small to read as a title";
    EXPECT_GE(title->height * h / 2 + 0.5f, text->line_height) << "one line high";
    EXPECT_GE(title->min_x() + 1e-4f, leading->max_x()) << "right of the left actions";
    EXPECT_LE(title->max_x(), trailing->min_x() + 1e-4f) << "left of the right actions";
  }
}

// At the default window size the wellbeing page's name shows in every
// language between the section buttons and the actions: whole, smaller where
// the actions leave it less room (their labels set smaller too, never cut),
// or cut with "..." after its first letters where even that is too little.
TEST(AppBarTitle, TheWellbeingTitleShowsInEveryLanguageAtTheDefaultWindowSize) {
  namespace vw = qim::vantrel_widgets;
  constexpr float kWidth = 768, kHeight = 900;
  for (int index = 0; index < languages::kLanguageCount; ++index) {
    const languages::Language language = *languages::language_from_index(index);
    const std::string title(languages::translate(language, texts::navigation::wellbeing));
    SCOPED_TRACE(title);
    const TopBar top(PageKind::Wellbeing, language, "", kWidth, kHeight);
    auto& c = *top.c;
    ASSERT_TRUE(vc::controller_shown_chain(c, top.bar.title)) << "the title is left out";
    auto* text = vc::controller_widget_as<vw::vantrel_text::VantrelText>(c, top.bar.title);
    ASSERT_TRUE(text);
    EXPECT_GE(text->font_size, 14.0f) << "too small to read as a title";
    const auto box = vc::controller_widget_bounds(c, top.bar.title);
    const auto leading = vc::controller_widget_bounds(c, top.bar.leading_row);
    const auto trailing = vc::controller_widget_bounds(c, top.bar.trailing_row);
    ASSERT_TRUE(box && leading && trailing);
    EXPECT_GE(box->min_x() + 1e-4f, leading->max_x()) << "right of the section buttons";
    EXPECT_LE(box->max_x(), trailing->min_x() + 1e-4f) << "left of the actions";
    // What the title draws: its name, or the name's first letters and "...".
    vw::DisplayList list;
    text->render(list, box->local(), c.viewport);
    ASSERT_EQ(list.texts.size(), 1u);
    const std::string& shown = list.texts[0].text;
    if (shown != title) {
      ASSERT_GT(shown.size(), 3u);
      ASSERT_EQ(shown.substr(shown.size() - 3), "...") << shown;
      const std::string kept = shown.substr(0, shown.size() - 3);
      EXPECT_EQ(title.compare(0, kept.size(), kept), 0) << shown;
      EXPECT_GE(qim::vantrel_glyph::grapheme_boundaries(kept).size(), 4u) << "fewer than three letters: " << shown;
    }
    EXPECT_LE(vw::text_line_width(shown, list.texts[0].font_size, list.texts[0].line_height, {}),
              list.texts[0].box_width * kWidth / 2 + 1.0f)
        << "the drawn title is wider than its box";
    // The buttons beside it keep their words whole.
    std::vector<vc::WidgetId> ids;
    for (vc::WidgetId group : {top.bar.leading_row, top.bar.trailing_row}) vc::controller_collect_subtree(c, group, ids);
    for (vc::WidgetId id : ids) {
      auto* button = vc::controller_widget_as<vw::vantrel_button::VantrelButton>(c, id);
      const auto bounds = vc::controller_widget_bounds(c, id);
      if (!button || button->label.empty() || !bounds) continue;
      vw::DisplayList drawn;
      button->render(drawn, bounds->local(), c.viewport);
      ASSERT_FALSE(drawn.texts.empty()) << button->label;
      EXPECT_EQ(drawn.texts[0].text, button->label) << "the action's label is cut";
    }
  }
}

// Where even a smaller title cannot fit beside the actions, it is left out
// rather than cut to its first letters.
TEST(AppBarTitle, ATitleWithNoRoomBesideTheActionsIsLeftOutNotCut) {
  const TopBar top(PageKind::Wellbeing, languages::Language::de, "", 600, 900);
  EXPECT_FALSE(vc::controller_shown_chain(*top.c, top.bar.title));
}

// Offline, a bar that names its page keeps the name at full size with the
// mark after it; on a bar that names nothing (the contacts page, whose tabs
// name it) the mark is a note in the action labels' size, not a title in
// large type standing where the page's name would be.
TEST(AppBarTitle, TheOfflineMarkIsANoteWhereTheBarNamesNoPage) {
  const std::string mark = "Offline, last updated 28 Dec 2026, 08:39";
  struct Case {
    PageKind page;
    std::string title;
    bool note;
  };
  const Case cases[] = {
      {PageKind::Contacts, mark, true},
      {PageKind::Settings, mark, true},
      {PageKind::WellbeingHabitDetail, "Walk \u00B7 " + mark, false},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.title);
    AppBarModel model = page_app_bar_model(k.page, kEnglish, "Walk");
    mark_offline(model, mark);
    const TopBar top(model, kEnglish, 1000, 900);
    auto* text = vc::controller_widget_as<qim::vantrel_widgets::vantrel_text::VantrelText>(*top.c, top.bar.title);
    ASSERT_TRUE(text);
    EXPECT_EQ(text->text, k.title);
    EXPECT_TRUE(vc::controller_shown_chain(*top.c, top.bar.title)) << "the mark is not shown";
    if (k.note) {
      EXPECT_LE(text->font_size, 14.0f) << "the mark stands in the page title's large type";
      EXPECT_GE(text->font_size, 11.0f) << "too small to read";
    } else {
      EXPECT_GT(text->font_size, 14.0f) << "the page's name lost its title size";
    }
  }
}

}  // namespace
}  // namespace qim_app_shared::shell::app_bar
