/*
 * Maps filtered positions to items and derives offsets, the visible range, selection and requests
 * for more items from that map. Changes to the count or filter rebuild the map first, then trim
 * the mounted range to it. Extents are stored per item but summed per position, so the sums must
 * follow each change of the map. The methods mount nothing themselves; they raise flags such as
 * `layout_dirty` and `rows_stale` for the owner to act on.
 */
#include "vantrel_widgets/vantrelListView/virtual_list/virtual_list.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "base/ascii_case.h"
#include "base/unicode_space.h"

namespace qim::vantrel_widgets::vantrel_list_view {

std::string normalise_search_query(std::string_view query) { return ascii_lower(trim_unicode_space(query)); }

VirtualList::VirtualList(std::uint64_t count, RowBuilder row_builder, float uniform_extent, SelectionMode mode)
    : builder(std::move(row_builder)),
      selection_mode(mode),
      m_count(count),
      m_uniform_extent(std::isfinite(uniform_extent) ? std::max(uniform_extent, 1.0f) : 1.0f) {
  m_filtered.resize(count);
  std::iota(m_filtered.begin(), m_filtered.end(), 0);
}

// Cuts the mounted range to the new length: with 20 positions left, 15..30 becomes 15..19 and
// 25..30 is dropped. An unchanged length leaves the range alone even if the items differ, which is
// why callers also set `rows_stale`.
void VirtualList::adjust_mounted_to_count(std::uint64_t old_filtered) {
  const std::uint64_t n = m_filtered.size();
  if (n == old_filtered) return;
  if (n == 0) {
    cells.window->set({});
    mounted.reset();
    return;
  }
  if (mounted && mounted->first >= n) mounted.reset();
  if (mounted && mounted->last >= n) mounted->last = n - 1;
}

void VirtualList::apply_filter() {
  const std::uint64_t old = m_filtered.size();
  m_filtered.clear();
  for (std::uint64_t i = 0; i < m_count; ++i)
    if (!m_filter || m_filter(i)) m_filtered.push_back(i);
  adjust_mounted_to_count(old);
}

void VirtualList::set_count(std::uint64_t count) {
  m_count = count;
  // The extents go before the filter runs because they are indexed by item and match the old
  // count; without them offsets need no prefix sums.
  m_extents.reset();
  m_prefix.clear();
  apply_filter();
  layout_dirty = true;
  more_request = {};
  extents_changed = true;
  rows_stale = true;
}

void VirtualList::set_extents(std::vector<float> extents) {
  if (extents.size() != m_count) return;
  if (!std::all_of(extents.begin(), extents.end(), [](float e) { return std::isfinite(e) && e > 0.0f; })) return;
  if (m_extents && *m_extents == extents) return;
  m_extents = std::move(extents);
  rebuild();
  extents_changed = true;
}

void VirtualList::filter(ItemFilter keep) {
  m_filter = std::move(keep);
  apply_filter();
  // Must follow apply_filter(), since the prefix sums are indexed by filtered position.
  rebuild();
  extents_changed = true;
  rows_stale = true;
}

void VirtualList::search(std::string_view query, std::shared_ptr<const std::vector<std::string>> search_texts) {
  std::string q = normalise_search_query(query);
  if (q.empty() || !search_texts) return filter(nullptr);
  // The predicate owns the query and shares the texts because set_count() runs it again later.
  // Items beyond the end of the texts are hidden.
  filter([q = std::move(q), texts = std::move(search_texts)](std::uint64_t item) {
    return item < texts->size() && (*texts)[item].find(q) != std::string::npos;
  });
}

void VirtualList::rebuild() {
  layout_dirty = true;
  if (!m_extents) return;
  // One entry more than there are positions, so offset_of(n) is valid. Extents 10 and 20 with gap
  // 8 give 0, 18, 46, and a content length of 38. The gap is baked in here, so changing `gap`
  // while extents are set needs another rebuild.
  m_prefix.assign(m_filtered.size() + 1, 0.0f);
  for (std::size_t j = 0; j < m_filtered.size(); ++j) m_prefix[j + 1] = m_prefix[j] + m_extents->at(m_filtered[j]) + gap;
}

float VirtualList::extent_at(std::uint64_t position) const {
  return m_extents ? m_extents->at(m_filtered.at(position)) : m_uniform_extent;
}

float VirtualList::offset_of(std::uint64_t position) const {
  if (m_extents) return m_prefix.at(position);
  return static_cast<float>(position) * (m_uniform_extent + gap);
}

float VirtualList::content_length() const {
  const std::uint64_t n = m_filtered.size();
  return n == 0 ? 0.0f : offset_of(n) - gap;
}

std::optional<VisibleRange> VirtualList::visible_range(float offset, float viewport) const {
  const std::uint64_t n = m_filtered.size();
  if (n == 0 || !(viewport > 0.0f)) return std::nullopt;
  const float top = std::max(offset, 0.0f), bottom = top + viewport;
  // The position whose slot (extent plus the following gap) holds a length.
  const auto position_at = [&](float y) -> std::uint64_t {
    if (m_extents) {
      // The first prefix entry above `y` is the start of the next slot, hence the step back by
      // one: with 0, 18, 46, a `y` of 18 gives position 1.
      const auto it = std::upper_bound(m_prefix.begin(), m_prefix.end(), y);
      return static_cast<std::uint64_t>(std::max<std::ptrdiff_t>(it - m_prefix.begin() - 1, 0));
    }
    return static_cast<std::uint64_t>(std::max(std::floor(y / (m_uniform_extent + gap)), 0.0f));
  };
  VisibleRange r;
  r.first = std::min(position_at(top), n - 1);
  // The bottom edge is exclusive: extent 32, gap 8 and a viewport of 80 from offset 0 give 0..1,
  // as row 2 starts exactly at 80.
  r.last = std::max(r.first, std::min(position_at(std::nextafter(bottom, top)), n - 1));
  r.count = r.last - r.first + 1;
  r.total = n;
  return r;
}

void VirtualList::toggle_selection(std::uint64_t key) {
  switch (selection_mode) {
    case SelectionMode::None:
      return;
    case SelectionMode::Single:
      // Toggling the selected key again keeps it selected in this mode.
      m_selection = {key};
      break;
    case SelectionMode::Multiple:
      if (auto it = std::find(m_selection.begin(), m_selection.end(), key); it != m_selection.end())
        m_selection.erase(it);
      else
        m_selection.push_back(key);
      break;
  }
  selection_changed = true;
  if (on_selection_changed) on_selection_changed(m_selection);
}

bool VirtualList::is_selected(std::uint64_t key) const {
  return std::find(m_selection.begin(), m_selection.end(), key) != m_selection.end();
}

// Replaces the keys without applying the selection mode or running `on_selection_changed`.
void VirtualList::set_selection(std::vector<std::uint64_t> keys) {
  m_selection = std::move(keys);
  selection_changed = true;
}

bool VirtualList::check_end_reached(std::optional<VisibleRange> published) {
  // While loading is disabled or in progress, `more_check` stays set and is looked at by a later
  // call.
  if (!more_enabled || more_loading || !more_check) return false;
  more_check = false;
  // A scroll while a request waits is answered by that request: keeping the
  // check would raise a second one for the same end once the first is taken.
  if (more_request.kind != MoreRequest::Kind::None) return false;
  if (!published) {
    if (m_count != 0) return false;
    more_request.kind = MoreRequest::Kind::Initial;
    return true;
  }
  if (m_filtered.empty()) return false;
  const std::uint64_t last = std::min(published->last, m_filtered.size() - 1);
  const std::uint64_t item = m_filtered[last];
  // Compares the item, not its filtered position, with the full count. With 100 items and an end
  // distance of 6, item 93 raises a request and item 92 does not.
  if (item + end_distance + 1 < m_count) return false;
  more_request = {MoreRequest::Kind::After, published->last, m_count, std::max<std::uint64_t>(page_size, 1),
                  published->first};
  return true;
}

}  // namespace qim::vantrel_widgets::vantrel_list_view
