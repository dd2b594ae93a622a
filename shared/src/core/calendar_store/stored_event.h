#pragma once
// An event as the store keeps it: decoded once, when its row comes in, into
// the typed event every reader uses. The texts the event does not give back
// as they came (columns it leaves out, a number or a date written otherwise
// than the event would write it) are kept beside it, so that the row it was
// read from can be given back exactly where a row is needed (the wire, the
// offline copy). The decoded part is shared between copies and never
// changed in place: copying a stored event copies a pointer.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/calendar_store/calendar_rows.h"
#include "core/horlane/event.h"
#include "core/horlane/sent_event.h"

namespace qim_app_shared::core::calendar_store {

using horlane::Event;

class StoredEvent {
 public:
  /// An event of no columns at all.
  StoredEvent();
  /// Fits the columns to 32 and decodes them, taking the texts over.
  StoredEvent(EventRow row);  // NOLINT: a row is stored as its event
  /// An event as the service sent it, its days to be worked out in `zone`.
  StoredEvent(const horlane::SentEvent& sent, ZoneRef zone);

  const Event& event() const { return m_decoded->event; }
  /// Changes the event through `edit(Event&)`, on a copy of its own (other
  /// stored events may share it). A column whose value the edit changes
  /// then reads as the event writes it.
  template <class F>
  void edit_event(F&& edit);

  /// The text column `column` held as sent, when the event gives it back
  /// otherwise; none when the event gives it back as it was.
  std::optional<std::string_view> sent_text(std::size_t column) const;
  /// The text of column `column` as it was sent (empty past the 32 kept).
  std::string text(std::size_t column) const;
  /// The row as it came in, with its zone and days.
  EventRow row() const;
  /// Calls `f(std::string_view)` with each of the 32 column texts in order.
  template <class F>
  void for_each_text(F&& f) const;
  /// Digest of the 32 column texts, worked out once.
  std::uint64_t digest() const { return m_decoded->digest; }

  /// Same columns, same zone.
  bool operator==(const StoredEvent& other) const;

  /// The zone in which the days were last worked out (none = UTC).
  ZoneRef zone = nullptr;
  /// Cached by `place_event_row`; not part of equality.
  RowDays days;

 private:
  struct Decoded {
    Event event;
    /// The columns `event` does not give back as sent, ascending, each as
    /// its column (one byte), its length (7 bits a byte, low first) and its
    /// text: a few bytes, held in the string itself most of the time.
    std::string sent;
    std::uint64_t digest = 0;
  };
  /// Works out the digest of `decoded` as it now is.
  static void seal(Decoded& decoded);
  /// Drops the sent texts of the columns whose value differs from `before`'s.
  static void drop_changed_texts(Decoded& decoded, const Event& before);
  template <class F>
  static void each_text(const Decoded& decoded, F&& f);
  std::shared_ptr<const Decoded> m_decoded;
};

/// Each row decoded, its texts taken over.
std::vector<StoredEvent> stored_events(std::vector<EventRow> rows);

namespace stored_event_detail {
/// Walks the texts packed into a stored event's `sent`, in column order.
class SentTexts {
 public:
  explicit SentTexts(std::string_view packed) : m_packed(packed) { read(); }
  bool done() const { return m_done; }
  std::size_t column() const { return m_column; }
  std::string_view text() const { return m_text; }
  void next() { read(); }

 private:
  void read() {
    if (m_at >= m_packed.size()) {
      m_done = true;
      return;
    }
    m_column = static_cast<unsigned char>(m_packed[m_at++]);
    std::size_t length = 0;
    for (unsigned shift = 0;; shift += 7) {
      const auto byte = static_cast<unsigned char>(m_packed[m_at++]);
      length |= static_cast<std::size_t>(byte & 0x7F) << shift;
      if (!(byte & 0x80)) break;
    }
    m_text = m_packed.substr(m_at, length);
    m_at += length;
  }
  std::string_view m_packed;
  std::size_t m_at = 0;
  bool m_done = false;
  std::size_t m_column = 0;
  std::string_view m_text;
};
}  // namespace stored_event_detail

template <class F>
void StoredEvent::edit_event(F&& edit) {
  auto copy = std::make_shared<Decoded>(*m_decoded);
  edit(copy->event);
  drop_changed_texts(*copy, m_decoded->event);
  seal(*copy);
  m_decoded = std::move(copy);
}

template <class F>
void StoredEvent::each_text(const Decoded& decoded, F&& f) {
  stored_event_detail::SentTexts sent(decoded.sent);
  for (std::size_t c = 0; c < kEventColumns; ++c) {
    if (!sent.done() && sent.column() == c) {
      f(sent.text());
      sent.next();
    } else if (const std::string* field = horlane::event_text_field(decoded.event, c)) {
      f(std::string_view(*field));
    } else {
      const std::string encoded = horlane::encoded_event_text(decoded.event, c);
      f(std::string_view(encoded));
    }
  }
}

template <class F>
void StoredEvent::for_each_text(F&& f) const {
  each_text(*m_decoded, f);
}

}  // namespace qim_app_shared::core::calendar_store
