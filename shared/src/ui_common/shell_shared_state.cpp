/*
 * Passes commands through the shared queue: a push appends under the lock and wakes the UI after
 * releasing it, a take swaps everything out.
 */
#include "ui_common/shell_shared_state.h"

#include "core/kdSockets/runtime_services.h"

namespace qim_app_shared::ui_common {

void host_command_push(ShellStateCell& shell, HostCommand command) {
  shell.lock()->commands.push_back(std::move(command));
  core::kd_sockets::wake_ui();
}

std::deque<HostCommand> host_command_take_all(ShellStateCell& shell) {
  std::deque<HostCommand> taken;
  taken.swap(shell.lock()->commands);
  return taken;
}

}  // namespace qim_app_shared::ui_common
