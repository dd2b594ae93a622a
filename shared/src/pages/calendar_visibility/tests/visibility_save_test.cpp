/*
 * Works the drawer switch as a signed-in user and compares the stored document, the selection and
 * the calendar store after a toggle. The cases are a choice that outlives a storage restart, a
 * malformed member, and a change of user or a sign-out.
 */
#include "pages/calendar_visibility/visibility_save.h"

#include <gtest/gtest.h>

#include "core/kdCore/session_commit.h"
#include "core/user_metadata/user_metadata.h"
#include "testing/client_fixtures/client_fixture.h"

namespace qim_app_shared::pages::calendar_visibility {
namespace {

namespace db = qim_app_shared::core::calendar_store;

class VisibilitySwitch : public tavik::testing::ClientServicesTest {
 protected:
  void SetUp() override {
    ClientServicesTest::SetUp();
    sign_in();
  }
  std::string key(const std::string& user = "user-1") { return std::string(kUserMetadataPrefix) + user; }
  std::string stored(const std::string& user = "user-1") { return m_storage->read(key(user)).value().value_or(""); }
};

TEST_F(VisibilitySwitch, TwoHiddenCalendarsStayHiddenAfterARestart) {
  // The document already holds another member, to show that saving a toggle keeps it.
  ASSERT_TRUE(m_storage->write(key(), R"({"colour_history":["#6195D2"]})"));
  {
    // This selection and store end with the block, so the checks after the restart rest on the
    // stored document alone.
    VisibilitySelection selection;
    auto store = db::CalendarHandle::create();
    set_calendar_visible(selection, store, "cal-a", false);
    set_calendar_visible(selection, store, "cal-b", false);
    set_calendar_visible(selection, store, "cal-c", false);
    // Shown again, the calendar stays in the document as true; its entry is not taken out.
    set_calendar_visible(selection, store, "cal-c", true);
    EXPECT_FALSE(store.is_calendar_visible("cal-a"));
    EXPECT_TRUE(store.is_calendar_visible("cal-c"));
  }
  EXPECT_EQ(stored(), R"({"calendar_visibility":{"cal-a":false,"cal-b":false,"cal-c":true},"colour_history":["#6195D2"]})");

  restart_storage();
  VisibilitySelection selection;
  auto store = db::CalendarHandle::create();
  ASSERT_TRUE(restore_visibility(selection, *m_storage, "user-1"));
  EXPECT_TRUE(apply_visibility(selection, store));
  EXPECT_FALSE(store.is_calendar_visible("cal-a"));
  EXPECT_FALSE(store.is_calendar_visible("cal-b"));
  EXPECT_TRUE(store.is_calendar_visible("cal-c"));
  // A second run finds the calendars already in their chosen state and reports no change.
  EXPECT_FALSE(apply_visibility(selection, store));
}

TEST_F(VisibilitySwitch, ABrokenMemberIsReplacedOnlyOnceTheChoiceIsLoaded) {
  const std::string broken = R"({"calendar_visibility":"all"})";
  ASSERT_TRUE(m_storage->write(key(), broken));
  VisibilitySelection selection;
  auto store = db::CalendarHandle::create();
  // The selection holds no account yet, so the save tries to restore first, fails on the string
  // member and leaves document and store as they were.
  set_calendar_visible(selection, store, "cal-a", false);
  EXPECT_EQ(stored(), broken);
  EXPECT_TRUE(store.is_calendar_visible("cal-a"));

  selection.account = "user-1";  // the choice is already held for this user
  // With the account matching, the restore returns without reading, and the save puts a new object
  // in place of the string.
  set_calendar_visible(selection, store, "cal-a", false);
  EXPECT_EQ(stored(), R"({"calendar_visibility":{"cal-a":false}})");
  EXPECT_FALSE(store.is_calendar_visible("cal-a"));
}

TEST_F(VisibilitySwitch, AnotherUsersChoiceNeverLeaksAndSignedOutChangesNothing) {
  // The first toggle finds no document for the signed-in user, so it starts from an empty choice
  // and "cal-old" is dropped.
  VisibilitySelection selection{"user-0", {{"cal-old", false}}};
  auto store = db::CalendarHandle::create();
  set_calendar_visible(selection, store, "cal-new", false);
  EXPECT_EQ(stored(), R"({"calendar_visibility":{"cal-new":false}})");
  EXPECT_EQ(selection.visible, (std::map<std::string, bool>{{"cal-new", false}}));

  set_calendar_visible(selection, store, "  ", false);
  EXPECT_EQ(stored(), R"({"calendar_visibility":{"cal-new":false}})");

  {
    // The guard lives only in this block, so it is released before the next toggle looks up the
    // current user.
    auto guard = core::kd_core::client_state_lock();
    core::kd_core::client_sign_out_local(guard.session());
  }
  set_calendar_visible(selection, store, "cal-x", false);
  EXPECT_TRUE(store.is_calendar_visible("cal-x"));
  EXPECT_EQ(stored().find("cal-x"), std::string::npos);
}

}  // namespace
}  // namespace qim_app_shared::pages::calendar_visibility
