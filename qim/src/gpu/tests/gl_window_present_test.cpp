// Presenting into a real SDL window (needs a display; ./scripts/test runs
// the suite under Xvfb): what the screen shows after a present. Each window
// test has a place of its own on the screen, as tests share one display.

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <random>
#include <vector>

#include "gpu/gl/x11_window.h"
#include "gpu/gpu.h"
#include "platform/sdl_api/sdl_api.h"
#include "platform/sdl_api/x11_video.h"

namespace qim::gpu {
namespace {

using platform::sdl;

class SdlWindow final : public NativeWindow {
 public:
  explicit SdlWindow(SDL_Window* w) : m_window(w) {}
  Extent client_size() const override {
    int w = 0, h = 0;
    sdl().GetWindowSizeInPixels(m_window, &w, &h);
    return {static_cast<std::uint32_t>(w), static_cast<std::uint32_t>(h)};
  }
  std::optional<void*> native_handle() const override { return m_window; }

 private:
  SDL_Window* m_window;
};

/// A device drawing into a shown SDL window, as the renderer sets one up.
struct Presenting {
  SDL_Window* window = nullptr;
  std::shared_ptr<Instance> instance = create_instance({BackendSet::only(Backend::Gl)});
  std::shared_ptr<Surface> surface;
  std::shared_ptr<Device> device;
  std::shared_ptr<gl::X11Window> screen;

