/*
 * Keeps the contact picker's data and runs its requests, apart from the widgets. An edit either
 * brings the accepted contacts back at once or starts a search on a worker, whose answer waits in
 * the slot until a frame takes it into the state and the virtual list. `visible` is what the rows
 * show; while the query is too short for a search it is a copy of `accepted`, which grows page by
 * page. The state's mutex is not recursive, so it is released before contact_picker_start_search,
 * which locks it again.
 */
#include "shell/dialogs/calendar/sharing/contact_picker/contact_picker.h"

#include <algorithm>
#include <cassert>

#include "base/unicode_space.h"
#include "languages/ui_text.h"
#include "core/horlane/client_state.h"
#include "core/horlane/text.h"
#include "core/kdSockets/runtime_services.h"
#include "pages/contacts/contact_texts.h"
#include "shell/dialogs/calendar/sharing/sharing_texts.h"
#include "texts/text_ids.h"
#include "vantrel_widgets/vantrelListTile/vantrel_list_tile.h"

namespace qim_app_shared::shell::dialogs::calendar_sharing {

namespace hl = core::horlane;
namespace rel = core::relationships;
namespace vl = qim::vantrel_widgets::vantrel_list_view;

namespace {

// Pages can overlap when the server's list shifts between two requests, so a contact whose user id
// is already present is dropped. The target grows while the loop runs, which also catches
// duplicates inside the page itself.
void append_unique(std::vector<AcceptedContact>& target, std::vector<AcceptedContact> page) {
  for (auto& contact : page) {
    const std::string& id = contact.person.user_id;
    const bool known = std::any_of(target.begin(), target.end(),
                                   [&](const AcceptedContact& c) { return c.person.user_id == id; });
    if (!known) target.push_back(std::move(contact));
  }
}

// Counts the bytes that are not UTF-8 continuation bytes (10xxxxxx), that is, one per character:
// "añb" has four bytes and gives 3, enough for a search, where "añ" gives 2.
std::size_t scalar_count(std::string_view text) {
  return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char ch) {
    return (static_cast<unsigned char>(ch) & 0xC0) != 0x80;
  }));
}

}  // namespace

bool is_search_query(std::string_view text) { return scalar_count(qim::trim_unicode_space(text)) >= 3; }

std::shared_ptr<ContactPicker> contact_picker_new(const SharingDialogContext& sharing) {
  auto picker = std::make_shared<ContactPicker>();
  picker->sharing = sharing;
  {
    // Only the sharing model needs its lock here; the picker's own state is not shared with anyone
    // until this function returns.
    std::lock_guard lock(sharing.model->mutex);
    if (const auto& snapshot = sharing.model->state.snapshot) {
      picker->state->accepted = snapshot->accepted_contacts;
      picker->state->accepted_total = snapshot->accepted_contacts_count;
    }
  }
  picker->state->visible = picker->state->accepted;
  picker->state->visible_total = picker->state->accepted_total;
  // The row source holds the state weakly, so the list does not prolong its life. The index is
  // checked again after the assert, so with asserts compiled out a gone state or a late index
  // gives a row without a contact's key instead of a read past the end.
  std::weak_ptr<ContactPickerState> weak = picker->state;
  auto source = [weak](std::uint64_t index) {
    vl::RowDescription d;
    auto state = weak.lock();
    assert(state && "virtual contact picker source index is current");
    if (state) {
      std::lock_guard lock(state->mutex);
      assert(index < state->visible.size() && "virtual contact picker source index is current");
      // The key comes from the user id, not the index, so a contact keeps its key when a search
      // moves it to another row. The selection and the card filling both find contacts by this
      // key.
      if (index < state->visible.size()) d.key = row_key(state->visible[index].person.user_id);
    }
    auto tile = std::make_unique<qim::vantrel_widgets::vantrel_list_tile::VantrelListTile>();
    tile->hosts_child = true;
    tile->row_height = 52;
    d.row = std::move(tile);
    d.props.min_height = d.props.max_height = 52;
    return d;
  };
  picker->list = std::make_shared<vl::VirtualList>(picker->state->visible.size(), source, 44, vl::SelectionMode::Multiple);
  picker->list->gap = 8;
  picker->list->page_size = kSharingPageSize;
  picker->list->end_distance = 6;
  return picker;
}

// Works out the new state under the lock and acts on it after release. From "ann" to "an" the
// accepted contacts return without a request; from "an" to "ann" a search starts at offset 0 and
// the old rows stay until its answer arrives.
void contact_picker_query_changed(ContactPicker& picker, std::string_view text) {
  const std::string next(qim::trim_unicode_space(text));
  const bool cancelled = picker.slot->reset();
  bool changed = false, was_search = false, now_search = false;
  std::size_t shown = 0;
  {
    std::lock_guard lock(picker.state->mutex);
    auto& s = *picker.state;
    was_search = is_search_query(s.query);
    if (next != s.query) {
      changed = true;
      s.query = next;
      s.searching = false;
      s.message.clear();
      if (!is_search_query(next)) {
        s.visible = s.accepted;
        s.visible_total = s.accepted_total;
      }
    }
    // The cancelled task will not answer: nothing is on its way any more.
    if (cancelled && !changed) s.searching = false;
    now_search = is_search_query(s.query);
    shown = s.visible.size();
  }
  // Only leaving a search query needs list work here: between two short queries the rows are the
  // accepted contacts before and after. The cards are dropped and the count set only when the rows
  // really change now; for a new search that happens when its result is taken.
  if (changed && was_search) {
    picker.list->empty_request = 0;
    picker.list->layout_dirty = true;
    if (!now_search) {
      picker.cards.clear();
      picker.list->set_count(shown);
    }
  }
  if (changed && now_search) contact_picker_start_search(picker, next, 0, false);
  core::kd_sockets::wake_ui();
}

