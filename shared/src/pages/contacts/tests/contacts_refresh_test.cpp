/*
 * Checks how relationship events turn into reloads of the contacts lists. contact_refresh_kind
 * maps an event type to a scope, and contacts_refresh_for_events either starts that refresh or
 * leaves it in pending_refresh, from where it starts once a running load's outcome is applied. The
 * fixture tests mark the length of the operation log before an event and then look at what was
 * sent after the mark.
 */
#include <set>

#include <gtest/gtest.h>

#include "pages/contacts/contacts_refresh.h"
#include "pages/contacts/tests/contacts_fixture.h"
#include "pages/contacts/tests/contacts_world.h"

namespace qim_app_shared::pages::contacts {
namespace {

using testing::ContactsTest;
using TextList = std::vector<std::string>;

constexpr const char* kRequested = "identity.relationship.contact_requested";

TEST(ContactsRefreshKind, TheNarrowestRefreshThatCoversTheEvent) {
  using enum ContactRefreshKind;
  // Case and surrounding white space are ignored, including the no-break space and the em space,
  // but the name must match as a whole: a trailing ".x" falls back to Everything. So do empty and
  // unlisted types, which costs a wider reload but misses no change.
  const std::pair<const char*, ContactRefreshKind> cases[] = {
      {"identity.relationship.contact_requested", Requests},
      {"IDENTITY.RELATIONSHIP.CONTACT_DECLINED", Requests},
      {" IDENTITY.RELATIONSHIP.CONTACT_ACCEPTED ", Accepted},
      {"\u00a0identity.relationship.contact_accepted\u2003", Accepted},
      {"identity.relationship.contact_removed", Everything},
      {"", Everything},
      {"   ", Everything},
      {"identity.relationship.contact_requested.x", Everything},
  };
  for (const auto& [type, kind] : cases) {
    EXPECT_EQ(contact_refresh_kind(type), kind) << type;
  }
}

class ContactsRefresh : public testing::SeededContactsTest {
 protected:
  // Operations sent from `from` on, as a sorted list.
  std::multiset<std::string> sent_since(std::size_t from) {
    // Both iterators must come from the same container, hence the one local. `from` must not
    // exceed its size. The multiset keeps repeats, so two ListContactRequests count as two, while
    // arrival order plays no part.
    const auto ops = operations_seen();
    return {ops.begin() + static_cast<std::ptrdiff_t>(from), ops.end()};
  }
};

TEST_F(ContactsRefresh, EventsOfOneFrameRunTheNarrowestRefreshThenTheWidestPending) {
  load();
  fake.edit([](auto& m) { m.request("fay", "ann"); });
  const auto start = operations_seen().size();
  // The three equal events start one Requests refresh, and the last type, which has no narrow
  // scope, waits as Everything.
  contacts_refresh_for_events(handles, {kRequested, kRequested, kRequested, "identity.profile.changed"});
  EXPECT_EQ(state().pending_refresh, ContactRefreshKind::Everything);
  settle();
  // The remembered scope started once the first outcome was applied; its
  // requests may already be arriving (or answered), so the narrow ones are
  // read by order.
  EXPECT_TRUE(handles.slot->busy());
  EXPECT_EQ(state().pending_refresh, std::nullopt);
  // dee's seeded request and the new one from fay.
  EXPECT_EQ(state().lists->incoming.size(), 2u);
  settle();
  const auto ops = operations_seen();
  // Two requests belong to the narrow refresh and five to the full one. A refresh per event would
  // send more.
  ASSERT_EQ(ops.size(), start + 7);
  EXPECT_EQ(ops[start], "HAPI_Relationships_ListContactRequests");
  EXPECT_EQ(ops[start + 1], "HAPI_Relationships_ListContactRequests");
  const std::multiset<std::string> wide(ops.begin() + static_cast<std::ptrdiff_t>(start + 2), ops.end());
  EXPECT_EQ(wide.count("HAPI_Relationships_ListAddressBookContacts"), 1u);
  EXPECT_EQ(state().message, "Contacts updated.");
  EXPECT_FALSE(handles.slot->in_flight());
}

TEST_F(ContactsRefresh, AnAcceptedContactReloadsTheFirstAcceptedPageAndTheRequests) {
  with_state([](ContactsPageState& s) { s.search_text = "ab"; });
  load();
  // dee had a request open to ann in the seed; connecting them makes bo, cy and dee the three
  // accepted contacts expected below.
  fake.edit([](auto& m) { m.connect("ann", "dee"); });
  const auto start = operations_seen().size();
  contacts_refresh_for_events(handles, {" IDENTITY.RELATIONSHIP.CONTACT_ACCEPTED "});
  settle();
  EXPECT_EQ(sent_since(start),
            (std::multiset<std::string>{"HAPI_Relationships_ListAcceptedContacts", "HAPI_Relationships_ListContactRequests",
                                        "HAPI_Relationships_ListContactRequests"}));
  // Although the search text is "ab", the refresh uses the plain listing from offset 0, so all
  // three contacts come back and not just the matching name.
  EXPECT_EQ(service.requests("HAPI_Relationships_ListAcceptedContacts").back().p3, (TextList{"0", "50"}));
  const auto s = state();
  EXPECT_EQ(s.lists->accepted.size(), 3u);
  EXPECT_EQ(s.lists->accepted_total, 3u);
  // Neither the address book nor the relationships were asked for again, so these counts stem from
  // the full load. The seed's 2 connections, 2 requests and 3 put records give the 7.
  EXPECT_EQ(s.lists->address_book.size(), 1u);
  EXPECT_EQ(s.lists->relationships.size(), 7u);
}

TEST_F(ContactsRefresh, WithoutListsAnEventOnlyWaitsForTheFirstLoad) {
  contacts_refresh_for_events(handles, {kRequested});
  EXPECT_EQ(state().pending_refresh, ContactRefreshKind::Requests);
  EXPECT_FALSE(handles.slot->in_flight());
  EXPECT_TRUE(service.requests().empty());
  // The load's outcome is taken by hand: the waiting refresh starts as it is
  // applied, so what was sent before then is the load's own.
  ASSERT_TRUE(contacts_start_load(handles, *contacts_session(), "Contacts loaded.", true));
  wait_for_outcome();
  // The mark must lie after the load's outcome has arrived and before it is taken, or the load's
  // own requests would be counted with those of the refresh.
  const auto start = operations_seen().size();
  ASSERT_TRUE(contacts_take_outcome(handles).changed);
  EXPECT_TRUE(handles.slot->busy());
  settle();
  // Both are the contact request listings of the narrow scope that was waiting.
  EXPECT_EQ(sent_since(start).size(), 2u);
}

}  // namespace
}  // namespace qim_app_shared::pages::contacts
