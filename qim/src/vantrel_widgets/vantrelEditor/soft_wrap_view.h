#pragma once
// The blocks of soft-wrapped plain text visible now. The pass settles the
// scroll offset (anchor, follow-end, stored offset), keeps the caret in view
// when asked, and lays out each visible block.

#include <optional>
#include <vector>

#include "vantrel_widgets/vantrelEditor/soft_wrap_cache.h"
#include "vantrel_widgets/vantrelEditor/visible_line.h"
#include "vantrel_controller/widget/widget_types.h"

namespace qim::vantrel_widgets::vantrel_editor {

class VantrelEditor;

struct SoftWrapView {
  std::vector<VisibleLine> blocks;
  float font_px = 0, width = 0, line_px = 0, scroll = 0;
};

/// What the visible blocks were laid out for. The scroll offset is not part of it, nor whether
/// the selection was asked for: a pass without it sees no selection, which the key holds.
struct SoftWrapViewKey {
  std::optional<std::pair<std::uint64_t, std::uint64_t>> selection;
  std::uint64_t text_revision = 0;
  SoftWrapKey layout;
  std::uint64_t height_revision = 0;
  float view_h = 0;
  Rect text;
  std::uint64_t cursor = 0;
  float font_px = 0, width = 0, line_px = 0;
  std::vector<std::pair<std::size_t, float>> blocks;  // index and height of each visible block
  bool operator==(const SoftWrapViewKey&) const = default;
};

struct SoftWrapViewCache {
  SoftWrapViewKey key;
  std::vector<VisibleLine> blocks;
};

struct SoftWrapCaret {
  std::size_t block = 0;
  float top = 0;  // content px
  LineCaret caret;
};

/// `text` is the text rectangle of the content geometry.
SoftWrapView layout_soft_wrap_view(VantrelEditor& editor, const Rect& text, const LayoutContext& viewport,
                                   bool with_selection);
std::optional<SoftWrapCaret> soft_wrap_caret_geometry(VantrelEditor& editor, SoftWrapCache& cache, float width,
                                                      float font_px, float line_px);

}  // namespace qim::vantrel_widgets::vantrel_editor
