#pragma once
// What the renderer-through-the-runtime tests share: a fake window backed by
// a real SDL window (so surfaces have a handle), a frame source over a real
// controller, and a read of what the window shows.

#include <array>
#include <cstdint>
#include <optional>

#include "gpu/gl/x11_window.h"
#include "platform/fake_window.h"
#include "platform/sdl_api/sdl_api.h"
#include "vantrel_renderer/renderer_port/renderer_port.h"
#include "vantrel_controller/vantrel_controller.h"

namespace qim::vantrel_renderer::test_support {

class SdlBackedWindow final : public platform::FakeWindow {
 public:
  SdlBackedWindow(SDL_Window* w, platform::PhysicalSize size) : platform::FakeWindow(size), m_window(w) {}
  void* native_window() const override { return m_window; }
  bool is_visible() const override { return (platform::sdl().GetWindowFlags(m_window) & SDL_WINDOW_SHOWN) != 0; }
  /// Shows the SDL window too: on X11 it returns once the window is mapped.
  void set_visible(bool v) override {
    platform::FakeWindow::set_visible(v);
    v ? platform::sdl().ShowWindow(m_window) : platform::sdl().HideWindow(m_window);
  }

 private:
  SDL_Window* m_window;
};

class ControllerSource final : public vantrel_app::renderer_port::FrameSceneSource {
 public:
  explicit ControllerSource(vantrel_controller::VantrelController& c) : m_c(c) {}
  std::uint64_t controller_instance() const override { return m_c.instance; }
  std::uint64_t scene_generation() const override { return m_c.scene_generation; }
  vantrel_controller::VantrelController* controller() override { return &m_c; }

 private:
  vantrel_controller::VantrelController& m_c;
};

/// The colour the screen shows at (x, y) of the window; nothing while the
/// window is not shown.
inline std::optional<std::array<std::uint8_t, 3>> window_pixel(SDL_Window* window, int x, int y) {
  auto x11 = gpu::gl::X11Window::open(window);
  if (!x11) return std::nullopt;
  return x11->pixel(x, y);
}

}  // namespace qim::vantrel_renderer::test_support
