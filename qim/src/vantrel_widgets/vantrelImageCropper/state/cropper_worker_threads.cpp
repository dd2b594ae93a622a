/*
 * Runs functions on pthreads with a fixed stack size and keeps each thread in one process-wide
 * list until it is joined. A start first joins the threads whose done flag is set; the others are
 * joined by join_cropper_workers or by the list's destructor.
 */
#include "vantrel_widgets/vantrelImageCropper/state/cropper_worker_threads.h"

#include <pthread.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

namespace qim::vantrel_widgets::vantrel_image_cropper {

namespace {

constexpr std::size_t kWorkerStack = 2 * 1024 * 1024;

struct Worker {
  pthread_t thread{};
  std::shared_ptr<std::atomic<bool>> done;
};

struct Registry {
  std::mutex lock;
  std::vector<Worker> running;
  ~Registry() {
    // Shutdown: workers finish their single message, then end.
    for (const auto& w : running) pthread_join(w.thread, nullptr);
  }
  /// Joins the workers that have ended, so finished threads do not pile up.
  void reap() {
    std::erase_if(running, [](const Worker& w) {
      if (!w.done->load()) return false;
      pthread_join(w.thread, nullptr);
      return true;
    });
  }
};

struct Start {
  std::function<void()> body;
  std::shared_ptr<std::atomic<bool>> done;
};

Registry& registry() {
  static Registry r;
  return r;
}

void* run_body(void* raw) {
  std::unique_ptr<Start> start(static_cast<Start*>(raw));
  start->body();
  start->body = nullptr;
  // Set last, after the body and its captures are destroyed, so a join that follows a true flag
  // waits only for the thread to return.
  start->done->store(true);
  return nullptr;
}

}  // namespace

bool start_cropper_worker(std::function<void()> body) {
  auto done = std::make_shared<std::atomic<bool>>(false);
  auto owned = std::make_unique<Start>(Start{std::move(body), done});
  pthread_attr_t attr;
  if (pthread_attr_init(&attr) != 0) return false;
  pthread_attr_setstacksize(&attr, kWorkerStack);
  pthread_t thread{};
  auto& r = registry();
  std::lock_guard guard(r.lock);
  r.reap();
  const int started = pthread_create(&thread, &attr, run_body, owned.get());
  pthread_attr_destroy(&attr);
  if (started != 0) return false;
  // The new thread owns the Start once pthread_create succeeds and may already have deleted it;
  // release() only forgets the pointer. On failure `owned` still frees it.
  owned.release();
  r.running.push_back({thread, std::move(done)});
  return true;
}

void join_cropper_workers() {
  std::vector<Worker> threads;
  {
    auto& r = registry();
    std::lock_guard guard(r.lock);
    // Taken out under the lock but joined outside it, so a body that starts another worker
    // meanwhile is not blocked.
    threads.swap(r.running);
  }
  for (const auto& w : threads) pthread_join(w.thread, nullptr);
}

}  // namespace qim::vantrel_widgets::vantrel_image_cropper
