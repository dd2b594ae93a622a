#pragma once
// The reload action of the account devices list: it loads the account
// details and linked devices again for whoever is signed in now.

#include <functional>

#include "core/account_settings/account_settings.h"

namespace qim_app_shared::pages::wellbeing {

/// Starts the account details load with a copy of the signed-in session;
/// nothing while signed out (login identifier, token or user uuid empty) or
/// while the account task runs.
void start_account_devices_load(const core::account_settings::AccountCells& account);

/// The reload as an action that keeps its copy of the account cells for
/// every call, until the action itself is dropped.
std::function<void()> account_devices_reload(core::account_settings::AccountCells account);

}  // namespace qim_app_shared::pages::wellbeing
