#include <gtest/gtest.h>

#include "vantrel_widgets/vantrelHelper/vantrel_helper.h"

namespace qim::vantrel_widgets::vantrel_helper {
namespace {

TEST(HelperButton, TapShowsTheTextInTheBestLanguage) {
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
    EXPECT_FALSE(b.tap(0, 0.2f, box, ctx));
    EXPECT_TRUE(b.tap(0, 0, box, ctx));
    EXPECT_EQ(shown_language, c.want);
    if (!c.want.empty()) { EXPECT_EQ(shown_text, "text " + c.want); }
  }
  VantrelHelperButton silent("x", std::make_shared<HelpRegistry>());
  EXPECT_TRUE(silent.tap(0, 0, box, ctx));  // handled without a show callback
}

}  // namespace
}  // namespace qim::vantrel_widgets::vantrel_helper
