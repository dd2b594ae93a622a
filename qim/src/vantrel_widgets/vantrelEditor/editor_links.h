#pragma once
// Links in the editor: targets of web and mail links in an HTML document, and
// addresses found in plain text; the link under a point and opening it.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "vantrel_widgets/vantrelEditor/editor_positions.h"

namespace qim::vantrel_widgets::vantrel_editor {

class VantrelEditor;

struct HtmlLink {
  ByteRange range;
  std::string target;  // as written, letter case kept
};

/// The http, https or mailto link of the laid-out document at `offset`.
std::optional<HtmlLink> html_link_at_offset(const VantrelEditor& editor, std::uint64_t offset);
/// The plain-text address around `offset`.
std::optional<ByteRange> detect_url_at_offset(const VantrelEditor& editor, std::uint64_t offset);
std::optional<ByteRange> link_range_at_point(VantrelEditor& editor, float x, float y, const Rect& local,
                                             const LayoutContext& ctx);
/// The link's target; an address starting "www." gains "https://".
std::optional<std::string> link_target_at_point(VantrelEditor& editor, float x, float y, const Rect& local,
                                                const LayoutContext& ctx);
/// Hands the target to `on_link`, or else to the link opener when it is a web or mail address; whether it went.
bool open_link_at_point(VantrelEditor& editor, float x, float y, const Rect& local, const LayoutContext& ctx);

}  // namespace qim::vantrel_widgets::vantrel_editor
