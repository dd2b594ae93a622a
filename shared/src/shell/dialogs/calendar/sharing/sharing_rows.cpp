/*
 * Shows the access rows as a virtual list whose builder and the per-frame update share two
 * vectors: the current rows and the records of mounted cards. The builder describes a row by
 * index, and its after-mount step builds the card and records which row it was written for. The
 * update copies the model's rows into the shared vector, drops records of cards no longer in view
 * and rewrites those whose row differs from the recorded one. Paging runs separately, passing the
 * model's numbers to the list and starting a page when the list has asked for one.
 */
#include "shell/dialogs/calendar/sharing/sharing_rows.h"

#include <algorithm>

#include "base/unicode_space.h"
#include "core/horlane/text.h"
#include "pages/contacts/contact_texts.h"
#include "shell/dialogs/calendar/sharing/permission_menu.h"
#include "shell/dialogs/calendar/sharing/sharing_texts.h"
#include "vantrel_controller/controller_table.h"
#include "vantrel_controller/invalidation.h"
#include "vantrel_widgets/vantrelButton/vantrel_button.h"
#include "vantrel_widgets/vantrelFlex/vantrel_flex.h"
#include "vantrel_widgets/vantrelListView/vantrel_list_view.h"
#include "vantrel_widgets/vantrelText/vantrel_text.h"

