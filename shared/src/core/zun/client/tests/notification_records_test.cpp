/*
 * Checks how notification-service replies are parsed and how the filters sent with requests are
 * built, without any network. Replies come as an object with named fields or as an array with
 * fields by position, and both forms must give the same records. Parsing is strict about types and
 * lengths, yet lenient about missing top-level fields and unknown keys. The filter tests fix the
 * exact JSON, because that text is what goes out as an argument.
 */
#include <gtest/gtest.h>

#include "core/zun/client/notification_records.h"

namespace qim_app_shared::core::zun::client {
namespace {

TEST(NotificationRecords, PagesAreReadStrictly) {
  struct Case {
    const char* name;
    std::string text;
    bool valid;
  };
  // A valid event spliced into several cases, so that the surrounding item is the only thing that
  // can make them fail.
  const std::string event = R"({"eventId":"e","apiCode":"A","occurredAt":5})";
  // Two cases sit right at a limit: the over-long array has six elements where five are accepted,
  // and 9223372036854775808 is one more than a signed 64-bit integer can hold.
  const Case cases[] = {
      {"empty object", "{}", true},
      {"both isRead and is_read", R"({"items":[{"event":)" + event + R"(,"isRead":true,"is_read":true}]})", false},
      {"without occurredAt", R"({"items":[{"event":{"eventId":"e","apiCode":"A"}}]})", false},
      {"occurredAt 1.5", R"({"items":[{"event":{"eventId":"e","apiCode":"A","occurredAt":1.5}}]})", false},
      {"null payload", R"({"items":[{"event":{"eventId":"e","apiCode":"A","occurred_at_ms":5,"payload":null}}]})", true},
      {"null status", R"({"items":[{"event":)" + event + R"(,"status":null}]})", false},
      {"a letter after the value", "{} x", false},
      {"array form", R"([[[)" + event + R"(,true]],"c",3,1,2])", true},
      {"array too long", R"([[],"",0,0,0,0])", false},
      {"unknown keys skipped", R"({"more":[{"x":null}],"total":2})", true},
      {"total too large", R"({"total":9223372036854775808})", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(read_notification_page(c.text).has_value(), c.valid);
  }
  // By position: the items, the cursor "c", then three numbers, of which the last, 2, is the
  // unread count. The item gives no status, so it reads as "active".
  auto page = read_notification_page(R"([[[)" + event + R"(,true]],"c",3,1,2])").value();
  ASSERT_EQ(page.items.size(), 1u);
  EXPECT_TRUE(page.items[0].is_read);
  EXPECT_EQ(page.items[0].status, "active");
  EXPECT_EQ(page.next_cursor, "c");
  EXPECT_EQ(page.unread, 2);
  EXPECT_TRUE(read_notification_page("{}")->items.empty());
}

TEST(NotificationRecords, CountsAndReadConfirmations) {
  auto counts = read_notification_counts("[10,4,6]");
  ASSERT_TRUE(counts);
  EXPECT_EQ(counts->total, 10);
  EXPECT_EQ(counts->read, 4);
  EXPECT_EQ(counts->unread, 6);
  // A negative count is passed through as it came, while 2.0 is refused because it is not written
  // as an integer.
  EXPECT_EQ(read_notification_counts(R"({"unread":-1})")->unread, -1);
  EXPECT_FALSE(read_notification_counts(R"({"unread":2.0})"));
  EXPECT_EQ(read_notification_counts("{}")->total, 0);
  EXPECT_TRUE(read_read_mutation("[1, true]"));
  // Unlike the counts, a confirmation has no defaults: leaving out either "changed" or "read"
  // makes it invalid.
  EXPECT_FALSE(read_read_mutation(R"({"read":true})"));
  EXPECT_FALSE(read_read_mutation(R"({"changed":1})"));
}

TEST(NotificationRecords, TabAndCountFilters) {
  const auto calendar = notification_tab_filters(NotificationTab::Calendar);
  const auto system = notification_tab_filters(NotificationTab::System);
  const auto counts = notification_count_filters();
  EXPECT_EQ(calendar.api_codes.size(), 11u);
  EXPECT_TRUE(calendar.exclude_api_codes.empty());
  EXPECT_EQ(system.exclude_api_codes.size(), 17u);
  EXPECT_EQ(counts.exclude_api_codes, profile_picture_codes());
  EXPECT_EQ(counts.exclude_api_codes.size(), 6u);
  EXPECT_EQ(counts.to_json().value(),
            R"({"exclude_api_codes":["SAPI_ProfilePicEdit","SAPI_ProfileSmallPicEdit","SAPI_ProfileBannerEdit",)"
            R"("SAPI_ProfilePicDelete","SAPI_ProfileSmallPicDelete","SAPI_ProfileBannerDelete"]})");
  // Unset filters are left out altogether, whereas an empty payload object that was set is still
  // written as {}.
  EXPECT_EQ(ZunNotificationFilters{}.to_json().value(), "{}");
  ZunNotificationFilters all{.read = "1", .status = "active", .api_codes = {"A"}, .exclude_api_codes = {},
                             .payload = nlohmann::json::object()};
  EXPECT_EQ(all.to_json().value(), R"({"read":"1","status":"active","api_codes":["A"],"payload":{}})");
}

}  // namespace
}  // namespace qim_app_shared::core::zun::client
