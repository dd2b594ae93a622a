/*
 * Runs a window's renderer on its own thread and carries jobs, surface messages and frame reports
 * between it and the UI thread. render_worker_spawn starts render_worker_main, which creates the
 * renderer and then stays in render_loop, where a surface message goes before a job. A report with
 * surface progress pauses the loop until consume_progress is called, so code that takes such a
 * report must make that call. Completions are merged through completion_notified, and surface
 * messages are answered over a one-reply channel that also tells the receiver when the sender is
 * gone.
 */
#include "vantrel_app/render_dispatch/mailbox.h"

#include <pthread.h>

#include <exception>
#include <system_error>

#include "platform/events/runtime_event_proxy.h"

namespace qim::vantrel_app::runtime::render_dispatch {

using renderer_port::error_chain_text;

// --- Acknowledgement channel -----------------------------------------------

struct AckState {
  std::mutex mutex;
  std::condition_variable arrived;
  std::optional<AckReply> reply;
  // Set once the sender is destroyed or overwritten. The receiver looks at it only when reply is
  // empty, so an answer sent just before the sender goes is still delivered.
  bool sender_gone = false;
};

AckSender::AckSender(std::shared_ptr<AckState> state) : m_state(std::move(state)) {}

AckSender& AckSender::operator=(AckSender&& other) noexcept {
  if (this != &other) {
    disconnect();
    m_state = std::move(other.m_state);
  }
  return *this;
}

AckSender::~AckSender() { disconnect(); }

void AckSender::disconnect() {
  if (!m_state) return;
  {
    std::lock_guard lock(m_state->mutex);
    m_state->sender_gone = true;
  }
  m_state->arrived.notify_all();
  m_state.reset();
}

void AckSender::send(AckReply reply) {
  if (!m_state) return;
  {
    std::lock_guard lock(m_state->mutex);
    // The first reply wins; a later one is dropped without an error.
    if (!m_state->reply) m_state->reply = std::move(reply);
  }
  m_state->arrived.notify_all();
}

AckReceiver::AckReceiver(std::shared_ptr<AckState> state) : m_state(std::move(state)) {}

namespace {
const char* const kStoppedBeforeAck = "render worker stopped before acknowledgment";
}

AckReply AckReceiver::wait() {
  std::unique_lock lock(m_state->mutex);
  m_state->arrived.wait(lock, [&] { return m_state->reply.has_value() || m_state->sender_gone; });
  if (m_state->reply) return *m_state->reply;
  return tl::unexpected(std::string(kStoppedBeforeAck));
}

std::optional<AckReply> AckReceiver::try_receive() {
  std::lock_guard lock(m_state->mutex);
  if (m_state->reply) return *m_state->reply;
  if (m_state->sender_gone) return AckReply(tl::unexpected(std::string(kStoppedBeforeAck)));
  return std::nullopt;
}

std::pair<AckSender, AckReceiver> make_ack_channel() {
  auto state = std::make_shared<AckState>();
  return {AckSender(state), AckReceiver(state)};
}

// --- Worker ----------------------------------------------------------------

namespace {

// Clears the pending flag before it answers: a UI thread woken by the reply may send its next
// message at once, and mailbox_send_surface_message would refuse it while the flag is still set.
void acknowledge_surface_message(RenderMailbox& mailbox, AckSender& sender, AckReply reply) {
  {
    std::lock_guard lock(mailbox.mutex);
    mailbox.surface_message_pending = false;
  }
  sender.send(std::move(reply));
}

// Returns the stop message, empty when stopped on request.
std::string render_loop(renderer_port::Renderer& renderer, RenderMailbox& mailbox) {
  for (;;) {
    std::unique_lock lock(mailbox.mutex);
    for (;;) {
      while (mailbox.progress_pending) mailbox.wake.wait(lock);
      if (mailbox.stop_requested || mailbox.state != WorkerState::Running) return {};
      if (mailbox.surface_message || mailbox.job) break;
      mailbox.wake.wait(lock);
    }
    if (mailbox.surface_message) {
      auto [message, sender] = std::move(*mailbox.surface_message);
      mailbox.surface_message.reset();
      lock.unlock();
      auto applied = renderer.apply_surface_message(std::move(message));
      if (applied) {
        acknowledge_surface_message(mailbox, sender, {});
        continue;
      }
      acknowledge_surface_message(mailbox, sender, tl::unexpected(applied.error()));
      return applied.error();
    }
    RenderJob job = std::move(*mailbox.job);
    mailbox.job.reset();
    lock.unlock();

    auto rendered = renderer.render_frame(job);
    if (!rendered) return rendered.error();
    bool notify = false;
    {
      std::lock_guard relock(mailbox.mutex);
      // A report with surface progress is dropped when a stop or a surface message came in during
      // render_frame. Both look for a report to consume when they arrive, and there was none yet.
      // Storing this one would set progress_pending and put the worker to sleep while the UI
      // thread may already be blocked in a join or waiting for the reply.
      if (!(rendered->surface_progress && (mailbox.stop_requested || mailbox.surface_message_pending))) {
        mailbox.progress_pending = rendered->surface_progress;
        mailbox.report = std::move(*rendered);
        // While completion_notified is still set, a further report replaces the stored one and
        // posts nothing new.
        notify = !mailbox.completion_notified;
        mailbox.completion_notified = true;
      }
    }
    if (notify) mailbox.notify_completion();
  }
}

void render_worker_main(std::shared_ptr<renderer_port::RendererServices> services,
                        renderer_port::GpuContext context,
                        std::unique_ptr<renderer_port::RenderSurface> surface, std::uint64_t surface_generation,
                        renderer_port::ViewportCell viewport, std::shared_ptr<RenderMailbox> mailbox) {
  std::string stop_message;
  std::unique_ptr<renderer_port::Renderer> renderer;
  try {
    auto created = services->render_context_create(std::move(surface), surface_generation, std::move(viewport), context);
    if (!created) {
      stop_message = "render worker initialization: " + error_chain_text(created.error());
    } else {
      renderer = std::move(*created);
      stop_message = render_loop(*renderer, *mailbox);
    }
  } catch (const std::exception& e) {
    // A worker that fails must not leave the window frozen with a mailbox
    // that keeps accepting frames nobody renders: it stops with a message the
    // UI thread treats as fatal for the window.
    stop_message = std::string("render worker panicked: ") + e.what();
  } catch (...) {
    stop_message = "render worker panicked: unknown failure";
  }
  try {
    // The renderer is torn down on the worker thread and before the stopped state is published,
    // whether the loop returned or threw. An earlier stop message is kept over a teardown failure.
    renderer.reset();
  } catch (...) {
    if (stop_message.empty()) stop_message = "render worker panicked: renderer teardown failed";
  }

  std::optional<RenderJob> dropped_job;
  std::optional<std::pair<SurfaceMessage, AckSender>> dropped_message;
  bool notify = false;
  {
    std::lock_guard lock(mailbox->mutex);
    // An empty message means a requested stop. From here on jobs and surface messages are refused,
    // because both paths check for Running.
    mailbox->state = stop_message.empty() ? WorkerState::Stopped : WorkerState::StoppedWithMessage;
    mailbox->stop_message = stop_message;
    mailbox->surface_message_pending = false;
    notify = !mailbox->completion_notified;
    mailbox->completion_notified = true;
    dropped_job = std::move(mailbox->job);
    // Moving from an optional leaves it engaged, so the slot has to be reset as well.
    mailbox->job.reset();
    dropped_message = std::move(mailbox->surface_message);
    mailbox->surface_message.reset();
  }
  dropped_job.reset();
  // Destroying the message destroys its AckSender, which wakes a waiting receiver with the
  // stopped-before-acknowledgment error. This happens outside the mailbox lock.
  dropped_message.reset();
  mailbox->wake.notify_all();
  if (notify) mailbox->notify_completion();
}

}  // namespace

std::string render_worker_thread_name(std::uint64_t serial) {
  std::string name = "qim-render-" + std::to_string(serial);
  // Linux takes at most 15 bytes plus the terminator and rejects longer names. The prefix uses 11,
  // so serial 12345 gives qim-render-1234, and serials from 10000 up can share a name.
  if (name.size() > 15) name.resize(15);
  return name;
}

Result<ThreadedBackend> render_worker_spawn(std::shared_ptr<renderer_port::RendererServices> services,
                                            renderer_port::GpuContext context,
                                            std::unique_ptr<renderer_port::RenderSurface> surface,
                                            std::uint64_t surface_generation, std::uint64_t serial,
                                            renderer_port::ViewportCell viewport) {
  std::optional<RuntimeEventProxy> proxy = runtime_event_proxy_clone();
  if (!proxy) return fail("render worker needs the runtime event proxy");

  auto mailbox = std::make_shared<RenderMailbox>();
  // Set before the thread starts, so the worker can call it without holding the lock.
  mailbox->notify_completion = [proxy = *proxy, serial] {
    (void)proxy.send(RuntimeEvent::render_complete(serial));
  };

  ThreadedBackend backend;
  backend.mailbox = mailbox;
  try {
    backend.worker = std::thread(render_worker_main, std::move(services), std::move(context), std::move(surface),
                                 surface_generation, std::move(viewport), mailbox);
  } catch (const std::system_error& e) {
    return fail(e.what());
  }
  ::pthread_setname_np(backend.worker.native_handle(), render_worker_thread_name(serial).c_str());
  return backend;
}

bool mailbox_post_job(RenderMailbox& mailbox, RenderJob job) {
  std::optional<RenderJob> replaced;
  {
    std::lock_guard lock(mailbox.mutex);
    // Sequences must rise strictly: after 7 was accepted, 7 is refused and 8 passes. accepting
    // starts out false, so posts are refused until it is set. A refused job leaves
    // last_accepted_sequence alone.
    const bool accept = !mailbox.stop_requested && mailbox.state == WorkerState::Running && mailbox.accepting &&
                        job.surface_generation == mailbox.accepted_surface &&
                        job.viewport_generation == mailbox.accepted_viewport &&
                        job.frame_sequence > mailbox.last_accepted_sequence;
    if (!accept) return false;
    mailbox.last_accepted_sequence = job.frame_sequence;
    replaced = std::move(mailbox.job);
    mailbox.job = std::move(job);
  }
  replaced.reset();
  mailbox.wake.notify_one();
  return true;
}

tl::expected<AckReceiver, SurfaceMessage> mailbox_send_surface_message(RenderMailbox& mailbox,
                                                                       SurfaceMessage message) {
  auto [sender, receiver] = make_ack_channel();
  std::optional<FrameReport> taken;
  std::optional<std::pair<SurfaceMessage, AckSender>> stale;
  {
    std::lock_guard lock(mailbox.mutex);
    if (mailbox.surface_message_pending || mailbox.stop_requested || mailbox.state != WorkerState::Running) {
      return tl::unexpected(std::move(message));
    }
    mailbox.surface_message_pending = true;
    stale = std::move(mailbox.surface_message);
    mailbox.surface_message.emplace(std::move(message), std::move(sender));
    // A worker paused on progress would not look at the new message, and a caller waiting for the
    // reply would stay blocked. Taking the report here and consuming it below wakes the worker. If
    // the report was already taken, its holder still has to call consume_progress.
    if (mailbox.progress_pending) {
      taken = std::move(mailbox.report);
      mailbox.report.reset();
    }
  }
  stale.reset();
  if (taken) {
    taken.reset();
    consume_progress(mailbox);
  }
  mailbox.wake.notify_one();
  return receiver;
}

void consume_progress(RenderMailbox& mailbox) {
  {
    std::lock_guard lock(mailbox.mutex);
    mailbox.progress_pending = false;
  }
  mailbox.wake.notify_one();
}

void mailbox_shutdown(ThreadedBackend& backend) {
  if (backend.mailbox) {
    RenderMailbox& mailbox = *backend.mailbox;
    std::optional<FrameReport> report;
    std::optional<RenderJob> job;
    std::optional<std::pair<SurfaceMessage, AckSender>> message;
    {
      std::lock_guard lock(mailbox.mutex);
      // Set under the same lock that empties the slots, so no job or message can refill them
      // afterwards.
      mailbox.stop_requested = true;
      if (mailbox.progress_pending) {
        report = std::move(mailbox.report);
        mailbox.report.reset();
      }
      job = std::move(mailbox.job);
      mailbox.job.reset();
      message = std::move(mailbox.surface_message);
      mailbox.surface_message.reset();
    }
    job.reset();
    message.reset();
    if (report) {
      report.reset();
      consume_progress(mailbox);
    }
    mailbox.wake.notify_all();
  }
  // A worker inside render_frame finishes that frame before it sees the stop, so this can block
  // for that long. A second call finds no mailbox and no joinable thread and does nothing.
  if (backend.worker.joinable()) backend.worker.join();
  backend.mailbox.reset();
}

}  // namespace qim::vantrel_app::runtime::render_dispatch
