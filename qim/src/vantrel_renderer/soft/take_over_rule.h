#pragma once
// When the GPU takes over from the CPU, which draws a start's first frames
// while the GPU's device is prepared. It waits for the CPU's first present
// (the device is prepared only after it) and for the device. A software
// rasteriser then pays more for a small change than the CPU does (waking
// its threads, reading the frame back), so with one the CPU draws on while
// frames change at most a quarter of the window, as an idle page's
// animation does; the GPU takes over after the first larger one, or once
// the page rests, so that a page at rest is always the GPU's drawing.

#include <cstdint>

namespace qim::vantrel_renderer::soft {

class TakeOverRule {
 public:
  /// The CPU presented a frame; the totals are its surface's since it was
  /// made (pixels sent to the window, and the window's over those presents).
  void presented(std::uint64_t presented_pixels, std::uint64_t window_pixels) {
    // The first frame is the whole window; after it, how much each changed.
    if (m_presented && (presented_pixels - m_presented_pixels) * 4 > window_pixels - m_window_pixels) m_large = true;
    m_presented = true;
    m_presented_pixels = presented_pixels;
    m_window_pixels = window_pixels;
  }
  bool any_presented() const { return m_presented; }
  /// Whether the next frame is the GPU's, its device being ready (or not)
  /// and a software rasteriser (or not), and the page having rested since
  /// the last frame (or not).
  bool gpu_takes_over(bool device_ready, bool software, bool rested) const {
    return m_presented && device_ready && (m_large || !software || rested);
  }

 private:
  bool m_presented = false;
  bool m_large = false;
  std::uint64_t m_presented_pixels = 0, m_window_pixels = 0;
};

}  // namespace qim::vantrel_renderer::soft
