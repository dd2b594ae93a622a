#pragma once
// A list of any length whose rows are built on demand: the item count, the
// row builder, the item extents, filtering, selection and the request for
// more items. Only the rows of the mounted range exist as widgets (see
// virtual_list_sync.h); this record decides which, and what stands for the rest.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "vantrel_controller/vantrel_controller.h"
#include "vantrel_widgets/vantrelListView/list_cells.h"
#include "vantrel_widgets/vantrelListView/stackmode/stack_layout.h"
#include "vantrel_widgets/vantrelListView/virtual_list/mounted_range.h"

namespace qim::vantrel_widgets::vantrel_list_view {

/// What the row builder returns for one item.
struct RowDescription {
  std::unique_ptr<VantrelWidget> row;
  std::uint64_t key = 0;  // identifies the item for selection
  std::function<void(vantrel_controller::VantrelController&, WidgetId)> after_mount;
  vantrel_controller::LayoutProps props;
};

using RowBuilder = std::function<RowDescription(std::uint64_t item)>;
using ItemFilter = std::function<bool(std::uint64_t item)>;

enum class SelectionMode : std::uint8_t { None = 0, Single = 1, Multiple = 2 };

/// The application's cue to load more items; it clears the request itself.
struct MoreRequest {
  enum class Kind : std::uint8_t { None, Initial, After } kind = Kind::None;
  std::uint64_t last_visible = 0, item_count = 0, page_size = 0, first_visible = 0;
  bool operator==(const MoreRequest&) const = default;
};

class VirtualList : public std::enable_shared_from_this<VirtualList> {
 public:
  VirtualList(std::uint64_t count, RowBuilder builder, float uniform_extent, SelectionMode mode);

  /// New item count: extents drop to uniform, rows are rebuilt, and an active
  /// filter is applied again to the new items (the search field still shows it).
  void set_count(std::uint64_t count);
  /// One extent per item; ignored unless every value is finite and > 0 and the length matches.
  void set_extents(std::vector<float> extents);
  /// Keeps the items the filter accepts; none shows every item.
  void filter(ItemFilter keep);
  /// Keeps the items whose search text (already lower-cased) contains the
  /// trimmed, lower-cased query; a blank query shows every item.
  void search(std::string_view query, std::shared_ptr<const std::vector<std::string>> search_texts);
  /// Recomputes prefix offsets after an extent or filter change.
  void rebuild();

  void toggle_selection(std::uint64_t key);
  bool is_selected(std::uint64_t key) const;
  const std::vector<std::uint64_t>& selection() const { return m_selection; }
  void set_selection(std::vector<std::uint64_t> keys);
  std::function<void(std::vector<std::uint64_t>)> on_selection_changed;

  std::uint64_t item_count() const { return m_count; }
  std::uint64_t filtered_count() const { return m_filtered.size(); }
  /// The item at a filtered position.
  std::uint64_t item_at(std::uint64_t position) const { return m_filtered.at(position); }
  /// Extent of the item at a filtered position (logical px).
  float extent_at(std::uint64_t position) const;
  float uniform_extent() const { return m_uniform_extent; }
  bool has_extents() const { return m_extents.has_value(); }
  float gap = 8.0f;
  /// Top of a filtered position from the start of the content, and the content length.
  float offset_of(std::uint64_t position) const;
  float content_length() const;
  /// The filtered positions under [offset, offset + viewport) (logical px).
  std::optional<VisibleRange> visible_range(float offset, float viewport) const;

  /// Runs when more loading is enabled and a check was asked for; true when a request was stored.
  bool check_end_reached(std::optional<VisibleRange> published);

  RangeCells cells;
  std::optional<WidgetId> list_view;
  std::optional<ItemRange> mounted;
  std::optional<ItemRange> last_synced;
  std::optional<WidgetId> leading_spacer, trailing_spacer;
  std::vector<WidgetId> mounted_rows;
  std::vector<std::pair<std::uint64_t, WidgetId>> mounted_row_table;
  std::map<std::uint64_t, std::uint64_t> row_cache;  // position -> row key
  std::optional<StackLayout> stack_layout;
  RowBuilder builder;
  MoreRequest more_request;
  std::uint64_t initial_rows = 12, overscan = 4, page_size = 50, end_distance = 6;
  float spacer_cross_size = 0.0f;
  bool more_enabled = false, more_loading = false, more_check = false;
  bool stack_mode = false, layout_dirty = true, extents_changed = false, rows_stale = false;
  bool selection_changed = false;
  std::uint8_t empty_request = 2;  // 2 none; 0 or 1: the empty flag to set at the next sync
  SelectionMode selection_mode;

 private:
  void apply_filter();
  void adjust_mounted_to_count(std::uint64_t old_filtered);

  std::vector<std::uint64_t> m_filtered;
  std::vector<float> m_prefix;
  std::vector<std::uint64_t> m_selection;
  std::optional<std::vector<float>> m_extents;
  ItemFilter m_filter;
  std::uint64_t m_count = 0;
  float m_uniform_extent = 1.0f;
};

using VirtualListRef = std::shared_ptr<VirtualList>;

/// Lower-cases and trims a search query; empty when only white space remains.
std::string normalise_search_query(std::string_view query);

}  // namespace qim::vantrel_widgets::vantrel_list_view
