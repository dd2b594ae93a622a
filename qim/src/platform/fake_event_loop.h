#pragma once
// An event loop without a windowing system, for tests of handlers: the test
// calls the handler's notices itself and reads back what the handler asked
// of the loop.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/event_loop.h"
#include "platform/fake_window.h"

namespace qim::platform {

class FakeEventLoop : public ActiveEventLoop {
 public:
  Result<std::shared_ptr<Window>> create_window(const WindowAttributes& attributes) override;
  void set_wait() override { deadline.reset(); }
  void set_wait_until(Instant at) override { deadline = at; }
  void exit() override { exited = true; }
  bool exiting() const override { return exited; }
  std::optional<MonitorInfo> primary_monitor() const override { return monitor; }
  std::string clipboard_text() const override { return clipboard; }

  /// Set by the test before the handler creates its window.
  PhysicalSize next_window_size{800, 600};
  bool fail_window_creation = false;
  std::optional<MonitorInfo> monitor = MonitorInfo{1920, 1080, 1.0};
  std::string clipboard;

  std::vector<WindowAttributes> created;
  std::shared_ptr<FakeWindow> last_window;
  std::optional<Instant> deadline;
  bool exited = false;
};

}  // namespace qim::platform
