/*
 * Turns the wellbeing model into one JSON object and back. The writer appends member after member
 * to a single string and hands the large maps and the coverage to their own encoders. The reader
 * fills a local cache through a table of rules and gives it up whole at the first failure. Each
 * side spells the member names itself, so a new field has to reach the struct, the writer, the
 * rule table and the count together.
 */
#include "core/wellbeing/wellbeing_cache.h"

#include "core/kdSockets/json_writer.h"
#include "core/wellbeing/json_fields.h"

namespace qim_app_shared::core::wellbeing {
namespace {

using kd_sockets::append_json_string;

// Counts the rules in the decoder's table; the static_assert there breaks the build when a rule is
// added without raising it.
constexpr std::size_t kMemberCount = 17;

// Decides on the comma by length: a size of 1 means `out` holds just the opening brace. It
// therefore serves the outermost object of a string begun as "{", and nested objects place their
// own commas, as policy_ids does.
void name(std::string& out, const char* n) {
  out += out.size() == 1 ? "" : ",";
  append_json_string(out, n);
  out += ':';
}

void string_array(std::string& out, const auto& texts) {
  out += '[';
  bool first = true;
  for (const auto& t : texts) {
    if (!first) out += ',';
    first = false;
    append_json_string(out, t);
  }
  out += ']';
}

}  // namespace

WellbeingCache wellbeing_model_new() { return WellbeingCache{}; }

std::string wellbeing_cache_to_json(const WellbeingCache& c) {
  std::string out = "{";
  name(out, "catalogue_complete"), out += c.catalogue_complete ? "true" : "false";
  name(out, "catalogue_cursor"), append_json_string(out, c.catalogue_cursor);
  name(out, "cells"), encode_cell_map(out, c.cells.get());
  name(out, "coverage"), encode_window_coverage(out, c.coverage);
  name(out, "deleted_habits"), string_array(out, c.deleted_habits);
  name(out, "from_date"), append_json_string(out, c.from_date);
  name(out, "generation"), append_json_string(out, c.generation);
  name(out, "next_boundary_ms"), out += std::to_string(c.next_boundary_ms);
  name(out, "order"), string_array(out, c.order);
  name(out, "periods"), encode_cell_map(out, c.periods.get());
  name(out, "policy_ids");
  out += '{';
  bool first = true;
  for (const auto& [habit, ids] : c.policy_ids) {
    if (!first) out += ',';
    first = false;
    append_json_string(out, habit);
    out += ':';
    string_array(out, ids);
  }
  out += '}';
  name(out, "receipt"), append_json_string(out, c.receipt);
  name(out, "records"), encode_record_map(out, c.records.get());
  name(out, "server_now_ms"), out += std::to_string(c.server_now_ms);
  name(out, "settings_uuid");
  if (c.settings_uuid) {
    append_json_string(out, *c.settings_uuid);
  } else {
    out += "null";
  }
  name(out, "sync_cursor"), append_json_string(out, c.sync_cursor);
  name(out, "to_date"), append_json_string(out, c.to_date);
  out += '}';
  return out;
}

qim::Result<WellbeingCache> decode_wellbeing_cache(JsonReader& reader) {
  WellbeingCache c;
  auto coverage = [&](JsonReader& r) -> qim::Result<void> {
    auto v = decode_window_coverage(r);
    if (!v) return malformed();
    c.coverage = std::move(*v);
    return {};
  };
  auto records = [&](JsonReader& r) -> qim::Result<void> {
    auto v = decode_record_map(r);
    if (!v) return malformed();
    c.records = SharedMap<RecordMap>(std::move(*v));
    return {};
  };
  // Builds one reader for two members. The returned function keeps a reference to the map it was
  // given, so that map has to outlive the read, as the fields of `c` do.
  auto cells = [](SharedMap<CellMap>& out) {
    return [&out](JsonReader& r) -> qim::Result<void> {
      auto v = decode_cell_map(r);
      if (!v) return malformed();
      out = SharedMap<CellMap>(std::move(*v));
      return {};
    };
  };
  auto deleted = [&](JsonReader& r) -> qim::Result<void> {
    auto v = read_text_list(r);
    if (!v) return malformed();
    c.deleted_habits = {v->begin(), v->end()};
    return {};
  };
  auto policy_ids = [&](JsonReader& r) -> qim::Result<void> {
    if (!r.begin_object()) return malformed();
    for (;;) {
      auto key = r.next_key();
      if (!key) return malformed();
      if (!*key) return {};
      auto ids = read_text_list(r);
      if (!ids) return malformed();
      // A repeated habit keeps the later list, not the union: {"h":["a"],"h":["b"]} leaves h with
      // b.
      c.policy_ids.insert_or_assign(**key, std::set<std::string>(ids->begin(), ids->end()));
    }
  };
  // Row order is the order of the array form, which carries no names, so moving a row changes what
  // a stored array means. The writer's sorted order is independent of it.
  const MemberRule m[] = {
      {"coverage", Absent::Default, Null::Fails, coverage},
      {"generation", Absent::Fails, Null::Fails, into(c.generation)},
      {"receipt", Absent::Fails, Null::Fails, into(c.receipt)},
      {"sync_cursor", Absent::Fails, Null::Fails, into(c.sync_cursor)},
      {"server_now_ms", Absent::Fails, Null::Fails, into(c.server_now_ms)},
      {"next_boundary_ms", Absent::Default, Null::Fails, into(c.next_boundary_ms)},
      {"from_date", Absent::Fails, Null::Fails, into(c.from_date)},
      {"to_date", Absent::Fails, Null::Fails, into(c.to_date)},
      {"catalogue_cursor", Absent::Fails, Null::Fails, into(c.catalogue_cursor)},
      {"catalogue_complete", Absent::Fails, Null::Fails, into(c.catalogue_complete)},
      {"order", Absent::Fails, Null::Fails, into(c.order)},
      {"records", Absent::Fails, Null::Fails, records},
      {"cells", Absent::Fails, Null::Fails, cells(c.cells)},
      {"periods", Absent::Fails, Null::Fails, cells(c.periods)},
      {"deleted_habits", Absent::Fails, Null::Fails, deleted},
      {"policy_ids", Absent::Fails, Null::Fails, policy_ids},
      {"settings_uuid", Absent::Default, Null::Default, into(c.settings_uuid)},
  };
  static_assert(std::size(m) == kMemberCount);
  // Comes before the rules because the last one, settings_uuid, may be absent, so an array of 16
  // could otherwise pass without it. An object has no array length and skips this test.
  if (auto n = peek_array_length(reader); n && *n != kMemberCount) return malformed();
  if (!read_record(reader, m)) return malformed();
  return c;
}

}  // namespace qim_app_shared::core::wellbeing
