#pragma once
// Event rows from the service's compact form: each occurrence is a short
// instance row naming a template row that carries what all occurrences of one
// event share. Joining gives full 36-column event rows.

#include <cstdint>
#include <string>
#include <vector>

#include "base/error.h"
#include "core/horlane/text.h"
#include "core/kdSockets/robj.h"

namespace qim_app_shared::core::horlane {

/// One event as column texts: 0 occurrence id, 1 calendar id, 4 status,
/// 5 kind, 6 title, 9/10 start/end instants (UTC ms), 11 all-day "1",
/// 14 zone, 15/16 local start/end, 17 repeat rule, 19 series id,
/// 21 occurrence key, 30/31 first and end local dates.
using EventRow = std::vector<std::string>;

inline constexpr std::size_t kEventRowColumns = 36;

/// Joins a unified reply's instance rows (p4) with its templates (first element
/// of p5). Without templates the instance rows come back unchanged. Fails with
/// "ListEventsUnified returned instance with missing template_id: <id>".
qim::Result<std::vector<EventRow>> join_unified_event_rows(const Rows& instances,
                                                           const std::vector<Rows>& tables);
/// The same for a whole reply (a window of a window load, or one page).
qim::Result<std::vector<EventRow>> join_unified_event_rows(const kd_sockets::RObj& reply);

/// Sort key of a row among the rows of its series: the master first, then
/// clones, then exceptions; then the occurrence at the series start; then by start.
struct SeriesOrderKey {
  std::uint8_t rank = 3;
  bool off_start = true;
  std::int64_t start = 0;
  auto operator<=>(const SeriesOrderKey&) const = default;
};
SeriesOrderKey event_row_series_order(const EventRow& row);

/// Start instant of column 9; 0 when missing or malformed.
std::int64_t event_row_start_ms(const EventRow& row);
/// End instant of column 10; the start when missing or malformed.
std::int64_t event_row_end_ms(const EventRow& row);

}  // namespace qim_app_shared::core::horlane
