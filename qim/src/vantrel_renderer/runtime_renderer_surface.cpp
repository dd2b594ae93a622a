/*
 * Creates the GPU instance and window surface, then a device and a renderer bound to that surface.
 * Control runs from gpu_instance_create through render_surface_create to render_context_create,
 * which requests the adapter and device, registers the context, configures the surface and starts
 * the renderer. The choose functions are stateless and pick from the capabilities the adapter
 * reports. Once the context is registered, every failing return has to unregister it.
 */
#include "vantrel_renderer/runtime_renderer_surface.h"

#include <cstdlib>

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "base/app_dirs.h"
#include "base/ascii_case.h"
#include "base/log.h"
#include "base/utf8.h"
#include "base/quoted_text.h"
#include "vantrel_renderer/interop/context.h"
#include "vantrel_renderer/renderer.h"
#include "vantrel_renderer/runtime_renderer_settings.h"

namespace qim::vantrel_renderer {

namespace {
constexpr std::string_view kTarget = "qim::vantrel_renderer::runtime";

template <class T>
std::string debug_list(const std::vector<T>& items) {
  std::string out = "[";
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (i) out += ", ";
    out += gpu::name_of(items[i]);
  }
  return out + "]";
}
}  // namespace

// Names match in any ASCII case but are not trimmed, so " dx12" gets the warning and all backends.
// Unset or invalid UTF-8 text gives all backends without a warning.
gpu::BackendSet backend_set_from_setting(std::optional<std::string_view> value) {
  if (!value || !utf8::is_valid(*value)) return gpu::BackendSet::all();
  if (ascii_iequals(*value, "dx12")) return gpu::BackendSet::only(gpu::Backend::Dx12);
  if (ascii_iequals(*value, "vulkan")) return gpu::BackendSet::only(gpu::Backend::Vulkan);
  if (ascii_iequals(*value, "default")) return gpu::BackendSet::all();
  log::warn(kTarget, "unknown QIM_GPU_BACKEND=" + quoted_text(*value) + "; using all Windows renderer backends");
  return gpu::BackendSet::all();
}

std::shared_ptr<gpu::Instance> gpu_instance_create() {
  const char* value = std::getenv("QIM_GPU_BACKEND");
  gpu::InstanceDescriptor d;
  d.backends = backend_set_from_setting(value ? std::optional<std::string_view>(value) : std::nullopt);
  // Kept beside the start-up log, so the second start skips compiling shaders.
  if (auto state = base::local_app_data_dir()) d.program_cache_dir = *state / "tavik.cal" / "gl-programs";
  // The overrides are applied last, to a descriptor that already holds the backend set and cache
  // directory. Without a local data directory, program_cache_dir keeps the descriptor's own
  // default.
  return gpu::create_instance(gpu::apply_environment_overrides(d));
}

// The window must not be null, as its size is read at once. The result holds the instance and
// window beside the surface, which keeps both alive as long as it exists.
Result<RenderSurface> render_surface_create(std::shared_ptr<gpu::Instance> instance,
                                            std::shared_ptr<gpu::NativeWindow> window) {
  gpu::Extent size = window->client_size();
  // One zero side replaces both, so 0 by 600 becomes 1 by 1. This keeps render_context_create from
  // configuring an empty surface, for instance for a minimised window.
  if (size.width == 0 || size.height == 0) size = {1, 1};
  auto surface = instance->create_surface(*window);
  if (!surface) return fail("failed to create render surface", std::nullopt, surface.error().message);
  return RenderSurface{std::move(instance), std::move(*surface), std::move(window), size.width, size.height};
}

// Two passes let an sRGB format win even when it is listed after a plain one. Failing that, the
// first 8-bit RGBA or BGRA format is taken with its sRGB twin as an extra view format, so it can
// still be drawn to through an sRGB view. Nullopt means neither kind was listed.
std::optional<SurfaceFormatChoice> choose_surface_format(const std::vector<gpu::TextureFormat>& formats) {
  for (auto f : formats)
    if (gpu::is_srgb(f)) return SurfaceFormatChoice{f, {}};
  for (auto f : formats)
    if (f == gpu::TextureFormat::Rgba8Unorm || f == gpu::TextureFormat::Bgra8Unorm)
      return SurfaceFormatChoice{f, {gpu::srgb_twin(f)}};
  return std::nullopt;
}

gpu::PresentMode choose_present_mode(const std::vector<gpu::PresentMode>& modes) {
  using gpu::PresentMode;
  // The order here decides, not the order of the list: {Fifo, Mailbox} gives Mailbox. Mailbox
  // replaces a waiting frame with a newer one, where Fifo makes frames queue.
  for (auto want : {PresentMode::Mailbox, PresentMode::FifoRelaxed, PresentMode::Fifo, PresentMode::Immediate})
    if (std::find(modes.begin(), modes.end(), want) != modes.end()) return want;
  // Every surface supports Fifo; an empty list must not leave us without a mode.
  return modes.empty() ? PresentMode::Fifo : modes.front();
}

