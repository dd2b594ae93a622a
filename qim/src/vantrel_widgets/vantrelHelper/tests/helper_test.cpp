/*
 * Checks the help button through direct taps and through the controller's keyboard path. Both
 * tests fill a shared registry and install an on_show callback that records its calls in local
 * variables. The first goes through the language choices and the hit test, the second through
 * focus, Enter and the focus ring.
 */
#include <gtest/gtest.h>

#include "vantrel_controller/controller_table.h"
#include "vantrel_controller/focus.h"
#include "vantrel_controller/layout.h"
#include "vantrel_widgets/vantrelHelper/vantrel_helper.h"

namespace qim::vantrel_widgets::vantrel_helper {
namespace {

TEST(HelperButton, TapShowsTheTextInTheBestLanguage) {
  // Each case stores the given languages under one topic and names the one expected. In the
  // first-language case pt is inserted before de, yet de is wanted, because the registry's map
  // orders by code and not by insertion.
  struct Case {
    const char* name;
    std::string current;
    std::optional<std::string> fallback;
    std::vector<std::string> languages;
    std::string want;  // empty: nothing shown
  } cases[] = {
      {"current language", "fr", "en", {"de", "en", "fr"}, "fr"},
      {"fallback", "fr", "en", {"de", "en"}, "en"},
      {"first language", "fr", "es", {"pt", "de"}, "de"},
      {"no fallback set", "fr", std::nullopt, {"pt", "en"}, "en"},
      {"topic without entries", "en", "en", {}, ""},
  };
  const LayoutContext ctx{400, 400, 1};
  const Rect box{0, 0, 0.1f, 0.1f};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto registry = std::make_shared<HelpRegistry>();
    registry->current_language = c.current;
    registry->fallback_language = c.fallback;
    // Indexing creates the topic even when no language follows, so the last case meets an existing
    // but empty topic.
    auto& topic = registry->topics["event-dialog.details.chips"];
    for (const auto& l : c.languages) topic[l] = HelpText{"text " + l, std::nullopt};
    std::string shown_language, shown_text;
    registry->on_show = std::make_shared<std::function<void(const std::string&, const std::string&,
                                                            const std::string&, const std::optional<std::string>&)>>(
        [&](const std::string&, const std::string& language, const std::string& text,
            const std::optional<std::string>&) {
          shown_language = language;
          shown_text = text;
        });
    VantrelHelperButton b("event-dialog.details.chips", registry);
    // The box is centred on 0 with a height of 0.1, so it ends at 0.05 and a tap at 0.2 misses.
    EXPECT_FALSE(b.tap(0, 0.2f, box, ctx));
    // A tap inside counts as handled even in the case where no text is found.
    EXPECT_TRUE(b.tap(0, 0, box, ctx));
    EXPECT_EQ(shown_language, c.want);
    if (!c.want.empty()) { EXPECT_EQ(shown_text, "text " + c.want); }
  }
  VantrelHelperButton silent("x", std::make_shared<HelpRegistry>());
  EXPECT_TRUE(silent.tap(0, 0, box, ctx));  // handled without a show callback
}

// From the keyboard: the button is a Tab stop, ringed while focused, and
// Enter shows its help as a tap does.
TEST(HelperButton, TabReachesItAndEnterShowsTheHelp) {
  namespace vc = vantrel_controller;
  auto registry = std::make_shared<HelpRegistry>();
  registry->topics["topic"]["en"] = HelpText{"Event type", std::nullopt};
  int shown = 0;
  registry->on_show = std::make_shared<std::function<void(const std::string&, const std::string&, const std::string&,
                                                          const std::optional<std::string>&)>>(
      [&](const std::string&, const std::string&, const std::string&, const std::optional<std::string>&) { ++shown; });
  auto c = vc::controller_new(LayoutContext{400, 400, 1});
  const WidgetId id = vc::controller_insert_widget(*c, std::nullopt, Rect{0, 0, 0.1f, 0.1f}, {},
                                                   std::make_unique<VantrelHelperButton>("topic", registry));
  vc::controller_ensure_layout(*c);
  // Stops the test on failure, since the checks below need the button focused.
  ASSERT_TRUE(vc::controller_focus_next(*c, false));
  EXPECT_EQ(c->focused, id);
  auto& button = *vc::controller_widget_as<VantrelHelperButton>(*c, id);
  EXPECT_TRUE(button.focused());
  EXPECT_TRUE(vc::controller_key_action(*c, KeyAction::Enter));
  EXPECT_EQ(shown, 1);
  // The same button is drawn twice with only the focus changed, so the extra boxes can come only
  // from the ring.
  DisplayList ringed, plain;
  button.render(ringed, Rect{0, 0, 0.1f, 0.1f}, LayoutContext{400, 400, 1});
  button.set_focused(false);
  button.render(plain, Rect{0, 0, 0.1f, 0.1f}, LayoutContext{400, 400, 1});
  EXPECT_GT(ringed.boxes.size(), plain.boxes.size()) << "no ring while focused";
}

}  // namespace
}  // namespace qim::vantrel_widgets::vantrel_helper
