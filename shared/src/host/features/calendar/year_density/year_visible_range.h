#pragma once
// The years the year view shows, first and last, as its visible-years
// callback reports them; none before the view has been laid out. Shared by
// the density load and the connected calendars' year window.

#include <memory>
#include <optional>
#include <utility>

#include "base/locked_cell.h"

namespace qim_app_shared::host::year_density {

using YearRange = std::pair<int, int>;
using YearVisibleRange = qim::LockedCell<std::optional<YearRange>>;

inline std::shared_ptr<YearVisibleRange> make_year_visible_range() { return std::make_shared<YearVisibleRange>(); }

}  // namespace qim_app_shared::host::year_density
