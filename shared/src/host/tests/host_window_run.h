#pragma once
// The whole application under a test display: the real run function, host,
// event loop and window, driven from a thread of its own and watched from
// outside as a desktop would.

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>

#include "host/host.h"
#include "host/run_app.h"
#include "vantrel_app/clear_renderer/clear_renderer.h"
#include "vantrel_app/tests/window_run_support.h"

namespace qim_app_shared::host::testing {

namespace at = qim::vantrel_app::testing;

/// The host as the program runs it, counting its frames and letting the
/// test look at each frame's widgets, in a window small enough to stay clear
/// of the windows other tests place low on the display.
class CountingHost : public Host {
 public:
  using FrameWatch = std::function<void(vc::VantrelController&, const Host&)>;
  CountingHost(rt::WindowFrameMode mode, std::atomic<int>& frames, FrameWatch watch = {})
      : Host(mode), m_frames(frames), m_watch(std::move(watch)) {}
  std::optional<std::pair<double, double>> initial_window_size() override { return std::pair{400.0, 300.0}; }
  rt::HostFrameOutput frame(vc::VantrelController& controller, rt::OverlayHandle* overlays,
                            const rt::HostFrameInput& input) override {
    ++m_frames;
    auto out = Host::frame(controller, overlays, input);
    if (m_watch) m_watch(controller, *this);
    return out;
  }

 private:
  std::atomic<int>& m_frames;
  FrameWatch m_watch;
};

struct Seen {
  std::atomic<int> host_frames{0};
  std::atomic<rt::WindowFrameMode> mode{rt::WindowFrameMode::System};
  std::atomic<ui_common::PageKind> page{ui_common::PageKind::CalendarMonth};
  Host* host = nullptr;
};

/// Runs the application until `drive` returns, then closes its window;
/// returns the program's exit status.
inline int run_host_window(Seen& seen, std::shared_ptr<at::CountingRenderer> renderer,
                           const std::function<void()>& drive, CountingHost::FrameWatch watch = {}) {
  const at::RunDisplay display;
  std::thread driver([&] {
    drive();
    qim::vantrel_app::runtime_post_window_command({.kind = qim::vantrel_app::WindowCommandKind::Close});
  });
  const int status = rt::program_entry([&](rt::WindowFrameMode mode) {
    return run_desktop_app(mode, renderer, [&seen, &watch](rt::WindowFrameMode m) {
      auto host = std::make_unique<CountingHost>(m, seen.host_frames, watch);
      seen.host = host.get();
      seen.mode = host->window_frame_mode();
      return host;
    });
  });
  driver.join();
  rt::reset_program_entry_state_for_tests();
  return status;
}

inline std::shared_ptr<at::CountingRenderer> counting_renderer() {
  return std::make_shared<at::CountingRenderer>(qim::vantrel_app::clear_renderer::make_clear_renderer({0, 1, 0, 1}));
}

/// Waits until `count` stayed the same for two seconds in a row (a loaded
/// machine can hold start-up work back), for at most a minute.
inline void settle_count(const std::function<int()>& count) {
  int last = count();
  auto quiet_since = std::chrono::steady_clock::now();
  at::wait_until(
      [&] {
        const int now = count();
        if (now != last) {
          last = now;
          quiet_since = std::chrono::steady_clock::now();
        }
        return std::chrono::steady_clock::now() - quiet_since >= std::chrono::seconds(2);
      },
      std::chrono::seconds(60));
}

/// Waits until neither the host nor the renderer made a frame for two
/// seconds in a row.
inline void settle(at::CountingRenderer& renderer, const std::atomic<int>& host_frames) {
  settle_count([&] { return renderer.frames + host_frames; });
}

/// Waits until the host made no frame for two seconds in a row: on the
/// sign-in page, whose logo keeps the renderer drawing for ever.
inline void settle_host(const std::atomic<int>& host_frames) {
  settle_count([&] { return host_frames.load(); });
}

/// Settles as `settle` does, so that an idle span of `span` after it ends
/// before the wall clock's next minute: the day and week pages move their
/// now marker at each minute, a frame that is no waste. When too little of
/// this minute is left, it settles again after the minute's frames.
inline void settle_within_minute(at::CountingRenderer& renderer, const std::atomic<int>& host_frames,
                                 std::chrono::seconds span) {
  using namespace std::chrono;
  for (int attempt = 0; attempt < 3; ++attempt) {
    settle(renderer, host_frames);
    const auto into_minute = system_clock::now().time_since_epoch() % minutes(1);
    if (into_minute + span + seconds(1) <= minutes(1)) return;
    std::this_thread::sleep_for(minutes(1) - into_minute + milliseconds(500));
  }
}

}  // namespace qim_app_shared::host::testing