namespace qim_app_shared::shell::dialogs::calendar_sharing {

namespace hl = core::horlane;
namespace vc = qim::vantrel_controller;
namespace vw = qim::vantrel_widgets;
namespace vl = vw::vantrel_list_view;
namespace app_pages = ::qim_app_shared::pages;

namespace {

constexpr float kRowHeight = 52;

void bind_menu(VantrelController& c, const UserCardWidgets& card, const SharingDialogContext& context,
               const AccessRow& row) {
  if (!card.trailing_button) return;
  auto* button = vc::controller_widget_as<vw::vantrel_button::VantrelButton>(c, *card.trailing_button);
  if (!button) return;
  // The handler owns copies of the context and the row, so the menu opens with the row as it was
  // when bound; that is why a changed permission needs a new binding. Whether a task is running is
  // checked at the tap, not at binding time.
  button->on_tap = [context, row, anchor = *card.trailing_button](const vw::Rect&) {
    if (!context.apply_slot->in_flight()) sharing_permission_menu_open(context, row, anchor);
  };
  vc::controller_invalidate(c, *card.trailing_button);
}

// Compares just what the card's second line and menu depend on; a difference in the contact alone
// does not count as a change.
bool same_row(const AccessRow& a, const AccessRow& b) {
  return a.subject_id == b.subject_id && a.permission == b.permission;
}

}  // namespace

UserCardSpec sharing_row_card_spec(const std::optional<AccessSnapshot>& snapshot, const AccessRow& row) {
  UserCardSpec spec;
  spec.secondary = sharing_permission_line(row.permission);
  spec.more_button = true;
  spec.compact = true;
  const AccessGrant* entry = nullptr;
  if (snapshot) {
    auto found = std::find_if(snapshot->entries.begin(), snapshot->entries.end(),
                              [&](const AccessGrant& e) { return entry_subject_id(e) == row.subject_id; });
    if (found != snapshot->entries.end()) entry = &*found;
  }
  // An entry whose display name is blank falls through to the contact's label, or to the id, while
  // the picture below still comes from the entry.
  if (entry && !qim::trim_unicode_space(entry->display_name).empty()) {
    spec.label = std::string(qim::trim_unicode_space(entry->display_name));
  } else if (row.contact) {
    spec.label = app_pages::contacts::contact_display_label(row.contact->person);
  } else {
    spec.label = row.subject_id;
  }
  if (entry) {
    // A listed grant carries no picture bytes: its address is fetched.
    user_card_avatar_from(spec, std::nullopt, entry->picture_url, entry->picture_token, AvatarTexts::Trimmed);
  } else if (row.contact) {
    user_card_avatar_from(spec, row.contact->picture, row.contact->person.picture_url,
                          row.contact->person.picture_token, AvatarTexts::AsSent);
  }
  return spec;
}

std::shared_ptr<SharingRows> sharing_rows_mount(VantrelController& c, WidgetId parent, std::vector<AccessRow> rows,
                                                const SharingDialogContext& context) {
  auto out = std::make_shared<SharingRows>();
  out->rows = std::make_shared<std::vector<AccessRow>>(std::move(rows));
  out->mounted = std::make_shared<std::vector<MountedAccessRow>>();
  // The builder holds the shared vectors themselves, not copies, so it reads the rows that
  // `sharing_rows_update` last stored.
  auto builder = [rows = out->rows, mounted = out->mounted, context](std::uint64_t index) {
    vl::RowDescription d;
    // The list's row count is fixed at mounting while the shared rows can shrink afterwards, so an
    // index past the end gets an empty description.
    if (index >= rows->size()) return d;
    const AccessRow row = (*rows)[index];
    d.key = row_key(row.subject_id);
    d.props.min_height = d.props.max_height = kRowHeight;
    vw::vantrel_flex::FlexLayout layout;
    layout.cross_alignment = vw::vantrel_flex::CrossAlignment::Stretch;
    // The card is shorter than the row: the rest is the gap below it.
    layout.padding_bottom = kRowHeight - user_card_metrics(true).height;
    d.row = std::make_unique<vw::vantrel_flex::VantrelColumn>(layout);
    // Runs once the container exists. It uses the row captured when the description was built; if
    // the model has moved on since, the next update sees the difference through `bound` and
    // corrects the card.
    d.after_mount = [row, mounted, context, key = d.key](VantrelController& c, WidgetId container) {
      std::optional<AccessSnapshot> snapshot;
      {
        // The snapshot is copied under the lock, so the card is built without holding the model.
        std::lock_guard lock(context.model->mutex);
        snapshot = context.model->state.snapshot;
      }
      auto card = user_card_build(c, container, sharing_row_card_spec(snapshot, row));
      bind_menu(c, card, context, row);
      mounted->push_back({key, container, std::move(card), row});
    };
    return d;
  };
  out->list = std::make_shared<vl::VirtualList>(out->rows->size(), builder, kRowHeight, vl::SelectionMode::None);
  out->list->gap = 0;
  auto view = vl::VantrelListView::with_virtual_list(out->list);
  vc::LayoutProps fill;
  fill.flex = 1;
  out->list_view = vc::controller_insert_child(c, parent, {}, fill, std::move(view));
  // The list learns its widget id here because the id exists only after the insertion.
  out->list->list_view = out->list_view;
  return out;
}

void sharing_rows_update(VantrelController& c, SharingRows& rows, const SharingDialogContext& context) {
  {
    // Assigning into the existing vector keeps the builder's shared pointer valid; a new vector
    // would leave the builder reading the old rows.
    std::lock_guard lock(context.model->mutex);
    *rows.rows = context.model->state.rows;
  }
  const auto& visible = rows.list->mounted_row_table;
  // Key and container must both match: a row that scrolled out and came back in another container
  // has the same key, but its old record refers to the earlier card. Dropping such records first
  // keeps the loop below to mounted cards.
  std::erase_if(*rows.mounted, [&](const MountedAccessRow& m) {
    return std::find(visible.begin(), visible.end(), std::pair{m.key, m.container}) == visible.end();
  });
  for (auto& mounted : *rows.mounted) {
    auto row = std::find_if(rows.rows->begin(), rows.rows->end(),
                            [&](const AccessRow& r) { return row_key(r.subject_id) == mounted.key; });
    if (row != rows.rows->end() && !same_row(*row, mounted.bound)) {
      if (auto* t = vc::controller_widget_as<vw::vantrel_text::VantrelText>(c, mounted.card.secondary_text)) {
        // One text for the line, whoever writes it: the card's builder and this update.
        t->text = sharing_permission_line(row->permission);
        vc::controller_invalidate(c, mounted.card.secondary_text);
      }
      bind_menu(c, mounted.card, context, *row);
      // Recording the row now makes the next frame find it equal and skip the rewrite.
      mounted.bound = *row;
    }
    user_card_refresh(mounted.card, c);
  }
}

void sharing_rows_paging(SharingRows& rows, const SharingDialogContext& context) {
  SharingPaging paging;
  {
    // The lock ends with this block, before `sharing_start_more` is called with the same context.
    std::lock_guard lock(context.model->mutex);
    paging = sharing_paging(context.model->state);
  }
  auto& list = *rows.list;
  const bool busy = context.apply_slot->in_flight();
  list.more_enabled = paging.more;
  list.more_loading = busy;
  list.page_size = kSharingPageSize;
  list.end_distance = 6;
  // A request made while a task runs or when nothing is left is discarded, not kept for later.
  if (busy || !paging.more) list.more_request = {};
  if (list.more_request.kind == vl::MoreRequest::Kind::None) return;
  // Cleared before the page starts, so one request from the list starts one page.
  list.more_request = {};
  sharing_start_more(context);
}

}  // namespace qim_app_shared::shell::dialogs::calendar_sharing
