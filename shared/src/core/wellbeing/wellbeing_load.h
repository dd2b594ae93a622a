#pragma once
// One read the wellbeing controller asks its request task to perform; each
// kind becomes one service operation. Loads are values: kept copies serve
// retries, superseded ones are dropped.

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "core/wellbeing_choice/wellbeing_choice.h"

namespace qim_app_shared::core::wellbeing {
namespace load {

struct Affirmations {
  bool operator==(const Affirmations&) const = default;
};
struct Reflections {
  std::string from_date;
  std::string to_date;
  std::string search;
  std::string cursor;
  std::int64_t limit = 0;
  bool include_previews = false;
  bool operator==(const Reflections&) const = default;
};
struct Bootstrap {
  WellbeingView view = WellbeingView::Today;
  bool operator==(const Bootstrap&) const = default;
};
struct HabitPage {
  std::string cursor;  // empty for the first page
  bool operator==(const HabitPage&) const = default;
};
struct Habit {
  std::string habit_uuid;
  bool operator==(const Habit&) const = default;
};
struct Windows {
  std::string from_date;
  std::string to_date;
  std::vector<std::string> habit_uuids;
  std::string category_uuid;
  std::string known_token;
  std::string cursor;
  bool operator==(const Windows&) const = default;
};
struct Sync {
  std::string cursor;
  bool operator==(const Sync&) const = default;
};

}  // namespace load

using WellbeingLoad = std::variant<load::Affirmations, load::Reflections, load::Bootstrap, load::HabitPage,
                                   load::Habit, load::Windows, load::Sync>;

/// "today", "week" or "month": the view's name in requests and cache keys.
const char* wellbeing_view_name(WellbeingView view);

}  // namespace qim_app_shared::core::wellbeing
