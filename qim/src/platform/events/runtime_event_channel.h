#pragma once
// The channel through which any thread hands RuntimeEvents to the UI thread's
// event loop. It knows nothing of the windowing layer: the loop that owns the
// receiving end supplies a wake function (an SDL user event, a condition
// variable in tests) that is called after every successful send.

#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <shared_mutex>

#include "platform/events/runtime_event.h"

namespace qim::vantrel_app {

class RuntimeEventChannel {
 public:
  using WakeFunction = std::function<void()>;

  explicit RuntimeEventChannel(WakeFunction wake);

  /// Any thread. Appends the event and calls the wake function (outside the
  /// lock). Gives the event back when the receiver has closed the channel.
  std::optional<RuntimeEvent> send(RuntimeEvent event);

  /// UI thread. Takes every queued event, in posting order.
  std::deque<RuntimeEvent> drain();
  /// UI thread. Takes the oldest event, or none.
  std::optional<RuntimeEvent> try_receive();

  /// The receiver is gone: later sends fail and queued events are dropped.
  /// Waits for wake-ups already under way, so that once it returns the wake
  /// function is never called again and what it uses may be torn down.
  void close();

 private:
  WakeFunction m_wake;
  // Held shared by a sender from its check of `m_closed` until its wake-up
  // returns, and exclusively by close(): a background thread must never wake
  // a windowing layer that the UI thread has already shut down.
  std::shared_mutex m_wake_gate;
  mutable std::mutex m_mutex;
  std::deque<RuntimeEvent> m_events;
  bool m_closed = false;
};

/// The sending end held by posters; copying it shares the channel.
class RuntimeEventProxy {
 public:
  explicit RuntimeEventProxy(std::shared_ptr<RuntimeEventChannel> channel);

  /// Gives the event back when the event loop is gone.
  std::optional<RuntimeEvent> send(RuntimeEvent event) const;

 private:
  std::shared_ptr<RuntimeEventChannel> m_channel;
};

}  // namespace qim::vantrel_app
