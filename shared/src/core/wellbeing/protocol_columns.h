#pragma once
// Where each field sits in the rows of a wellbeing reply. Rows are lists of
// texts addressed by position; the decoder names the position through these.

#include <cstddef>

namespace qim_app_shared::core::wellbeing {

/// A server object (8 texts).
namespace record_column {
inline constexpr std::size_t kind = 0;
inline constexpr std::size_t uuid = 1;
inline constexpr std::size_t version = 2;
inline constexpr std::size_t revision = 3;
inline constexpr std::size_t deleted = 4;  // "0" or "1"
inline constexpr std::size_t parent_uuid = 5;
inline constexpr std::size_t date = 6;
inline constexpr std::size_t body = 7;  // JSON object
}  // namespace record_column

/// The outcome of one operation of the request (6 texts).
namespace outcome_column {
inline constexpr std::size_t operation_uuid = 0;
inline constexpr std::size_t status = 1;
inline constexpr std::size_t code = 2;
inline constexpr std::size_t conflicts = 3;  // JSON
inline constexpr std::size_t objects = 4;    // JSON
inline constexpr std::size_t number = 5;
}  // namespace outcome_column

/// A value over a range of dates (5 texts).
namespace range_column {
inline constexpr std::size_t uuid = 0;
inline constexpr std::size_t from_date = 1;
inline constexpr std::size_t to_date = 2;
inline constexpr std::size_t text = 3;
inline constexpr std::size_t value = 4;  // JSON
}  // namespace range_column

/// An invalidation (1 text).
namespace invalidation_column {
inline constexpr std::size_t body = 0;
}  // namespace invalidation_column

/// A day or period cell (16 texts).
namespace cell_column {
inline constexpr std::size_t habit_uuid = 0;
inline constexpr std::size_t date = 1;
inline constexpr std::size_t period_start = 2;
inline constexpr std::size_t period_end = 3;
inline constexpr std::size_t state = 4;
inline constexpr std::size_t value = 5;
inline constexpr std::size_t goal = 6;  // JSON
inline constexpr std::size_t unit = 7;
inline constexpr std::size_t currency = 8;
inline constexpr std::size_t flags = 9;
inline constexpr std::size_t progress = 10;
inline constexpr std::size_t version = 11;
inline constexpr std::size_t policy_uuid = 12;
inline constexpr std::size_t next_boundary = 13;  // ms since the epoch
inline constexpr std::size_t active_timer_uuid = 14;
inline constexpr std::size_t answer_kind = 15;
}  // namespace cell_column

}  // namespace qim_app_shared::core::wellbeing
