#pragma once
// One WebSocket connection per `connect`, run as a background task on the
// native runtime and reported to a caller-supplied handler. The application's
// realtime client (authentication, watchdog, reconnection) is built on top;
// this service never reconnects and never interprets messages.

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/error.h"

namespace qim::vantrel_app::native {

class NativeRuntime;

enum class RealtimeState : std::uint8_t { Closed = 0, Connecting = 1, Open = 2 };
enum class HeartbeatKind : std::uint8_t { PingReceived = 0, PongSent = 1, PongReceived = 2 };

struct RealtimeConnectRequest {
  std::string url;  // wss://, or ws:// to a loopback host
  std::vector<std::string> protocols;  // not negotiated: logged and ignored
  std::optional<std::chrono::nanoseconds> connect_timeout;  // connection, TLS and upgrade together
  std::optional<std::chrono::nanoseconds> ping_interval;    // must be positive when given
};

/// Implemented by the caller. Every call but the first on_state(Connecting)
/// comes from a runtime worker, one at a time per connection; calls must not block.
class RealtimeHandler {
 public:
  virtual ~RealtimeHandler() = default;
  virtual void on_state(RealtimeState state) = 0;
  /// A text frame, or a binary frame holding valid UTF-8.
  virtual void on_message(const std::string& text) = 0;
  /// Once, just before on_state(Closed), when the connection ended by an error.
  virtual void on_upgrade_rejected(const std::string& message) = 0;
  /// The peer's close frame, or (no code, "") when its stream ended without one.
  virtual void on_close(std::optional<std::uint16_t> code, const std::string& reason) = 0;
  virtual void on_heartbeat(HeartbeatKind kind) = 0;
};

class RealtimeConnection {
 public:
  virtual ~RealtimeConnection() = default;
  /// Queues one text frame (sent once open); after the connection ended fails
  /// with "QIM realtime connection send queue is closed".
  virtual Result<void> send_text(std::string text) = 0;
  /// Reads Closed at once; the task sends a close frame and ends. Dropping the
  /// last reference to the connection does the same.
  virtual void close() = 0;
  virtual RealtimeState state() const = 0;
};

class RealtimeService {
 public:
  virtual ~RealtimeService() = default;
  /// Calls on_state(Connecting) on this thread, starts the connection task and
  /// returns at once. Failures to connect reach the handler, not this result.
  virtual Result<std::shared_ptr<RealtimeConnection>> connect(RealtimeConnectRequest request,
                                                              std::shared_ptr<RealtimeHandler> handler) = 0;
};

/// Largest incoming message accepted; a larger one ends the connection.
inline constexpr std::size_t kMaxRealtimeMessage = 16u << 20;

struct RealtimeOptions {
  /// A PEM file of certificate authorities trusted besides the system's (a
  /// private deployment, or a CA made by a test); empty for none. When it
  /// cannot be loaded every wss:// connection fails rather than trusting
  /// something else. Set only by the code building the service.
  std::string extra_ca_file;
};

/// The Beast-backed service. `request_frame` raises frame demand after a
/// message, on Open and on Closed, so the UI thread picks up what the handler
/// stored. TLS peers and host names are always verified.
std::shared_ptr<RealtimeService> make_realtime_service(std::shared_ptr<NativeRuntime> runtime,
                                                       std::function<void()> request_frame,
                                                       RealtimeOptions options = {});

}  // namespace qim::vantrel_app::native
