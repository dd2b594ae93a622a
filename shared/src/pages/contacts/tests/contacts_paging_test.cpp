/*
 * Seeds an account with 120 accepted contacts, runs the first load and then feeds scroll positions
 * to contacts_load_more_check to see which pages are asked for. A check that starts a load leaves
 * the slot in flight, and settle() brings its outcome into the state, so each further page takes a
 * check followed by a settle. The requests recorded by the fake service show what was asked, while
 * the state shows what was merged. The last test skips the fixture and hands contacts_apply_more a
 * page directly.
 */
#include <set>

#include <gtest/gtest.h>

#include "pages/contacts/contacts_paging.h"
#include "pages/contacts/tests/contacts_fixture.h"
#include "pages/contacts/tests/contacts_world.h"

namespace qim_app_shared::pages::contacts {
namespace {

using testing::ContactsTest;
using tavik::testing::FakeEnvelope;
using TextList = std::vector<std::string>;

// Differs from the {0, 1000, 100} used below in its first number alone, and that is enough to make
// the check start a load.
constexpr ContactsScroll kNearEnd{950, 1000, 100};

class ContactsPaging : public ContactsTest {
 protected:
  void SetUp() override {
    ContactsTest::SetUp();
    testing::seed_ann(fake);
    fake.edit([](auto& m) {
      // 118 people on top of bo and cy from seed_ann make 120 accepted contacts, so pages of 50
      // come as 50, 50 and 20. The ids run from p100 to p217, all equally long, so text order and
      // number order agree.
      for (int i = 0; i < 118; ++i) {
        const std::string id = "p" + std::to_string(100 + i);
        m.add_person({id, "Person " + id, id, "", ""});
        m.connect("ann", id);
      }
    });
    with_state([](ContactsPageState& s) { s.owner = "ann@example.org"; });
    contacts_first_load_step(handles);
    settle();
  }
  std::size_t accepted_count() { return state().lists->accepted.size(); }
  // Gives the parameters of each accepted listing sent so far, such as {"50", "50"} for the second
  // page. The first load's {"0", "50"} is in the list too, so one further page makes its size 2.
  std::vector<TextList> accepted_pages_asked() {
    std::vector<TextList> asked;
    for (const auto& r : service.requests("HAPI_Relationships_ListAcceptedContacts")) asked.push_back(r.p3);
    return asked;
  }
};

TEST_F(ContactsPaging, NearingTheEndLoadsEachNextPageOnce) {
  ASSERT_EQ(accepted_count(), 50u);
  EXPECT_EQ(state().lists->accepted_total, 120u);
  // Neither a scroll at the start nor a missing scroll position may start a load.
  contacts_load_more_check(handles, ContactsScroll{0, 1000, 100});
  contacts_load_more_check(handles, std::nullopt);
  EXPECT_FALSE(handles.slot->in_flight());

  contacts_load_more_check(handles, kNearEnd);
  contacts_load_more_check(handles, kNearEnd);  // running: not asked again
  EXPECT_EQ(settle().notice, std::nullopt);
  EXPECT_EQ(accepted_count(), 100u);
  EXPECT_EQ(state().message, "More contacts loaded.");
  contacts_load_more_check(handles, kNearEnd);
  settle();
  EXPECT_EQ(accepted_count(), 120u);
  // All 120 of 120 are held now, so being near the end no longer starts anything.
  contacts_load_more_check(handles, kNearEnd);
  EXPECT_FALSE(handles.slot->in_flight());
  EXPECT_EQ(accepted_pages_asked(), (std::vector<TextList>{{"0", "50"}, {"50", "50"}, {"100", "50"}}));
  EXPECT_EQ(service.requests("HAPI_Relationships_ListAddressBookContacts")[1].p3,
            (TextList{"external", "", "1", "50"}));
  // Paged records keep their order and carry no duplicates.
  const auto s = state();
  std::set<std::string> ids;
  for (const auto& c : s.lists->accepted) ids.insert(c.person.user_id);
  EXPECT_EQ(ids.size(), 120u);
}

TEST_F(ContactsPaging, APageOfKnownContactsIsNotAskedForAgain) {
  const auto first = state().lists->accepted;
  std::vector<TextList> repeat;
  for (std::size_t i = 0; i < 10; ++i) {
    const auto& p = first[i].person;
    repeat.push_back({p.user_id, p.display_name, p.detail, p.picture_url});
  }
  const std::string op = "HAPI_Relationships_ListAcceptedContacts";
  // The reply promises 120 contacts but repeats ten that are already held, so the merge adds
  // nothing and the count stays 50. Without a memory of the page asked for, each further check
  // near the end would send the same request again.
  service.queue_reply(op, FakeEnvelope::success(op, {"120", "50", "50"}, repeat));
  contacts_load_more_check(handles, kNearEnd);
  settle();
  EXPECT_EQ(accepted_count(), 50u);
  contacts_load_more_check(handles, kNearEnd);
  EXPECT_FALSE(handles.slot->in_flight());
  EXPECT_EQ(accepted_pages_asked().size(), 2u);
  // A new search forgets the page asked for.
  with_state([](ContactsPageState& s) { s.load_more_key.reset(); });
  // The queued reply is used up, so the fake answers from its own model and the count goes from 50
  // to 100.
  contacts_load_more_check(handles, kNearEnd);
  settle();
  EXPECT_EQ(accepted_count(), 100u);
}

TEST_F(ContactsPaging, NothingStartsWhileTheGateIsClosedOrAllIsLoaded) {
  handles.load_more_gate->store(1);
  contacts_load_more_check(handles, kNearEnd);
  EXPECT_FALSE(handles.slot->in_flight());
  handles.load_more_gate->store(0);

  ContactsPageState full;
  full.lists = ContactLists{};
  full.lists->accepted.resize(50);
  full.lists->accepted_total = 50;
  EXPECT_FALSE(contacts_may_load_more(full));
  full.lists->accepted_total = 51;
  EXPECT_TRUE(contacts_may_load_more(full));
  // The key agrees with the state's empty search and 50 accepted records, so this page counts as
  // already asked for although 51 exist. Changing the search text to "x" makes the key differ, and
  // loading is allowed again.
  full.load_more_key = LoadMoreKey{"", 50, 0};
  EXPECT_FALSE(contacts_may_load_more(full));
  full.search_text = "x";
  EXPECT_TRUE(contacts_may_load_more(full));
}

TEST_F(ContactsPaging, ASearchOfSpacesPagesThroughTheListing) {
  with_state([](ContactsPageState& s) { s.search_text = "   "; });
  contacts_load_more_check(handles, kNearEnd);
  settle();
  // Spaces count as no search: the next page comes from the plain listing, not from the search
  // operation.
  EXPECT_EQ(service.requests("HAPI_Relationships_SearchAcceptedContacts").size(), 0u);
  EXPECT_EQ(accepted_pages_asked().back(), (TextList{"50", "50"}));
}

TEST(ContactsMoreMerge, AppendsOnlyUnknownKeysAndTakesTheTotals) {
  ContactsPageState state;
  state.lists = ContactLists{};
  state.lists->accepted = {ContactNameRecord{{"a"}}, ContactNameRecord{{}}};
  state.lists->address_book.resize(1);
  state.lists->address_book[0].key = "k1";
  ContactsMore more;
  // Held are "a" and an empty id. Of the incoming "a", "", "b" and "b" only the first "b" is
  // added, so repeats within one page are dropped as well as those against the list.
  more.accepted = {ContactNameRecord{{"a", "again"}}, ContactNameRecord{{""}}, ContactNameRecord{{"b"}},
                   ContactNameRecord{{"b", "twice"}}};
  ContactEntry known, fresh;
  known.key = "k1";
  fresh.key = "k2";
  more.address_book = {known, fresh};
  more.message = "More contacts loaded.";
  more.accepted_total = 9;
  more.address_book_total = 4;
  contacts_apply_more(state, more);
  std::vector<std::string> ids;
  for (const auto& r : state.lists->accepted) ids.push_back(r.person.user_id);
  EXPECT_EQ(ids, (std::vector<std::string>{"a", "", "b"}));
  // The held record wins: the incoming "again" does not overwrite its empty display name.
  EXPECT_EQ(state.lists->accepted[0].person.display_name, "");
  EXPECT_EQ(state.lists->address_book.size(), 2u);
  EXPECT_EQ(state.lists->accepted_total, 9u);
  EXPECT_EQ(state.lists->address_book_total, 4u);
  EXPECT_EQ(state.revision, 1u);

  ContactsPageState empty;
  // With no lists to extend, none are created, but the message is still taken over.
  contacts_apply_more(empty, more);
  EXPECT_FALSE(empty.lists);
  EXPECT_EQ(empty.message, "More contacts loaded.");
}

}  // namespace
}  // namespace qim_app_shared::pages::contacts
