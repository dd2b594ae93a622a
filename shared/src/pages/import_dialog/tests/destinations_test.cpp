/*
 * Tests the two steps that feed the import form: import_destinations, which filters calendars down
 * to those an import may write into, and load_import_calendars, which gathers a session's
 * calendars, time zone and saved import state. The filter tests call the function directly with
 * calendars built by listed(). The load tests run on the fixture's service and storage, where a
 * saved ledger decides whether the data is resumable. A load result holds either CalendarData or
 * ImportFailure, so the alternative is checked before its fields are read.
 */
#include <gtest/gtest.h>

#include "pages/import_dialog/import_tasks.h"
#include "pages/import_dialog/tests/import_fixture.h"

namespace qim_app_shared::pages::import_dialog {
namespace {

// A calendar as the listings give it, with id, kind, state and role filled in.
Calendar listed(std::string id, std::string role, std::string state = "active", std::string kind = "user",
                std::string name = "Work") {
  Calendar c;
  c.id = std::move(id);
  c.workspace = "ws-7";
  c.kind = std::move(kind);
  c.name = std::move(name);
  c.colour = "#1F7A8C";
  // Must run before the next line moves the string out. The match is exact, so "Active" gives
  // active = false while status keeps "Active".
  c.active = state == "active";
  c.status = std::move(state);
  c.role = std::move(role);
  return c;
}

struct Offer {
  const char* name;
  Calendar calendar;
  bool offered;
};

TEST(ImportDestinations, OnlyActiveWritableServiceCalendarsAreOffered) {
  const Offer cases[] = {
      {"writer in any case, spaced", listed("a", " Writer "), true},
      {"owner", listed("b", "owner"), true},
      {"admin", listed("c", "ADMIN"), true},
      {"reader", listed("d", "reader"), false},
      {"free/busy", listed("e", "freebusy"), false},
      {"state not lower case", listed("f", "owner", "Active"), false},
      {"resource", listed("g", "owner", "active", "resource"), false},
      {"external calendar", listed("external:x", "owner"), false},
      {"an id that is only the word", listed("external", "owner"), true},
      {"no role named", listed("short", ""), false},
  };
  for (const auto& c : cases) {
    // The own list is empty, so the shared calendar alone decides the result: one goes in, and one
    // or none comes out.
    const auto kept = import_destinations({}, {c.calendar});
    EXPECT_EQ(kept.size(), c.offered ? 1u : 0u) << c.name;
  }
}

TEST(ImportDestinations, AnOwnRowWinsOverTheSameCalendarShared) {
  auto own = listed("same", "owner", "active", "user", "Mine");
  auto shared = listed("same", "writer", "active", "user", "Shared copy");
  auto other = listed("other", "writer");
  // Three rows go in and two come out: the own "same" first, then "other". The shared "same" is
  // lost to its duplicate id although its role would pass.
  const auto kept = import_destinations({own}, {shared, other});
  ASSERT_EQ(kept.size(), 2u);
  EXPECT_EQ(kept[0].name, "Mine");
  EXPECT_EQ(kept[1].id, "other");
  // The shared copy is dropped before the filter: a reader own row hides
  // a writable shared one rather than letting it through.
  EXPECT_TRUE(import_destinations({listed("same", "reader")}, {shared}).empty());
}

class ImportCalendarLoad : public test::ImportServices {
 protected:
  ImportDialogResult load() { return load_import_calendars(core::kd_core::current_session_snapshot(), store()); }
};

struct SavedImport {
  const char* name;
  std::optional<std::optional<std::string>> ledger;  // none: nothing saved; inner none: no job yet
  bool resumable;
};

TEST_F(ImportCalendarLoad, ASavedImportIsResumableUntilItsJobEnded) {
  const SavedImport cases[] = {
      {"nothing saved", std::nullopt, false},
      {"not begun", std::optional<std::string>(), true},
      {"open", std::optional<std::string>("open"), true},
      {"complete", std::optional<std::string>("complete"), false},
      {"cancelled", std::optional<std::string>("cancelled"), false},
  };
  for (const auto& c : cases) {
    // The rows share one storage, so a row that saves nothing would otherwise inherit the ledger
    // of the row before it.
    ASSERT_TRUE(discard_saved_import("user-1"));
    // "not begun" fills the outer optional and leaves the inner one empty, so a ledger without a
    // job is still saved; std::nullopt empties the outer one and skips the save.
    if (c.ledger) save_ledger(*c.ledger);
    auto result = load();
    const auto* data = std::get_if<CalendarData>(&result);
    ASSERT_NE(data, nullptr) << c.name;
    EXPECT_EQ(data->resumable, c.resumable) << c.name;
    EXPECT_TRUE(data->sources.empty()) << c.name;  // no external calendars: still loads
    ASSERT_EQ(data->destinations.size(), 1u) << c.name;
    EXPECT_EQ(data->working_time_zone, "Europe/Berlin") << c.name;
  }
}

TEST_F(ImportCalendarLoad, FailuresEndTheLoadWithTheirText) {
  // No such zone exists, so parsing fails. Discarding a saved import would not cure that, hence
  // discardable is false.
  service.set_working_zone("user-1", {"Mars/Olympus", ""});
  auto result = load();
  ASSERT_TRUE(std::holds_alternative<ImportFailure>(result));
  EXPECT_EQ(std::get<ImportFailure>(result).text, "failed to parse timezone");
  EXPECT_FALSE(std::get<ImportFailure>(result).discardable);

  // A saved import that is not a ledger can only be discarded.
  service.set_working_zone("user-1", {"UTC", ""});
  // The zone is valid again by now, which leaves these bytes as the reason for the second failure.
  ASSERT_TRUE(m_storage->write(std::string(calendar_import::kImportLedgerKeyPrefix) + "user-1", "\x01garbage"));
  result = load();
  ASSERT_TRUE(std::holds_alternative<ImportFailure>(result));
  EXPECT_TRUE(std::get<ImportFailure>(result).discardable);
  ASSERT_TRUE(discard_saved_import("user-1"));
  EXPECT_TRUE(std::holds_alternative<CalendarData>(load()));
}

}  // namespace
}  // namespace qim_app_shared::pages::import_dialog
