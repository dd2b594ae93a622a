/*
 * Checks the limits on reading a Google events listing for an import: items on one page and items
 * over all pages. Each test scripts the fixture's replies to the events request, then runs the
 * real page reader against them and compares the result or the error. Items are empty objects,
 * since only their number matters here.
 */
#include "calendar_import/google_import_pages.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "external_calendars/google/google_events.h"
#include "external_calendars/tests/google_fixture.h"

namespace qim_app_shared::calendar_import {
namespace {

using tavik::testing::HttpReply;
using ImportPages = external_calendars::testing::GoogleFixture;
namespace google = external_calendars::google;

// A listing page of `count` empty items.
std::string page(std::size_t count, const std::string& next_token) {
  // Each item costs three bytes with its comma; the spare 64 leave room for the token and closing
  // brackets. An empty token leaves nextPageToken out, which marks the last page.
  std::string out = R"({"items":[)";
  out.reserve(out.size() + 3 * count + 64);
  for (std::size_t i = 0; i < count; ++i) out += i == 0 ? "{}" : ",{}";
  out += "]";
  if (!next_token.empty()) out += R"(,"nextPageToken":")" + next_token + "\"";
  return out + "}";
}

std::string gzip(std::string_view data) {
  z_stream stream{};
  // A window of 15 bits plus 16 asks zlib for a gzip wrapper instead of its own.
  EXPECT_EQ(deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 9, Z_DEFAULT_STRATEGY), Z_OK);
  // deflateBound covers the worst case, so a single call with Z_FINISH can reach the end of the
  // stream.
  std::string out(deflateBound(&stream, uLong(data.size())), '\0');
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  stream.avail_in = uInt(data.size());
  stream.next_out = reinterpret_cast<Bytef*>(out.data());
  stream.avail_out = uInt(out.size());
  EXPECT_EQ(deflate(&stream, Z_FINISH), Z_STREAM_END);
  out.resize(stream.total_out);
  deflateEnd(&stream);
  return out;
}

TEST_F(ImportPages, APageOfMoreItemsThanGoogleSendsIsRefusedBeforeTheyAreKept) {
  // 67 KB on the wire, 23,000,000 empty items once unpacked.
  HttpReply packed = HttpReply::json(gzip(page(23'000'000, "")));
  packed.headers = {{"Content-Encoding", "gzip"}};
  // Shows that the size of the body as sent gives no hint of the roughly 69 MB it unpacks to.
  ASSERT_LT(packed.body.size(), 70'000u);
  google.script("events", packed);
  auto refused = read_google_import_items(access(), "c");
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().message, "Google Calendar returned invalid data");
  EXPECT_EQ(refused.error().cause, "more than 2500 items on one page");

  // Exactly the page limit still passes. Before the dot, google is the fixture's member; before
  // the double colon, lookup considers only namespaces and types and finds the alias.
  google.script("events", HttpReply::json(page(google::kMaxPageItems, "")));
  auto full = read_google_import_items(access(), "c");
  ASSERT_TRUE(full) << full.error().message;
  EXPECT_EQ(full->size(), google::kMaxPageItems);
}

TEST_F(ImportPages, AnImportKeepsAtMostItsLimitOfItemsInAll) {
  const auto script = [&](std::size_t last_page_items) {
    // The limit must be a whole multiple of the page size, or the full pages would not add up to
    // kMaxImportItems.
    const std::size_t full_pages = kMaxImportItems / google::kMaxPageItems;
    for (std::size_t p = 1; p <= full_pages; ++p) {
      google.script("events", HttpReply::json(page(google::kMaxPageItems, "page-" + std::to_string(p))));
    }
    google.script("events", HttpReply::json(page(last_page_items, "")));
  };
  script(0);
  auto all = read_google_import_items(access(), "c");
  ASSERT_TRUE(all) << all.error().message;
  EXPECT_EQ(all->size(), kMaxImportItems);

  // One item above the limit fails the whole read instead of giving a shortened list.
  script(1);
  auto refused = read_google_import_items(access(), "c");
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().message, "This calendar has more events than one import can copy.");
}

}  // namespace
}  // namespace qim_app_shared::calendar_import
