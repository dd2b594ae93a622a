#pragma once
// The event form: one record per open editor, shared by the dialog, its
// control callbacks and the save path. Every control writes its value here at
// once; the pages are rebuilt from it, never read back.

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>

#include "core/horlane/edit_context/edit_context.h"
#include "core/horlane/rrule_text/frequency.h"
#include "core/horlane/rrule_text/local_date_time.h"
#include "core/horlane/zone_ids/zone_ids.h"

namespace qim_app_shared::pages::event_editor {

using core::horlane::edit_context::EditScope;
using core::horlane::edit_context::OccurrenceContext;
using core::horlane::rrule_text::Frequency;
using core::horlane::rrule_text::LocalDateTime;
using core::horlane::zone_ids::ZoneId;

struct EventDraft {
  /// Edit identity; empty until a save stores one.
  std::string client_event_uuid;
  std::string calendar_id;
  std::string calendar_name;
  std::string title;
  std::string location;
  std::string description;
  /// The stored rule, kept while the repeat fields are untouched.
  std::string preserved_repeat_rule;
  /// The event's version as the editor last saw it.
  std::string carried_text;
  std::optional<std::string> event_id;
  std::optional<OccurrenceContext> occurrence;
  /// End of the repetition; none is "Forever".
  std::optional<LocalDateTime> repeat_until;
  LocalDateTime start;
  LocalDateTime end;
  std::uint32_t repeat_interval = 0;
  ZoneId event_zone = core::horlane::zone_ids::kUtcZone;
  /// Zone a repeating event's local times are kept in; kNoZone for none.
  ZoneId frame_zone = core::horlane::zone_ids::kNoZone;
  ZoneId original_frame_zone = core::horlane::zone_ids::kNoZone;
  /// The user picked an end date; a later start change keeps it when it can.
  bool end_date_chosen = false;
  bool all_day = false;
  /// Shown as free rather than busy.
  bool free = false;
  /// The repeat fields can represent the stored rule.
  bool repeat_rule_editable = false;
  bool repeat_edited = false;
  bool recurring_series = false;
  bool special_day = false;
  Frequency frequency = 0;

  friend bool operator==(const EventDraft&, const EventDraft&) = default;
};

/// What a form shows when nothing better is known: empty texts, 2026-06-20
/// 12:00 in UTC, no repetition.
EventDraft fallback_event_draft();

/// The form behind its lock. Callers take the lock only to copy the form or
/// write fields, never across a call into the controller or the overlays.
class DraftCell {
 public:
  explicit DraftCell(EventDraft draft) : m_draft(std::move(draft)) {}
  EventDraft copy() const {
    std::lock_guard lock(m_mutex);
    return m_draft;
  }
  template <class F>
  auto edit(F&& f) {
    std::lock_guard lock(m_mutex);
    return std::forward<F>(f)(m_draft);
  }

 private:
  mutable std::mutex m_mutex;
  EventDraft m_draft;
};
using SharedDraft = std::shared_ptr<DraftCell>;

inline SharedDraft make_shared_draft(EventDraft draft) {
  return std::make_shared<DraftCell>(std::move(draft));
}

}  // namespace qim_app_shared::pages::event_editor
