/*
 * Gives callers a handle whose operations mostly queue commands and request a frame, leaving the
 * widget work to the frame step. Commands and entries are guarded by RuntimeLock, while
 * completions and dismissal callbacks have their own mutexes, so those two can be added from
 * inside a step. Whether an overlay counts as open is answered by replaying the queue over the
 * current entries, so callers see the effect of their requests before any frame has run.
 */
#include "vantrel_overlay/runtime/overlay_handle.h"

#include <algorithm>

#include "base/fatal.h"
#include "platform/events/runtime_event_proxy.h"

namespace qim::vantrel_overlay::runtime {
namespace {

// The part of an entry that decides whether it can close. A null gate counts as open; any other is
// read at the moment of asking.
struct OpenRecord {
  OverlayId id;
  bool dismissible;
  CloseGate gate;
  bool gate_open() const { return !gate || gate->load(); }
};

/// The queued commands applied to the open entries as the step will apply them.
std::vector<OpenRecord> replay(const OverlayRuntimeState& state) {
  std::vector<OpenRecord> open;
  // Starts from the entries already built, bottom to top, so the last record is the top of the
  // stack.
  for (const OverlayEntry& e : state.entries) open.push_back({e.id, e.spec.dismissible, e.spec.close_gate});
  const auto remove_at = [&](std::vector<OpenRecord>::iterator it) {
    // Mirrors overlay_close_entry: an unknown id or a closed gate changes nothing.
    if (it != open.end() && it->gate_open()) open.erase(it);
  };
  for (const OverlayCommand& c : state.commands) {
    switch (c.kind) {
      case CommandKind::OpenCustom:
      case CommandKind::OpenDialog:
      case CommandKind::OpenMenu:
        open.push_back({c.id, c.spec && c.spec->dismissible, c.spec ? c.spec->close_gate : nullptr});
        break;
      case CommandKind::OpenView: open.push_back({c.id, true, c.spec ? c.spec->close_gate : nullptr}); break;
      case CommandKind::ReplaceDialog: {
        // A replacement keeps id and position, so only the closing rules change, and a closed gate
        // refuses it.
        auto it = std::find_if(open.begin(), open.end(), [&](const OpenRecord& r) { return r.id == c.id && r.gate_open(); });
        if (it != open.end() && c.spec) {
          it->dismissible = c.spec->dismissible;
          it->gate = c.spec->close_gate;
        }
        break;
      }
      case CommandKind::Close:
        remove_at(std::find_if(open.begin(), open.end(), [&](const OpenRecord& r) { return r.id == c.id; }));
        break;
      case CommandKind::CloseTop:
        if (!open.empty()) remove_at(open.end() - 1);
        break;
      case CommandKind::DismissTop:
        for (auto it = open.rbegin(); it != open.rend(); ++it) {
          if (!it->gate_open() || it->dismissible) {
            // Converts the reverse iterator to a forward one naming the same element: for the
            // topmost record, next(rbegin).base() is end - 1.
            remove_at(std::next(it).base());
            break;
          }
        }
        break;
      case CommandKind::Invalidate:
      case CommandKind::FocusedTextCommand:
      case CommandKind::TextCommand:
      case CommandKind::FocusedHandleMove:
      case CommandKind::HandleMove: break;  // nothing opens or closes
    }
  }
  return open;
}

}  // namespace

RuntimeLock::RuntimeLock(OverlayRuntimeState& state) : m_state(state) {
  // Turns a self-deadlock into a clear fatal error. The holder can be read before locking because
  // only this thread ever stores its own id there, so another thread's change cannot produce a
  // false match.
  if (m_state.holder.load() == std::this_thread::get_id()) {
    fatal("overlay runtime used from inside its own step (an entry builder or frame hook)");
  }
  m_state.mutex.lock();
  m_state.holder.store(std::this_thread::get_id());
}

RuntimeLock::~RuntimeLock() {
  // Cleared before unlocking; afterwards it could wipe the id of the thread that locks next.
  m_state.holder.store(std::thread::id{});
  m_state.mutex.unlock();
}

OverlayHandle overlay_runtime_new() {
  return OverlayHandle{std::make_shared<OverlayRuntimeState>(), std::make_shared<TextSelectionCell>(),
                       std::make_shared<CompletionQueue>(), std::make_shared<DismissalList>()};
}

// Empties the shared state without running completions or dismissal callbacks and without removing
// widgets from the controller. Parts of the handle that are null are skipped.
void overlay_runtime_release(const OverlayHandle& handle) {
  // Moved out under the locks and destroyed after them: a closure's
  // destructor may reach the runtime again.
  std::vector<OverlayEntry> entries;
  std::deque<OverlayCommand> commands;
  std::vector<CompletionCallback> completions;
  std::vector<std::pair<OverlayId, std::function<void()>>> dismissals;
  if (handle.runtime) {
    RuntimeLock lock(*handle.runtime);
    entries.swap(handle.runtime->entries);
    commands.swap(handle.runtime->commands);
  }
  if (handle.completions) {
    std::lock_guard lock(handle.completions->mutex);
    completions.swap(handle.completions->callbacks);
  }
  if (handle.dismissals) {
    std::lock_guard lock(handle.dismissals->mutex);
    dismissals.swap(handle.dismissals->callbacks);
  }
}

void overlay_request_frame(const OverlayHandle& handle) {
  handle.runtime->frame_requests.fetch_add(1);
  vantrel_app::runtime_request_frame();
}

void overlay_queue_command(const OverlayHandle& handle, OverlayCommand command) {
  {
    // The lock covers only the push; the frame is requested after it is released.
    RuntimeLock lock(*handle.runtime);
    handle.runtime->commands.push_back(std::move(command));
  }
  overlay_request_frame(handle);
}

// Returns the id at once, though the entry is built later by the frame step. The id can already be
// used to close, replace or query the overlay.
OverlayId overlay_queue_open(const OverlayHandle& handle, CommandKind kind, OverlaySpec spec,
                             std::unique_ptr<EntryBuilder> builder) {
  OverlayId id = 0;
  {
    // The id is taken under the same lock that queues the command, so ids
    // reach the ring in increasing order.
    RuntimeLock lock(*handle.runtime);
    id = handle.runtime->next_id++;
    OverlayCommand c;
    c.kind = kind;
    c.id = id;
    c.spec = std::move(spec);
    c.builder = std::move(builder);
    handle.runtime->commands.push_back(std::move(c));
  }
  overlay_request_frame(handle);
  return id;
}

OverlayId overlay_open_custom(const OverlayHandle& handle, std::unique_ptr<EntryBuilder> builder, OverlaySpec spec) {
  return overlay_queue_open(handle, CommandKind::OpenCustom, std::move(spec), std::move(builder));
}

// The swap happens when the step applies the command; if no entry with an open gate has the id by
// then, spec and builder are discarded.
void overlay_queue_replace(const OverlayHandle& handle, OverlayId id, OverlaySpec spec,
                           std::unique_ptr<EntryBuilder> builder) {
  OverlayCommand c;
  c.kind = CommandKind::ReplaceDialog;
  c.id = id;
  c.spec = std::move(spec);
  c.builder = std::move(builder);
  overlay_queue_command(handle, std::move(c));
}

// A request, not a guarantee: the entry's gate is checked when the command is applied.
void overlay_close(const OverlayHandle& handle, OverlayId id) {
  overlay_queue_command(handle, OverlayCommand{.kind = CommandKind::Close, .id = id});
}

void ui_queue_invalidate(const OverlayHandle& handle, WidgetId widget) {
  overlay_queue_command(handle, OverlayCommand{.kind = CommandKind::Invalidate, .widget = widget});
}

void ui_queue_text_command(const OverlayHandle& handle, WidgetId widget, vantrel_widgets::TextCommand command) {
  overlay_queue_command(handle,
                        OverlayCommand{.kind = CommandKind::TextCommand, .widget = widget, .text_command = command});
}

void overlay_dismiss_top(const OverlayHandle& handle) {
  overlay_queue_command(handle, OverlayCommand{.kind = CommandKind::DismissTop});
}

void overlay_set_window_frame_top(const OverlayHandle& handle, float logical_height) {
  RuntimeLock lock(*handle.runtime);
  // Negative heights count as zero. barrier_rect reads the value when the next step places the
  // barriers.
  handle.runtime->window_frame_top = std::max(logical_height, 0.0f);
}

bool overlay_holds_unsaved_input(const OverlayHandle& handle) { return !overlay_unsaved_input_losses(handle).empty(); }

std::vector<std::string> overlay_unsaved_input_losses(const OverlayHandle& handle) {
  std::vector<std::pair<UnsavedInput, std::string>> checks;
  {
    RuntimeLock lock(*handle.runtime);
    // Copies each check with its text, so neither depends on the entry after the lock is released.
    // Overlays still waiting in the queue are not asked.
    for (const OverlayEntry& e : handle.runtime->entries) {
      if (e.spec.unsaved_input) checks.emplace_back(e.spec.unsaved_input, e.spec.unsaved_input_loss);
    }
  }
  // Asked outside the lock: a check may read its owner's state, which may
  // in turn ask the runtime.
  std::vector<std::string> losses;
  for (const auto& [holds, loss] : checks) {
    if (holds()) losses.push_back(loss);
  }
  return losses;
}

// Takes only the completion mutex, so it works inside a step, where RuntimeLock would be fatal.
void overlay_post_completion(const OverlayHandle& handle, CompletionCallback callback) {
  {
    std::lock_guard lock(handle.completions->mutex);
    handle.completions->callbacks.push_back(std::move(callback));
  }
  overlay_request_frame(handle);
}

// Only stores the callback; overlay_run_dismissal turns it into a completion once the entry has
// closed.
void overlay_on_dismissed(const OverlayHandle& handle, OverlayId id, std::function<void()> callback) {
  std::lock_guard lock(handle.dismissals->mutex);
  handle.dismissals->callbacks.emplace_back(id, std::move(callback));
}

bool overlay_is_open(const OverlayHandle& handle, OverlayId id) {
  RuntimeLock lock(*handle.runtime);
  // An overlay just queued for opening already counts as open, and one with a queued close and an
  // open gate no longer does, even while its widgets are still shown.
  const std::vector<OpenRecord> open = replay(*handle.runtime);
  return std::any_of(open.begin(), open.end(), [&](const OpenRecord& r) { return r.id == id; });
}

bool overlay_has_pending_work(const OverlayHandle& handle) {
  {
    // The two locks are taken one after the other, never nested.
    RuntimeLock lock(*handle.runtime);
    if (!handle.runtime->commands.empty()) return true;
  }
  std::lock_guard lock(handle.completions->mutex);
  return !handle.completions->callbacks.empty();
}

bool overlay_blocks_page_input(const OverlayHandle& handle) {
  RuntimeLock lock(*handle.runtime);
  // Looks at built entries only, so a queued modal overlay blocks nothing until its step has run.
  return std::any_of(handle.runtime->entries.begin(), handle.runtime->entries.end(), [](const OverlayEntry& e) {
    return e.spec.modal || e.spec.dismiss_on_barrier_tap || e.spec.dismissible;
  });
}

}  // namespace qim::vantrel_overlay::runtime
