/*
 * Reads the notification service's JSON into records and writes the filters sent to it. Each
 * record is described by a table of fields whose readers hold references to the target's members;
 * read_record walks the JSON and runs the matching reader, and nested records repeat this through
 * event, item and items. The public read functions parse into a local record and return it only if
 * the whole text was accepted, so a half-filled one never gets out. The filters draw on two code
 * lists, which keeps the tabs and the count consistent.
 */
#include "core/zun/client/notification_records.h"

#include <charconv>
#include <functional>
#include <span>

#include "core/kdSockets/json_reader.h"
#include "core/zun/client/calendar_notification.h"
#include "core/kdSockets/outside_json.h"

namespace qim_app_shared::core::zun::client {
namespace {

namespace ks = kd_sockets;
using ks::JsonReader;
using Json = nlohmann::json;
using Reader = std::function<qim::Result<void>(JsonReader&)>;

// One entry of a record's table. Its position is also its index in the array form, so reordering a
// table changes which array element lands in which member.
struct Field {
  std::vector<std::string_view> keys;  // the name, then its alias
  bool required;
  Reader read;
};

// Reads a record in object or array form into the fields' targets.
qim::Result<void> read_record(JsonReader& r, std::span<const Field> fields) {
  auto kind = r.peek();
  if (!kind) return tl::unexpected(kind.error());
  std::vector<bool> seen(fields.size(), false);
  if (*kind == JsonReader::Kind::Object) {
    if (auto b = r.begin_object(); !b) return b;
    for (;;) {
      auto key = r.next_key();
      if (!key) return tl::unexpected(key.error());
      if (!*key) break;
      std::size_t index = fields.size();
      // A name and its alias give the same index, so an object holding both "eventId" and
      // "event_id" is refused as a duplicate.
      for (std::size_t i = 0; i < fields.size() && index == fields.size(); ++i) {
        for (auto k : fields[i].keys) {
          if (k == **key) index = i;
        }
      }
      if (index == fields.size()) {
        // The value has to be consumed even when nobody wants it, or the next read would start on
        // it instead of on a key.
        if (auto s = r.skip_value(); !s) return s;
        continue;
      }
      if (seen[index]) return qim::fail("duplicate field " + **key);
      seen[index] = true;
      if (auto v = fields[index].read(r); !v) return v;
    }
  } else if (*kind == JsonReader::Kind::Array) {
    if (auto b = r.begin_array(); !b) return b;
    for (std::size_t i = 0;; ++i) {
      auto more = r.next_element();
      if (!more) return tl::unexpected(more.error());
      if (!*more) break;
      // More elements than fields is an error; fewer is settled by the required check below. For
      // an event, ["e1","HAPI_CreateEvent",1700] passes, two elements fail with "missing field
      // occurredAt", and seven with "invalid length".
      if (i >= fields.size()) return qim::fail("invalid length");
      seen[i] = true;
      if (auto v = fields[i].read(r); !v) return v;
    }
  } else {
    return qim::fail("invalid type");
  }
  for (std::size_t i = 0; i < fields.size(); ++i) {
    // Errors name the first key, even if the service normally sends the alias.
    if (fields[i].required && !seen[i]) return qim::fail("missing field " + std::string(fields[i].keys[0]));
  }
  return {};
}

// The returned reader keeps a reference to out, so the target must stay alive and in place until
// the reader has run. The same holds for the other reader factories.
Reader text(std::string& out) {
  return [&out](JsonReader& r) -> qim::Result<void> {
    auto s = r.read_string();
    if (!s) return tl::unexpected(s.error());
    out = std::move(*s);
    return {};
  };
}

Reader boolean(bool& out) {
  return [&out](JsonReader& r) -> qim::Result<void> {
    auto b = r.read_bool();
    if (!b) return tl::unexpected(b.error());
    out = *b;
    return {};
  };
}

Reader integer(std::int64_t& out) {
  return [&out](JsonReader& r) -> qim::Result<void> {
    auto n = r.read_number();
    if (!n) return tl::unexpected(n.error());
    // Separates a wrong kind of number from a bad value: 1.0 and 1e3 give "invalid type", while
    // 9223372036854775808, one past the 64-bit maximum, gives "invalid value" below.
    if (n->find_first_of(".eE") != std::string::npos) return qim::fail("invalid type");
    auto [end, ec] = std::from_chars(n->data(), n->data() + n->size(), out);
    // The end check makes sure that the whole number was used and not just its leading digits.
    if (ec != std::errc() || end != n->data() + n->size()) return qim::fail("invalid value");
    return {};
  };
}

// Any JSON value, kept parsed from its exact bytes.
Reader any_value(Json& out) {
  return [&out](JsonReader& r) -> qim::Result<void> {
    if (auto k = r.peek(); !k) return tl::unexpected(k.error());
    const std::size_t start = r.position();
    if (auto s = r.skip_value(); !s) return s;
    // skip_value finds where the value ends, and the slice between the two positions is then
    // parsed separately.
    out = core::kd_sockets::parse_outside_json(r.text().substr(start, r.position() - start));
    if (out.is_discarded()) return qim::fail("invalid value");
    return {};
  };
}

// The table is built when the reader runs, so its references to e are needed only during that
// call. Only the id, the code and the time are required; absent members keep their defaults.
Reader event(ZunNotificationEvent& e) {
  return [&e](JsonReader& r) -> qim::Result<void> {
    const Field fields[] = {
        {{"eventId", "event_id"}, true, text(e.event_id)},
        {{"apiCode", "api_code"}, true, text(e.api_code)},
        {{"occurredAt", "occurred_at_ms"}, true, integer(e.occurred_at_ms)},
        {{"actorUserId", "actor_user_id"}, false, text(e.actor_user_id)},
        {{"subjectId", "subject_id"}, false, text(e.subject_id)},
        {{"payload"}, false, any_value(e.payload)},
    };
    return read_record(r, fields);
  };
}

// An item without "status" stays "active", and one without a read flag stays unread.
Reader item(ZunNotificationItem& item) {
  return [&item](JsonReader& r) -> qim::Result<void> {
    const Field fields[] = {
        {{"event"}, true, event(item.event)},
        {{"isRead", "is_read"}, false, boolean(item.is_read)},
        {{"status"}, false, text(item.status)},
    };
    return read_record(r, fields);
  };
}

Reader items(std::vector<ZunNotificationItem>& out) {
  return [&out](JsonReader& r) -> qim::Result<void> {
    if (auto b = r.begin_array(); !b) return b;
    for (;;) {
      auto more = r.next_element();
      if (!more) return tl::unexpected(more.error());
      if (!*more) return {};
      // The element is added first and read in place at once, before the next emplace_back can
      // move the vector's storage and leave the reader's reference dangling.
      out.emplace_back();
      if (auto v = item(out.back())(r); !v) return v;
    }
  };
}

// One whole record: only white space may follow its value.
qim::Result<void> read_whole(std::string_view bytes, std::span<const Field> fields) {
  JsonReader r(bytes);
  if (auto v = read_record(r, fields); !v) return v;
  return r.expect_end();
}

void write_string_list(nlohmann::ordered_json& object, const char* key, const std::vector<std::string>& list) {
  if (!list.empty()) object[key] = list;
}

}  // namespace

qim::Result<std::string> ZunNotificationFilters::to_json() const {
  // The try covers payload->dump() as well, since both nlohmann JSON types throw the same
  // exception class.
  try {
    nlohmann::ordered_json object = nlohmann::ordered_json::object();  // members in declaration order
    if (read) object["read"] = *read;
    if (status) object["status"] = *status;
    write_string_list(object, "api_codes", api_codes);
    write_string_list(object, "exclude_api_codes", exclude_api_codes);
    // Going through text converts the payload to the ordered type; its own members keep the sorted
    // order in which nlohmann::json holds them.
    if (payload) object["payload"] = nlohmann::ordered_json::parse(payload->dump());
    return object.dump();
  } catch (const nlohmann::ordered_json::exception&) {  // texts that are not UTF-8
    return qim::fail("Zun notification filters were invalid");
  }
}

// Built from the kinds table on first use and kept for the program's life, so callers may hold the
// reference.
const std::vector<std::string>& calendar_notification_codes() {
  static const std::vector<std::string> codes = [] {
    std::vector<std::string> out;
    for (const auto& entry : calendar_notification_kinds()) out.emplace_back(entry.code);
    return out;
  }();
  return codes;
}

const std::vector<std::string>& profile_picture_codes() {
  static const std::vector<std::string> codes = {"SAPI_ProfilePicEdit",   "SAPI_ProfileSmallPicEdit",
                                                 "SAPI_ProfileBannerEdit", "SAPI_ProfilePicDelete",
                                                 "SAPI_ProfileSmallPicDelete", "SAPI_ProfileBannerDelete"};
  return codes;
}

// The Calendar tab asks for its codes by name, while the System tab takes whatever is left after
// 11 calendar and 6 picture codes. A code in neither list, such as "HAPI_SyncHorlane", therefore
// belongs to System.
ZunNotificationFilters notification_tab_filters(NotificationTab tab) {
  ZunNotificationFilters f;
  if (tab == NotificationTab::Calendar) {
    f.api_codes = calendar_notification_codes();
  } else {
    f.exclude_api_codes = calendar_notification_codes();
    const auto& pictures = profile_picture_codes();
    f.exclude_api_codes.insert(f.exclude_api_codes.end(), pictures.begin(), pictures.end());
  }
  return f;
}

ZunNotificationFilters notification_count_filters() {
  ZunNotificationFilters f;
  // Calendar codes are not excluded, so one count spans both tabs.
  f.exclude_api_codes = profile_picture_codes();
  return f;
}

qim::Result<ZunNotificationPage> read_notification_page(std::string_view bytes) {
  ZunNotificationPage page;
  // No field is required, so "{}" reads as an empty page with zero totals and an empty cursor.
  const Field fields[] = {
      {{"items"}, false, items(page.items)},
      {{"next_cursor"}, false, text(page.next_cursor)},
      {{"total"}, false, integer(page.total)},
      {{"read"}, false, integer(page.read)},
      {{"unread"}, false, integer(page.unread)},
  };
  if (auto v = read_whole(bytes, fields); !v) return tl::unexpected(v.error());
  return page;
}

qim::Result<ZunNotificationReadMutation> read_read_mutation(std::string_view bytes) {
  ZunNotificationReadMutation m;
  // Both fields are required here: the caller compares read with what it asked for, and a default
  // false could pass for a confirmation.
  const Field fields[] = {
      {{"changed"}, true, integer(m.changed)},
      {{"read"}, true, boolean(m.read)},
  };
  if (auto v = read_whole(bytes, fields); !v) return tl::unexpected(v.error());
  return m;
}

qim::Result<ZunNotificationCounts> read_notification_counts(std::string_view bytes) {
  ZunNotificationCounts c;
  // A missing count stays 0 and is not an error.
  const Field fields[] = {
      {{"total"}, false, integer(c.total)},
      {{"read"}, false, integer(c.read)},
      {{"unread"}, false, integer(c.unread)},
  };
  if (auto v = read_whole(bytes, fields); !v) return tl::unexpected(v.error());
  return c;
}

}  // namespace qim_app_shared::core::zun::client
