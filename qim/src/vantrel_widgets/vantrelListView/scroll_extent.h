#pragma once
// How far a list is scrolled and how far it can scroll (logical px).

namespace qim::vantrel_widgets::vantrel_list_view {

struct ScrollStep {
  float old_offset = 0.0f, new_offset = 0.0f, delta = 0.0f;
  bool reached_max = false;
};

class ScrollExtent {
 public:
  /// Bounds become min(length, 0) .. max(length, 0); the offset is clamped into them.
  void set_total_length(float length);
  void set_bounds(float min, float max);
  /// Clamps the target into the bounds and moves there.
  ScrollStep scroll_to(float target);

  float offset() const { return m_offset; }
  float min_offset() const { return m_min; }
  float max_offset() const { return m_max; }
  float span() const { return m_span; }
  float viewport_extent = 0.0f;

 private:
  float m_offset = 0.0f, m_min = 0.0f, m_max = 0.0f, m_span = 0.0f;
};

}  // namespace qim::vantrel_widgets::vantrel_list_view
