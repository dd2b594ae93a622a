/*
 * Opens the policy and about dialogs without a window and checks which buttons they offer, which
 * of them are enabled and what title they carry. Each test opens a dialog, runs frame() and then
 * reads the topmost entry through the fixture, so a dialog left open underneath doesn't show up in
 * labels().
 */
#include "shell/dialogs/about/about_dialog.h"
#include "shell/dialogs/about/tests/about_fixture.h"
#include "vantrel_widgets/vantrelText/vantrel_text.h"

namespace qim_app_shared::shell::dialogs::about {
namespace {

using testing::AboutFixture;

class AboutDialogs : public AboutFixture {};

TEST_F(AboutDialogs, EnglishTermsOfferOnlyAGatedClose) {
  about_show_policy(overlay, DocumentKind::Terms, kEnglish);
  frame();
  EXPECT_EQ(labels(), std::vector<std::string>{"Close"});
  EXPECT_FALSE(button("Close")->enabled);
}

TEST_F(AboutDialogs, PrivacyClosesAtOnce) {
  about_show_policy(overlay, DocumentKind::Privacy, kEnglish);
  frame();
  EXPECT_EQ(labels(), std::vector<std::string>{"Close"});
  EXPECT_TRUE(button("Close")->enabled);
}

TEST_F(AboutDialogs, AFrenchPolicyLeadsToTheEnglishOneTitledInFrench) {
  set_language(languages::Language::fr);
  about_show_policy(overlay, DocumentKind::Terms, languages::Language::fr);
  frame();
  EXPECT_EQ(labels(), (std::vector<std::string>{"Version anglaise", "Fermer"}));
  EXPECT_TRUE(button("Version anglaise")->enabled);
  EXPECT_FALSE(button("Fermer")->enabled);
  // press() runs the frames itself, so the result can be read at once. One remaining entry means
  // the English document took the place of the French one instead of being stacked on it.
  press("Version anglaise");
  ASSERT_EQ(overlay.runtime->entries.size(), 1u);
  EXPECT_EQ(labels(), std::vector<std::string>{"Fermer"});
  EXPECT_TRUE(shows("Conditions générales \u00b7 Version anglaise"));
}

TEST_F(AboutDialogs, FeedbackIsOfferedOnlyToASignedInUser) {
  about_dialog_open(overlay);
  frame();
  EXPECT_EQ(labels(), (std::vector<std::string>{"Licences", "Feedback", "Close"}));
  press("Close");
  sign_out();
  about_dialog_open(overlay);
  frame();
  EXPECT_EQ(labels(), (std::vector<std::string>{"Licences", "Close"}));
  EXPECT_TRUE(shows("About"));
}

}  // namespace
}  // namespace qim_app_shared::shell::dialogs::about
