/*
 * Records the attributes of each window asked for and hands out a fake one of the size the test
 * chose.
 */
#include "platform/fake_event_loop.h"

namespace qim::platform {

Result<std::shared_ptr<Window>> FakeEventLoop::create_window(const WindowAttributes& attributes) {
  // A refused creation leaves created and last_window unchanged.
  if (fail_window_creation) return fail("failed to create application window", std::nullopt, "no display");
  created.push_back(attributes);
  last_window = std::make_shared<FakeWindow>(next_window_size);
  last_window->visible = attributes.visible;
  return std::shared_ptr<Window>(last_window);
}

}  // namespace qim::platform
