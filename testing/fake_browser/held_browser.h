#pragma once
// A browser that shows the loopback Google's consent page but waits at it
// until the test lets it go on: what lies between opening the browser and
// its return can be looked at and cancelled.

#include <condition_variable>
#include <mutex>
#include <string>

#include "testing/fake_browser/fake_browser.h"

namespace tavik::testing {

class HeldBrowser {
 public:
  HeldBrowser()
      : m_browser([this](const std::string& address) {
          {
            std::unique_lock lock(m_mutex);
            m_cv.wait(lock, [this] { return m_released; });
          }
          return follow_consent_page(address);
        }) {}
  ~HeldBrowser() {
    release();
    m_browser.join();
  }
  void release() {
    std::lock_guard lock(m_mutex);
    m_released = true;
    m_cv.notify_all();
  }
  FakeBrowser& browser() { return m_browser; }

 private:
  std::mutex m_mutex;
  std::condition_variable m_cv;
  bool m_released = false;
  FakeBrowser m_browser;
};

}  // namespace tavik::testing
