#pragma once
// What each control of the event form does to the form. Each returns whether
// the dialog's pages must be rebuilt (the controls that show or hide others
// do; text fields and the calendar choice do not).

#include <cstdint>
#include <string_view>
#include <vector>

#include "pages/event_editor/event_form/event_draft.h"

namespace qim_app_shared::pages::event_editor {

/// Option value of the "Special day" chip; the other chip is "event".
inline constexpr std::string_view kSpecialDayChip = "special_day";

bool calendar_option_chosen(EventDraft& d, std::string_view id, std::string_view label);
bool event_type_changed(EventDraft& d, const std::vector<std::string>& selected_chips);
bool all_day_changed(EventDraft& d, bool on);
/// The availability choices' values.
inline constexpr std::string_view kBusyOption = "busy";
inline constexpr std::string_view kFreeOption = "free";
/// kFreeOption is free; anything else busy.
bool availability_changed(EventDraft& d, std::string_view value);
/// An unknown zone name changes nothing (and asks no rebuild).
bool frame_zone_changed(EventDraft& d, std::string_view zone_name);
bool frequency_changed(EventDraft& d, std::string_view value);
bool interval_changed(EventDraft& d, std::int64_t number);
/// The "Forever" switch on removes the end; otherwise the picked end is kept.
bool repeat_until_picked(EventDraft& d, const LocalDateTime& picked, bool forever);

}  // namespace qim_app_shared::pages::event_editor
