/*
 * Checks that pictures are fetched after the lists have been applied, several at a time up to a
 * limit, and that they reach only the listing they were asked for. The service tests start a load,
 * call settle() to apply the lists, which leaves the fetches running, and then wait for the
 * spawned tasks. The last test needs no service: it feeds results straight into a
 * ContactsPageState.
 */
#include <gtest/gtest.h>

#include "core/kdSockets/runtime_services.h"
#include "pages/contacts/contact_pictures.h"
#include "pages/contacts/contacts_paging.h"
#include "pages/contacts/tests/contacts_fixture.h"

namespace qim_app_shared::pages::contacts {
namespace {

using testing::ContactsTest;
using tavik::testing::FakeEnvelope;

class ContactPictures : public ContactsTest {
 protected:
  // `count` accepted contacts of ann, each with a picture.
  void seed(int count, const std::string& prefix) {
    fake.edit([&](auto& m) {
      for (int i = 0; i < count; ++i) {
        const std::string id = prefix + std::to_string(i);
        m.add_person({id, "Pic " + id, id, "/media/" + id + ".png", "t-" + id});
        m.connect("ann", id);
      }
    });
  }
  // A failed ASSERT leaves only this helper, so the calling test still runs on to its own checks.
  void wait_for_pictures() { ASSERT_TRUE(core::kd_sockets::wait_for_spawned_tasks(std::chrono::seconds(20))); }
};

TEST_F(ContactPictures, TwelvePicturesLoadAtMostEightAtOnce) {
  seed(12, "twelve");
  // The delay keeps the fetches overlapping, so the peak can be measured and the load is still in
  // flight right after settle().
  fake.set_media_delay(std::chrono::milliseconds(150));
  ASSERT_TRUE(contacts_start_load(handles, *contacts_session(), "Contacts loaded.", true));
  settle();
  EXPECT_TRUE(state().picture_load_in_flight);
  wait_for_pictures();
  EXPECT_EQ(fake.picture_requests(), 12u);
  EXPECT_LE(fake.most_pictures_at_once(), kPictureFetchesAtOnce);
  // The lower bound rules out fetching one by one, which would also satisfy the upper limit.
  EXPECT_GE(fake.most_pictures_at_once(), 2u);
  const auto s = state();
  EXPECT_FALSE(s.picture_load_in_flight);
  ASSERT_EQ(s.lists->accepted.size(), 12u);
  for (const auto& contact : s.lists->accepted) {
    EXPECT_FALSE(contact.picture_pending);
    EXPECT_EQ(contact.picture, "PNG:" + contact.person.user_id);
  }
}

TEST_F(ContactPictures, ASwitchToAnotherAccountShowsNothingOfTheFirstsPictures) {
  seed(3, "shared");
  // Long enough for the first account's fetches to be still running when the second one signs in.
  fake.set_media_delay(std::chrono::milliseconds(300));
  ASSERT_TRUE(contacts_start_load(handles, *contacts_session(), "Contacts loaded.", true));
  settle();
  ASSERT_TRUE(state().picture_load_in_flight);

  sign_in_as("bo");
  contacts_reset_for_account(handles);
  // bo knows the same people, listed without picture addresses.
  const std::string op = "HAPI_Relationships_ListAcceptedContacts";
  // The one row shares its id with a person whose picture is being fetched but has no address of
  // its own, so a picture on it could only come from the first account.
  service.queue_reply(op, FakeEnvelope::success(op, {"1", "0", "50"}, {{"shared0", "Pic shared0", "@shared0"}}));
  contacts_first_load_step(handles);
  settle();
  wait_for_pictures();
  const auto s = state();
  EXPECT_EQ(s.owner, "bo@example.org");
  ASSERT_EQ(s.lists->accepted.size(), 1u);
  EXPECT_FALSE(s.lists->accepted[0].picture);
}

TEST(ContactPictureResults, ApplyOnlyToTheRevisionTheyWereAskedFor) {
  ContactsPageState state;
  state.revision = 4;
  state.picture_load_in_flight = true;
  state.lists = ContactLists{};
  ContactNameRecord a{{"a", "A", "", "https://x/a"}};
  a.picture_pending = true;
  ContactNameRecord b{{"b", "B", "", "https://x/b"}};
  b.picture_pending = true;
  ContactNameRecord c{{"c"}};
  c.picture = "same";
  state.lists->accepted = {a, b, c};
  // Only a and b are pending; c already has its picture, which leaves two requests for three rows.
  EXPECT_EQ(contacts_picture_requests(state).size(), 2u);

  const std::vector<ContactPictureResult> results = {{"a", "bytes-a"}, {"b", std::nullopt}, {"zz", "x"}};
  // Results for revision 3 meet a page at revision 4: nothing is applied, and the load still
  // counts as in flight.
  EXPECT_FALSE(contacts_apply_pictures(state, 3, results));
  EXPECT_TRUE(state.lists->accepted[0].picture_pending);
  EXPECT_TRUE(state.picture_load_in_flight);

  // The id "zz" matches no row and is passed over without holding up the other results.
  EXPECT_TRUE(contacts_apply_pictures(state, 4, results));
  EXPECT_EQ(state.lists->accepted[0].picture, "bytes-a");
  EXPECT_FALSE(state.lists->accepted[1].picture_pending);  // a failed fetch is not asked again
  EXPECT_FALSE(state.lists->accepted[1].picture);
  EXPECT_FALSE(state.picture_load_in_flight);
  EXPECT_TRUE(contacts_picture_requests(state).empty());
  // The return value tells whether a row changed: c already holds "same", so only "new" counts.
  EXPECT_FALSE(contacts_apply_pictures(state, 4, {{"c", "same"}}));
  EXPECT_TRUE(contacts_apply_pictures(state, 4, {{"c", "new"}}));
}

}  // namespace
}  // namespace qim_app_shared::pages::contacts
