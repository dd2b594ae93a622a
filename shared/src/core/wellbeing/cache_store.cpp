/*
 * Splits a wellbeing cache into keyed JSON rows for saving and joins such rows into one cache when
 * loading. On a save, rows_object builds all rows before the store is opened. On a load, the rows
 * under the view's prefix go to assemble, and only when there are none does read_one_row try the
 * single-row form. The generation ties the rows together: rows that disagree on it are refused.
 * The task functions find the account's database path, run one of these and hand the outcome to
 * the slot.
 */
#include "core/wellbeing/cache_store.h"

#include <map>
#include <vector>

#include "core/kdSockets/json_writer.h"
#include "core/wellbeing/json_fields.h"
#include "core/wellbeing/snapshot_store.h"

namespace qim_app_shared::core::wellbeing {
namespace {

using kd_sockets::append_json_string;

// Compares the prefix by substr, so characters in a view name have no pattern meaning, and returns
// the keys with the prefix cut off. The order by view makes the joining order repeatable.
const char* const kSelectRows =
    "SELECT substr(view,length(?1)+1),generation,payload\n"
    "            FROM snapshot WHERE substr(view,1,length(?1))=?1 ORDER BY view";
// The view's own row wins over the 'legacy' one when both exist.
const char* const kSelectOneRow =
    "SELECT generation,payload FROM snapshot WHERE view=?1 OR view='legacy' ORDER BY CASE WHEN view=?1 THEN 0 ELSE "
    "1 END LIMIT 1";

tl::unexpected<std::string> storage() { return tl::unexpected(std::string("storage")); }

// Adds the habit-and-month rows of a cell map; false when a key's second
// text cannot be cut after its seventh byte.
bool add_cell_rows(std::map<std::string, std::string>& rows, const char* member, const CellMap& cells) {
  std::map<std::string, std::string> groups;
  for (const auto& [key, cell] : cells) {
    // The first seven bytes of the day are its month: "2024-05-17" of habit "h1" goes to row
    // "cells/h1/2024-05". A shorter day, or a cut that would split a UTF-8 character, fails the
    // whole save.
    const std::string& day = key.second;
    if (day.size() < 7) return false;
    if (day.size() > 7 && (static_cast<unsigned char>(day[7]) & 0xC0) == 0x80) return false;
    std::string& group = groups[std::string(member) + "/" + key.first + "/" + day.substr(0, 7)];
    std::string entry;
    // Encoding a one-entry map reuses the normal array form; its brackets are dropped so that the
    // entries of a month can be joined with commas.
    encode_cell_map(entry, CellMap{{key, cell}});
    if (!group.empty()) group += ',';
    group.append(entry, 1, entry.size() - 2);  // without the enclosing brackets
  }
  for (auto& [key, entries] : groups) rows[key] = "[" + entries + "]";
  return true;
}

// The rows as one JSON object from row key to payload, each payload being JSON text stored as a
// string. The ordered map gives the same text for the same rows.
tl::expected<std::string, std::string> rows_object(const WellbeingCache& cache) {
  std::map<std::string, std::string> rows;
  // Only this copy is emptied; the loops below still read the maps from the caller's cache.
  WellbeingCache meta = cache;
  meta.records = {};
  meta.cells = {};
  meta.periods = {};
  rows["meta"] = wellbeing_cache_to_json(meta);
  for (const auto& [key, record] : cache.records.get()) {
    std::string row;
    encode_record_map(row, RecordMap{{key, record}});
    rows["records/" + key.first + "/" + key.second] = std::move(row);
  }
  if (!add_cell_rows(rows, "cells", cache.cells.get()) || !add_cell_rows(rows, "periods", cache.periods.get())) {
    return storage();
  }
  std::string out = "{";
  for (const auto& [key, payload] : rows) {
    if (out.size() > 1) out += ',';
    append_json_string(out, key);
    out += ':';
    append_json_string(out, payload);
  }
  out += '}';
  return out;
}

// One stored row. The key is the part after the view's prefix, or empty for the single-row form.
struct Row {
  std::string key;
  std::string generation;
  std::string payload;
};

// The inner text of a row's JSON array (white space after it allowed).
std::optional<std::string_view> array_items(std::string_view payload) {
  auto kind = json_text_kind(payload);
  // The kind check comes first, so both brackets exist when they are searched for below.
  if (!kind || *kind != JsonReader::Kind::Array) return std::nullopt;
  const auto open = payload.find('[');
  const auto close = payload.rfind(']');
  return payload.substr(open + 1, close - open - 1);
}

// Puts the member rows back into the meta object; the strict reader then
// refuses a member repeated anywhere in what was stored.
tl::expected<WellbeingCache, std::string> assemble(const std::vector<Row>& rows) {
  const Row* meta = nullptr;
  for (const auto& r : rows) {
    if (r.key == "meta") meta = &r;
  }
  // Without "meta" there is nothing to put the other rows into, so the stored view counts as
  // unreadable, not as absent.
  if (!meta) return storage();
  std::map<std::string, std::string> extra;  // member name to comma-joined elements
  for (const auto& r : rows) {
    // A row from another generation means the rows do not belong to one save, and mixing them
    // would give a cache that never existed.
    if (r.generation != meta->generation) return storage();
    if (&r == meta) continue;
    const std::string member = r.key.substr(0, r.key.find('/'));
    if (member != "records" && member != "cells" && member != "periods") return storage();
    auto items = array_items(r.payload);
    if (!items) return storage();
    // An empty array adds no elements; joining it would leave a stray comma.
    if (items->find_first_not_of(" \t\r\n") == std::string_view::npos) continue;
    std::string& joined = extra[member];
    if (!joined.empty()) joined += ',';
    joined += *items;
  }
  JsonReader r(meta->payload);
  if (!r.begin_object()) return storage();
  std::string object = "{";
  bool generation_matches = false;
  for (;;) {
    auto key = r.next_key();
    if (!key) return storage();
    if (!*key) break;
    // The start is taken before the value is skipped, so its text can be copied over unparsed.
    const std::size_t start = r.position();
    auto kind = r.peek();
    if (!kind || !r.skip_value()) return storage();
    std::string_view value = r.text().substr(start, r.position() - start);
    if (**key == "generation" && *kind == JsonReader::Kind::String) {
      JsonReader g(value);
      // The generation inside the meta object must equal the one in its row's column.
      generation_matches = g.read_string().value_or("\x01") == meta->generation;
    }
    if (object.size() > 1) object += ',';
    append_json_string(object, **key);
    object += ':';
    if (auto found = extra.find(**key); found != extra.end()) {
      auto items = array_items(value);
      if (!items) return storage();
      // Elements already in the meta object come first, with a comma only if there are some: "[]"
      // plus "a,b" gives "[a,b]", and "[x]" gives "[x,a,b]".
      std::string combined(*items);
      if (combined.find_first_not_of(" \t\r\n") != std::string::npos) combined += ',';
      combined += found->second;
      object += '[' + combined + ']';
      // Erasing marks the rows as placed. Whatever is left at the end belongs to a member the meta
      // object lacks, and the load fails instead of dropping it.
      extra.erase(found);
    } else {
      object += value;
    }
  }
  if (!r.expect_end() || !generation_matches || !extra.empty()) return storage();
  object += '}';
  JsonReader cache_reader(object);
  auto cache = decode_wellbeing_cache(cache_reader);
  if (!cache || !cache_reader.expect_end()) return storage();
  return std::move(*cache);
}

// The older single-row form: {"version","view","cache"} or its array.
tl::expected<std::optional<WellbeingCache>, std::string> read_one_row(const Row& row, std::string_view view) {
  std::int64_t version = 0;
  std::string snapshot_view;
  std::optional<WellbeingCache> cache;
  // A version outside 0 to 255 is a malformed row and fails the load, while one in range but not 1
  // only gives no cache.
  auto read_version = [&](JsonReader& r) -> qim::Result<void> {
    auto v = read_i64(r);
    if (!v || *v < 0 || *v > 255) return malformed();
    version = *v;
    return {};
  };
  auto read_cache = [&](JsonReader& r) -> qim::Result<void> {
    auto v = decode_wellbeing_cache(r);
    if (!v) return malformed();
    cache = std::move(*v);
    return {};
  };
  const MemberRule m[] = {
      {"version", Absent::Fails, Null::Fails, read_version},
      {"view", Absent::Fails, Null::Fails, into(snapshot_view)},
      {"cache", Absent::Fails, Null::Fails, read_cache},
  };
  // An array form must have exactly three elements.
  if (auto n = peek_array_length(JsonReader(row.payload)); n && *n != 3) return storage();
  if (!read_whole(row.payload, [&](JsonReader& r) { return read_record(r, m); })) return storage();
  // A well-formed row that is of another version, view or generation is not an error, just not
  // this view's cache. This matters for the 'legacy' row, which is chosen without regard to the
  // view in its payload.
  if (version != 1 || snapshot_view != view || cache->generation != row.generation) return std::nullopt;
  return cache;
}

// Runs a query with one text parameter and collects its rows. The keyed query has three columns,
// the other only generation and payload.
qim::Result<std::vector<Row>> query_rows(SqliteConnection& db, const char* sql, std::string_view param, bool keyed) {
  auto stmt = db.prepare(sql);
  if (!stmt) return tl::unexpected(stmt.error());
  if (auto ok = stmt->bind_text(1, param); !ok) return tl::unexpected(ok.error());
  std::vector<Row> rows;
  for (;;) {
    auto more = stmt->step();
    if (!more) return tl::unexpected(more.error());
    if (!*more) return rows;
    // Without a key column the generation moves from column 1 to column 0.
    const int c = keyed ? 1 : 0;
    rows.push_back({keyed ? stmt->column_text(0) : "", stmt->column_text(c), stmt->column_text(c + 1)});
  }
}

// Stores either kind of outcome in the slot. A save's row count is dropped and becomes an empty
// result, while an error text is passed on unchanged.
template <class T>
void finish_task(CacheSlot& slot, std::uint64_t slot_generation, tl::expected<T, std::string> outcome) {
  if (outcome) {
    if constexpr (std::is_same_v<T, std::optional<WellbeingCache>>) {
      slot.finish(slot_generation, std::move(*outcome));
    } else {
      slot.finish(slot_generation, std::optional<WellbeingCache>{});
    }
  } else {
    slot.finish(slot_generation, tl::unexpected(std::move(outcome.error())));
  }
}

}  // namespace

tl::expected<std::int64_t, std::string> save_wellbeing_cache(const std::filesystem::path& path,
                                                             std::string_view view, const WellbeingCache& cache) {
  auto payload = rows_object(cache);
  if (!payload) return tl::unexpected(payload.error());
  auto db = snapshot_store_open(path);
  if (!db) return storage();
  auto written = write_snapshot_collection(*db, view, cache.generation, *payload);
  if (!written) return storage();
  return *written;
}

tl::expected<std::optional<WellbeingCache>, std::string> load_wellbeing_cache(const std::filesystem::path& path,
                                                                              std::string_view view) {
  auto db = snapshot_store_open(path);
  if (!db) return storage();
  // The closing slash ends the view name, so "week" does not match a longer name that begins with
  // it.
  const std::string prefix = "collection:" + std::string(view) + "/";
  auto rows = query_rows(*db, kSelectRows, prefix, true);
  if (!rows) return storage();
  // Once rows exist they decide the result: if they cannot be assembled the load fails, with no
  // fallback to an older snapshot.
  if (!rows->empty()) {
    auto cache = assemble(*rows);
    if (!cache) return tl::unexpected(cache.error());
    return std::optional<WellbeingCache>(std::move(*cache));
  }
  auto one = query_rows(*db, kSelectOneRow, view, false);
  if (!one) return storage();
  if (one->empty()) return std::nullopt;
  return read_one_row(one->front(), view);
}

void save_wellbeing_cache_task(std::shared_ptr<CacheSlot> slot, std::uint64_t slot_generation,
                               std::string user_uuid, std::string view, WellbeingCache cache) {
  // Starting from a success value lets a cache without a generation finish the slot as a completed
  // save.
  tl::expected<std::int64_t, std::string> outcome = 0;
  if (!cache.generation.empty()) {
    auto path = wellbeing_database_path(user_uuid);
    outcome = path ? save_wellbeing_cache(*path, view, cache) : tl::unexpected(path.error());
  }
  finish_task(*slot, slot_generation, std::move(outcome));
}

void load_wellbeing_cache_task(std::shared_ptr<CacheSlot> slot, std::uint64_t slot_generation,
                               std::string user_uuid, std::string view) {
  auto path = wellbeing_database_path(user_uuid);
  tl::expected<std::optional<WellbeingCache>, std::string> outcome =
      path ? load_wellbeing_cache(*path, view) : tl::unexpected(path.error());
  finish_task(*slot, slot_generation, std::move(outcome));
}

}  // namespace qim_app_shared::core::wellbeing
