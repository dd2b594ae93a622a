#pragma once
// The shared handle through which any thread talks to one window's overlay
// runtime: it queues commands (opened, replaced and closed entries, repaints,
// editing commands) that the UI thread applies in its next overlay step, posts
// completions to run on the UI thread, and registers callbacks for when an
// entry closes. The handle's four parts are shared and each has its own lock.

#include <array>
#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "vantrel_overlay/runtime/overlay_options.h"
#include "vantrel_overlay/runtime/text_selection_state.h"

namespace qim::vantrel_controller {
class VantrelController;
}

namespace qim::vantrel_overlay::runtime {

using vantrel_controller::VantrelController;
using vantrel_widgets::Rect;

/// Unique per runtime, consecutive, never reused.
using OverlayId = std::uint64_t;

/// Keyboard navigation offered to open entries.
enum class OverlayKey : std::uint8_t {
  Previous = 0, Next = 1, Advance = 2, Left = 3, Right = 4, First = 5, Last = 6, Activate = 7,
  ActivateDefault = 8,  // Ctrl+Enter: the entry's default action wherever the focus is
};

struct OverlayHandle;

/// Runs once on the UI thread, at the end of the next overlay step.
using CompletionCallback = std::function<void(OverlayHandle&)>;

/// What a frame hook learns about its entry every overlay step.
struct EntryFrameContext {
  Rect root_rect;     // normalised window coordinates
  Rect content_rect;  // relative to the root's centre
  OverlayId id = 0;
  WidgetId root = 0, content = 0;
  std::array<float, 2> root_size{}, content_size{};  // logical px
  std::array<float, 2> window_size{};                // physical px
  float scale = 1.0f;
};

using EntryFrameHook = std::function<void(VantrelController&, const EntryFrameContext&)>;
/// True when the key was consumed.
using EntryKeyHandler = std::function<bool(VantrelController&, OverlayKey)>;

/// The common widgets of a freshly built entry.
struct EntryChrome {
  OverlayId id = 0;
  std::optional<WidgetId> barrier;
  WidgetId root = 0, content = 0;
  Rect root_rect, content_rect;
};

/// What an entry's builder leaves behind.
struct BuiltEntry {
  EntryFrameHook frame_hook;
  EntryKeyHandler key_handler;
  bool self_placed = false;  // the frame hook places root and content itself
  /// Widgets an entry anchored inside this one leaves uncovered: what the
  /// user presses once a choice is made there (a dialog's buttons).
  std::vector<WidgetId> keep_clear;
};

/// Fills an entry's content host; runs once on the UI thread while the runtime
/// is locked, so it must not open, close or query entries (doing so is fatal).
class EntryBuilder {
 public:
  virtual ~EntryBuilder() = default;
  virtual BuiltEntry build(OverlayHandle& handle, VantrelController& controller, const EntryChrome& chrome,
                           const OverlaySpec& spec) = 0;
};

enum class CommandKind : std::uint8_t {
  OpenCustom = 0, OpenDialog = 1, ReplaceDialog = 2, OpenView = 3, OpenMenu = 4, Close = 5, Invalidate = 6,
  FocusedTextCommand = 7, TextCommand = 8, FocusedHandleMove = 9, HandleMove = 10, CloseTop = 11, DismissTop = 12,
};

struct OverlayCommand {
  CommandKind kind = CommandKind::Close;
  std::uint8_t argument = 0;  // the handle of a handle move
  OverlayId id = 0;
  WidgetId widget = 0;
  std::array<float, 2> point{};
  std::optional<OverlaySpec> spec;
  std::unique_ptr<EntryBuilder> builder;
  std::optional<vantrel_widgets::TextCommand> text_command;  // of a (focused) text command
};

/// The runtime's record of one open entry (UI thread only).
struct OverlayEntry {
  std::optional<WidgetId> barrier;
  OverlaySpec spec;
  OverlayId id = 0;
  WidgetId root = 0, content = 0;
  EntryFrameHook frame_hook;
  EntryKeyHandler key_handler;
  bool self_placed = false;
  std::vector<WidgetId> keep_clear;  // see BuiltEntry
};

struct OverlayRuntimeState {
  std::mutex mutex;
  /// The thread inside the lock, so a call back into the runtime from a builder
  /// or hook is caught instead of deadlocking.
  std::atomic<std::thread::id> holder{};
  std::vector<OverlayEntry> entries;  // bottom first
  std::deque<OverlayCommand> commands;
  OverlayId next_id = 1;
  std::atomic<std::uint64_t> frame_requests{0};
  /// Logical px at the window's top that its own frame (a frameless window's
  /// title bar) takes: barriers leave them uncovered, so the window can be
  /// closed, moved or minimised whatever is open.
  float window_frame_top = 0.0f;
};

struct CompletionQueue {
  std::mutex mutex;
  std::vector<CompletionCallback> callbacks;
};

struct DismissalList {
  std::mutex mutex;
  std::vector<std::pair<OverlayId, std::function<void()>>> callbacks;
};

/// Cloning shares all four parts; the runtime lives as long as any handle.
struct OverlayHandle {
  std::shared_ptr<OverlayRuntimeState> runtime;
  std::shared_ptr<TextSelectionCell> selection;
  std::shared_ptr<CompletionQueue> completions;
  std::shared_ptr<DismissalList> dismissals;
};

/// Holds the runtime lock; fatal when the calling thread already holds it.
class RuntimeLock {
 public:
  explicit RuntimeLock(OverlayRuntimeState& state);
  ~RuntimeLock();
  RuntimeLock(const RuntimeLock&) = delete;
  RuntimeLock& operator=(const RuntimeLock&) = delete;

