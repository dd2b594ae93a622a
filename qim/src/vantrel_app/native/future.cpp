#include "vantrel_app/native/future.h"

namespace qim::vantrel_app::native {
namespace detail {

void ResumeQueue::resume(std::coroutine_handle<> frame) {
  {
    std::lock_guard lock(m_mutex);
    if (!m_closed && std::this_thread::get_id() != m_driver) {
      m_waiting.push_back(frame);
      m_ready.notify_one();
      return;
    }
  }
  frame.resume();
}

void ResumeQueue::drive() {
  std::unique_lock lock(m_mutex);
  for (;;) {
    m_ready.wait(lock, [&] { return !m_waiting.empty() || m_finished; });
    if (m_waiting.empty()) break;
    auto frame = m_waiting.front();
    m_waiting.pop_front();
    lock.unlock();
    frame.resume();
    lock.lock();
  }
  // Coroutines the future started without awaiting them may still be going;
  // from now on they continue wherever their work completes.
  m_closed = true;
}

void ResumeQueue::finish() {
  std::lock_guard lock(m_mutex);
  m_finished = true;
  m_ready.notify_one();
}

}  // namespace detail

void run_here(Future<void> future) {
  auto queue = std::make_shared<detail::ResumeQueue>();
  auto outer = std::exchange(detail::t_resume_queue, queue);
  std::move(future).start([queue] { queue->finish(); });
  queue->drive();
  detail::t_resume_queue = std::move(outer);
}

}  // namespace qim::vantrel_app::native
