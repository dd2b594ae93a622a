#pragma once
// A one-shot cancel channel carrying no value. The sending end fires it by
// `send`, or by being dropped; the receiving end reports that it resolved
// and runs the callbacks waiting on it (a stop of a listener, a wake-up of a
// waiting call).

#include <functional>
#include <memory>

namespace qim_app_shared::google_sign_in {

struct CancelState;

class CancelSender {
 public:
  explicit CancelSender(std::shared_ptr<CancelState> state) : m_state(std::move(state)) {}
  CancelSender(CancelSender&&) noexcept = default;
  CancelSender& operator=(CancelSender&&) noexcept;
  CancelSender(const CancelSender&) = delete;
  ~CancelSender();
  void send();

 private:
  std::shared_ptr<CancelState> m_state;
};

class CancelReceiver {
 public:
  explicit CancelReceiver(std::shared_ptr<CancelState> state) : m_state(std::move(state)) {}
  /// True once the sender fired or was dropped.
  bool resolved() const;
  /// Runs `callback` when the channel resolves (at once when it has); the
  /// returned id removes it again.
  std::size_t on_resolve(std::function<void()> callback) const;
  void forget(std::size_t id) const;

 private:
  std::shared_ptr<CancelState> m_state;
};

struct CancelChannel {
  CancelSender sender;
  CancelReceiver receiver;
};
CancelChannel cancel_channel();

}  // namespace qim_app_shared::google_sign_in
