/*
 * Turns device callbacks into one recorded loss and one notification per DeviceHealth. Both
 * handlers build a message with a recoverable flag and pass it to device_health_record_loss, which
 * closes the gate, stores the loss and, only if it was the first, logs it and calls the installed
 * notifier.
 */
#include "vantrel_renderer/interop/device_health.h"

#include "base/log.h"
#include "vantrel_renderer/interop/submission_gate.h"

namespace qim::vantrel_renderer::interop {

namespace {
constexpr std::string_view kTarget = "qim::vantrel_renderer::interop::context";

struct NotifierSlot {
  std::mutex mutex;
  DeviceStateNotifier notifier;
};

NotifierSlot& slot() {
  static NotifierSlot s;
  return s;
}
}  // namespace

std::optional<DeviceLossRecord> DeviceHealth::lost_reason() const {
  std::lock_guard lock(m_mutex);
  return m_loss;
}

bool DeviceHealth::record(DeviceLossRecord record) {
  std::lock_guard lock(m_mutex);
  // The first failure wins: a validation error followed by a device loss leaves the unrecoverable
  // validation record in place.
  if (m_loss) return false;
  m_loss = std::move(record);
  return true;
}

void set_device_state_notifier(DeviceStateNotifier notifier) {
  std::lock_guard lock(slot().mutex);
  slot().notifier = std::move(notifier);
}

void device_lost_notify(std::uint64_t context_id, bool healthy) {
  DeviceStateNotifier notifier;
  {
    std::lock_guard lock(slot().mutex);
    // Working on a copy lets the callback install another notifier without locking this
    // non-recursive mutex a second time.
    notifier = slot().notifier;
  }
  // Sent after the slot's lock is released: the locks are never nested.
  if (notifier) notifier(context_id, healthy);
}

void device_health_record_loss(const DeviceCallbackState& state, DeviceLossRecord record) {
  // After unregistration the flag is false, so a late loss neither closes the gate, nor logs, nor
  // notifies.
  if (!state.armed || !state.armed->load()) return;
  if (state.gate) state.gate->close();
  // Copied because the record is moved from in the next step, while the log line still needs its
  // text.
  const std::string message = record.message;
  if (!state.health || !state.health->record(std::move(record))) return;
  log::error(kTarget, message);
  device_lost_notify(state.context_id, false);
}

void gpu_device_lost_handler(const DeviceCallbackState& state, gpu::DeviceLostReason reason,
                             const std::string& message) {
  const char* why = reason == gpu::DeviceLostReason::Destroyed ? "Destroyed" : "Unknown";
  device_health_record_loss(state, {std::string("GPU device lost (") + why + "): " + message, true});
}

void gpu_uncaptured_error_handler(const DeviceCallbackState& state, gpu::ErrorKind kind,
                                  const std::string& description) {
  switch (kind) {
    case gpu::ErrorKind::OutOfMemory:
      device_health_record_loss(state, {"GPU error: Out of Memory", true});
      break;
    case gpu::ErrorKind::Validation:
      device_health_record_loss(state, {"GPU error: " + description, false});
      break;
    case gpu::ErrorKind::Internal:
      device_health_record_loss(state, {"GPU error: " + description, true});
      break;
  }
}

}  // namespace qim::vantrel_renderer::interop
