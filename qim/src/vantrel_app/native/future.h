#pragma once
// Future<T>: a deferred asynchronous computation that the native services hand
// out (an HTTP request, a timer, a coroutine of the caller's). Nothing runs
// until it is started, by `NativeServices::spawn` or `post_future`, by
// `co_await` inside another Future coroutine, or by `block_on`; it then completes
// exactly once, handing its output to the continuation on the thread that
// finished the work (a runtime worker for network and timers).
//
//   Future<Result<int>> count_events(NetworkService& net) {
//     HttpRequest request{.method = "POST", .url = url, .body = "{}"};
//     auto reply = co_await net.json_request(std::move(request));
//     if (!reply) co_return tl::unexpected(reply.error());
//     co_return parse_count(reply->body);
//   }
//
// Exceptions never leave a Future coroutine: one that escapes ends the process.
//
// g++ 12 mis-handles aggregate temporaries inside a co_await expression (the
// moved-from strings are freed twice): build request records as named locals
// and move them in, as above, rather than `co_await f(Request{...})`.

#include <atomic>
#include <condition_variable>
#include <coroutine>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <type_traits>
#include <utility>

namespace qim::vantrel_app::native {

namespace detail {

template <class T>
struct CallbackOf {
  using type = std::function<void(T)>;
};
template <>
struct CallbackOf<void> {
  using type = std::function<void()>;
};

// Owns a coroutine frame that has not been started yet, so a Future dropped
// unstarted frees its frame.
class FrameOwner {
 public:
  explicit FrameOwner(std::coroutine_handle<> frame) : m_frame(frame) {}
  FrameOwner(const FrameOwner&) = delete;
  FrameOwner& operator=(const FrameOwner&) = delete;
  ~FrameOwner() {
    if (m_frame) m_frame.destroy();
  }
  std::coroutine_handle<> release() { return std::exchange(m_frame, {}); }

 private:
  std::coroutine_handle<> m_frame;
};

// Where a coroutine continues after an await. Normally on whichever thread
// completed what it awaited; a thread that drives a future to completion
// itself (the UI thread inside `post_future`) installs a queue so that the
// coroutines it runs continue on it and nowhere else.
class ResumeQueue {
 public:
  /// Any thread: continues `frame` on the driving thread; at once when called
  /// there, or when the driver has already let go.
  void resume(std::coroutine_handle<> frame);
  /// The driving thread: runs continuations until `finish`, then any left.
  void drive();
  /// Any thread: the driven future completed.
  void finish();

 private:
  std::mutex m_mutex;
  std::condition_variable m_ready;
  std::deque<std::coroutine_handle<>> m_waiting;  // guarded by m_mutex
  bool m_finished = false;                        // guarded by m_mutex
  bool m_closed = false;                          // guarded by m_mutex
  const std::thread::id m_driver = std::this_thread::get_id();
};

// Set only while a thread drives a future through `run_here`.
inline thread_local std::shared_ptr<ResumeQueue> t_resume_queue;

inline void continue_on(const std::shared_ptr<ResumeQueue>& home, std::coroutine_handle<> frame) {
  if (home) home->resume(frame);
  else frame.resume();
}

template <class T>
struct ResultSlot {
  std::optional<T> value;
  template <class U>
  void return_value(U&& v) {
    value.emplace(std::forward<U>(v));
  }
};
template <>
struct ResultSlot<void> {
  void return_void() {}
};

}  // namespace detail

template <class T>
class [[nodiscard]] Future {
 public:
  using Callback = typename detail::CallbackOf<T>::type;
  /// Begins the computation; must call its argument exactly once, possibly
  /// before returning (for failures found up front) or later on another thread.
  using Starter = std::function<void(Callback)>;

  Future() = default;
  explicit Future(Starter starter) : m_starter(std::move(starter)) {}
  Future(Future&&) noexcept = default;
  Future& operator=(Future&&) noexcept = default;
  Future(const Future&) = delete;
  Future& operator=(const Future&) = delete;

  /// A future that completes at once with `value` when started.
  template <class U = T>
    requires(!std::is_void_v<U>)
  static Future ready(U value) {
    auto shared = std::make_shared<U>(std::move(value));
    return Future([shared](Callback done) { done(std::move(*shared)); });
  }