// Serves searches and further pages of the unfiltered list; the query's length picks the request.
// Without a signed-in session nothing is launched and the message says why.
void contact_picker_start_search(ContactPicker& picker, std::string query, std::uint64_t offset, bool append) {
  auto session = hl::snapshot_signed_in_session();
  if (!session) {
    std::lock_guard lock(picker.state->mutex);
    picker.state->searching = false;
    picker.state->message = languages::ui_text(texts::sharing::you_must_be_signed);
    return;
  }
  {
    std::lock_guard lock(picker.state->mutex);
    // Set before the launch, so paging sees the list as busy and asks for no second page. A launch
    // that does not start takes it back below.
    picker.state->searching = true;
  }
  auto started = client_task::launch_task(
      picker.slot, ui_text(texts::additional::searching_contacts),
      [session = std::move(*session), query, offset, append]() -> client_task::TaskResult<ContactPickerResult> {
        const auto client = rel::relationships_client(session);
        auto page = is_search_query(query)
                        ? rel::relationships_search_accepted_contacts(client, query, offset, kSharingPageSize)
                        : rel::relationships_list_accepted_contacts(client, offset, kSharingPageSize);
        if (!page) return tl::unexpected(page.error().message);
        return ContactPickerResult{query, std::move(page->entries), page->total, append};
      });
  if (!started) {
    std::lock_guard lock(picker.state->mutex);
    picker.state->searching = false;
  }
  core::kd_sockets::wake_ui();
}

// Returns true for failures and stale answers as well, because the slot was emptied. A failure
// leaves the contacts as they are and sets only the message.
bool contact_picker_take_result(ContactPicker& picker) {
  auto result = picker.slot->take_result();
  if (!result) return false;
  std::lock_guard lock(picker.state->mutex);
  auto& s = *picker.state;
  if (!*result) {
    s.searching = false;
    s.message = result->error();
    return true;
  }
  auto& r = **result;
  // `searching` stays untouched here, since it now describes the newer query.
  if (r.query != s.query) return true;  // stale: the query moved on
  s.searching = false;
  const bool search = is_search_query(r.query);
  const bool no_results = search && r.contacts.empty();
  if (search) {
    if (r.append) {
      append_unique(s.visible, std::move(r.contacts));
    } else {
      s.visible = std::move(r.contacts);
    }
  } else {
    if (r.append) {
      append_unique(s.accepted, std::move(r.contacts));
    } else {
      s.accepted = std::move(r.contacts);
    }
    // Unfiltered pages go into `accepted` first and are then copied to `visible`, so the pages
    // loaded so far are still there when a later search is cleared.
    s.accepted_total = r.total;
    s.visible = s.accepted;
  }
  s.visible_total = r.total;
  // The cards belong to the rows shown before; the next fill_new_rows builds cards for tiles that
  // have none.
  picker.cards.clear();
  picker.list->set_count(s.visible.size());
  picker.list->empty_request = no_results ? 1 : 0;
  picker.list->layout_dirty = true;
  return true;
}

void contact_picker_paging(ContactPicker& picker) {
  std::string query;
  std::size_t shown = 0;
  bool more = false, busy = false;
  {
    std::lock_guard lock(picker.state->mutex);
    query = picker.state->query;
    shown = picker.state->visible.size();
    more = shown < picker.state->visible_total;
    busy = picker.state->searching;
  }
  auto& list = *picker.list;
  list.more_enabled = more;
  list.more_loading = busy;
  // A request made while a page is loading, or when nothing is left, is discarded rather than kept
  // for later.
  if (!more || busy) list.more_request = {};
  const bool asked = list.more_request.kind != vl::MoreRequest::Kind::None;
  list.more_request = {};
  // The next offset is the number of rows shown: 50 of 120 asks for offset 50. If one of those 50
  // was already known, 99 are shown and the next page starts at 99; append_unique absorbs the
  // overlap.
  if (asked) contact_picker_start_search(picker, std::move(query), shown, true);
}

bool contact_picker_add(ContactPicker& picker) {
  std::vector<AcceptedContact> shown;
  {
    std::lock_guard lock(picker.state->mutex);
    // Copied so that the picker's lock is released before the model's is taken; the two are never
    // held together here.
    shown = picker.state->visible;
  }
  std::vector<AcceptedContact> picked;
  for (const auto key : picker.list->selection()) {
    auto found = std::find_if(shown.begin(), shown.end(),
                              [key](const AcceptedContact& c) { return row_key(c.person.user_id) == key; });
    // A selected key without a shown contact is skipped: it was picked under another query.
    if (found != shown.end()) picked.push_back(*found);
  }
  if (picked.empty()) return false;
  // A save or page load running now would replace the rows when it ends.
  if (picker.sharing.apply_slot->in_flight()) return false;
  {
    std::lock_guard lock(picker.sharing.model->mutex);
    sharing_add_contacts(picker.sharing.model->state, picked);
  }
  core::kd_sockets::wake_ui();
  return true;
}

}  // namespace qim_app_shared::shell::dialogs::calendar_sharing
