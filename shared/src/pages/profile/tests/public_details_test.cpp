/*
 * Checks saving the public details: which requests a save sends, what happens when one is refused,
 * and how the handle chooser steps in when the identity has no handle yet. Each test edits through
 * public_detail_changed, as typing would, then clicks save, waits for the task and applies its
 * result. The profile service and the identity service are separate fakes with logs of their own,
 * so a test can tell which of them was asked.
 */
#include <gtest/gtest.h>

#include "pages/profile/profile_controller.h"
#include "pages/profile/public_details/handle_chooser.h"
#include "pages/profile/public_details/public_details_actions.h"
#include "pages/profile/tests/profile_fixture.h"
#include "testing/overlay_probe/overlay_probe.h"
#include "vantrel_overlay/runtime/overlay_frame.h"
#include "vantrel_widgets/vantrelTextInput/vantrel_text_input.h"

namespace qim_app_shared::pages::profile {
namespace {

namespace kc = core::kd_core;
using tavik::testing::FakeEnvelope;

class PublicDetails : public ProfileTest {
 protected:
  // Brings the page to a loaded profile, which a save needs. The log is cleared last, so that
  // sent() lists the save's requests without those of the load.
  void load() {
    profile_page_update(handles);
    ASSERT_TRUE(settle());
    ASSERT_TRUE(profile_apply_result(handles));
    profiles->clear_log();
  }
  void type(ProfileField field, const std::string& text) { public_detail_changed(*handles.state, field, text); }
  /// Save, wait for the task and apply its result.
  ProfilePageView save() {
    // A click may end without a result to wait for, for instance when it opens a dialog instead.
    // Then nothing is applied and the page is returned as it stands.
    profile_save_click(handles);
    if (settle()) profile_apply_result(handles);
    return profile_page_snapshot(*handles.state);
  }
  std::vector<std::string> sent() {
    std::vector<std::string> ops;
    for (auto& l : profiles->log()) {
      // Keeps the entries that begin with an operation name; the log also records media downloads,
      // which are left out.
      if (l.rfind("API_", 0) == 0) ops.push_back(l);
    }
    return ops;
  }
};

// A save with no edits still reports success but sends nothing. After a change to the description
// alone, one request goes out and the identity service is not asked.
TEST_F(PublicDetails, SaveSendsOnlyWhatChanged) {
  load();
  auto view = save();
  EXPECT_TRUE(sent().empty());
  EXPECT_EQ(view.status, "Profile saved.");
  EXPECT_EQ(view.save_state, 2);

  type(ProfileField::Description, "New notes");
  view = save();
  EXPECT_EQ(sent(), (std::vector<std::string>{"API_ProfileBioEdit"}));
  EXPECT_EQ(profiles->profile(user).description, "New notes");
  EXPECT_EQ(view.loaded->rows.description, "New notes");
  EXPECT_EQ(identity->count("EAAPI_UpdateDisplayName"), 0u);
}

TEST_F(PublicDetails, AStaleReadIsRetriedOnceThenItsRefusalShown) {
  load();
  // One scripted refusal is used up by the first edit. The save then reads the basic profile again
  // and repeats the edit, which gives the read, edit, read, edit order below.
  profiles->script("API_ProfileBasicEdit", FakeEnvelope::failure("API_ProfileBasicEdit", "219850"));
  type(ProfileField::Headline, "Poet");
  auto view = save();
  EXPECT_EQ(sent(), (std::vector<std::string>{"API_ProfileBasic", "API_ProfileBasicEdit", "API_ProfileBasic",
                                              "API_ProfileBasicEdit"}));
  EXPECT_EQ(view.status, "Profile saved.");
  EXPECT_EQ(profiles->profile(user).headline, "Poet");

  profiles->clear_log();
  // Two refusals also meet the retry. Four requests in total show that there is no third attempt.
  for (int i = 0; i < 2; ++i) {
    profiles->script("API_ProfileBasicEdit", FakeEnvelope::failure("API_ProfileBasicEdit", "219850"));
  }
  type(ProfileField::Headline, "Painter");
  view = save();
  EXPECT_EQ(sent().size(), 4u);
  EXPECT_EQ(view.save_state, 0);
  EXPECT_NE(view.status, "Profile saved.");
  // The refused text stays in the field, so the user can save again without retyping it.
  EXPECT_EQ(view.rows.headline, "Painter");
  EXPECT_GE(dialogs_queued(), 1u);
}

// Contact details and display name go to different services, so a save can succeed by half. The
// telephone number is already stored when the name is refused; the status has to say so, and the
// typed name stays on the page.
TEST_F(PublicDetails, AnUnconfirmedNameAfterSavedContactsSaysSo) {
  load();
  identity->script("EAAPI_UpdateDisplayName", tavik::testing::FakeIdentityScript{.fail_code = "Name refused"});
  type(ProfileField::Telephone, "+44 2");
  type(ProfileField::DisplayName, "Ada King");
  const auto view = save();
  EXPECT_TRUE(view.status.starts_with(
      "Contact details were saved, but the display name was not confirmed. Retry Save.: "))
      << view.status;
  EXPECT_EQ(profiles->profile(user).telephone, "+44 2");
  EXPECT_EQ(view.rows.display_name, "Ada King");
}

TEST_F(PublicDetails, TextTypedWhileSavingSurvivesTheSavedResult) {
  load();
  type(ProfileField::Website, "https://one.example");
  profile_save_click(handles);
  // Typed after the click, so this headline is not part of the running save. Applying the result
  // must not overwrite it, and the page must stay marked as edited so that the text still counts
  // as unsaved.
  type(ProfileField::Headline, "Typed meanwhile");
  ASSERT_TRUE(settle());
  profile_apply_result(handles);
  const auto view = profile_page_snapshot(*handles.state);
  EXPECT_EQ(view.status, "Profile saved.");
  EXPECT_EQ(view.rows.headline, "Typed meanwhile");
  EXPECT_EQ(view.rows.website, "https://one.example");
  EXPECT_TRUE(handles.state->with([](ProfilePageFields& f) { return f.edited; }));
}

// The name is compared without its surrounding spaces, so padding alone is no change. The page
// shows the trimmed name afterwards.
TEST_F(PublicDetails, PaddedUnchangedNameSkipsTheIdentity) {
  load();
  type(ProfileField::DisplayName, "  Ada Lovelace ");
  const auto view = save();
  EXPECT_EQ(view.status, "Profile saved.");
  EXPECT_EQ(view.rows.display_name, "Ada Lovelace");
  EXPECT_EQ(identity->count("EAAPI_UpdateDisplayName"), 0u);
}

TEST_F(PublicDetails, HandleChooserNormalisesOrRefuses) {
  set_identity("", "Ada");
  load();
  type(ProfileField::DisplayName, "Ada Byron");
  const auto before = dialogs_queued();
  profile_save_click(handles);
  EXPECT_EQ(dialogs_queued(), before + 1);  // the chooser
  EXPECT_FALSE(handles.slot->in_flight());

  // Built by hand from the session and the rows as typed, so that confirming can be tested without
  // drawing the dialog.
  HandleChooser chooser{handles, kc::current_session_snapshot(), handles.state->with([](auto& f) { return f.rows; })};
  // A refused handle returns false and starts no task. "ADMIN" is made of letters alone and is
  // refused all the same.
  for (const char* bad : {"ab", "1abc", "a-b-c", "@", "", "ADMIN"}) {
    chooser.handle_text = bad;
    EXPECT_FALSE(handle_chooser_confirm(chooser)) << bad;
  }
  EXPECT_FALSE(handles.slot->in_flight());
  chooser.handle_text = "@Night_Owl_7";
  EXPECT_TRUE(handle_chooser_confirm(chooser));
  settle();
  const auto requests = identity->requests("EAAPI_CompletePublicIdentity");
  ASSERT_EQ(requests.size(), 1u);
  // "@Night_Owl_7" loses its leading @ and becomes lower case before it is sent, together with the
  // name typed on the page.
  EXPECT_EQ(requests[0].p3[0], "night_owl_7");
  EXPECT_EQ(requests[0].p3[1], "Ada Byron");
}

// The chooser holds typed text for the window's close to ask about while
// its handle differs from what it opened with, and not once it is chosen.
TEST_F(PublicDetails, TheHandleChooserHoldsATypedHandleUntilItIsChosen) {
  namespace rt = qim::vantrel_overlay::runtime;
  namespace ti = qim::vantrel_widgets::vantrel_text_input;
  set_identity("", "Ada");
  load();
  type(ProfileField::DisplayName, "Ada Byron");
  profile_save_click(handles);
  auto c = qim::vantrel_controller::controller_new({1000, 800, 1});
  const auto frame = [&] {
    rt::overlay_build_frame(handles.overlay, *c);
    rt::overlay_build_frame(handles.overlay, *c);
  };
  frame();
  const auto inputs = tavik::testing::overlay_widgets<ti::VantrelTextInput>(*c, handles.overlay);
  ASSERT_EQ(inputs.size(), 1u);
  EXPECT_FALSE(rt::overlay_holds_unsaved_input(handles.overlay)) << "nothing typed";
  // Calls the field's change handler directly, as typing would.
  inputs[0]->on_change("night_owl");
  EXPECT_TRUE(rt::overlay_holds_unsaved_input(handles.overlay));
  inputs[0]->on_change("");
  EXPECT_FALSE(rt::overlay_holds_unsaved_input(handles.overlay)) << "typed back to what it opened with";
  inputs[0]->on_change("@Night_Owl_7");
  ASSERT_TRUE(tavik::testing::overlay_press(*c, handles.overlay, "Choose handle and save"));
  frame();
  EXPECT_TRUE(handles.overlay.runtime->entries.empty());
  EXPECT_FALSE(rt::overlay_holds_unsaved_input(handles.overlay)) << "the save holds the chosen handle";
  settle();
}

// The page was never loaded here, so there is nothing to compare the fields with. The click opens
// one dialog and sends nothing.
TEST_F(PublicDetails, SaveWithoutALoadedProfileAsksForAReload) {
  profile_save_click(handles);
  EXPECT_EQ(dialogs_queued(), 1u);
  EXPECT_TRUE(sent().empty());
}

}  // namespace
}  // namespace qim_app_shared::pages::profile
