/*
 * Drives the contact picker against a fake relationships service holding 120 contacts of user
 * "u1". The fixture loads the first 50 through the client, puts them into the sharing model's
 * snapshot and builds the picker on top, so a test starts in browsing mode. Queries and paging go
 * through free functions whose requests run as spawned tasks; a finished result reaches the
 * visible list when contact_picker_take_result is called, which settle() does after waiting.
 * Checks read the visible ids, the list widget's item count and the requests the service has
 * logged.
 */
#include <gtest/gtest.h>

#include <cstdio>

#include "core/horlane/tests/client_fixture.h"
#include "core/relationships/relationships_client.h"
#include "shell/dialogs/calendar/sharing/contact_picker/contact_picker.h"
#include "testing/fake_calendar/fake_relationships.h"

namespace qim_app_shared::shell::dialogs::calendar_sharing {
namespace {

using namespace std::chrono_literals;
namespace vl = qim::vantrel_widgets::vantrel_list_view;

// Zero-padded to three digits, so person(5) is "p005" and text order equals number order. The
// searches below count on this: "01" after the space in a name matches 010 to 019.
std::string person(int i) {
  char id[8];
  std::snprintf(id, sizeof id, "p%03d", i);
  return id;
}

class ContactPickerTest : public core::horlane::testing::ServiceClientFixture {
 protected:
  void SetUp() override {
    ServiceClientFixture::SetUp();
    relationships.edit([](auto& m) {
      for (int i = 0; i < 120; ++i) {
        // substr(1) drops the "p", so id "p012" is named "Person 012"; queries match the name,
        // selections use the id.
        m.add_person({person(i), "Person " + person(i).substr(1), person(i), "", "", "", ""});
        m.connect("u1", person(i));
      }
    });
    // The sharing dialog's load: the first page of accepted contacts.
    auto first = core::relationships::relationships_list_accepted_contacts(
        core::relationships::relationships_client(*core::horlane::snapshot_signed_in_session()), 0, 50);
    ASSERT_TRUE(first);
    AccessSnapshot snapshot;
    snapshot.accepted_contacts = first->entries;
    // The total is 120 while 50 entries are held; that gap is what leaves further pages to load.
    snapshot.accepted_contacts_count = first->total;
    sharing.model->state.snapshot = snapshot;
    // The snapshot has to be in the model before this call, because the picker shows its 50
    // contacts without any query.
    picker = contact_picker_new(sharing);
  }
  void TearDown() override {
    // Tasks are waited for before the base fixture is taken down, so none is still running against
    // it.
    EXPECT_TRUE(core::kd_sockets::wait_for_spawned_tasks(20s));
    ServiceClientFixture::TearDown();
  }
  // Waiting alone is not enough: the result must also be taken before shown() can reflect it. A
  // failed ASSERT_TRUE leaves this helper but not the calling test.
  void settle() {
    ASSERT_TRUE(core::kd_sockets::wait_for_spawned_tasks(20s));
    contact_picker_take_result(*picker);
  }
  std::vector<std::string> shown() {
    std::lock_guard lock(picker->state->mutex);
    std::vector<std::string> ids;
    for (const auto& c : picker->state->visible) ids.push_back(c.person.user_id);
    return ids;
  }
  // Counts since the start of the test, so tests that care about new requests compare with an
  // earlier count.
  std::size_t asked(const std::string& op) { return service.requests(op).size(); }

