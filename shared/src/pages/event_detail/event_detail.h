#pragma once
// Everything the read-only card of one event shows, gathered from the
// calendar store at the moment it opens.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/calendar_store/calendar_handle.h"
#include "languages/calendar_texts.h"
#include "languages/ui_text.h"
#include "texts/text_ids.h"

namespace qim_app_shared::pages::event_detail {

using qim_app_shared::core::calendar_store::CalendarHandle;
using EventRowTexts = std::vector<std::string>;

struct EventDetail {
  std::string calendar_name;
  std::string title;
  std::string when;  // may hold a line break
  std::string description;
  std::string location;
  std::vector<std::string> tags;
  std::array<float, 4> colour{0.5f, 0.5f, 0.5f, 1.0f};  // linear RGB, alpha 1
  std::string event_id;
  std::string calendar_id;
  std::string series_id;
  std::string zone;
  bool writable = false;
  bool external = false;
  bool has_series = false;
};

/// The texts of the card in one language.
struct DetailTexts {
  languages::CalendarTextSet calendar;
  std::string untitled = languages::ui_text(texts::event::untitled_event);
  std::string calendar_fallback = languages::ui_text(texts::event::calendar);
  /// Names the owner of a calendar shared by someone whose row names nobody.
  std::string unnamed_owner = languages::ui_text(texts::calendar_list::shared);
  std::string all_day = "All-day";
  std::string free = languages::ui_text(texts::event::free);
  std::string busy = languages::ui_text(texts::event::busy);
  std::string recurring = languages::ui_text(texts::event::recurring_event);
  std::string recurring_master = "Recurring Event (Master)";
  static DetailTexts load(languages::Language language);
};

/// The date line of an event shown in `zone`: a span of days and
/// "All-day", a day and a time range, or two day-and-time ends. Empty when
/// the start does not read as an instant or lies outside the calendar.
std::string event_when_text(const qim_app_shared::core::horlane::Event& event,
                            qim_app_shared::core::calendar_store::ZoneRef zone, const DetailTexts& texts);

/// The card of `event_id` (or, failing that, of the master of the series
/// with that id); none when the store holds neither.
std::optional<EventDetail> event_detail_for(const CalendarHandle& store, std::string_view event_id,
                                            const DetailTexts& texts);

}  // namespace qim_app_shared::pages::event_detail