 private:
  OverlayRuntimeState& m_state;
};

/// A new runtime with no entries, no commands and ids starting at 1.
OverlayHandle overlay_runtime_new();

/// Queues an opening command of `kind` (custom, dialog, view or menu) and
/// answers the id the entry will have; any thread.
OverlayId overlay_queue_open(const OverlayHandle& handle, CommandKind kind, OverlaySpec spec,
                             std::unique_ptr<EntryBuilder> builder);
/// Opens an entry whose builder fills the content host itself.
OverlayId overlay_open_custom(const OverlayHandle& handle, std::unique_ptr<EntryBuilder> builder, OverlaySpec spec);
/// Rebuilds an open dialog in place with a new spec and content.
void overlay_queue_replace(const OverlayHandle& handle, OverlayId id, OverlaySpec spec,
                           std::unique_ptr<EntryBuilder> builder);
void overlay_close(const OverlayHandle& handle, OverlayId id);
/// Drops every open entry, queued command and pending callback without
/// running them. The owner of a runtime calls it when it goes away: their
/// closures may hold handles to this runtime, which would keep it (and
/// them) alive for ever.
void overlay_runtime_release(const OverlayHandle& handle);
/// Repaints a widget at the next step.
void ui_queue_invalidate(const OverlayHandle& handle, WidgetId widget);
/// Gives an editing command to a widget at the next step.
void ui_queue_text_command(const OverlayHandle& handle, WidgetId widget, vantrel_widgets::TextCommand command);
/// Closes the topmost dismissible entry at the next step (Escape).
void overlay_dismiss_top(const OverlayHandle& handle);
/// The height of the window's own frame at its top (0 without one); taken
/// by the next overlay step. UI thread.
void overlay_set_window_frame_top(const OverlayHandle& handle, float logical_height);
/// Whether an open entry holds what the user typed and closing would lose it
/// (its spec's `unsaved_input` answers true). UI thread, no lock held.
bool overlay_holds_unsaved_input(const OverlayHandle& handle);
/// The `unsaved_input_loss` of each open entry that holds what the user
/// typed, bottom entry first; empty when none holds any. UI thread, no lock held.
std::vector<std::string> overlay_unsaved_input_losses(const OverlayHandle& handle);
/// Queues any command; the operations above are its named forms.
void overlay_queue_command(const OverlayHandle& handle, OverlayCommand command);

/// Any thread: runs `callback` on the UI thread at the end of the next step.
void overlay_post_completion(const OverlayHandle& handle, CompletionCallback callback);
/// Runs `callback` (as a completion) when the runtime closes entry `id`.
void overlay_on_dismissed(const OverlayHandle& handle, OverlayId id, std::function<void()> callback);

/// Open from the moment its opening is queued until its close is queued
/// (the queued commands are replayed as the step will apply them).
bool overlay_is_open(const OverlayHandle& handle, OverlayId id);
/// Commands or completions are waiting: another frame is needed.
bool overlay_has_pending_work(const OverlayHandle& handle);
/// Some open entry is modal, closes on a barrier tap or is dismissible.
bool overlay_blocks_page_input(const OverlayHandle& handle);

/// Counts one frame request and wakes the UI thread.
void overlay_request_frame(const OverlayHandle& handle);

}  // namespace qim::vantrel_overlay::runtime
