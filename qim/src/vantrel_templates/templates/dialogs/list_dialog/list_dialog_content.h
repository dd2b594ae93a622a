#pragma once
// The option list of the list dialog: it turns the dialog's content host into
// a list view over a virtual list (under a search field when the dialog is
// searchable), selects and scrolls to the initial option and styles the list.
// The dialog frame, its buttons and its result are the overlay dialog's.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "vantrel_controller/vantrel_controller.h"
#include "vantrel_widgets/vantrelListView/virtual_list/virtual_list.h"

namespace qim::vantrel_templates::list_dialog {

using vantrel_widgets::WidgetId;
using vantrel_widgets::vantrel_list_view::RowBuilder;
using vantrel_widgets::vantrel_list_view::VirtualListRef;

/// The list dialog is this wide in both forms (logical px).
inline constexpr float kListDialogWidth = 360.0f;

/// The raw selection mode of the dialog's options.
enum class ListSelectionCode : std::uint8_t { None = 255, Single = 1, Multiple = 2 };

struct ListDialogOptions {
  std::optional<std::uint64_t> initial_selection;
  std::shared_ptr<const std::vector<std::string>> options;  // labels, one per option
  RowBuilder row_builder;
  std::string search_placeholder;
  bool searchable = false;
  ListSelectionCode selection_mode = ListSelectionCode::Single;
};

/// What the dialog keeps of its list.
struct ListDialogList {
  WidgetId list_view = 0;
  /// The widget that fills the content host: the list view, or the column
  /// holding the search field above it. A dialog body names it as its
  /// outermost widget so that it follows the dialog's size.
  WidgetId outer = 0;
  VirtualListRef list;
  std::optional<WidgetId> search_field;
  std::shared_ptr<const std::vector<std::string>> search_texts;
};

/// One lower-cased copy of each label, made once for the search filter.
std::shared_ptr<const std::vector<std::string>> list_search_texts(const std::vector<std::string>& labels);

/// Builds the list into `content_host` and runs the list setup; call on the UI thread.
ListDialogList build_list_dialog_content(vantrel_controller::VantrelController& c, WidgetId content_host,
                                         const ListDialogOptions& options);

}  // namespace qim::vantrel_templates::list_dialog
