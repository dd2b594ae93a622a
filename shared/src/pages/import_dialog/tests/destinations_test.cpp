#include <gtest/gtest.h>

#include "pages/import_dialog/import_tasks.h"
#include "pages/import_dialog/tests/import_fixture.h"

namespace qim_app_shared::pages::import_dialog {
namespace {

using test::calendar_row;

struct Offer {
  const char* name;
  CalendarRow row;
  bool offered;
};

TEST(ImportDestinations, OnlyActiveWritableServiceCalendarsAreOffered) {
  CalendarRow short_row(15, "x");
  short_row[0] = "short";
  const Offer cases[] = {
      {"writer in any case, spaced", calendar_row("a", " Writer "), true},
      {"owner", calendar_row("b", "owner"), true},
      {"admin", calendar_row("c", "ADMIN"), true},
      {"reader", calendar_row("d", "reader"), false},
      {"free/busy", calendar_row("e", "freebusy"), false},
      {"state not lower case", calendar_row("f", "owner", "Active"), false},
      {"resource", calendar_row("g", "owner", "active", "resource"), false},
      {"external calendar", calendar_row("external:x", "owner"), false},
      {"an id that is only the word", calendar_row("external", "owner"), true},
      {"fewer than 16 columns", short_row, false},
  };
  for (const auto& c : cases) {
    const auto kept = import_destinations({}, {c.row});
    EXPECT_EQ(kept.size(), c.offered ? 1u : 0u) << c.name;
  }
}

TEST(ImportDestinations, AnOwnRowWinsOverTheSameCalendarShared) {
  auto own = calendar_row("same", "owner", "active", "user", "Mine");
  auto shared = calendar_row("same", "writer", "active", "user", "Shared copy");
  auto other = calendar_row("other", "writer");
  const auto kept = import_destinations({own}, {shared, other});
  ASSERT_EQ(kept.size(), 2u);
  EXPECT_EQ(kept[0][5], "Mine");
  EXPECT_EQ(kept[1][0], "other");
  // The shared copy is dropped before the filter: a reader own row hides
  // a writable shared one rather than letting it through.
  EXPECT_TRUE(import_destinations({calendar_row("same", "reader")}, {shared}).empty());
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
    ASSERT_TRUE(discard_saved_import("user-1"));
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
  service.set_working_zone("user-1", {"Mars/Olympus", ""});
  auto result = load();
  ASSERT_TRUE(std::holds_alternative<ImportFailure>(result));
  EXPECT_EQ(std::get<ImportFailure>(result).text, "failed to parse timezone");
  EXPECT_FALSE(std::get<ImportFailure>(result).discardable);

  // A saved import that is not a ledger can only be discarded.
  service.set_working_zone("user-1", {"UTC", ""});
  ASSERT_TRUE(m_storage->write(std::string(calendar_import::kImportLedgerKeyPrefix) + "user-1", "\x01garbage"));
  result = load();
  ASSERT_TRUE(std::holds_alternative<ImportFailure>(result));
  EXPECT_TRUE(std::get<ImportFailure>(result).discardable);
  ASSERT_TRUE(discard_saved_import("user-1"));
  EXPECT_TRUE(std::holds_alternative<CalendarData>(load()));
}

}  // namespace
}  // namespace qim_app_shared::pages::import_dialog
