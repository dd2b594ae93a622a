/*
 * Turns a ledger into one JSON object and back. Writing appends to a single string through a
 * helper that places the commas. Reading goes through one generic loop that turns each key into
 * its index in a table of names and hands that index to a callback, which must consume the value.
 * Absent optional members keep the defaults of their struct, and the first error is passed up
 * instead of a partly filled ledger.
 */
#include "analytics/desktop_ledger.h"

#include <array>
#include <bitset>

#include "core/kdSockets/json_reader.h"
#include "core/kdSockets/json_writer.h"
#include "core/kdSockets/text_util.h"

namespace qim_app_shared::analytics {
namespace {

namespace ks = core::kd_sockets;

// Writes the members of one object, commas between them.
class MemberWriter {
 public:
  // Keeps a reference to the caller's string, so the caller can append arrays to it between
  // members. Each object needs a writer of its own, because the comma state belongs to one object.
  explicit MemberWriter(std::string& out) : m_out(out) {}
  MemberWriter& text(std::string_view key, std::string_view value) {
    name(key);
    ks::append_json_string(m_out, value);
    return *this;
  }
  MemberWriter& number(std::string_view key, std::uint64_t value) {
    name(key);
    m_out += std::to_string(value);
    return *this;
  }
  /// The member's name; the caller writes its value.
  MemberWriter& name(std::string_view key) {
    if (!m_first) m_out += ',';
    m_first = false;
    ks::append_json_string(m_out, key);
    m_out += ':';
    return *this;
  }