  bool valid() const { return static_cast<bool>(m_starter); }

  /// Starts the computation; `done` receives its output exactly once.
  void start(Callback done) && {
    Starter starter = std::move(m_starter);
    m_starter = nullptr;
    starter(std::move(done));
  }

  struct promise_type;
  class Awaiter;
  Awaiter operator co_await() && { return Awaiter(std::move(*this)); }

 private:
  Starter m_starter;
};

template <class T>
struct Future<T>::promise_type : detail::ResultSlot<T> {
  Callback continuation;

  Future get_return_object() {
    auto owner = std::make_shared<detail::FrameOwner>(std::coroutine_handle<promise_type>::from_promise(*this));
    return Future([owner](Callback done) {
      auto frame = std::coroutine_handle<promise_type>::from_address(owner->release().address());
      frame.promise().continuation = std::move(done);
      frame.resume();
    });
  }
  std::suspend_always initial_suspend() noexcept { return {}; }
  void unhandled_exception() noexcept { std::terminate(); }

  struct FinalAwaiter {
    bool await_ready() noexcept { return false; }
    void await_suspend(std::coroutine_handle<promise_type> frame) noexcept {
      Callback done = std::move(frame.promise().continuation);
      if constexpr (std::is_void_v<T>) {
        frame.destroy();
        if (done) done();
      } else {
        T value = std::move(*frame.promise().value);
        frame.destroy();
        if (done) done(std::move(value));
      }
    }
    void await_resume() noexcept {}
  };
  FinalAwaiter final_suspend() noexcept { return {}; }
};

template <class T>
class Future<T>::Awaiter {
 public:
  explicit Awaiter(Future future) : m_future(std::move(future)) {}

  bool await_ready() const noexcept { return false; }
  bool await_suspend(std::coroutine_handle<> waiter) {
    auto state = m_state;
    state->waiter = waiter;
    state->home = detail::t_resume_queue;
    // Whichever of "the continuation ran" and "start returned" comes second
    // continues the coroutine: a synchronous completion never suspends it.
    if constexpr (std::is_void_v<T>) {
      std::move(m_future).start([state] {
        if (state->arrived.exchange(true)) detail::continue_on(state->home, state->waiter);
      });
    } else {
      std::move(m_future).start([state](T value) {
        state->value.emplace(std::move(value));
        if (state->arrived.exchange(true)) detail::continue_on(state->home, state->waiter);
      });
    }
    return !state->arrived.exchange(true);
  }
  T await_resume() {
    if constexpr (!std::is_void_v<T>) return std::move(*m_state->value);
  }

 private:
  struct State {
    std::atomic<bool> arrived{false};
    std::coroutine_handle<> waiter;
    std::shared_ptr<detail::ResumeQueue> home;  // where to continue; none: anywhere
    std::conditional_t<std::is_void_v<T>, bool, std::optional<T>> value{};
  };
  Future m_future;
  std::shared_ptr<State> m_state = std::make_shared<State>();
};

/// Starts `future` and blocks the calling thread until it completes. For
/// tests, and for threads that may block; never call it on a runtime worker
/// for a future that needs that worker.
template <class T>
T block_on(Future<T> future) {
  struct State {
    std::mutex mutex;
    std::condition_variable done;
    bool finished = false;
    std::conditional_t<std::is_void_v<T>, bool, std::optional<T>> value{};
  };
  auto state = std::make_shared<State>();
  if constexpr (std::is_void_v<T>) {
    std::move(future).start([state] {
      std::lock_guard lock(state->mutex);
      state->finished = true;
      state->done.notify_all();
    });
  } else {
    std::move(future).start([state](T value) {
      std::lock_guard lock(state->mutex);
      state->value.emplace(std::move(value));
      state->finished = true;
      state->done.notify_all();
    });
  }
  std::unique_lock lock(state->mutex);
  state->done.wait(lock, [&] { return state->finished; });
  if constexpr (!std::is_void_v<T>) return std::move(*state->value);
}

/// Starts `future` and drives it to completion on the calling thread: every
/// coroutine it runs continues here after its awaits, while the work they
/// await (network, timers, spawned tasks) runs where it always does. The
/// thread does nothing else meanwhile.
void run_here(Future<void> future);

}  // namespace qim::vantrel_app::native