  tavik::testing::FakeRelationships relationships{service};
  SharingDialogContext sharing;
  std::shared_ptr<ContactPicker> picker;
};

constexpr const char* kSearch = "HAPI_Relationships_SearchAcceptedContacts";
constexpr const char* kList = "HAPI_Relationships_ListAcceptedContacts";

TEST_F(ContactPickerTest, SearchesFromTheThirdCharacterAndBrowsesWithoutAsking) {
  const auto browsing = shown();
  ASSERT_EQ(browsing.size(), 50u);
  // Two characters once the spaces are trimmed, which is below the threshold of three.
  contact_picker_query_changed(*picker, " ab ");
  EXPECT_EQ(asked(kSearch), 0u);

  contact_picker_query_changed(*picker, "n 01");
  settle();
  ASSERT_EQ(asked(kSearch), 1u);
  // The texts are the query, the offset and the page size; the names "Person 010" to "Person 019"
  // contain "n 01", hence ten results.
  EXPECT_EQ(service.requests(kSearch)[0].p3, (std::vector<std::string>{"n 01", "0", "50"}));
  EXPECT_EQ(shown().size(), 10u);
  EXPECT_EQ(picker->list->item_count(), 10u);

  const auto lists_before = asked(kList);
  // Trimmed, this is one character: the picker goes back to browsing and restores the first 50
  // from what it holds, with no new request.
  contact_picker_query_changed(*picker, "n ");
  EXPECT_EQ(shown(), browsing);
  EXPECT_EQ(picker->list->item_count(), 50u);
  EXPECT_EQ(asked(kList), lists_before);
  EXPECT_EQ(asked(kSearch), 1u);

  // Length counts characters, not bytes. Three two-byte letters pass, while two of them, four
  // bytes, do not.
  EXPECT_TRUE(is_search_query("\xC3\xA9\xC3\xA9\xC3\xA9"));
  EXPECT_FALSE(is_search_query(" \xC3\xA9\xC3\xA9 "));
}

TEST_F(ContactPickerTest, AResultForAnotherQueryIsDropped) {
  contact_picker_query_changed(*picker, "Person 00");
  settle();
  const auto before = shown();
  // Starting and finishing the slot by hand gives a result with a valid generation, so it is the
  // differing query text, "Person 1" against "Person 00", that gets it dropped. Taking it still
  // returns true.
  auto generation = picker->slot->start("x");
  ASSERT_TRUE(generation);
  picker->slot->finish(*generation, ContactPickerResult{"Person 1", {AcceptedContact{{"zz"}, std::nullopt}}, 1, false});
  EXPECT_TRUE(contact_picker_take_result(*picker));
  EXPECT_EQ(shown(), before);
}

TEST_F(ContactPickerTest, FurtherPagesLoadAtTheShownCountWithoutDuplicates) {
  // The offset is the number of contacts shown: 50 brings the list to 100, then 100 brings the
  // last 20. The request kind is set again in each round, standing in for the list widget asking
  // for more.
  for (std::uint64_t want : {50u, 100u}) {
    picker->list->more_request.kind = vl::MoreRequest::Kind::After;
    contact_picker_paging(*picker);
    settle();
    EXPECT_EQ(service.requests(kList).back().p3, (std::vector<std::string>{std::to_string(want), "50"}));
  }
  EXPECT_EQ(shown().size(), 120u);
  picker->list->more_request.kind = vl::MoreRequest::Kind::After;
  const auto lists = asked(kList);
  contact_picker_paging(*picker);
  EXPECT_EQ(asked(kList), lists);  // all 120 are shown

  // Asks again from offset 40, where the contacts are already shown, so anything appended twice
  // would push the count past 120.
  contact_picker_start_search(*picker, "", 40, true);
  settle();
  auto ids = shown();
  EXPECT_EQ(ids.size(), 120u);
  // std::unique finds equal neighbours only, so the ids are sorted first.
  std::sort(ids.begin(), ids.end());
  EXPECT_EQ(std::unique(ids.begin(), ids.end()), ids.end());
}

TEST_F(ContactPickerTest, AddTakesOnlySelectedContactsThatAreShown) {
  EXPECT_FALSE(contact_picker_add(*picker));  // nothing selected: stays open
  picker->list->toggle_selection(row_key("p005"));
  // The search shows p010 to p019 and hides p005. Its selection then adds nothing, and below it
  // does not come along with p012.
  contact_picker_query_changed(*picker, "Person 01");
  settle();
  EXPECT_FALSE(contact_picker_add(*picker));
  EXPECT_TRUE(sharing.model->state.rows.empty());

  picker->list->toggle_selection(row_key("p012"));
  EXPECT_TRUE(contact_picker_add(*picker));
  ASSERT_EQ(sharing.model->state.rows.size(), 1u);
  EXPECT_EQ(sharing.model->state.rows[0].subject_id, "p012");
  EXPECT_EQ(sharing.model->state.rows[0].permission, "reader");
}

// The inner block releases the client state lock before the picker is called. No settle() follows:
// the refusal is already in the state when the call returns.
TEST_F(ContactPickerTest, NoSessionIsShownUnderTheField) {
  {
    auto guard = core::kd_core::client_state_lock();
    core::kd_core::client_sign_out_local(guard.session());
  }
  contact_picker_query_changed(*picker, "Person");
  EXPECT_EQ(asked(kSearch), 0u);
  std::lock_guard lock(picker->state->mutex);
  EXPECT_FALSE(picker->state->searching);
  EXPECT_FALSE(picker->state->message.empty());
}

}  // namespace
}  // namespace qim_app_shared::shell::dialogs::calendar_sharing
