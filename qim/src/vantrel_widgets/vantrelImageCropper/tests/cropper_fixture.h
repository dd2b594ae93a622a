#pragma once
// A cropper on a real widget with real codecs, stand-in file dialogs and the
// workers joined before each look at the state.

#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

#include "base/log.h"
#include "vantrel_image_processing/image_encode.h"
#include "vantrel_widgets/vantrelImageCropper/api/image_cropper_api.h"
#include "vantrel_widgets/vantrelImageCropper/mod/vantrel_image_cropper.h"
#include "vantrel_widgets/vantrelImageCropper/state/cropper_worker_threads.h"
#include "vantrel_widgets/vantrelImageCropper/tests/scripted_file_dialogs.h"

namespace qim::vantrel_widgets::vantrel_image_cropper::testing {

/// RGBA8 pixels: each pixel's colour from `colour(x, y)`.
template <class F>
std::vector<std::uint8_t> pixels(std::uint32_t w, std::uint32_t h, F colour) {
  std::vector<std::uint8_t> px(std::size_t(w) * h * 4);
  for (std::uint32_t y = 0; y < h; ++y)
    for (std::uint32_t x = 0; x < w; ++x) {
      const std::array<std::uint8_t, 4> c = colour(x, y);
      std::copy(c.begin(), c.end(), px.begin() + (std::size_t(y) * w + x) * 4);
    }
  return px;
}

inline std::vector<std::uint8_t> png_of(std::uint32_t w, std::uint32_t h) {
  return *vantrel_image_processing::encode_png(
      pixels(w, h, [](auto x, auto y) { return std::array<std::uint8_t, 4>{std::uint8_t(x), std::uint8_t(y), 90, 255}; }), w, h);
}

class CropperTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The lines read here are Info's: a window run earlier in the program
    // leaves the level at errors only, as the application's start sets it.
    log::set_max_level(log::Level::Info);
    log::set_sink([this](const log::Record& r) {
      std::lock_guard guard(m_log_lock);
      m_log.emplace_back(r.message);
    });
  }
  void TearDown() override {
    join_cropper_workers();
    log::set_sink({});
  }

  /// Without dialogs given, the user cancels every dialog.
  void make(ImageCropperConfig config = {},
            std::shared_ptr<CropperFileDialogs> dialogs = std::make_shared<ScriptedFileDialogs>()) {
    auto session = image_cropper_new(std::move(config), std::move(dialogs));
    ASSERT_TRUE(session) << session.error().message;
    widget = std::move(session->widget);
    handle.emplace(session->handle);
  }

  /// One frame of `w` x `h` logical px: the render pass, then the after-frame poll.
  DisplayList frame() {
    DisplayList out;
    widget->render(out, local(), ctx);
    widget->poll_after_frame();
    return out;
  }
  Rect local() const { return {0, 0, ctx.px_to_units_x(width), ctx.px_to_units_y(height)}; }
  /// Lets the workers finish, then runs a frame so their messages are taken in.
  void settle() {
    for (int i = 0; i < 4; ++i) {
      join_cropper_workers();
      frame();
    }
  }
  void load(std::vector<std::uint8_t> bytes) {
    image_cropper_decode(*handle, std::move(bytes));
    settle();
  }
  bool logged(const std::string& text) {
    std::lock_guard guard(m_log_lock);
    return std::find(m_log.begin(), m_log.end(), text) != m_log.end();
  }
  /// Window units of a widget point (logical px from the top-left).
  std::pair<float, float> at(CropPoint p) const {
    const Rect l = local();
    return {l.min_x() + ctx.px_to_units_x(p.x), l.max_y() - ctx.px_to_units_y(p.y)};
  }
  bool press(CropPoint p) { auto [x, y] = at(p); return widget->pointer_down(x, y, local(), ctx); }
  bool drag(CropPoint p) { auto [x, y] = at(p); return widget->pointer_moved(x, y, local(), ctx); }
  bool release(CropPoint p) { auto [x, y] = at(p); return widget->pointer_up(x, y, local(), ctx); }
  /// Press, move and release: a tap when `to` equals `from`.
  void gesture(CropPoint from, CropPoint to) {
    press(from);
    if (!(to == from)) drag(to);
    release(to);
  }

  LayoutContext ctx{1440, 1280, 1};
  float width = 720, height = 640;  // the cropper, logical px
  std::unique_ptr<VantrelImageCropper> widget;
  std::optional<ImageCropperHandle> handle;
  std::mutex m_log_lock;
  std::vector<std::string> m_log;
};

}  // namespace qim::vantrel_widgets::vantrel_image_cropper::testing
