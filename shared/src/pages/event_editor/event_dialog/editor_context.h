#pragma once
// What the event editor takes from the calendar pages' shared state: the
// calendar store, the cached calendar lists, and the edit hand-off's slot and
// waiting dialog. The calendar pages own one and hand copies to the card and
// the editor; every member is shared.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "base/locked_cell.h"
#include "core/calendar_store/calendar_handle.h"
#include "core/horlane/edit_context/edit_context.h"
#include "core/horlane/listing.h"
#include "core/kdSockets/client_task/task_slot.h"
#include "pages/event_editor/event_delete/event_delete_task.h"
#include "pages/event_editor/event_messages/event_type_help.h"
#include "vantrel_overlay/runtime/overlay_handle.h"

namespace qim_app_shared::pages::event_editor {

using core::horlane::edit_context::EventEditContext;
using qim::vantrel_overlay::runtime::OverlayHandle;
using qim::vantrel_overlay::runtime::OverlayId;
using EditHandoffSlot = client_task::TaskSlot<EventEditContext>;
using CalendarHandle = qim_app_shared::core::calendar_store::CalendarHandle;

struct EditHandoffState {
  /// The edit context load that precedes the editor.
  std::shared_ptr<EditHandoffSlot> slot = std::make_shared<EditHandoffSlot>();
  /// The dialog that waits for the load and that the editor replaces.
  std::shared_ptr<qim::LockedCell<std::optional<OverlayId>>> dialog =
      std::make_shared<qim::LockedCell<std::optional<OverlayId>>>();
};

struct EditorContext {
  CalendarHandle calendars = CalendarHandle::create();
  /// The deletions of the card and the editor; the calendar pages apply them.
  std::shared_ptr<EventDeleteSlot> delete_slot = std::make_shared<EventDeleteSlot>();
  EditHandoffState handoff;
  /// The cached calendar lists of an account, when they are loaded.
  std::function<std::optional<core::horlane::CalendarLists>(const std::string& account)> calendar_lists;
  /// What a save tells the calendar pages: an event (or series) key changed …
  std::function<void(const std::string& key)> note_changed_event;
  /// … the shown window must be loaded again (a series changed) …
  std::function<void()> request_calendar_reload;
  /// … and the changes since the last sync are fetched.
  std::function<void()> request_sync;
  /// Offers the signed-in user's unconfirmed earlier change in place of
  /// `editor`; false when there is none.
  std::function<bool(const OverlayHandle&, OverlayId editor)> offer_unconfirmed_change;
  /// The texts behind the editor's help buttons.
  qim::vantrel_widgets::vantrel_helper::HelpRegistryRef help_registry = event_help_registry();
};

}  // namespace qim_app_shared::pages::event_editor
