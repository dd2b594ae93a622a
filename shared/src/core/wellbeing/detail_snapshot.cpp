#include "core/wellbeing/detail_snapshot.h"

#include "core/wellbeing/snapshot_store.h"

namespace qim_app_shared::core::wellbeing {
namespace {

const std::string kStorage = "storage";

std::optional<SqliteConnection> open_store(std::string_view account, std::string& error) {
  auto path = wellbeing_database_path(account);
  if (!path) {
    error = path.error();
    return std::nullopt;
  }
  auto db = snapshot_store_open(*path);
  if (!db) {
    error = kStorage;
    return std::nullopt;
  }
  return std::move(*db);
}

}  // namespace

tl::expected<std::optional<HabitDetailData>, std::string> read_detail_snapshot(std::string_view account,
                                                                              std::string_view generation,
                                                                              std::string_view habit_uuid,
                                                                              std::string_view first_date,
                                                                              std::string_view end_date) {
  const std::string key = detail_window_key(habit_uuid, first_date, end_date);
  std::string error;
  auto db = open_store(account, error);
  if (!db) return tl::unexpected(error);
  auto stmt = db->prepare("SELECT payload FROM detail_snapshot WHERE key=?1 AND generation=?2");
  if (!stmt || !stmt->bind_text(1, key) || !stmt->bind_text(2, generation)) return tl::unexpected(kStorage);
  auto row = stmt->step();
  if (!row) return tl::unexpected(kStorage);
  if (!*row) return std::optional<HabitDetailData>();
  if (!stmt->column_is_blob(0)) return tl::unexpected(kStorage);
  auto data = decode_habit_detail(stmt->column_text(0));
  if (!data) return tl::unexpected(kStorage);
  for (const auto& [date, cell] : data->cells) {
    if (cell.habit_uuid != habit_uuid || cell.date != date || date < first_date || !(date < end_date)) {
      return tl::unexpected(kStorage);
    }
  }
  data->from_cache = true;
  return std::optional<HabitDetailData>(std::move(*data));
}

void store_detail_window(std::string_view account, std::string_view generation, std::string_view key,
                         const HabitDetailData& data) {
  const std::string payload = encode_habit_detail(data);
  std::string error;
  auto db = open_store(account, error);
  if (!db || key.empty() || generation.empty() || payload.empty()) return;
  auto upsert = db->prepare(
      "INSERT INTO detail_snapshot(key,generation,payload) VALUES(?1,?2,?3) ON CONFLICT(key) DO UPDATE SET "
      "generation=excluded.generation,payload=excluded.payload");
  if (!upsert || !upsert->bind_text(1, key) || !upsert->bind_text(2, generation) ||
      !upsert->bind_blob(3, payload) || !upsert->step()) {
    return;
  }
  // Trimmed by first-stored order: a refreshed window keeps its old rowid.
  auto trim = db->prepare(
      "DELETE FROM detail_snapshot WHERE rowid NOT IN (SELECT rowid FROM detail_snapshot ORDER BY rowid DESC "
      "LIMIT " + std::to_string(kKeptDetailWindows) + ")");
  // Trimming is housekeeping; the next store trims again.
  if (trim) qim::ignore_result(trim->step());
}

void detail_snapshot_read_task(std::shared_ptr<HabitDetailSlot> slot, std::uint64_t slot_generation,
                               std::string account, std::string generation, std::string habit_uuid,
                               std::string first_date, std::string end_date) {
  slot->finish(slot_generation, read_detail_snapshot(account, generation, habit_uuid, first_date, end_date));
}

}  // namespace qim_app_shared::core::wellbeing
