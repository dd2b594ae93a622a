/*
 * Adds and strips one fixed suffix, so the second function undoes the first for any nonempty id.
 */
#include "calendar_ics/ics_export_uid.h"

#include <string_view>

namespace qim_app_shared::calendar_ics {
namespace {

constexpr std::string_view kSuffix = "@tavik.cal";

}  // namespace

std::string export_uid(const std::string& event_id) { return event_id + std::string(kSuffix); }

std::optional<std::string> exported_event_id(const std::string& uid) {
  // A UID that is only the suffix is refused too.
  if (uid.size() <= kSuffix.size() || uid.compare(uid.size() - kSuffix.size(), kSuffix.size(), kSuffix) != 0) {
    return std::nullopt;
  }
  return uid.substr(0, uid.size() - kSuffix.size());
}

}  // namespace qim_app_shared::calendar_ics
