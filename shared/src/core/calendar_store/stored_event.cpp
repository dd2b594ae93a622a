/*
 * Keeps a calendar row as one decoded event plus a packed string of the column texts that the
 * event's own encoding would not reproduce. Decoding, packing and digesting happen once, when a
 * row comes in, and copies share the result. Reading a column looks in the packed texts first and
 * falls back on the event, so the two together give the row back. An edit works on a fresh copy,
 * which loses the packed texts it made stale before being digested again.
 */
#include "core/calendar_store/stored_event.h"

#include "base/siphash.h"

namespace qim_app_shared::core::calendar_store {

namespace {

void pack(std::string& sent, std::size_t column, std::string_view text) {
  sent.push_back(static_cast<char>(column));
  std::size_t length = text.size();
  // A length of 300 goes out as 0xAC 0x02: the low seven bits (44) with the high bit set, then 2.
  // An empty text still writes one zero byte, which the reader expects.
  do {
    const auto low = static_cast<unsigned char>(length & 0x7F);
    length >>= 7;
    sent.push_back(static_cast<char>(length ? low | 0x80 : low));
  } while (length);
  sent.append(text);
}

}  // namespace

StoredEvent::StoredEvent() {
  // Built through the row constructor, so this one does not call itself; default events then share
  // one decoded part.
  static const StoredEvent empty{EventRow{}};
  m_decoded = empty.m_decoded;
}

namespace {

// The digest of a row's 32 texts.
template <class Texts>
std::uint64_t texts_digest(Texts&& for_each_text) {
  qim::SipHasher h;
  h.write_u64_le(kEventColumns);
  for_each_text([&](std::string_view text) {
    h.write(text);
    // Ends each text, so that "ab", "c" and "a", "bc" feed the hasher different bytes.
    h.write_u8(0xFF);
  });
  return h.finish();
}

}  // namespace

StoredEvent::StoredEvent(const horlane::SentEvent& sent, ZoneRef zone)
    : StoredEvent(make_event_row(sent.row(), zone)) {}

StoredEvent::StoredEvent(EventRow row) : zone(row.zone), days(row.days) {
  fit_event_columns(row.columns);
  // Digested as sent, before the texts move into the event, which is built
  // in place rather than assigned over an empty one.
  const std::uint64_t digest = texts_digest([&](auto&& f) {
    for (const std::string& text : row.columns) f(std::string_view(text));
  });
  auto decoded = std::make_shared<Decoded>(horlane::decode_event(std::move(row.columns)), std::string(), digest);
  // `decode_event` took the texts of its text fields; the rest are still there.
  for (std::size_t c = 0; c < kEventColumns; ++c) {
    // Those strings have been moved from, so comparing them here would mean nothing.
    if (horlane::event_text_field(decoded->event, c)) continue;
    const std::string& sent = row.columns[c];
    if (sent != horlane::encoded_event_text(decoded->event, c)) pack(decoded->sent, c, sent);
  }
  m_decoded = std::move(decoded);
}

void StoredEvent::seal(Decoded& decoded) {
  // The row's texts, so that equal rows digest alike however they came in.
  decoded.digest = texts_digest([&](auto&& f) { each_text(decoded, f); });
}

void StoredEvent::drop_changed_texts(Decoded& decoded, const Event& before) {
  std::string kept;
  for (stored_event_detail::SentTexts sent(decoded.sent); !sent.done(); sent.next()) {
    const std::size_t c = sent.column();
    // An unchanged value keeps its original spelling. Walking in order keeps the packed columns
    // ascending, which `each_text` relies on.
    if (horlane::encoded_event_text(decoded.event, c) == horlane::encoded_event_text(before, c)) {
      pack(kept, c, sent.text());
    }
  }
  decoded.sent = std::move(kept);
}

bool StoredEvent::operator==(const StoredEvent& other) const {
  if (zone != other.zone) return false;
  if (m_decoded == other.m_decoded) return true;
  // The digest turns away unequal rows cheaply; the full comparison still decides, since digests
  // can collide. The cached days are left out.
  return m_decoded->digest == other.m_decoded->digest && m_decoded->event == other.m_decoded->event &&
         m_decoded->sent == other.m_decoded->sent;
}

std::optional<std::string_view> StoredEvent::sent_text(std::size_t column) const {
  stored_event_detail::SentTexts sent(m_decoded->sent);
  for (; !sent.done(); sent.next()) {
    if (sent.column() == column) return sent.text();
  }
  return std::nullopt;
}

std::string StoredEvent::text(std::size_t column) const {
  if (column >= kEventColumns) return {};
  if (auto sent = sent_text(column)) return std::string(*sent);
  return horlane::encoded_event_text(event(), column);
}

EventRow StoredEvent::row() const {
  EventRow out;
  out.columns.reserve(kEventColumns);
  for_each_text([&](std::string_view t) { out.columns.emplace_back(t); });
  out.zone = zone;
  out.days = days;
  return out;
}

std::vector<StoredEvent> stored_events(std::vector<EventRow> rows) {
  std::vector<StoredEvent> out;
  out.reserve(rows.size());
  for (EventRow& row : rows) out.emplace_back(std::move(row));
  return out;
}

}  // namespace qim_app_shared::core::calendar_store
