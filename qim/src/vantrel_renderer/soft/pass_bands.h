#pragma once
// Threads that draw a large render pass in bands of rows side by side. Each
// band replays all of the pass's draws clipped to its own rows, so every
// pixel takes the same draws in the same order as when the pass is drawn
// whole, and the frame is the same to the bit.

#include <cstdint>
#include <functional>
#include <memory>

namespace qim::base {
class RowWorkers;
}

namespace qim::vantrel_renderer::soft {

class PassBands {
 public:
  /// `threads`, the caller's included: 1 draws every pass whole, 0 takes
  /// the cores this process may run on (at most eight).
  explicit PassBands(unsigned threads = 0);
  ~PassBands();
  PassBands(const PassBands&) = delete;
  PassBands& operator=(const PassBands&) = delete;

  unsigned threads() const { return m_threads; }

  /// Runs `draw_band(i)` once for each i below `count`, on the caller and
  /// the helpers, and returns once every band is drawn. The helpers start
  /// at the first call.
  void run(std::uint32_t count, const std::function<void(std::uint32_t band)>& draw_band);

 private:
  unsigned m_threads;
  const std::function<void(std::uint32_t)>* m_draw = nullptr;  // set while a run lasts
  std::unique_ptr<base::RowWorkers> m_workers;
};

}  // namespace qim::vantrel_renderer::soft
