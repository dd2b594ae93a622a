#pragma once
// Whether an event change made now waits in the journal instead of being
// sent: while the services do not answer, or while changes of the account
// saved earlier still wait for them, it goes behind those, out in its turn
// once they answer, and the pages show it as not sent yet meanwhile.

#include <string>

namespace qim_app_shared::core::horlane {

bool changes_wait_for_services(const std::string& owner);

}  // namespace qim_app_shared::core::horlane
