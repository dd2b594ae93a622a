/*
 * Converts between wall-clock times and instants using the date library's zone rules, reporting
 * skipped and repeated local times as such.
 */
#include "core/civil_time/zone_time.h"

#include <exception>
#include <string>

#include <date/tz.h>

namespace qim_app_shared::core::civil_time {

LocalMapping map_local(const date::time_zone& zone, date::local_seconds local) {
  const auto info = zone.get_info(local);
  LocalMapping out;
  const date::local_seconds::duration since = local.time_since_epoch();
  switch (info.result) {
    case date::local_info::unique:
      out.match = LocalMatch::Unique;
      out.offset_seconds = info.first.offset.count();
      out.earlier = out.later = date::sys_seconds{since - info.first.offset};
      break;
    case date::local_info::ambiguous:
      out.match = LocalMatch::Repeated;
      out.offset_seconds = info.first.offset.count();
      // The first offset applies before the transition and is the larger one when clocks go back,
      // so subtracting it gives the earlier instant.
      out.earlier = date::sys_seconds{since - info.first.offset};
      out.later = date::sys_seconds{since - info.second.offset};
      break;
    default:
      // No instant or offset is assigned here, so callers must check the match before using them.
      out.match = LocalMatch::Skipped;
      break;
  }
  return out;
}

date::sys_seconds instant_of_ms(std::int64_t ms) {
  // Division rounds toward zero, so a negative remainder steps one second down: -1500 gives -2,
  // while -2000 stays -2.
  return date::sys_seconds{std::chrono::seconds{ms / 1000 - (ms % 1000 < 0 ? 1 : 0)}};
}

date::local_seconds to_local(const date::time_zone& zone, date::sys_seconds instant) {
  return zone.to_local(instant);
}

}  // namespace qim_app_shared::core::civil_time
