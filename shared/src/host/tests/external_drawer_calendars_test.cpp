#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "core/kdSockets/replies.h"
#include "external_calendars/stored_events.h"
#include "external_calendars/store.h"
#include "external_calendars/unreadable_events.h"
#include "host/external_drawer_calendars.h"
#include "languages/response_codes.h"
#include "languages/translate.h"
#include "texts/text_ids.h"
#include "testing/client_fixtures/client_fixture.h"

namespace qim_app_shared::host {
namespace {

namespace ec = external_calendars;

class ExternalDrawerCalendarsTest : public tavik::testing::ClientServicesTest {
 protected:
  void SetUp() override {
    ClientServicesTest::SetUp();
    ::setenv("APPDATA", (m_dir / "appdata").c_str(), 1);
  }
  void TearDown() override {
    ::unsetenv("APPDATA");
    ClientServicesTest::TearDown();
  }
  void insert(const char* id, const char* kind, const char* name, int writable) {
    auto store = ec::ExternalCalendarStore::open(stores);
    ASSERT_TRUE(store);
    auto connection = store->connection();
    ASSERT_TRUE(ec::run_statement(*connection,
                                  "INSERT INTO calendars (id, kind, account, remote_id, name, color_hex, writable) "
                                  "VALUES (?1, ?2, 'me@example.com', ?1, ?3, '#039be5', ?4)",
                                  {id, kind, name, std::to_string(writable)}));
  }
  std::vector<std::string> names() {
    std::vector<std::string> out;
    const auto listed = external_drawer_calendars(stores, cache);
    EXPECT_TRUE(listed) << listed.error();
    if (listed) {
      for (const auto& c : *listed) out.push_back(c.name);
    }
    return out;
  }

  ec::ExternalStoreSlot stores;
  ExternalDrawerCache cache;
};

TEST_F(ExternalDrawerCalendarsTest, SignedOutGivesTheStoresReasonForTheDrawer) {
  const auto listed = external_drawer_calendars(stores, cache);
  ASSERT_FALSE(listed);
  EXPECT_EQ(listed.error(), "Sign in before using connected calendars");
}

// The drawer shows the failure: in German, a store that cannot be opened
// says so in German, not in the store's English words.
TEST_F(ExternalDrawerCalendarsTest, AStoreThatCannotBeOpenedIsToldInTheUsersLanguage) {
  namespace ks = core::kd_sockets;
  using languages::Language;
  ks::set_response_texts({.current_language = [] { return Language::de; },
                          .message = [](std::string_view code, Language language) -> std::optional<std::string> {
                            if (auto text = languages::response_code_message(code, language)) return std::string(*text);
                            return std::nullopt;
                          }});
  sign_in("user-1");
  // The data folder is a file: nothing can be made beneath it.
  std::ofstream(m_dir / "not-a-folder").close();
  ::setenv("APPDATA", (m_dir / "not-a-folder").c_str(), 1);
  const auto listed = external_drawer_calendars(stores, cache);
  ks::set_response_texts({});
  ASSERT_FALSE(listed);
  // A data folder that is no folder is refused by name, with what to do.
  EXPECT_NE(listed.error().find((m_dir / "not-a-folder").string() + ". Er ist kein Ordner."), std::string::npos)
      << listed.error();
  EXPECT_EQ(listed.error().rfind("tavik.cal speichert seine Daten nicht in ", 0), 0u) << listed.error();
}

TEST_F(ExternalDrawerCalendarsTest, ListsTheStoresCalendarsInItsOrderWithTheirKindAndWriteAccess) {
  sign_in("user-1");
  insert("external:g-work", "google", "work", 1);
  insert("external:device", "device", "Phone", 0);
  insert("external:g-home", "google", "Home", 0);
  const auto listed = external_drawer_calendars(stores, cache);
  ASSERT_TRUE(listed) << listed.error();
  ASSERT_EQ(listed->size(), 3u);
  const auto& phone = (*listed)[0];
  EXPECT_EQ(phone.name, "Phone");
  EXPECT_TRUE(phone.device);
  EXPECT_EQ((*listed)[1].name, "Home");
  const auto& work = (*listed)[2];
  EXPECT_EQ(work.id, "external:g-work");
  EXPECT_EQ(work.account, "me@example.com");
  EXPECT_EQ(work.colour, "#039be5");
  EXPECT_FALSE(work.device);
  EXPECT_TRUE(work.writable);
}

TEST_F(ExternalDrawerCalendarsTest, ReadsAgainOnlyAfterTheStoreRaisedItsChangeCounter) {
  sign_in("user-1");
  insert("external:a", "google", "A", 1);
  EXPECT_EQ(names(), std::vector<std::string>{"A"});
  // A row written without raising the counter is not seen yet...
  insert("external:b", "google", "B", 1);
  EXPECT_EQ(names(), std::vector<std::string>{"A"});
  // ...and is once the writer raised it, as the calendar chooser does.
  ec::ExternalCalendarStore::open(stores)->raise_change_generation();
  EXPECT_EQ(names(), (std::vector<std::string>{"A", "B"}));
}

// A sync's count of what it could not read reaches the drawer's row without
// the drawer asking for it: recording it raises the counter the drawer watches.
TEST_F(ExternalDrawerCalendarsTest, ASyncsCountOfUnreadableEventsReachesTheDrawer) {
  sign_in("user-1");
  insert("external:a", "google", "A", 1);
  ASSERT_EQ(names(), std::vector<std::string>{"A"});
  ASSERT_TRUE(ec::record_unreadable_events(*ec::ExternalCalendarStore::open(stores), {{"external:a", 3}}));
  const auto listed = external_drawer_calendars(stores, cache);
  ASSERT_TRUE(listed) << listed.error();
  EXPECT_EQ(listed->front().unreadable_events, 3u);
}

}  // namespace
}  // namespace qim_app_shared::host
