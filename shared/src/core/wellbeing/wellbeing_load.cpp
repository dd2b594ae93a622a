#include "core/wellbeing/wellbeing_load.h"

namespace qim_app_shared::core::wellbeing {

const char* wellbeing_view_name(std::uint8_t view) {
  switch (view) {
    case 1:
      return "week";
    case 2:
      return "month";
    default:
      return "today";
  }
}

}  // namespace qim_app_shared::core::wellbeing
