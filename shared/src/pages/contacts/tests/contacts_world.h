#pragma once
// A small world for the contacts tests: ann has two accepted contacts (one
// whose name holds "ab"), a saved contact, an incoming and an outgoing
// request, a blocked e-mail address and a muted user.

#include "pages/contacts/tests/contacts_fixture.h"
#include "testing/fake_calendar/fake_relationships.h"

namespace qim_app_shared::pages::contacts::testing {

inline void seed_ann(tavik::testing::FakeRelationships& fake) {
  fake.edit([](tavik::testing::FakeRelationshipsModel& m) {
    m.add_person({"ann", "Ann", "ann", "", ""});
    m.add_person({"bo", "Abby Bo", "abby", "", ""});
    m.add_person({"cy", "Cyd", "cyd", "", ""});
    m.add_person({"dee", "Dee", "dee", "", ""});
    m.add_person({"eve", "Eve", "eve", "", ""});
    m.add_person({"fay", "Fay", "fay", "", ""});
    m.connect("ann", "bo");
    m.connect("ann", "cy");
    m.request("dee", "ann");
    m.request("ann", "eve");
    tavik::testing::FakeRelationship saved;
    saved.kind = "external_email";
    saved.value = "abigail@example.org";
    saved.display = "Abigail";
    saved.state = "contact";
    saved.notes = "met at the fair";
    m.put("ann", saved);
    tavik::testing::FakeRelationship blocked;
    blocked.kind = "email";
    blocked.value = "spam@example.org";
    blocked.block = "blocked";
    m.put("ann", blocked);
    tavik::testing::FakeRelationship muted;
    muted.kind = "user";
    muted.value = "fay";
    muted.mute = "muted";
    m.put("ann", muted);
  });
}

/// ann's world, signed in as ann.
class SeededContactsTest : public ContactsTest {
 protected:
  void SetUp() override {
    ContactsTest::SetUp();
    seed_ann(fake);
  }
  /// A full load, applied.
  void load() {
    ASSERT_TRUE(contacts_start_load(handles, *contacts_session(), "Contacts loaded.", true));
    ASSERT_TRUE(settle().changed);
  }
};

}  // namespace qim_app_shared::pages::contacts::testing
