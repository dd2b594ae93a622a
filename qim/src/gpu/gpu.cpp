/*
 * Holds the parts of the GPU layer that need no backend: names for enums, facts about texture
 * formats, the device's failure callbacks and the environment override of the backend set. The
 * name and format functions are plain lookups without shared state. Setting and reporting the
 * device's callbacks go through one mutex, which is released before a callback runs. The override
 * returns a changed descriptor, so it takes effect only when its result is what create_instance
 * receives.
 */
#include "gpu/gpu.h"

#include <cstdlib>
#include <string_view>

#include "base/ascii_case.h"

namespace qim::gpu {

// Noop is left out, so a descriptor that keeps this default does not ask for it.
BackendSet BackendSet::all() {
  BackendSet s;
  for (Backend b : {Backend::Vulkan, Backend::Metal, Backend::Dx12, Backend::Gl, Backend::BrowserWebGpu})
    s.bits |= BackendSet::only(b).bits;
  return s;
}

// With no default label, compilers that check enum switches can point out an enumerator without a
// name; the return after the switch covers values outside the enum. The results are string
// literals, so callers may keep the pointer.
const char* name_of(Backend v) {
  switch (v) {
    case Backend::Noop: return "Noop";
    case Backend::Vulkan: return "Vulkan";
    case Backend::Metal: return "Metal";
    case Backend::Dx12: return "Dx12";
    case Backend::Gl: return "Gl";
    case Backend::BrowserWebGpu: return "BrowserWebGpu";
  }
  return "Noop";
}

const char* name_of(DeviceType v) {
  switch (v) {
    case DeviceType::Other: return "Other";
    case DeviceType::IntegratedGpu: return "IntegratedGpu";
    case DeviceType::DiscreteGpu: return "DiscreteGpu";
    case DeviceType::VirtualGpu: return "VirtualGpu";
    case DeviceType::Cpu: return "Cpu";
  }
  return "Other";
}

const char* name_of(TextureFormat v) {
  switch (v) {
    case TextureFormat::R8Unorm: return "R8Unorm";
    case TextureFormat::Rgba8Unorm: return "Rgba8Unorm";
    case TextureFormat::Rgba8UnormSrgb: return "Rgba8UnormSrgb";
    case TextureFormat::Bgra8Unorm: return "Bgra8Unorm";
    case TextureFormat::Bgra8UnormSrgb: return "Bgra8UnormSrgb";
    case TextureFormat::Rgba16Float: return "Rgba16Float";
    case TextureFormat::Rgb10a2Unorm: return "Rgb10a2Unorm";
  }
  return "R8Unorm";
}

const char* name_of(PresentMode v) {
  switch (v) {
    case PresentMode::AutoVsync: return "AutoVsync";
    case PresentMode::AutoNoVsync: return "AutoNoVsync";
    case PresentMode::Fifo: return "Fifo";
    case PresentMode::FifoRelaxed: return "FifoRelaxed";
    case PresentMode::Immediate: return "Immediate";
    case PresentMode::Mailbox: return "Mailbox";
  }
  return "Fifo";
}

const char* name_of(AlphaMode v) {
  switch (v) {
    case AlphaMode::Auto: return "Auto";
    case AlphaMode::Opaque: return "Opaque";
    case AlphaMode::PreMultiplied: return "PreMultiplied";
    case AlphaMode::PostMultiplied: return "PostMultiplied";
    case AlphaMode::Inherit: return "Inherit";
  }
  return "Auto";
}

bool is_srgb(TextureFormat f) {
  return f == TextureFormat::Rgba8UnormSrgb || f == TextureFormat::Bgra8UnormSrgb;
}

// Formats without a twin, and those already sRGB, come back unchanged. A caller that needs sRGB
// must therefore test the result with is_srgb: R8Unorm stays R8Unorm.
TextureFormat srgb_twin(TextureFormat f) {
  if (f == TextureFormat::Rgba8Unorm) return TextureFormat::Rgba8UnormSrgb;
  if (f == TextureFormat::Bgra8Unorm) return TextureFormat::Bgra8UnormSrgb;
  return f;
}

// A tightly packed row is the width times this: 100 pixels take 400 bytes in Rgba8Unorm and 800 in
// Rgba16Float. Rgb10a2Unorm packs 10 + 10 + 10 + 2 bits into the same 4 bytes.
std::uint32_t bytes_per_pixel(TextureFormat f) {
  switch (f) {
    case TextureFormat::R8Unorm: return 1;
    case TextureFormat::Rgba16Float: return 8;
    case TextureFormat::Rgba8Unorm:
    case TextureFormat::Rgba8UnormSrgb:
    case TextureFormat::Bgra8Unorm:
    case TextureFormat::Bgra8UnormSrgb:
    case TextureFormat::Rgb10a2Unorm: return 4;
  }
  return 4;
}

void Device::set_device_lost_callback(DeviceLostCallback cb) {
  std::lock_guard lock(m_callback_mutex);
  m_lost = std::move(cb);
}

void Device::set_uncaptured_error_handler(UncapturedErrorHandler h) {
  std::lock_guard lock(m_callback_mutex);
  m_error = std::move(h);
}

// The first report uses up the single run even when no callback is set; one registered later is
// stored but not called.
void Device::report_device_lost(DeviceLostReason reason, std::string message) {
  DeviceLostCallback cb;
  {
    std::lock_guard lock(m_callback_mutex);
    if (m_lost_reported) return;
    m_lost_reported = true;
    cb = std::move(m_lost);
  }
  // Called outside the lock: the callback takes locks of its own.
  if (cb) cb(reason, std::move(message));
}

void Device::report_error(ErrorKind kind, std::string description) {
  UncapturedErrorHandler h;
  {
    std::lock_guard lock(m_callback_mutex);
    // Copied rather than moved, so the handler stays for later errors. Running the copy after the
    // lock is released lets a handler replace itself or report another error without deadlock.
    h = m_error;
  }
  if (h) h(kind, std::move(description));
}

namespace {
std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}
}  // namespace

InstanceDescriptor apply_environment_overrides(InstanceDescriptor d) {
  const char* value = std::getenv("QIM_GPU_LAYER_BACKEND");
  if (!value) return d;
  BackendSet set;
  std::string_view rest = value;
  while (!rest.empty()) {
    auto comma = rest.find(',');
    std::string_view item = trim(rest.substr(0, comma));
    // Without a comma the whole rest was the item, so emptying it ends the loop; otherwise " GL
    // ,dx12" leaves "dx12" for the next round.
    rest = comma == std::string_view::npos ? std::string_view{} : rest.substr(comma + 1);
    if (ascii_iequals(item, "vulkan")) set.bits |= BackendSet::only(Backend::Vulkan).bits;
    else if (ascii_iequals(item, "dx12")) set.bits |= BackendSet::only(Backend::Dx12).bits;
    else if (ascii_iequals(item, "metal")) set.bits |= BackendSet::only(Backend::Metal).bits;
    else if (ascii_iequals(item, "gl")) set.bits |= BackendSet::only(Backend::Gl).bits;
  }
  // Unknown names add no bits, so a list such as "foo," keeps the caller's set.
  if (set.bits != 0) d.backends = set;
  return d;
}

}  // namespace qim::gpu
