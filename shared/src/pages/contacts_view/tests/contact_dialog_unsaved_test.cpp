// The contacts page's input dialogs hold typed text, for the window's close
// to ask about, exactly while a field differs from what it opened with.

#include <gtest/gtest.h>

#include "pages/contacts_view/tests/contacts_page_fixture.h"
#include "vantrel_controller/focus.h"
#include "vantrel_overlay/runtime/overlay_handle.h"

namespace qim_app_shared::pages::contacts::testing {
namespace {

namespace rt = qim::vantrel_overlay::runtime;

class ContactDialogUnsaved : public ContactsPageTest {
 protected:
  bool holds_typed_text() const { return rt::overlay_holds_unsaved_input(dialogs.overlays); }
};

TEST_F(ContactDialogUnsaved, TheSearchDialogHoldsTypedTextOnlyOnceSomethingIsTyped) {
  show_loaded();
  tap(root, "Search");
  ASSERT_EQ(inputs().size(), 1u);
  EXPECT_FALSE(holds_typed_text());
  ASSERT_TRUE(vc::controller_text_commit(c(), "gus"));
  EXPECT_TRUE(holds_typed_text());
  ASSERT_TRUE(vc::controller_key_action(c(), vw::KeyAction::Backspace));
  ASSERT_TRUE(vc::controller_key_action(c(), vw::KeyAction::Backspace));
  ASSERT_TRUE(vc::controller_key_action(c(), vw::KeyAction::Backspace));
  EXPECT_EQ(inputs()[0]->text, "");
  EXPECT_FALSE(holds_typed_text());
}

}  // namespace
}  // namespace qim_app_shared::pages::contacts::testing
