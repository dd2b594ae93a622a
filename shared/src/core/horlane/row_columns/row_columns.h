#pragma once
// Where the calendar service puts each field of an event row and of a
// calendar row. Rows are lists of texts addressed by position; readers name
// the position through these instead of repeating the number.

#include <cstddef>

namespace qim_app_shared::core::horlane {

/// Columns of an event row (36 as the service sends them; the store keeps 32).
namespace event_column {
inline constexpr std::size_t id = 0;
inline constexpr std::size_t calendar_id = 1;
inline constexpr std::size_t status = 4;
inline constexpr std::size_t kind = 5;
inline constexpr std::size_t title = 6;
inline constexpr std::size_t description = 7;
inline constexpr std::size_t location = 8;
inline constexpr std::size_t start = 9;  // UTC ms
inline constexpr std::size_t end = 10;   // UTC ms
inline constexpr std::size_t all_day = 11;
inline constexpr std::size_t transparency = 12;
inline constexpr std::size_t visibility = 13;
inline constexpr std::size_t zone = 14;
inline constexpr std::size_t local_start = 15;
inline constexpr std::size_t local_end = 16;
inline constexpr std::size_t repeat_rule = 17;
inline constexpr std::size_t series_id = 19;
/// The text an occurrence's instance row carries before its key.
inline constexpr std::size_t occurrence_detail = 20;
/// The occurrence's scheduled start within its series.
inline constexpr std::size_t occurrence_key = 21;
/// Rises on every write; a patch names the version it was made from.
inline constexpr std::size_t version = 23;
/// The user whose personal reminders the row carries.
inline constexpr std::size_t reminder_owner = 24;
inline constexpr std::size_t first_date = 30;
inline constexpr std::size_t end_date = 31;
/// Cleared ("0") once the event's reminders are saved.
inline constexpr std::size_t reminders_flag = 32;
/// The status of a row shown for a change the service has not taken yet.
inline constexpr const char* waiting_status = "waiting";
}  // namespace event_column

/// Columns of a calendar row in the 23-column layout every reader sees once
/// the listing has widened the row (older layouts place the tail differently).
namespace calendar_column {
inline constexpr std::size_t id = 0;
inline constexpr std::size_t workspace = 1;
inline constexpr std::size_t kind = 3;  // "user", "group", "resource"
inline constexpr std::size_t owner = 4;
inline constexpr std::size_t name = 5;
inline constexpr std::size_t second_line = 6;
inline constexpr std::size_t colour = 7;
inline constexpr std::size_t primary = 8;
inline constexpr std::size_t status = 10;  // "active" for a usable calendar
/// The text every patch of the calendar sends back unchanged.
inline constexpr std::size_t patch_key = 11;
inline constexpr std::size_t visibility = 13;
inline constexpr std::size_t text_policy = 14;  // JSON
inline constexpr std::size_t role = 15;         // the user's access
inline constexpr std::size_t sharing_label = 16;
/// A number some rows carry, which a sync sends back; older layouts kept the
/// owner's name here.
inline constexpr std::size_t sync_number = 17;
inline constexpr std::size_t flag_a = 18;  // "0"/"1"
inline constexpr std::size_t flag_b = 19;  // "0"/"1"
inline constexpr std::size_t sharing_flag = 20;
inline constexpr std::size_t sharing_count = 21;
inline constexpr std::size_t owner_name = 22;
}  // namespace calendar_column

}  // namespace qim_app_shared::core::horlane
