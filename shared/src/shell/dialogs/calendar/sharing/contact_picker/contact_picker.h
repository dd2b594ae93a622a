#pragma once
// The dialog in which the owner picks accepted contacts to share with. It
// starts from the contacts the sharing dialog loaded, searches from the
// third character (no request below that: the loaded list comes back at
// once), pages further contacts as the list nears its end, and keeps the
// selection across searches; "Add" stages only the selected contacts that
// are shown at that moment. A failed search or a missing session is shown
// under the search field.

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "core/kdSockets/client_task/task_slot.h"
#include "shell/dialogs/calendar/sharing/sharing_context.h"
#include "shell/dialogs/calendar/sharing/user_card.h"
#include "vantrel_widgets/vantrelListView/virtual_list/virtual_list.h"

namespace qim_app_shared::shell::dialogs::calendar_sharing {

struct ContactPickerResult {
  std::string query;
  std::vector<AcceptedContact> contacts;
  std::uint64_t total = 0;
  bool append = false;
};
using ContactPickerSlot = client_task::TaskSlot<ContactPickerResult>;

struct ContactPickerState {
  std::mutex mutex;
  std::string query;
  std::vector<AcceptedContact> accepted, visible;
  std::uint64_t accepted_total = 0, visible_total = 0;
  bool searching = false;
  /// Shown under the search field: why a search brought nothing.
  std::string message;
};

struct PickerCard {
  WidgetId tile = 0;
  UserCardWidgets card;
};

struct ContactPicker {
  SharingDialogContext sharing;
  std::shared_ptr<ContactPickerState> state = std::make_shared<ContactPickerState>();
  std::shared_ptr<ContactPickerSlot> slot = std::make_shared<ContactPickerSlot>();
  qim::vantrel_widgets::vantrel_list_view::VirtualListRef list;
  std::vector<PickerCard> cards;
  WidgetId list_view = 0, message = 0;
  std::string shown_message;
};

/// Three or more characters (Unicode scalar values) once trimmed.
bool is_search_query(std::string_view text);

/// A picker over the sharing dialog's loaded contacts, with its list state.
std::shared_ptr<ContactPicker> contact_picker_new(const SharingDialogContext& sharing);
/// The search field's text after an edit.
void contact_picker_query_changed(ContactPicker& picker, std::string_view text);
/// Starts a search (or a page of the unfiltered list) from `offset`.
void contact_picker_start_search(ContactPicker& picker, std::string query, std::uint64_t offset, bool append);
/// Applies a finished search to the state and the list; true when one was taken.
bool contact_picker_take_result(ContactPicker& picker);
/// Paging values for the list, and the next page when it asks.
void contact_picker_paging(ContactPicker& picker);
/// "Add": stages the selected contacts that are shown; false (stay open)
/// when none of them is.
bool contact_picker_add(ContactPicker& picker);
/// Every frame while open: results, new cards, highlights, pictures, paging.
void contact_picker_frame(VantrelController& c, ContactPicker& picker);

/// The sharing dialog's "Add": opens the picker.
void contact_picker_open(const SharingDialogContext& sharing);

}  // namespace qim_app_shared::shell::dialogs::calendar_sharing
