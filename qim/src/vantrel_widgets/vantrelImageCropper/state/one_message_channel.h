#pragma once
// A channel that carries one message from a worker thread to the UI thread.
// The UI side polls without waiting; dropping either end tells the other.

#include <memory>
#include <mutex>
#include <optional>
#include <utility>

namespace qim::vantrel_widgets::vantrel_image_cropper {

template <class T>
class OneMessageChannel {
  struct Shared {
    std::mutex lock;
    std::optional<T> message;
    bool sender_gone = false;
    bool receiver_gone = false;
  };

 public:
  class Sender {
   public:
    explicit Sender(std::shared_ptr<Shared> shared) : m_shared(std::move(shared)) {}
    Sender(Sender&&) noexcept = default;
    Sender& operator=(Sender&&) = delete;
    Sender(const Sender&) = delete;
    ~Sender() {
      if (!m_shared) return;
      std::lock_guard guard(m_shared->lock);
      m_shared->sender_gone = true;
    }
    /// False (and the message dropped) when the receiver is gone.
    bool send(T message) {
      std::lock_guard guard(m_shared->lock);
      if (m_shared->receiver_gone) return false;
      m_shared->message = std::move(message);
      return true;
    }

   private:
    std::shared_ptr<Shared> m_shared;
  };

  enum class Poll { Empty, Received, Disconnected };

  class Receiver {
   public:
    explicit Receiver(std::shared_ptr<Shared> shared) : m_shared(std::move(shared)) {}
    Receiver(Receiver&&) noexcept = default;
    Receiver& operator=(Receiver&& other) noexcept {
      release();
      m_shared = std::move(other.m_shared);
      return *this;
    }
    Receiver(const Receiver&) = delete;
    ~Receiver() { release(); }
    /// Received fills `out`; Disconnected when the sender ended without a message.
    Poll try_receive(std::optional<T>& out) {
      std::lock_guard guard(m_shared->lock);
      if (m_shared->message) {
        out = std::move(m_shared->message);
        m_shared->message.reset();
        return Poll::Received;
      }
      return m_shared->sender_gone ? Poll::Disconnected : Poll::Empty;
    }

   private:
    void release() {
      if (!m_shared) return;
      std::lock_guard guard(m_shared->lock);
      m_shared->receiver_gone = true;
      m_shared->message.reset();
    }
    std::shared_ptr<Shared> m_shared;
  };

  static std::pair<Sender, Receiver> open() {
    auto shared = std::make_shared<Shared>();
    return {Sender(shared), Receiver(shared)};
  }
};

}  // namespace qim::vantrel_widgets::vantrel_image_cropper
