#pragma once
// The hand-off between the UI thread and a window's render worker: one job
// slot, one surface-message slot and one report slot under one lock. There is
// no queue: a new job replaces an uncollected one, and the generations the
// coordinator publishes here make the mailbox refuse stale jobs.

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>

#include <tl/expected.hpp>

#include "base/error.h"
#include "vantrel_renderer/renderer_port/renderer_port.h"

namespace qim::vantrel_app::runtime::render_dispatch {

using renderer_port::FrameReport;
using renderer_port::RenderInput;
using renderer_port::SurfaceMessage;

using RenderJob = RenderInput;
using AckReply = tl::expected<void, std::string>;

// --- Acknowledgement of one surface message (room for one reply) ----------

struct AckState;

class AckSender {
 public:
  explicit AckSender(std::shared_ptr<AckState> state);
  AckSender(AckSender&&) noexcept = default;
  AckSender& operator=(AckSender&&) noexcept;
  ~AckSender();  // a sender dropped without replying disconnects the receiver
  void send(AckReply reply);

 private:
  void disconnect();
  std::shared_ptr<AckState> m_state;
};

class AckReceiver {
 public:
  explicit AckReceiver(std::shared_ptr<AckState> state);
  /// Blocks for the reply; "render worker stopped before acknowledgment"
  /// when the worker went away without answering.
  AckReply wait();
  /// None while no reply has arrived and the worker may still answer.
  std::optional<AckReply> try_receive();

 private:
  std::shared_ptr<AckState> m_state;
};

std::pair<AckSender, AckReceiver> make_ack_channel();

// --- The mailbox -----------------------------------------------------------

enum class WorkerState : std::uint8_t { Running, Stopped, StoppedWithMessage };

/// Shared by the dispatch (UI thread) and its worker. Every field below the
/// notifier is guarded by `mutex`; records are moved in and out under it and
/// worked on outside it.
struct RenderMailbox {
  /// Posts a render completion for the dispatch; any thread.
  std::function<void()> notify_completion;

  std::mutex mutex;
  std::condition_variable wake;

  std::optional<FrameReport> report;
  std::optional<std::pair<SurfaceMessage, AckSender>> surface_message;
  WorkerState state = WorkerState::Running;
  std::string stop_message;
  std::optional<RenderJob> job;
  std::uint64_t accepted_surface = 0;
  std::uint64_t accepted_viewport = 0;
  std::uint64_t last_accepted_sequence = 0;
  bool accepting = false;
  bool surface_message_pending = false;
  bool progress_pending = false;
  bool completion_notified = false;
  bool stop_requested = false;
};

struct ThreadedBackend {
  std::shared_ptr<RenderMailbox> mailbox;
  std::thread worker;
};

/// Starts the worker "qim-render-<serial>", which creates its renderer for the
/// surface and then renders the jobs posted to the mailbox.
Result<ThreadedBackend> render_worker_spawn(std::shared_ptr<renderer_port::RendererServices> services,
                                            renderer_port::GpuContext context,
                                            std::unique_ptr<renderer_port::RenderSurface> surface,
                                            std::uint64_t surface_generation, std::uint64_t serial,
                                            renderer_port::ViewportCell viewport);

/// Accepted only while the worker runs and accepts, for the published
/// generations and a sequence above the last accepted one.
bool mailbox_post_job(RenderMailbox& mailbox, RenderJob job);

/// Gives the acknowledgement receiver, or the message back when refused.
tl::expected<AckReceiver, SurfaceMessage> mailbox_send_surface_message(RenderMailbox& mailbox,
                                                                       SurfaceMessage message);

/// Lets a worker paused by a report's surface progress go on.
void consume_progress(RenderMailbox& mailbox);

/// Stops the worker and waits for it to end.
void mailbox_shutdown(ThreadedBackend& backend);

/// The worker's name as the system holds it (at most 15 bytes).
std::string render_worker_thread_name(std::uint64_t serial);

}  // namespace qim::vantrel_app::runtime::render_dispatch