gpu::AlphaMode choose_alpha_mode(const std::vector<gpu::AlphaMode>& modes) {
  using gpu::AlphaMode;
  // As with the present mode, the preference order beats the list order. The first listed mode is
  // used only when none of these is present, and an empty list gives Opaque.
  for (auto want : {AlphaMode::Opaque, AlphaMode::Inherit, AlphaMode::Auto, AlphaMode::PostMultiplied,
                    AlphaMode::PreMultiplied})
    if (std::find(modes.begin(), modes.end(), want) != modes.end()) return want;
  return modes.empty() ? AlphaMode::Opaque : modes.front();
}

Result<RenderContext> render_context_create(const RenderSurface& surface, const RenderContextServices& services) {
  // The optional hook runs before the adapter request, so it is called even when that request or a
  // later step fails.
  if (services.before_adapter) services.before_adapter();
  auto adapter = surface.instance->request_adapter(
      {gpu::PowerPreference::HighPerformance, false, surface.surface.get()});
  if (!adapter) return fail("failed to request GPU adapter");

  gpu::DeviceDescriptor dd;
  dd.label = "qim device";
  auto device = adapter->request_device(dd);
  if (!device) return fail("failed to create GPU device", std::nullopt, device.error().message + " " + device.error().cause);

  // The record is filled in before it is registered, and its callback state is taken from it
  // afterwards. Any new failing return below this point needs the same unregister call as the
  // existing ones.
  interop::RenderContextRecord context;
  context.device = *device;
  context.health = services.health;
  context.context_id = services.context_id;
  interop::render_context_register(context);

  // The handlers capture this state by value because context is a local and they can run long
  // after this function has returned.
  const interop::DeviceCallbackState state = context.callback_state();
  (*device)->set_device_lost_callback(
      [state](gpu::DeviceLostReason reason, std::string message) { interop::gpu_device_lost_handler(state, reason, message); });
  (*device)->set_uncaptured_error_handler(
      [state](gpu::ErrorKind kind, std::string description) { interop::gpu_uncaptured_error_handler(state, kind, description); });

  const gpu::SurfaceCapabilities caps = adapter->capabilities(*surface.surface);
  auto format = choose_surface_format(caps.formats);
  if (!format) {
    interop::render_context_unregister(context);
    return fail("surface exposes no sRGB-compatible texture format");
  }
  const gpu::PresentMode present = choose_present_mode(caps.present_modes);
  const gpu::AlphaMode alpha = choose_alpha_mode(caps.alpha_modes);

  gpu::SurfaceConfiguration config;
  // Drawing to the surface is always requested, but copying into it only if the surface reports
  // that usage; the mask drops the bit otherwise.
  config.usage = gpu::usage::kRenderAttachment | (caps.usages & gpu::usage::kCopyDst);
  config.format = format->format;
  config.view_formats = format->view_formats;
  config.width = surface.width;
  config.height = surface.height;
  config.present_mode = present;
  // Asks for at most one queued frame, which favours low latency over throughput.
  config.desired_maximum_frame_latency = 1;
  config.alpha_mode = alpha;
  surface.surface->configure(**device, config);

  // Checking both conditions first avoids the adapter query and the list formatting when nothing
  // would be logged. The balanced and interactive fields show equal values because one present
  // mode and one latency serve both.
  if (settings::metrics_enabled() && log::enabled(log::Level::Info)) {
    const gpu::AdapterInfo info = adapter->info();
    log::info(kTarget,
              fmt::format("qim-renderer init: backend={} gpu={} driver={} device_type={} surface_format={} "
                          "surface_srgb={} alpha_mode={} present_mode(balanced={}, interactive={}) "
                          "frame_latency(balanced={}, interactive={}) available_formats={} "
                          "available_alpha_modes={} available_present_modes={}",
                          gpu::name_of(info.backend), quoted_text(info.name),
                          quoted_text(info.driver + " " + info.driver_info), gpu::name_of(info.device_type),
                          gpu::name_of(config.format), gpu::is_srgb(config.format) ? "true" : "false",
                          gpu::name_of(alpha), gpu::name_of(present), gpu::name_of(present), 1, 1,
                          debug_list(caps.formats), debug_list(caps.alpha_modes), debug_list(caps.present_modes)));
  }

  // The renderer receives the same configuration the surface was just given, so the two agree on
  // format and size from the first frame.
  auto renderer = runtime_renderer_init(
      {surface.instance, surface.surface, *device, config, present, context});
  if (!renderer) {
    interop::render_context_unregister(context);
    return tl::unexpected(renderer.error());
  }
  (*renderer)->window = surface.window;
  (*renderer)->bound_window = services.window_id;
  (*renderer)->binding_state = services.binding_state ? services.binding_state : std::make_shared<BindingState>();
  // binding_state is never null here: it is the caller's shared object or a fresh one. The surface
  // and window pointers are copied, so the caller's RenderSurface stays usable.
  return RenderContext{std::move(*renderer), surface.surface, surface.window};
}

}  // namespace qim::vantrel_renderer
