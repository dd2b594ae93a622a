/*
 * Checks the text that account_lines builds from account details and a session e-mail, and that
 * the deletion dialog runs its callback for one of its two buttons. The text cases are a table of
 * inputs and complete expected strings, so an extra, missing or reordered line fails. The dialog
 * cases open a real dialog in a DialogFixture, step it once, then press or read its buttons.
 */
#include <gtest/gtest.h>

#include "languages/ui_text.h"
#include "pages/settings/account_section.h"
#include "texts/text_ids.h"
#include "vantrel_overlay/dialog/tests/dialog_fixture.h"

namespace qim_app_shared::pages::settings {
namespace {

// An empty value still leaves the colon and the blank after the label, which is what the
// signed-out case expects.
std::string line(languages::TextId label, const std::string& value) { return languages::ui_text(label) + ": " + value; }

TEST(AccountLines, ShowWhatTheAccountHolds) {
  struct Case {
    const char* name;
    std::optional<AccountSummary> details;
    std::string session_email;
    std::string want;
  };
  // Empty name, phone and birth date fields produce no line of their own. A missing first name
  // still leaves its separator, so "" and "Lovelace" give two blanks after the colon.
  const Case cases[] = {
      {"not loaded, signed out", std::nullopt, "",
       line(texts::settings::email, "") + "\n" + languages::ui_text(texts::settings::account_data_not_loaded)},
      {"empty e-mail uses the session's", AccountSummary{"", "", "", "", "", "active"}, "ada@example.org",
       line(texts::settings::email, "ada@example.org") + "\n" +
           line(texts::settings::account_state, languages::ui_text(texts::settings::active))},
      {"unknown state unchanged, first name only", AccountSummary{"a@b.c", "Ada", "", "", "", "suspended"}, "",
       line(texts::settings::email, "a@b.c") + "\n" + line(texts::settings::account_state, "suspended") + "\n" +
           line(texts::settings::name, "Ada")},
      {"a lone last name keeps both blanks",
       AccountSummary{"a@b.c", "", "Lovelace", "+44 1", "1815-12-10", "pending_verification"}, "",
       line(texts::settings::email, "a@b.c") + "\n" +
           line(texts::settings::account_state, languages::ui_text(texts::settings::pending_verification)) + "\n" +
           languages::ui_text(texts::settings::name) + ":  Lovelace\n" + line(texts::settings::phone, "+44 1") + "\n" +
           line(texts::settings::date_of_birth, "1815-12-10")},
      {"pending identity", AccountSummary{"a@b.c", "", "", "", "", "pending_account_identity"}, "",
       line(texts::settings::email, "a@b.c") + "\n" +
           line(texts::settings::account_state, languages::ui_text(texts::settings::pending_identity))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(account_lines(c.details, c.session_email), c.want);
  }
}

TEST(AccountDeletion, OnlyDeleteAccountConfirms) {
  qim::vantrel_overlay::dialog::testing::DialogFixture ui;
  int confirmed = 0;
  // The counter is not reset between rounds: cancelling comes first and must leave it at 0, then
  // deleting must raise it to 1.
  for (const auto& [label, want] : {std::pair{languages::ui_text(texts::common::cancel), 0},
                                    std::pair{languages::ui_text(texts::settings::delete_account), 1}}) {
    account_deletion_confirm_show(ui.overlays, [&] { ++confirmed; });
    ui.step();
    ASSERT_TRUE(ui.press(label));
    EXPECT_EQ(confirmed, want);
  }
  // "Delete Account" comes before "Cancel".
  account_deletion_confirm_show(ui.overlays, {});
  ui.step();
  std::vector<std::string> labels;
  // Widgets of other types give null and are skipped. Comparing the whole vector checks the order
  // and also that the dialog has no third button.
  for (auto id : ui.top_widgets()) {
    if (auto* b = qim::vantrel_controller::controller_widget_as<qim::vantrel_widgets::vantrel_button::VantrelButton>(
            *ui.controller, id)) {
      labels.push_back(b->label);
    }
  }
  EXPECT_EQ(labels, (std::vector<std::string>{languages::ui_text(texts::settings::delete_account),
                                              languages::ui_text(texts::common::cancel)}));
}

}  // namespace
}  // namespace qim_app_shared::pages::settings
