#pragma once
// The styled document the editor shows in HTML mode: a plain document text,
// and a block tree whose paragraphs carry styled runs indexing into it.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace qim::vantrel_widgets::vantrel_editor::editorhtml {

enum class LengthUnit : std::uint32_t { Px = 0, Percent = 1, None = 2 };

struct StyleLength {
  LengthUnit unit = LengthUnit::None;
  float value = 0.0f;
  bool operator==(const StyleLength& o) const {
    return unit == o.unit && (unit == LengthUnit::None || value == o.value);
  }
};

/// Red, green, blue, alpha bytes as one little-endian number: alpha is the top byte.
using RgbaColour = std::uint32_t;
constexpr RgbaColour kOpaqueBlack = 0xFF000000u;
constexpr RgbaColour kOpaqueWhite = 0xFFFFFFFFu;
constexpr RgbaColour rgba(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a) {
  return static_cast<RgbaColour>(r) | static_cast<RgbaColour>(g) << 8 | static_cast<RgbaColour>(b) << 16 |
         static_cast<RgbaColour>(a) << 24;
}

enum class CssDisplay : std::uint8_t { Block = 0, Inline = 1, None = 2 };
enum class CssFontStyle : std::uint8_t { Normal = 0, Italic = 1, Oblique = 2 };
enum class CssFontWeight : std::uint8_t { Normal = 0, Bold = 3 };
enum class CssTextAlign : std::uint8_t { Left = 0, Right = 1, Center = 2, Justify = 3 };

struct BoxEdges {
  float top = 0, right = 0, bottom = 0, left = 0;
  bool operator==(const BoxEdges&) const = default;
};

struct ComputedStyle {
  StyleLength line_height{LengthUnit::Percent, 120.0f};
  StyleLength width;
  StyleLength max_width;
  float font_size = 16.0f;
  RgbaColour colour = kOpaqueBlack;
  BoxEdges margin;
  BoxEdges padding;
  float border_width = 0;
  RgbaColour border_colour = kOpaqueBlack;
  float border_radius = 0;
  bool margin_left_auto = false;
  bool margin_right_auto = false;
  bool monospace = false;
  std::optional<RgbaColour> background;
  bool underline = false;
  bool preserve_whitespace = false;
  bool no_wrap = false;
  CssDisplay display = CssDisplay::Block;
  CssFontStyle font_style = CssFontStyle::Normal;
  CssFontWeight font_weight = CssFontWeight::Normal;
  CssTextAlign text_align = CssTextAlign::Left;

  // Floats compare as numbers, so a NaN field makes two styles unequal.
  bool operator==(const ComputedStyle&) const = default;
};

struct StyledRun {
  std::optional<std::string> link;
  std::size_t start = 0;
  std::size_t end = 0;
  ComputedStyle style;
};

/// Filled by the block layout; the height is reused while width, scale and wrap mode stay.
struct ParagraphMeasureCache {
  static constexpr std::uint8_t kEmpty = 2;
  float layout_width = 0;
  float text_scale = 0;
  float measured_height = 0;
  std::uint8_t wrap_mode = kEmpty;
};

struct Paragraph {
  std::string text;
  std::vector<StyledRun> runs;
  std::size_t document_offset = 0;
  // Written by layout while the paragraph is shared; everything else is fixed after creation.
  mutable ParagraphMeasureCache measure_cache;
  ComputedStyle style;
};

struct DocumentBlock;

struct ContainerBlock {
  std::vector<DocumentBlock> children;
  ComputedStyle style;
};

/// A block is a container or one share of a paragraph; layout snapshots hold further shares.
struct DocumentBlock {
  std::variant<ContainerBlock, std::shared_ptr<const Paragraph>> content;
};

struct ParsedDocument {
  std::string source;
  std::string text;
  ContainerBlock root;
  RgbaColour page_background = kOpaqueWhite;
};

}  // namespace qim::vantrel_widgets::vantrel_editor::editorhtml
