#pragma once
// The connected calendars the calendar drawer lists under "Other calendars",
// read from the signed-in account's external store. The drawer asks on every
// pass while it shows, so the list is read again only when the store moved
// (another account's file, or a write raised its change counter).

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <tl/expected.hpp>

#include "shell/drawers/calendar_drawer_model.h"

namespace qim_app_shared::external_calendars {
class ExternalStoreSlot;
}

namespace qim_app_shared::host {

using ExternalDrawerList = tl::expected<std::vector<shell::drawers::ExternalCalendarInfo>, std::string>;

/// The last list read, and which store state it was read from.
struct ExternalDrawerCache {
  std::filesystem::path store;
  std::uint64_t generation = 0;
  std::optional<ExternalDrawerList> list;
};

/// The store's calendars in its order, or the text of the failure to open or
/// read it as the drawer shows it, screened (signed out, in English: the
/// store's "Sign in before using connected calendars").
ExternalDrawerList external_drawer_calendars(external_calendars::ExternalStoreSlot& stores, ExternalDrawerCache& cache);

}  // namespace qim_app_shared::host
