#include <gtest/gtest.h>

#include "pages/settings/account_section.h"
#include "pages/settings_calendar/settings_text.h"
#include "vantrel_overlay/dialog/tests/dialog_fixture.h"

namespace qim_app_shared::pages::settings {
namespace {

using settings_calendar::settings_text;

std::string line(std::uint32_t label, const std::string& value) { return settings_text(5, label) + ": " + value; }

TEST(AccountLines, ShowWhatTheAccountHolds) {
  struct Case {
    const char* name;
    std::optional<AccountSummary> details;
    std::string session_email;
    std::string want;
  };
  const Case cases[] = {
      {"not loaded, signed out", std::nullopt, "", line(45, "") + "\n" + settings_text(5, 39)},
      {"empty e-mail uses the session's",
       AccountSummary{"", "", "", "", "", "active"},
       "ada@example.org",
       line(45, "ada@example.org") + "\n" + line(46, settings_text(5, 42))},
      {"unknown state unchanged, first name only",
       AccountSummary{"a@b.c", "Ada", "", "", "", "suspended"},
       "",
       line(45, "a@b.c") + "\n" + line(46, "suspended") + "\n" + line(47, "Ada")},
      {"a lone last name keeps both blanks",
       AccountSummary{"a@b.c", "", "Lovelace", "+44 1", "1815-12-10", "pending_verification"},
       "",
       line(45, "a@b.c") + "\n" + line(46, settings_text(5, 41)) + "\n" + settings_text(5, 47) + ":  Lovelace\n" +
           line(48, "+44 1") + "\n" + line(49, "1815-12-10")},
      {"pending identity", AccountSummary{"a@b.c", "", "", "", "", "pending_account_identity"}, "",
       line(45, "a@b.c") + "\n" + line(46, settings_text(5, 40))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(account_lines(c.details, c.session_email), c.want);
  }
}

TEST(AccountDeletion, OnlyDeleteAccountConfirms) {
  qim::vantrel_overlay::dialog::testing::DialogFixture ui;
  int confirmed = 0;
  for (const auto& [label, want] : {std::pair{settings_text(1, 2), 0}, std::pair{settings_text(5, 11), 1}}) {
    account_deletion_confirm_show(ui.overlays, [&] { ++confirmed; });
    ui.step();
    ASSERT_TRUE(ui.press(label));
    EXPECT_EQ(confirmed, want);
  }
  // "Delete Account" comes before "Cancel".
  account_deletion_confirm_show(ui.overlays, {});
  ui.step();
  std::vector<std::string> labels;
  for (auto id : ui.top_widgets()) {
    if (auto* b = qim::vantrel_controller::controller_widget_as<qim::vantrel_widgets::vantrel_button::VantrelButton>(
            *ui.controller, id)) {
      labels.push_back(b->label);
    }
  }
  EXPECT_EQ(labels, (std::vector<std::string>{settings_text(5, 11), settings_text(1, 2)}));
}

}  // namespace
}  // namespace qim_app_shared::pages::settings
