#pragma once
// What a scene batch draws, beside where its transform puts it: compared
// when a batch is built again, so that a rebuild that draws exactly what the
// batch drew before keeps its identity and damages no pixel.

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "vantrel_renderer/gpu_records.h"
#include "vantrel_renderer/render_item.h"

namespace qim::vantrel_renderer {

struct BatchTextRun;

/// Borrowed views of one build of a batch.
struct BatchDrawing {
  std::span<const SceneVertex> vertices;
  std::span<const std::uint16_t> indices;  // the ones drawn, without padding
  std::span<const BatchTextRun> text_runs;
  const std::vector<TextDraw>* texts = nullptr;
  const std::vector<ImageDraw>* images = nullptr;
  const std::vector<ShapeDraw>* rounded_rects = nullptr;
  ContentClip content_clip;
  Vec2 build_offset{};
  float opacity = 1.0f;
  std::int32_t layer = 0;
  std::uint8_t flag = 0;
};

/// True only when both builds draw the same pixels: every value equal to the
/// bit, texts equal by their characters, images by their pixel buffers. A
/// draw of a shared texture, whose pixels may change unseen, is never the same.
bool same_drawing(const BatchDrawing& a, const BatchDrawing& b);

}  // namespace qim::vantrel_renderer
