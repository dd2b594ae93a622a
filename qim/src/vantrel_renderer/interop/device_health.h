#pragma once
// Whether a render context's GPU device has failed, and why. Only the first
// failure is kept; the device callbacks fill it, frames and the runtime read it.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "gpu/types.h"

namespace qim::vantrel_renderer::interop {

class SubmissionGate;

struct DeviceLossRecord {
  std::string message;
  /// True: the runtime may rebuild the context and retry; false: it gives up.
  bool recoverable = true;
  bool operator==(const DeviceLossRecord&) const = default;
};

class DeviceHealth {
 public:
  /// A copy of the recorded loss; absent while healthy.
  std::optional<DeviceLossRecord> lost_reason() const;
  /// Stores the record unless one is there already; true when stored.
  bool record(DeviceLossRecord record);

 private:
  mutable std::mutex m_mutex;
  std::optional<DeviceLossRecord> m_loss;
};

/// How device-state reports reach the UI thread: the runtime installs a
/// notifier that posts its GPU-device-state event; without one nothing is sent.
using DeviceStateNotifier = std::function<void(std::uint64_t context_id, bool healthy)>;
void set_device_state_notifier(DeviceStateNotifier notifier);
void device_lost_notify(std::uint64_t context_id, bool healthy);

/// What both device callbacks of one context hold.
struct DeviceCallbackState {
  std::shared_ptr<std::atomic<bool>> armed;
  std::shared_ptr<SubmissionGate> gate;
  std::shared_ptr<DeviceHealth> health;
  std::uint64_t context_id = 0;
};

void device_health_record_loss(const DeviceCallbackState& state, DeviceLossRecord record);
void gpu_device_lost_handler(const DeviceCallbackState& state, gpu::DeviceLostReason reason,
                             const std::string& message);
void gpu_uncaptured_error_handler(const DeviceCallbackState& state, gpu::ErrorKind kind,
                                  const std::string& description);

}  // namespace qim::vantrel_renderer::interop
