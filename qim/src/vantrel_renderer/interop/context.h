#pragma once
// The process-wide registry of render contexts: the device, its health and
// gate, by context id. Lookups see a context only while it is armed.

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>

#include "gpu/gpu.h"
#include "vantrel_renderer/interop/device_health.h"
#include "vantrel_renderer/interop/submission_gate.h"

namespace qim::vantrel_renderer::interop {

struct RenderContextRecord {
  std::shared_ptr<gpu::Device> device;
  std::shared_ptr<std::atomic<bool>> armed = std::make_shared<std::atomic<bool>>(true);
  /// Cleared by the runtime when it handles the device-state event; unread here.
  std::shared_ptr<std::atomic<bool>> second = std::make_shared<std::atomic<bool>>(false);
  std::shared_ptr<SubmissionGate> gate = std::make_shared<SubmissionGate>();
  std::shared_ptr<DeviceHealth> health;
  std::uint64_t context_id = 0;

  DeviceCallbackState callback_state() const { return {armed, gate, health, context_id}; }
};

/// Registers under the record's id; a second registration of an id is fatal.
void render_context_register(const RenderContextRecord& record);
/// The record while it is armed.
std::optional<RenderContextRecord> render_context_lookup(std::uint64_t context_id);
/// Disarms, closes the gate, removes the entry and the shared textures the context owns.
void render_context_unregister(const RenderContextRecord& record);

}  // namespace qim::vantrel_renderer::interop
