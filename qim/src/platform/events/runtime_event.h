#pragma once
// The one kind of message other threads send to the UI thread.

#include <cstdint>
#include <variant>

#include "platform/events/window_command.h"

namespace qim::vantrel_app {

/// A monotonic instant split as the frame clock records it.
struct MonotonicInstant {
  std::uint64_t seconds = 0;
  std::uint32_t nanos = 0;

  bool operator==(const MonotonicInstant&) const = default;
  auto operator<=>(const MonotonicInstant&) const = default;
};

enum class RuntimeEventKind : std::uint8_t {
  Wake = 0,
  GpuDeviceEvent = 1,
  RenderComplete = 2,
  FrameTick = 3,
  WindowCommand = 4,
};

struct WakeEvent {
  bool operator==(const WakeEvent&) const = default;
};

enum class GpuDeviceReason : std::uint8_t {
  DeviceError = 0,       // the GPU layer recorded its first device error
  RendererHealthy = 1,   // a renderer finished initialising on a healthy device
};

struct GpuDeviceEvent {
  GpuDeviceReason reason = GpuDeviceReason::DeviceError;
  std::uint64_t context = 0;  // renderer context identifier
  bool operator==(const GpuDeviceEvent&) const = default;
};

struct RenderCompleteEvent {
  std::uint64_t target = 0;  // serial of the render dispatch with a completion to drain
  bool operator==(const RenderCompleteEvent&) const = default;
};

struct FrameTickEvent {
  MonotonicInstant at;
  bool operator==(const FrameTickEvent&) const = default;
};

struct WindowCommandEvent {
  WindowCommand command;
  bool operator==(const WindowCommandEvent&) const = default;
};

/// Alternatives stand in the order of their kind codes.
struct RuntimeEvent {
  std::variant<WakeEvent, GpuDeviceEvent, RenderCompleteEvent, FrameTickEvent, WindowCommandEvent> payload;

  RuntimeEventKind kind() const { return static_cast<RuntimeEventKind>(payload.index()); }
  bool operator==(const RuntimeEvent&) const = default;

  static RuntimeEvent wake() { return {WakeEvent{}}; }
  static RuntimeEvent gpu_device(GpuDeviceReason reason, std::uint64_t context) {
    return {GpuDeviceEvent{reason, context}};
  }
  static RuntimeEvent render_complete(std::uint64_t target) { return {RenderCompleteEvent{target}}; }
  static RuntimeEvent frame_tick(MonotonicInstant at) { return {FrameTickEvent{at}}; }
  static RuntimeEvent window_command(WindowCommand command) { return {WindowCommandEvent{command}}; }
};

}  // namespace qim::vantrel_app
