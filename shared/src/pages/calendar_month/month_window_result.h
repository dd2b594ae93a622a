#pragma once
// What a finished month window load hands back to the page.

#include <cstdint>
#include <string>
#include <vector>

namespace qim_app_shared::pages::calendar_month {

struct MonthWindowResult {
  std::string window_key;
  std::string sync_token;  // may be empty
  std::string status = "current";
  /// The locally changed ids the request carried, and `change_count` then.
  std::vector<std::string> changed_ids;
  std::uint64_t change_count = 0;
  /// `refresh_generation` when the request was made.
  std::uint64_t refresh_generation = 0;
  bool incomplete = false;
  /// The load asks for another load at once (it was overtaken).
  bool reload_again = false;
};

}  // namespace qim_app_shared::pages::calendar_month
