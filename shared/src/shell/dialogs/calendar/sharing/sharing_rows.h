#pragma once
// The Share tab's list: one compact user card per access row, mounted only
// while in view and keyed by the FNV-1a hash of the subject id, so a row
// keeps its card across renders. Each frame the visible cards follow the
// model: a new permission rewrites the second line, a changed row rebinds
// the menu button; nothing is touched when nothing changed.

#include <memory>
#include <vector>

#include "shell/dialogs/calendar/sharing/sharing_context.h"
#include "shell/dialogs/calendar/sharing/user_card.h"
#include "vantrel_widgets/vantrelListView/virtual_list/virtual_list.h"

namespace qim_app_shared::shell::dialogs::calendar_sharing {

struct MountedAccessRow {
  std::uint64_t key = 0;
  WidgetId container = 0;
  UserCardWidgets card;
  /// The row the card's texts and button were last written for.
  AccessRow bound;
};

struct SharingRows {
  WidgetId list_view = 0;
  qim::vantrel_widgets::vantrel_list_view::VirtualListRef list;
  std::shared_ptr<std::vector<AccessRow>> rows;
  std::shared_ptr<std::vector<MountedAccessRow>> mounted;
};

/// The card of `row`: the loaded entry's name and picture when the subject
/// has one, else the picked contact's, else the bare id.
UserCardSpec sharing_row_card_spec(const std::optional<AccessSnapshot>& snapshot, const AccessRow& row);

/// Mounts the list of `rows` as the last child of `parent`.
std::shared_ptr<SharingRows> sharing_rows_mount(VantrelController& c, WidgetId parent, std::vector<AccessRow> rows,
                                                const SharingDialogContext& context);
/// Brings the visible cards in line with the model's rows.
void sharing_rows_update(VantrelController& c, SharingRows& rows, const SharingDialogContext& context);
/// Hands the list its paging values and starts the next page when it asks.
void sharing_rows_paging(SharingRows& rows, const SharingDialogContext& context);

}  // namespace qim_app_shared::shell::dialogs::calendar_sharing
