// Presenting into a real SDL window (needs a display; ./scripts/test runs
// the suite under Xvfb).

#include <gtest/gtest.h>

#include <SDL.h>

#include <cstring>

#include "gpu/gpu.h"

namespace qim::gpu {
namespace {

class SdlWindow final : public NativeWindow {
 public:
  explicit SdlWindow(SDL_Window* w) : m_window(w) {}
  Extent client_size() const override {
    int w = 0, h = 0;
    SDL_GetWindowSizeInPixels(m_window, &w, &h);
    return {static_cast<std::uint32_t>(w), static_cast<std::uint32_t>(h)};
  }
  std::optional<void*> native_handle() const override { return m_window; }

 private:
  SDL_Window* m_window;
};

TEST(GlWindowPresent, PresentCopiesTheFrameIntoTheWindow) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) GTEST_SKIP() << "no display: " << SDL_GetError();
  SDL_Window* window = SDL_CreateWindow("qim present test", 0, 0, 32, 24, SDL_WINDOW_SHOWN);
  ASSERT_NE(window, nullptr) << SDL_GetError();
  {
    auto instance = create_instance({BackendSet::only(Backend::Gl)});
    SdlWindow native(window);
    auto surface = instance->create_surface(native);
    ASSERT_TRUE(surface);
    auto adapter = instance->request_adapter({});
    ASSERT_TRUE(adapter);
    auto device = *adapter->request_device({"qim device", {}});
    SurfaceConfiguration config;
    config.width = native.client_size().width;
    config.height = native.client_size().height;
    (*surface)->configure(*device, config);
    SurfaceTexture frame = (*surface)->acquire();
    ASSERT_EQ(frame.status, AcquireStatus::Success);
    CommandEncoder enc("qim render encoder");
    enc.begin_render_pass({"clear", device->create_view(frame.texture, {}), std::array<double, 4>{1, 0, 0, 1}});
    device->queue().submit({enc.finish()});
    (*surface)->present();

    SDL_Surface* shown = SDL_GetWindowSurface(window);
    ASSERT_NE(shown, nullptr);
    ASSERT_EQ(SDL_LockSurface(shown), 0);
    std::uint32_t pixel = 0;
    std::memcpy(&pixel, static_cast<std::uint8_t*>(shown->pixels) + 5 * shown->pitch + 5 * 4, 4);
    SDL_UnlockSurface(shown);
    std::uint8_t r = 0, g = 0, b = 0;
    SDL_GetRGB(pixel, shown->format, &r, &g, &b);
    EXPECT_EQ(r, 255);
    EXPECT_EQ(g, 0);
    EXPECT_EQ(b, 0);
  }
  SDL_DestroyWindow(window);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

}  // namespace
}  // namespace qim::gpu
