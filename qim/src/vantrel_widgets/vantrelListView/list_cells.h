#pragma once
// The two cells a list view shares with its virtual list and with the page
// that owns it: the visible item range the list publishes after each layout
// and scroll, and the window of items whose rows are mounted. Page code may
// read them from other threads, so each access takes the cell's lock.

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>

#include "base/locked_cell.h"

namespace qim::vantrel_widgets::vantrel_list_view {

/// Visible item positions, both ends inclusive.
struct VisibleRange {
  std::uint64_t first = 0, last = 0;
  std::uint64_t count = 0;  // items in the range
  std::uint64_t total = 0;  // all items of the list
  bool operator==(const VisibleRange&) const = default;
};

/// The items whose rows are mounted, and the spacers standing for the rest.
struct ListWindow {
  std::uint64_t first = 0, count = 0, total = 0;
  bool leading_spacer = false, trailing_spacer = false;
  bool operator==(const ListWindow&) const = default;
};

/// A value behind a lock; copies in and out so no lock is held by callers.
template <typename T>
using LockedCell = qim::LockedCell<T>;

using RangeCell = std::shared_ptr<LockedCell<std::optional<VisibleRange>>>;
using WindowCell = std::shared_ptr<LockedCell<ListWindow>>;

struct RangeCells {
  RangeCell range = std::make_shared<LockedCell<std::optional<VisibleRange>>>();
  WindowCell window = std::make_shared<LockedCell<ListWindow>>();
};

}  // namespace qim::vantrel_widgets::vantrel_list_view
