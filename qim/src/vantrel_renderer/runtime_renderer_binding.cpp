/*
 * Applies surface commands to a renderer. An attach first lets go of whatever was bound, then
 * sizes and configures the new surface and clears the record of past frames. A switch to not
 * renderable shuts the submission gate and settles the GPU before it returns.
 */
#include "vantrel_renderer/runtime_renderer_binding.h"

#include "base/fatal.h"
#include "vantrel_renderer/renderer.h"
#include "vantrel_renderer/runtime_renderer_render.h"

namespace qim::vantrel_renderer {

// Leaves bound_window alone: an attach overwrites it, and the detach command clears it itself.
void renderer_detach_surface(Renderer& r) {
  r.background.reset();
  r.surface.reset();
  r.window.reset();
  r.binding_state.reset();
}

namespace {

tl::expected<void, std::string> attach(Renderer& r, AttachSurface& a) {
  // Checked before anything is dropped, so a refused binding leaves the current one in place.
  if (a.binding.renderer != &r)
    return tl::unexpected(std::string("surface attach: surface binding belongs to a different renderer instance"));
  renderer_detach_surface(r);
  renderer_resize_surface(r, a.binding.width, a.binding.height);
  if (a.binding.surface) a.binding.surface->configure(*r.device, r.presentation.configuration);
  r.surface = std::move(a.binding.surface);
  r.window = std::move(a.binding.window);
  r.binding_state = std::move(a.binding.state);
  r.bound_window = a.window_id;
  r.last_rendered.reset();
  r.last_presented.reset();
  r.last_presented_frame.reset();
  return {};
}

tl::expected<void, std::string> set_renderable(Renderer& r, bool renderable) {
  // Stays false if settling fails below.
  r.renderable = false;
  interop::SubmissionGate& gate = *r.context.gate;
  if (!renderable) {
    r.background.reset();
    gate.close();
    gate.wait_idle();
    // A lost device is not submitted to or polled; the switch still succeeds.
    if (!r.context.health->lost_reason()) {
      r.device->queue().submit({});
      auto settled = r.device->poll(gpu::PollType::Wait);
      if (!settled)
        return tl::unexpected("application renderability: settling GPU work for application inactivity: " +
                              settled.error().message);
    }
    return {};
  }
  // The gate stays as it is while unarmed or lost, though renderable still turns true.
  if (r.context.armed->load() && !r.context.health->lost_reason()) gate.reopen();
  r.renderable = true;
  return {};
}

}  // namespace

tl::expected<void, std::string> renderer_apply_surface_command(Renderer& r, SurfaceCommand command) {
  if (auto* a = std::get_if<AttachSurface>(&command)) return attach(r, *a);
  if (std::holds_alternative<DetachSurface>(command)) {
    renderer_detach_surface(r);
    r.bound_window.reset();
    return {};
  }
  return set_renderable(r, std::get<SetRenderable>(command).renderable);
}

}  // namespace qim::vantrel_renderer
