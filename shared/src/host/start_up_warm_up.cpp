#include "host/start_up_warm_up.h"

#include <chrono>

#include "core/calendar_management/working_zone.h"
#include "local_settings/settings_store.h"
#include "pages/calendar_month/navigation.h"
#include "vantrel_app/native/payload_seal.h"

namespace qim_app_shared::host {

std::jthread start_up_warm_up() {
  return std::jthread([] {
    using namespace std::chrono;
    const year_month_day today{floor<days>(system_clock::now())};
    (void)pages::calendar_month::month_title_text(today.year() / today.month() / 1,
                                                  local_settings::load_local_settings().language);
    (void)core::calendar_management::time_zone_options();
    // The random source and the cipher, as the first read of the stored
    // session makes them ready; what is sealed here is thrown away.
    (void)qim::vantrel_app::native::seal_payload({}, "warm-up", "");
  });
}

}  // namespace qim_app_shared::host
