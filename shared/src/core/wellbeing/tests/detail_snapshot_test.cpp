/*
 * Checks how a stored window of habit details is read back and when its row is refused. Rows come
 * either from the store's own writer or from SQL by hand, which lets payloads reach the reader
 * that the writer would not produce. A read ends in one of three ways: the window, nothing when
 * the row is of another generation, or an error text. Writer and reader must build the key from
 * the same habit and dates to meet on the same row.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/wellbeing/detail_snapshot.h"
#include "core/wellbeing/snapshot_store.h"
#include "core/wellbeing/tests/cache_samples.h"

namespace qim_app_shared::core::wellbeing {
namespace {

using testing::kHabitA;
using testing::kHabitB;

const std::string kAccount = "detail-reader";
using ReadResult = tl::expected<std::optional<HabitDetailData>, std::string>;

// Spells out the std::string so that a whole ReadResult can be compared with an expected error.
ReadResult failed(const char* text) { return tl::unexpected(std::string(text)); }
const std::string kGeneration = "gen-1";

// Uses the real cell writer, so a case that is refused is refused for its habit or date and not
// for badly formed cell JSON.
std::string cell_json(const std::string& habit, const std::string& date) {
  std::string out;
  write_cell_json(out, testing::sample_cell(habit, date));
  return out;
}

class DetailSnapshotRead : public ::testing::Test {
 protected:
  /// Writes `payload` as the row of the window 2024-03-01..2024-03-08.
  void put_row(const std::string& generation, const std::string& payload, bool as_blob = true) {
    auto db = snapshot_store_open(*wellbeing_database_path(kAccount));
    ASSERT_TRUE(db);
    // Replacing lets each case overwrite the row of the one before, as they all use the same key.
    auto stmt = db->prepare("INSERT OR REPLACE INTO detail_snapshot(key,generation,payload) VALUES(?1,?2,?3)");
    ASSERT_TRUE(stmt);
    ASSERT_TRUE(stmt->bind_text(1, detail_window_key(kHabitA, "2024-03-01", "2024-03-08")));
    ASSERT_TRUE(stmt->bind_text(2, generation));
    // SQLite remembers whether a value was bound as text or as a blob. The same bytes bound as
    // text are refused with "storage".
    ASSERT_TRUE(as_blob ? stmt->bind_blob(3, payload) : stmt->bind_text(3, payload));
    ASSERT_TRUE(stmt->step());
  }
  ReadResult read() {
    return read_detail_snapshot(kAccount, kGeneration, kHabitA, "2024-03-01", "2024-03-08");
  }

  testing::TempDataDir data;
};

TEST_F(DetailSnapshotRead, AStoredWindowReadsBackAsStored) {
  HabitDetailData stored;
  for (const char* day : {"2024-03-01", "2024-03-07"}) stored.cells[day] = testing::sample_cell(kHabitA, day);
  // One cell goes without progress, to show that a missing optional stays missing.
  stored.cells["2024-03-07"].progress.reset();
  // The largest unsigned 64-bit value, which neither a signed integer nor a double could carry
  // exactly. The negative deadline below likewise has to keep its sign.
  stored.epoch = 18'446'744'073'709'551'615u;
  stored.valid_until_ms = -5;
  store_detail_window(kAccount, kGeneration, detail_window_key(kHabitA, "2024-03-01", "2024-03-08"), stored);
  auto got = read();
  ASSERT_TRUE(got && *got);
  // The reader sets this flag itself, so it is added to what is expected and not to what was
  // stored.
  stored.from_cache = true;
  EXPECT_EQ(**got, stored);
}

TEST_F(DetailSnapshotRead, PayloadsAreCheckedCellByCell) {
  const std::string a1 = cell_json(kHabitA, "2024-03-01");
  struct Case {
    const char* name;
    std::string payload;
    bool ok;
  };
  // The window takes in its first date but not its end date, so a cell on 2024-03-08 is refused.
  // 2024-02-29 is a real leap day and fails only for lying before the window. With a repeated date
  // the last cell alone is checked, so the other habit's cell ahead of it does no harm; a repeated
  // member of the outer object is an error.
  const Case cases[] = {
      {"cell of another habit", R"({"cells":{"2024-03-01":)" + cell_json(kHabitB, "2024-03-01") + "}}", false},
      {"cell on the end date", R"({"cells":{"2024-03-08":)" + cell_json(kHabitA, "2024-03-08") + "}}", false},
      {"cell before the window", R"({"cells":{"2024-02-29":)" + cell_json(kHabitA, "2024-02-29") + "}}", false},
      {"cell under another date", R"({"cells":{"2024-03-02":)" + a1 + "}}", false},
      {"no cells", R"({"epoch":1,"valid_until_ms":5})", false},
      {"repeated member", R"({"cells":{},"epoch":1,"epoch":2})", false},
      {"text after the object", R"({"cells":{}} x)", false},
      {"fractional deadline", R"({"cells":{},"valid_until_ms":1.5})", false},
      {"last cell of a repeated date wins", R"({"cells":{"2024-03-01":)" + cell_json(kHabitB, "2024-03-01") +
                                                R"(,"2024-03-01":)" + a1 + "}}",
       true},
      {"bare cells", R"({"cells":{}})", true},
      {"null error and epoch", R"({"cells":{},"cells_error":null,"epoch":null,"valid_until_ms":7})", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    put_row(kGeneration, c.payload);
    auto got = read();
    if (!c.ok) {
      EXPECT_EQ(got, failed("storage"));
      continue;
    }
    ASSERT_TRUE(got && *got) << (got ? "nothing" : got.error());
    EXPECT_TRUE((*got)->from_cache);
    // Holds for each accepted case: a member that is null reads the same as one that is absent.
    EXPECT_FALSE((*got)->epoch);
    EXPECT_FALSE((*got)->cells_error);
  }
}

TEST_F(DetailSnapshotRead, DefaultsAndOtherGenerations) {
  put_row(kGeneration, R"({"cells":{"2024-03-01":)" + cell_json(kHabitA, "2024-03-01") + "}}");
  auto got = read();
  ASSERT_TRUE(got && *got);
  EXPECT_EQ((*got)->valid_until_ms, 0);
  EXPECT_EQ((*got)->cells.at("2024-03-01").habit_uuid, kHabitA);

  // This payload would be accepted under the right generation, so the generation alone makes the
  // result empty. It is no error, only nothing to use.
  put_row("gen-0", R"({"cells":{}})");
  got = read();
  ASSERT_TRUE(got);
  EXPECT_FALSE(*got);

  put_row(kGeneration, R"({"cells":{}})", /*as_blob=*/false);
  EXPECT_EQ(read(), failed("storage"));

  EXPECT_EQ(read_detail_snapshot(" \t", kGeneration, kHabitA, "2024-03-01", "2024-03-08"),
            failed("account"));
}

TEST_F(DetailSnapshotRead, OnlyTheLatestReadReachesTheSlot) {
  put_row(kGeneration, R"({"cells":{},"valid_until_ms":3})");
  auto slot = std::make_shared<HabitDetailSlot>();
  auto first = *slot->start("reading");
  // Giving up the first read frees the slot for a second start and makes the first generation
  // stale.
  slot->abandon();
  auto second = *slot->start("reading");
  detail_snapshot_read_task(slot, second, kAccount, kGeneration, kHabitA, "2024-03-01", "2024-03-08");
  // Run last on purpose: if stale results were let in, this one would replace the window with an
  // empty result.
  detail_snapshot_read_task(slot, first, kAccount, "gen-0", kHabitA, "2024-03-01", "2024-03-08");
  auto result = slot->take_result();
  ASSERT_TRUE(result && *result && **result);
  EXPECT_EQ((**result)->valid_until_ms, 3);
}

}  // namespace
}  // namespace qim_app_shared::core::wellbeing