 private:
  std::string& m_out;
  bool m_first = true;
};

void write_event(std::string& out, const PendingEvent& e) {
  out += '{';
  MemberWriter(out)
      .text("id", e.id)
      .text("name", e.name)
      .text("screen", e.screen)
      .text("key", e.key)
      .number("timestamp_micros", e.timestamp_micros)
      .number("session_id", e.session_id)
      .number("engagement_time_msec", e.engagement_time_msec)
      .text("account_uuid", e.account_uuid);
  out += '}';
}

// Works on the number's own text, so a 64-bit value needs no detour through a double, which is
// exact only up to 2^53. A leading plus sign is refused here.
qim::Result<std::uint64_t> read_u64(ks::JsonReader& reader) {
  auto text = reader.read_number();
  if (!text) return tl::unexpected(text.error());
  auto value = ks::parse_unsigned_decimal(*text);
  if (!value || (*text)[0] == '+') return qim::fail("invalid analytics ledger", std::nullopt, "not an unsigned integer");
  return *value;
}

// Reads an object whose members are looked up in `names`; `read` reads the
// value of member i. A repeated member fails; unknown ones are skipped.
template <std::size_t N, class Read>
qim::Result<std::bitset<N>> read_members(ks::JsonReader& reader,
                                          const std::array<std::string_view, N>& names, Read read) {
  std::bitset<N> seen;
  if (auto r = reader.begin_object(); !r) return tl::unexpected(r.error());
  for (;;) {
    auto key = reader.next_key();
    if (!key) return tl::unexpected(key.error());
    // No key means that the object has ended. The bits tell the caller which members were present,
    // and the caller decides which of them are required.
    if (!*key) return seen;
    std::size_t i = 0;
    while (i < N && names[i] != **key) ++i;
    if (i == N) {
      // The value has to be consumed even when its name is unknown, or the reader would not stand
      // at the next key.
      if (auto r = reader.skip_value(); !r) return tl::unexpected(r.error());
      continue;
    }
    if (seen[i]) return qim::fail("invalid analytics ledger", std::nullopt, "duplicate field " + **key);
    seen[i] = true;
    if (auto r = read(i); !r) return tl::unexpected(r.error());
  }
}

qim::Result<void> read_text(ks::JsonReader& reader, std::string& into) {
  auto text = reader.read_string();
  if (!text) return tl::unexpected(text.error());
  into = std::move(*text);
  return {};
}
qim::Result<void> read_number(ks::JsonReader& reader, std::uint64_t& into) {
  auto value = read_u64(reader);
  if (!value) return tl::unexpected(value.error());
  into = *value;
  return {};
}

constexpr std::array<std::string_view, 8> kEventFields = {
    "id", "name", "screen", "key", "timestamp_micros", "session_id", "engagement_time_msec",
    "account_uuid"};
// The position of a name is its meaning: the switch in read_ledger_record and its check of the
// first three bits both count on this order.
constexpr std::array<std::string_view, 6> kLedgerFields = {
    "client_id", "pending", "sent_keys", "account_uuid", "session_id", "last_event_micros"};

qim::Result<PendingEvent> read_event(ks::JsonReader& reader) {
  PendingEvent e;
  // Both tables run parallel to kEventFields, and at each index exactly one of them holds a
  // pointer. Index 4, for example, has no text and so is read as a number into timestamp_micros. A
  // field added or moved in the names must be added or moved in both.
  std::array<std::string*, 8> texts = {&e.id, &e.name, &e.screen, &e.key, nullptr, nullptr, nullptr,
                                       &e.account_uuid};
  std::array<std::uint64_t*, 8> numbers = {nullptr, nullptr, nullptr, nullptr, &e.timestamp_micros,
                                           &e.session_id, &e.engagement_time_msec, nullptr};
  auto seen = read_members(reader, kEventFields, [&](std::size_t i) {
    return texts[i] ? read_text(reader, *texts[i]) : read_number(reader, *numbers[i]);
  });
  if (!seen) return tl::unexpected(seen.error());
  // The other members may be absent. An event stored without a timestamp keeps 0, and the upload
  // then drops it unsent.
  if (!(*seen)[0] || !(*seen)[1] || !(*seen)[2]) {
    return qim::fail("invalid analytics ledger", std::nullopt, "pending event lacks id, name or screen");
  }
  return e;
}

}  // namespace

std::string write_ledger_record(const DesktopLedger& ledger) {
  std::string out = "{";
  MemberWriter members(out);
  // The same writer carries on after each array, so the member that follows still gets its comma.
  members.text("client_id", ledger.client_id).name("pending");
  out += '[';
  for (std::size_t i = 0; i < ledger.pending.size(); ++i) {
    if (i) out += ',';
    write_event(out, ledger.pending[i]);
  }
  out += ']';
  members.name("sent_keys");
  out += '[';
  for (std::size_t i = 0; i < ledger.sent_keys.size(); ++i) {
    if (i) out += ',';
    ks::append_json_string(out, ledger.sent_keys[i]);
  }
  out += ']';
  members.text("account_uuid", ledger.account_uuid)
      .number("session_id", ledger.session_id)
      .number("last_event_micros", ledger.last_event_micros);
  out += '}';
  return out;
}

qim::Result<DesktopLedger> read_ledger_record(std::string_view bytes) {
  ks::JsonReader reader(bytes);
  DesktopLedger ledger;
  auto seen = read_members(reader, kLedgerFields, [&](std::size_t i) -> qim::Result<void> {
    switch (i) {
      case 0: return read_text(reader, ledger.client_id);
      // Both arrays share one loop, and the index picks the kind of element: 1 reads event
      // objects, 2 reads plain strings.
      case 1:
      case 2: {
        if (auto r = reader.begin_array(); !r) return r;
        for (;;) {
          auto more = reader.next_element();
          if (!more) return tl::unexpected(more.error());
          if (!*more) return {};
          if (i == 1) {
            auto e = read_event(reader);
            if (!e) return tl::unexpected(e.error());
            ledger.pending.push_back(std::move(*e));
          } else {
            auto key = reader.read_string();
            if (!key) return tl::unexpected(key.error());
            ledger.sent_keys.push_back(std::move(*key));
          }
        }
      }
      case 3: return read_text(reader, ledger.account_uuid);
      case 4: return read_number(reader, ledger.session_id);
      default: return read_number(reader, ledger.last_event_micros);
    }
  });
  if (!seen) return tl::unexpected(seen.error());
  if (!(*seen)[0] || !(*seen)[1] || !(*seen)[2]) {
    return qim::fail("invalid analytics ledger", std::nullopt, "client_id, pending or sent_keys missing");
  }
  // Anything but the end of the input after the closing brace makes the whole record fail.
  if (auto end = reader.expect_end(); !end) return tl::unexpected(end.error());
  return ledger;
}

}  // namespace qim_app_shared::analytics
