// The contacts page's input dialogs driven from the keyboard the way the
// window drives them: typed text to the focused field, Enter to the field
// first, Tab to the open dialog.

#include <gtest/gtest.h>

#include "pages/contacts_view/tests/contacts_page_fixture.h"
#include "vantrel_controller/focus.h"
#include "vantrel_overlay/runtime/focus_trap.h"

namespace qim_app_shared::pages::contacts::testing {
namespace {

namespace rt = qim::vantrel_overlay::runtime;

class ContactDialogKeys : public ContactsPageTest {
 protected:
  /// Text typed on the keyboard: it reaches whatever holds the focus.
  bool typed(const std::string& text) { return vc::controller_text_commit(c(), text); }
  bool enter() {
    const bool used = vc::controller_key_action(c(), vw::KeyAction::Enter);
    dialogs.step();
    vc::controller_ensure_layout(c());
    return used;
  }
};

TEST_F(ContactDialogKeys, TheSearchFieldTakesTheTypingAtOnceAndEnterSearches) {
  show_loaded();
  tap(root, "Search");
  ASSERT_EQ(inputs().size(), 1u);
  ASSERT_TRUE(typed("gus"));
  EXPECT_EQ(inputs()[0]->text, "gus");
  EXPECT_TRUE(enter());
  EXPECT_EQ(open_entries(), 0u);
  settle_and_show();
  EXPECT_EQ(state().search_text, "gus");
}

TEST_F(ContactDialogKeys, EnterInTheRequestFieldDoesWhatSubmitDoes) {
  fake.edit([](auto& m) { m.add_person({"gus", "Gus", "gus", "", "", "a@b.c"}); });
  show_loaded();
  tap(root, "Request");
  // The address field holds the focus as the dialog opens; an empty address
  // is refused as Submit refuses it.
  const auto fields = all_of<vw::vantrel_text_input::VantrelTextInput>(dialogs.overlays.runtime->entries.back().root);
  ASSERT_EQ(fields.size(), 1u);
  ASSERT_EQ(c().focused, std::optional<vc::WidgetId>(fields[0]));
  ASSERT_TRUE(enter());
  EXPECT_TRUE(top_shows("Enter an e-mail address."));
  ASSERT_TRUE(press("Close"));
  ASSERT_EQ(inputs().size(), 1u);
  vc::controller_focus_widget(c(), all_of<vw::vantrel_text_input::VantrelTextInput>(
                                       dialogs.overlays.runtime->entries.back().root)[0]);
  ASSERT_TRUE(typed("a@b.c"));
  ASSERT_TRUE(enter());
  EXPECT_EQ(open_entries(), 0u);
  settle_and_show();
  ASSERT_EQ(service.requests("HAPI_Relationships_RequestContactByUname").size(), 1u);
  EXPECT_EQ(sent("HAPI_Relationships_RequestContactByUname").front(), "a@b.c");
  row_with(views.requests_list, "Gus");
}

}  // namespace
}  // namespace qim_app_shared::pages::contacts::testing
