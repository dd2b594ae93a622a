#pragma once
// Where the loopback services put each field of the rows they keep and send.
// The services keep their own list rather than the client's, so that a
// position the client gets wrong shows up as a failing test instead of being
// agreed on by both sides.

#include <cstddef>

namespace tavik::testing {

/// An event row (36 texts).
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
inline constexpr std::size_t occurrence_detail = 20;
inline constexpr std::size_t occurrence_key = 21;
inline constexpr std::size_t version = 23;
inline constexpr std::size_t reminder_owner = 24;
inline constexpr std::size_t first_date = 30;
inline constexpr std::size_t end_date = 31;
}  // namespace event_column

/// A calendar row.
namespace calendar_column {
inline constexpr std::size_t id = 0;
inline constexpr std::size_t workspace = 1;
inline constexpr std::size_t kind = 3;
inline constexpr std::size_t owner = 4;
inline constexpr std::size_t name = 5;
inline constexpr std::size_t second_line = 6;
inline constexpr std::size_t colour = 7;
inline constexpr std::size_t primary = 8;
inline constexpr std::size_t status = 10;  // "active" for a calendar in use
inline constexpr std::size_t visibility = 13;
inline constexpr std::size_t role = 15;
inline constexpr std::size_t sharing_label = 16;
inline constexpr std::size_t flag_a = 18;
inline constexpr std::size_t flag_b = 19;
inline constexpr std::size_t sharing_flag = 20;
inline constexpr std::size_t sharing_count = 21;
inline constexpr std::size_t owner_name = 22;
}  // namespace calendar_column

/// A row of the effective-reminder listing (15 texts).
namespace effective_reminder_column {
inline constexpr std::size_t schedule_id = 0;
inline constexpr std::size_t text_1 = 1;
inline constexpr std::size_t subject_id = 2;
inline constexpr std::size_t calendar_id = 3;
inline constexpr std::size_t event_id = 4;
inline constexpr std::size_t delivery = 5;
inline constexpr std::size_t revision = 7;
inline constexpr std::size_t fire_at = 11;
inline constexpr std::size_t occurrence_start = 12;
inline constexpr std::size_t number_13 = 13;
inline constexpr std::size_t audience = 14;
}  // namespace effective_reminder_column

/// A wellbeing object row (8 texts).
namespace record_column {
inline constexpr std::size_t kind = 0;
inline constexpr std::size_t uuid = 1;
inline constexpr std::size_t version = 2;
inline constexpr std::size_t revision = 3;
inline constexpr std::size_t deleted = 4;
inline constexpr std::size_t parent_uuid = 5;
inline constexpr std::size_t date = 6;
inline constexpr std::size_t body = 7;
}  // namespace record_column

/// A wellbeing cell row (16 texts); the services only touch its version.
namespace cell_column {
inline constexpr std::size_t version = 11;
}  // namespace cell_column

/// A person's profile row of the relationship listings (14 texts).
namespace profile_column {
inline constexpr std::size_t user_id = 0;
inline constexpr std::size_t name = 1;
inline constexpr std::size_t handle = 2;
inline constexpr std::size_t picture_url = 3;
inline constexpr std::size_t picture_token = 10;
}  // namespace profile_column

/// A user-settings row of a snapshot or of a change request (3 texts).
namespace setting_column {
inline constexpr std::size_t name_space = 0;
inline constexpr std::size_t key = 1;
inline constexpr std::size_t value = 2;
}  // namespace setting_column

}  // namespace tavik::testing
