/*
 * Decodes the JSON parts of a reply with tables of member rules, which say for each member what
 * absence and null do and where the value goes. The inner readers take a JsonReader standing at
 * their value, so they can be used for list elements and map values; the decode functions take a
 * complete text and run them through read_whole. Each reader fills a local and returns it only on
 * success, so a caller never sees a half-filled record.
 */
#include "core/wellbeing/response_records.h"

#include "core/wellbeing/json_fields.h"

namespace qim_app_shared::core::wellbeing {
namespace {

// Both members are required even for a complete section, so the paging check of a caller never
// works on a default that the service didn't send.
qim::Result<SectionMeta> read_section(JsonReader& r) {
  SectionMeta s;
  const MemberRule m[] = {{"complete", Absent::Fails, Null::Fails, into(s.complete)},
                          {"next_cursor", Absent::Fails, Null::Fails, into(s.next_cursor)}};
  if (!read_record(r, m)) return malformed();
  return s;
}

// Unlike the metadata around it, a window has no optional members: a null habit_uuids fails too,
// and doesn't pass for an empty list.
qim::Result<WindowPageMeta> read_window(JsonReader& r) {
  WindowPageMeta w;
  const MemberRule m[] = {{"index", Absent::Fails, Null::Fails, into(w.index)},
                          {"from_date", Absent::Fails, Null::Fails, into(w.from_date)},
                          {"to_date", Absent::Fails, Null::Fails, into(w.to_date)},
                          {"habit_uuids", Absent::Fails, Null::Fails, into(w.habit_uuids)},
                          {"complete", Absent::Fails, Null::Fails, into(w.complete)},
                          {"next_cursor", Absent::Fails, Null::Fails, into(w.next_cursor)},
                          {"token", Absent::Fails, Null::Fails, into(w.token)},
                          {"unchanged", Absent::Fails, Null::Fails, into(w.unchanged)}};
  if (!read_record(r, m)) return malformed();
  return w;
}

// A section named twice keeps the later value: the one place where a repeated
// key is not an error, because section names are data, not members.
qim::Result<void> read_sections(JsonReader& r, std::map<std::string, SectionMeta>& out) {
  if (!r.begin_object()) return malformed();
  for (;;) {
    auto key = r.next_key();
    if (!key) return malformed();
    // A key result without a key marks the end of the object, and is the only successful way out
    // of the loop; a failed read has already returned above.
    if (!*key) return {};
    auto s = read_section(r);
    // One bad section fails the whole map, and with it the metadata, so no section is silently
    // dropped.
    if (!s) return malformed();
    out.insert_or_assign(std::move(**key), std::move(*s));
  }
}

// A range needs both of its dates; there is no open-ended form.
qim::Result<EntryRange> read_range(JsonReader& r) {
  EntryRange e;
  const MemberRule m[] = {{"habit_uuid", Absent::Fails, Null::Fails, into(e.habit_uuid)},
                          {"from_date", Absent::Fails, Null::Fails, into(e.from_date)},
                          {"to_date", Absent::Fails, Null::Fails, into(e.to_date)}};
  if (!read_record(r, m)) return malformed();
  return e;
}

qim::Result<Conflict> read_conflict(JsonReader& r) {
  Conflict c;
  const MemberRule m[] = {{"kind", Absent::Fails, Null::Fails, into(c.kind)},
                          {"uuid", Absent::Fails, Null::Fails, into(c.uuid)}};
  if (!read_record(r, m)) return malformed();
  return c;
}

// The deleted flag must be sent even when false, so a deletion is never assumed or missed because
// a member was left out.
qim::Result<ObjectRef> read_object_ref(JsonReader& r) {
  ObjectRef o;
  const MemberRule m[] = {{"kind", Absent::Fails, Null::Fails, into(o.kind)},
                          {"uuid", Absent::Fails, Null::Fails, into(o.uuid)},
                          {"version", Absent::Fails, Null::Fails, into(o.version)},
                          {"revision", Absent::Fails, Null::Fails, into(o.revision)},
                          {"deleted", Absent::Fails, Null::Fails, into(o.deleted)}};
  if (!read_record(r, m)) return malformed();
  return o;
}

template <class T>
qim::Result<std::vector<T>> decode_list_or_null(std::string_view text, qim::Result<T> (*read_one)(JsonReader&)) {
  std::vector<T> out;
  // Only the exact text null takes this way out; anything else, including an empty text, goes to
  // the reader.
  if (text == "null") return out;
  if (!read_whole(text, into_list(out, read_one))) return malformed();
  return out;
}

}  // namespace

qim::Result<ResponseMeta> decode_response_meta(std::string_view text) {
  ResponseMeta meta;
  std::vector<std::string> current;
  // Tells an array that was sent empty from one that wasn't sent: [] gives a present, empty list,
  // while null or a missing member leaves current_dates without a value.
  bool has_current = false;
  auto current_dates = [&](JsonReader& r) -> qim::Result<void> {
    has_current = true;
    return read_array(r, [&](JsonReader& e) -> qim::Result<void> {
      auto v = read_raw_value(e);
      if (!v) return malformed();
      current.push_back(std::move(*v));
      return {};
    });
  };
  // Makes a reader that keeps a value as its JSON text without interpreting it. It holds a
  // reference to the member of meta it fills, so meta must outlive the rules.
  auto raw = [](std::optional<std::string>& out) {
    return [&out](JsonReader& r) -> qim::Result<void> {
      auto v = read_raw_value(r);
      if (!v) return malformed();
      out = std::move(*v);
      return {};
    };
  };
  // Every member may be missing, so {} decodes to empty sections, account_version 0 and no
  // optional values. Null is accepted for the optional fields, where it means no value, but fails
  // for sections, account_version, stats_pending and windows, which have no way to show it.
  const MemberRule m[] = {
      {"sections", Absent::Default, Null::Fails, [&](JsonReader& r) { return read_sections(r, meta.sections); }},
      {"from_date", Absent::Default, Null::Default, into(meta.from_date)},
      {"to_date", Absent::Default, Null::Default, into(meta.to_date)},
      {"account_version", Absent::Default, Null::Fails, into(meta.account_version)},
      {"stats_pending", Absent::Default, Null::Fails, into(meta.stats_pending)},
      {"capabilities", Absent::Default, Null::Default, raw(meta.capabilities)},
      {"current_dates", Absent::Default, Null::Default, current_dates},
      {"windows", Absent::Default, Null::Fails, into_list(meta.windows, &read_window)},
      {"reflection_complete", Absent::Default, Null::Default, into(meta.reflection_complete)},
      {"reset_complete", Absent::Default, Null::Default, into(meta.reset_complete)},
      {"import_checkpoint", Absent::Default, Null::Default, raw(meta.import_checkpoint)},
  };
  if (!read_whole(text, [&](JsonReader& r) { return read_record(r, m); })) return malformed();
  if (has_current) meta.current_dates = std::move(current);
  return meta;
}

qim::Result<std::vector<Conflict>> decode_conflicts(std::string_view text) {
  return decode_list_or_null(text, &read_conflict);
}

qim::Result<std::vector<ObjectRef>> decode_object_refs(std::string_view text) {
  return decode_list_or_null(text, &read_object_ref);
}

qim::Result<Invalidation> decode_invalidation(std::string_view text) {
  Invalidation inv;
  // Missing and null both leave a list empty, so {} is a valid hint that names nothing.
  const MemberRule m[] = {
      {"habit_uuids", Absent::Default, Null::Default, into(inv.habit_uuids)},
      {"ranges", Absent::Default, Null::Default, into_list(inv.ranges, &read_range)},
      {"sections", Absent::Default, Null::Default, into(inv.sections)},
  };
  if (!read_whole(text, [&](JsonReader& r) { return read_record(r, m); })) return malformed();
  return inv;
}

}  // namespace qim_app_shared::core::wellbeing
