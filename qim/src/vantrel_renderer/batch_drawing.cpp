/*
 * Decides whether two builds of a batch draw alike by comparing everything that feeds the draw,
 * with the outcome false at the first difference. same_drawing goes from cheap to costly: list
 * lengths, then single values, then vertices, indices and text runs, and last the texts, images
 * and shapes through same_list. Each record type has its own predicate, and their floats go
 * through same_bits. A field added to one of these records has to be added to its predicate too,
 * or a change in it goes unnoticed.
 */
#include "vantrel_renderer/batch_drawing.h"

#include <algorithm>
#include <cstring>

#include "vantrel_renderer/scene_batches.h"

namespace qim::vantrel_renderer {

// Padding bytes could differ between two vertices whose members are all equal, and the memcmp in
// same_drawing would then report a change.
static_assert(sizeof(SceneVertex) == 14 * sizeof(float), "vertices compare as bytes: they hold no padding");

namespace {

// Floats compare by their bits: a NaN that stayed a NaN draws as before, and
// -0 against +0 is taken as a change rather than reasoned about.
template <std::size_t N>
bool same_bits(const std::array<float, N>& a, const std::array<float, N>& b) {
  // The parameter is a reference to the array, so sizeof covers all N floats: 16 bytes for N = 4.
  return std::memcmp(a.data(), b.data(), sizeof a) == 0;
}
bool same_bits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

template <typename T, typename Same>
bool same_list(const std::vector<T>* a, const std::vector<T>* b, Same same) {
  // A null list counts as empty, so null matches a list of no items. The loop below runs only when
  // both lengths are equal and above zero, so it dereferences no null list.
  const std::size_t na = a ? a->size() : 0, nb = b ? b->size() : 0;
  if (na != nb) return false;
  for (std::size_t i = 0; i < na; ++i)
    if (!same((*a)[i], (*b)[i])) return false;
  return true;
}

bool same_shape(const ShapeDraw& a, const ShapeDraw& b) {
  return same_bits(a.centre, b.centre) && same_bits(a.size, b.size) && same_bits(a.pixel_rect, b.pixel_rect) &&
         same_bits(a.radius, b.radius) && same_bits(a.fill, b.fill) && same_bits(a.border, b.border) &&
         same_bits(a.border_side_mask, b.border_side_mask) && same_bits(a.shadow_color, b.shadow_color) &&
         same_bits(a.shadow_side_mask, b.shadow_side_mask) && same_bits(a.border_width, b.border_width) &&
         same_bits(a.shadow_sigma_spread, b.shadow_sigma_spread) && a.paint_slot == b.paint_slot && a.route == b.route;
}

bool same_image(const std::shared_ptr<const SceneImage>& a, const std::shared_ptr<const SceneImage>& b) {
  if (!a || !b) return !a && !b;
  // Tested before any field is compared, so even an image compared with itself gives false when it
  // has no pixel buffer.
  if (!a->source.pixels || !b->source.pixels) return false;  // a shared texture
  const ImageSource &x = a->source, &y = b->source;
  return x.id == y.id && x.pixels == y.pixels && x.shared_texture_id == y.shared_texture_id && x.width == y.width &&
         x.height == y.height && x.stream == y.stream && a->alpha_mask == b->alpha_mask;
}

bool same_image_draw(const ImageDraw& a, const ImageDraw& b) {
  if (!same_image(a.image, b.image)) return false;
  for (std::size_t i = 0; i < a.color_matrix.size(); ++i)
    if (!same_bits(a.color_matrix[i], b.color_matrix[i])) return false;
  for (std::size_t i = 0; i < a.corners.size(); ++i)
    if (!same_bits(a.corners[i], b.corners[i])) return false;
  return same_bits(a.rect, b.rect) && same_bits(a.tint, b.tint) && same_bits(a.radius, b.radius) &&
         same_bits(a.color_offset, b.color_offset) && same_bits(a.uv_rect, b.uv_rect) &&
         a.corners_flag == b.corners_flag && a.clip_box_flag == b.clip_box_flag && same_bits(a.clip_box, b.clip_box) &&
         a.hidden == b.hidden;
}

// A run's layout key names its text by a hash; the characters themselves are
// compared through the texts the runs were laid out from.
bool same_text(const TextDraw& a, const TextDraw& b) {
  if (!a.text || !b.text) return !a.text && !b.text;
  // One shared text is equal by its pointer; the characters are read only when the pointers
  // differ.
  return a.text == b.text || *a.text == *b.text;
}

bool same_run(const BatchTextRun& a, const BatchTextRun& b) {
  return a.key == b.key && a.spans == b.spans && a.text_length == b.text_length && a.x0 == b.x0 && a.y0 == b.y0 &&
         a.x1 == b.x1 && a.y1 == b.y1 && same_bits(a.origin_x, b.origin_x) && same_bits(a.origin_y, b.origin_y) &&
         a.colour == b.colour && same_bits(a.opacity, b.opacity) && a.srgb == b.srgb;
}

}  // namespace

bool same_drawing(const BatchDrawing& a, const BatchDrawing& b) {
  // The later memcmp and the std::equal calls take their length from a alone, so equal sizes must
  // be settled first.
  if (a.vertices.size() != b.vertices.size() || a.indices.size() != b.indices.size() ||
      a.text_runs.size() != b.text_runs.size())
    return false;
  if (!(a.content_clip == b.content_clip) || !same_bits(a.build_offset, b.build_offset) ||
      !same_bits(a.opacity, b.opacity) || a.layer != b.layer || a.flag != b.flag)
    return false;
  // An empty span may have a null data pointer, which memcmp must not be given even for zero
  // bytes.
  if (!a.vertices.empty() &&
      std::memcmp(a.vertices.data(), b.vertices.data(), a.vertices.size() * sizeof(SceneVertex)) != 0)
    return false;
  if (!std::equal(a.indices.begin(), a.indices.end(), b.indices.begin())) return false;
  if (!std::equal(a.text_runs.begin(), a.text_runs.end(), b.text_runs.begin(), same_run)) return false;
  return same_list(a.texts, b.texts, same_text) && same_list(a.images, b.images, same_image_draw) &&
         same_list(a.rounded_rects, b.rounded_rects, same_shape);
}

}  // namespace qim::vantrel_renderer