  explicit Presenting(SDL_Window* w) : window(w) {
    SdlWindow native(window);
    auto created = instance->create_surface(native);
    if (!created) return;
    surface = *created;
    auto adapter = instance->request_adapter({PowerPreference::HighPerformance, false, surface.get()});
    if (!adapter) return;
    device = *adapter->request_device({"qim device", {}});
    screen = gl::X11Window::open(window);
  }
  void configure(std::uint32_t w, std::uint32_t h, PresentMode mode) {
    SurfaceConfiguration config;
    config.width = w;
    config.height = h;
    config.format = TextureFormat::Rgba8UnormSrgb;
    config.present_mode = mode;
    surface->configure(*device, config);
  }
  /// Clears a frame to `colour` and presents it; the acquire's status.
  AcquireStatus present(std::array<double, 4> colour) {
    SurfaceTexture frame = surface->acquire();
    if (!frame.texture) return frame.status;
    CommandEncoder enc("qim render encoder");
    enc.begin_render_pass({"clear", device->create_view(frame.texture, {}), colour});
    device->queue().submit({enc.finish()});
    surface->present();
    return frame.status;
  }
};

TEST(GlWindowPresent, PresentShowsTheFrameInTheWindowInEveryPresentMode) {
  if (platform::start_x11_video(SDL_INIT_VIDEO) != 0) GTEST_SKIP() << "no display: " << sdl().GetError();
  SDL_Window* window = sdl().CreateWindow("qim present test", 100, 600, 32, 24, SDL_WINDOW_SHOWN);
  ASSERT_NE(window, nullptr) << sdl().GetError();
  {
    Presenting p(window);
    ASSERT_TRUE(p.device && p.screen);
    struct Case {
      PresentMode mode;
      std::array<double, 4> colour;
      std::array<std::uint8_t, 3> shown;
    } cases[] = {
        {PresentMode::Fifo, {1, 0, 0, 1}, {255, 0, 0}},
        {PresentMode::Immediate, {0, 0, 1, 1}, {0, 0, 255}},
        // Linear 0.2 is stored sRGB-encoded; the window shows the stored bytes.
        {PresentMode::Fifo, {0.2, 0.2, 0.2, 1}, {124, 124, 124}},
    };
    for (const Case& c : cases) {
      p.configure(32, 24, c.mode);
      ASSERT_EQ(p.present(c.colour), AcquireStatus::Success);
      const auto shown = p.screen->pixel(5, 5);
      ASSERT_TRUE(shown);
      for (int i = 0; i < 3; ++i) EXPECT_NEAR((*shown)[i], c.shown[i], 1) << "channel " << i;
    }
  }
  sdl().DestroyWindow(window);
  sdl().QuitSubSystem(SDL_INIT_VIDEO);
}

TEST(GlWindowPresent, AWindowOfAnotherSizeAsksForReconfiguration) {
  if (platform::start_x11_video(SDL_INIT_VIDEO) != 0) GTEST_SKIP() << "no display: " << sdl().GetError();
  SDL_Window* window = sdl().CreateWindow("qim present test", 200, 600, 32, 24, SDL_WINDOW_SHOWN);
  ASSERT_NE(window, nullptr) << sdl().GetError();
  {
    Presenting p(window);
    ASSERT_TRUE(p.device && p.screen);
    p.configure(32, 24, PresentMode::Fifo);
    sdl().SetWindowSize(window, 48, 40);
    sdl().PumpEvents();
    // The window's size comes from the server on the presenting side.
    const auto deadline = sdl().GetTicks() + 2000;
    AcquireStatus status = AcquireStatus::Success;
    while (sdl().GetTicks() < deadline && (status = p.surface->acquire().status) == AcquireStatus::Success)
      sdl().PumpEvents();
    EXPECT_EQ(status, AcquireStatus::Suboptimal);
    p.configure(48, 40, PresentMode::Fifo);
    ASSERT_EQ(p.present({0, 1, 0, 1}), AcquireStatus::Success);
    const auto corner = p.screen->pixel(47, 39);
    ASSERT_TRUE(corner);
    EXPECT_EQ(*corner, (std::array<std::uint8_t, 3>{0, 255, 0})) << "the far corner of the larger window is painted";
  }
  sdl().DestroyWindow(window);
  sdl().QuitSubSystem(SDL_INIT_VIDEO);
}

TEST(GlWindowPresent, PresentingOnlyWhatChangedShowsTheWholeFrame) {
  // Random areas of a noisy frame change (after a scroll of part of it, every
  // third frame) and are presented as the changed areas; the window must show every pixel of the frame after each, also
  // after it was hidden and shown again. Drivers without partial
  // presents show whole frames, which must look the same.
  if (platform::start_x11_video(SDL_INIT_VIDEO) != 0) GTEST_SKIP() << "no display: " << sdl().GetError();
  constexpr std::uint32_t kW = 96, kH = 64;
  SDL_Window* window = sdl().CreateWindow("qim present test", 300, 600, kW, kH, SDL_WINDOW_SHOWN);
  ASSERT_NE(window, nullptr) << sdl().GetError();
  {
    Presenting p(window);
    ASSERT_TRUE(p.device && p.screen);
    p.configure(kW, kH, PresentMode::Fifo);
    std::mt19937 random(73);
    std::vector<std::uint8_t> frame(std::size_t{kW} * kH * 4, 255);
    for (std::size_t i = 0; i < frame.size(); ++i)
      if (i % 4 != 3) frame[i] = static_cast<std::uint8_t>(random());
    auto paint = [&](const PixelArea& a, std::array<std::uint8_t, 3> rgb) {
      std::vector<std::uint8_t> block(std::size_t{a.width} * a.height * 4, 255);
      for (std::size_t i = 0; i < block.size(); i += 4) std::copy(rgb.begin(), rgb.end(), block.begin() + i);
      for (std::uint32_t y = 0; y < a.height; ++y)
        std::copy_n(block.begin() + y * a.width * 4, a.width * 4, frame.begin() + ((a.y + y) * kW + a.x) * 4);
    };
    auto shows_frame = [&] {
      const auto shown = p.screen->pixels();
      if (!shown) return testing::AssertionFailure() << "the window is not shown";
      for (std::size_t i = 0; i < std::size_t{kW} * kH; ++i)
        for (std::size_t c = 0; c < 3; ++c)
          if ((*shown)[i * 3 + c] != frame[i * 4 + c])
            return testing::AssertionFailure() << "pixel " << i % kW << "," << i / kW << " differs";
      return testing::AssertionSuccess();
    };
    SurfaceTexture first = p.surface->acquire();
    ASSERT_TRUE(first.texture);
    p.device->queue().write_texture(*first.texture, {0, 0}, {kW, kH}, frame, kW * 4);
    p.surface->present();
    ASSERT_TRUE(shows_frame());
    for (int step = 0; step < 30; ++step) {
      SCOPED_TRACE(step);
      if (step == 15) {
        // Hidden and shown again: the server drops the window's pixels. Each
        // wait ends once the server has done it, so the exposure is already
        // on its way to the presenting side.
        auto wait_viewable = [&](bool viewable) {
          for (int i = 0; i < 2000; ++i) {
            sdl().PumpEvents();
            if (const auto state = p.screen->state(); state && state->viewable == viewable) return true;
            sdl().Delay(1);
          }
          return false;
        };
        sdl().HideWindow(window);
        ASSERT_TRUE(wait_viewable(false));
        sdl().ShowWindow(window);
        ASSERT_TRUE(wait_viewable(true));
      }
      SurfaceTexture next = p.surface->acquire();
      ASSERT_TRUE(next.texture);
      std::vector<PixelArea> changed;
      // Every third frame first scrolls an area of the frame, as a list
      // moves what stays visible before the new strip is drawn.
      std::optional<PixelMove> move;
      if (step % 3 == 1) {
        PixelMove m;
        m.dx = static_cast<std::int32_t>(random() % 21) - 10;
        m.dy = static_cast<std::int32_t>(random() % 21) - 10;
        m.from.x = static_cast<std::uint32_t>(std::max(0, -m.dx));
        m.from.y = static_cast<std::uint32_t>(std::max(0, -m.dy));
        m.from.width = kW - static_cast<std::uint32_t>(std::abs(m.dx)) - random() % 8;
        m.from.height = kH - static_cast<std::uint32_t>(std::abs(m.dy)) - random() % 8;
        const std::vector<std::uint8_t> before = frame;
        const PixelArea to = m.to();
        for (std::uint32_t y = 0; y < to.height; ++y)
          std::copy_n(before.begin() + ((m.from.y + y) * kW + m.from.x) * 4, to.width * 4,
                      frame.begin() + ((to.y + y) * kW + to.x) * 4);
        move = m;
      }
      // What the texture gets: the moved pixels' new place, then the redrawn areas.
      std::vector<PixelArea> written;
      if (move) written.push_back(move->to());
      const int areas = 1 + static_cast<int>(random() % 3);
      for (int i = 0; i < areas; ++i) {
        PixelArea a;
        a.x = random() % kW;
        a.y = random() % kH;
        a.width = 1 + random() % (kW - a.x);
        a.height = 1 + random() % (kH - a.y);
        paint(a, {static_cast<std::uint8_t>(random()), static_cast<std::uint8_t>(random()),
                  static_cast<std::uint8_t>(random())});
        changed.push_back(a);
        written.push_back(a);
      }
      for (const PixelArea& a : written) {
        std::vector<std::uint8_t> rows(std::size_t{a.width} * a.height * 4);
        for (std::uint32_t y = 0; y < a.height; ++y)
          std::copy_n(frame.begin() + ((a.y + y) * kW + a.x) * 4, a.width * 4, rows.begin() + y * a.width * 4);
        p.device->queue().write_texture(*next.texture, {a.x, a.y}, {a.width, a.height}, rows, a.width * 4);
      }
      const Surface::PresentTotals before = p.surface->present_totals();
      if (move) p.surface->present_moved(*move, changed);
      else p.surface->present_changed(changed);
      ASSERT_TRUE(shows_frame());
      // Each present counts the window once and carries at most all of it.
      const Surface::PresentTotals after = p.surface->present_totals();
      EXPECT_EQ(after.window_pixels - before.window_pixels, std::uint64_t{kW} * kH);
      EXPECT_GT(after.presented_pixels, before.presented_pixels);
      EXPECT_LE(after.presented_pixels - before.presented_pixels, std::uint64_t{kW} * kH);
    }
    // Over the run, presents of what changed carried less than whole frames:
    // every driver here either puts the changed areas or is told of them.
    const Surface::PresentTotals totals = p.surface->present_totals();
    EXPECT_LT(totals.presented_pixels, totals.window_pixels);
  }
  sdl().DestroyWindow(window);
  sdl().QuitSubSystem(SDL_INIT_VIDEO);
}

}  // namespace
}  // namespace qim::gpu
