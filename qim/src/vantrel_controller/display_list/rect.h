#pragma once
// The rectangle every layout, drawing and hit-testing operation exchanges:
// centre and size in normalised window units (x -1..1 left to right, y -1..1
// bottom to top).

namespace qim::vantrel_widgets {

struct Rect {
  float x = 0.0f;  // centre x
  float y = 0.0f;  // centre y
  float width = 0.0f;
  float height = 0.0f;

  /// Edges count as inside, so adjacent widgets both claim their shared border.
  bool contains(float px, float py) const;
  /// The same size centred on the origin: what a widget sees of itself.
  Rect local() const { return Rect{0.0f, 0.0f, width, height}; }
  Rect moved(float dx, float dy) const { return Rect{x + dx, y + dy, width, height}; }
  float min_x() const { return x - width * 0.5f; }
  float max_x() const { return x + width * 0.5f; }
  float min_y() const { return y - height * 0.5f; }
  float max_y() const { return y + height * 0.5f; }

  bool operator==(const Rect&) const = default;
};

/// Bounding box of two rectangles; a NaN comparison keeps `base`'s corner, so a
/// broken rectangle never erases a valid one.
Rect rect_union(const Rect& base, const Rect& other);

}  // namespace qim::vantrel_widgets
