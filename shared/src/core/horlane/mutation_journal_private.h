#pragma once
// What the journal's files share and nothing else sees: the early return of
// a failure, and the changes a save of this process is sending now.

#include <string>

#include "base/error.h"

namespace qim_app_shared::core::horlane::journal_detail {

template <class T>
tl::unexpected<qim::Error> pass(const qim::Result<T>& r) {
  return tl::unexpected(r.error());
}

/// Marks `request_uuid` as being sent by a save of this process, or no longer.
void set_in_flight(const std::string& request_uuid, bool sending);
/// True while a save of this process is sending `request_uuid`.
bool is_in_flight(const std::string& request_uuid);

}  // namespace qim_app_shared::core::horlane::journal_detail
