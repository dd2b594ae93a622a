#pragma once
// What the renderer-through-the-runtime tests share: a fake window backed by
// a real SDL window (so surfaces have a handle), a frame source over a real
// controller, and a read of what the window shows.

#include <SDL.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <optional>

#include "platform/fake_window.h"
#include "vantrel_app/renderer_port/renderer_port.h"
#include "vantrel_controller/vantrel_controller.h"

namespace qim::vantrel_renderer::test_support {

class SdlBackedWindow final : public platform::FakeWindow {
 public:
  SdlBackedWindow(SDL_Window* w, platform::PhysicalSize size) : platform::FakeWindow(size), m_window(w) {}
  void* native_window() const override { return m_window; }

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

/// The colour the window shows at (x, y); nothing when its surface cannot be
/// locked.
inline std::optional<std::array<std::uint8_t, 3>> window_pixel(SDL_Window* window, int x, int y) {
  SDL_Surface* s = SDL_GetWindowSurface(window);
  if (!s || SDL_LockSurface(s) != 0) return std::nullopt;
  std::uint32_t pixel = 0;
  std::memcpy(&pixel, static_cast<std::uint8_t*>(s->pixels) + y * s->pitch + x * 4, 4);
  SDL_UnlockSurface(s);
  std::array<std::uint8_t, 3> rgb{};
  SDL_GetRGB(pixel, s->format, &rgb[0], &rgb[1], &rgb[2]);
  return rgb;
}

}  // namespace qim::vantrel_renderer::test_support
