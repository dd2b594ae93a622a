#include "host/start_up_warm_up.h"

#include <chrono>

#include "core/calendar_management/working_zone.h"
#include "local_settings/settings_store.h"
#include "pages/calendar_month/navigation.h"

namespace qim_app_shared::host {

std::jthread start_up_warm_up() {
  return std::jthread([] {
    using namespace std::chrono;
    const year_month_day today{floor<days>(system_clock::now())};
    (void)pages::calendar_month::month_title_text(today.year() / today.month() / 1,
                                                  local_settings::load_local_settings().language);
    (void)core::calendar_management::time_zone_options();
  });
}

}  // namespace qim_app_shared::host
