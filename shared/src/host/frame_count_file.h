#pragma once
// How often a running window works, seen from outside: with
// TAVIKCAL_FRAME_COUNT_FILE set, the file it names always holds the number
// of frames the host has run and the renderer has prepared, so a program
// driving the window can tell an idle page from one that keeps drawing, and
// the pixels the presents carried beside the window's pixels over the same
// presents, so it can tell a present of what changed from one of everything,
// and what each of the last presents carried, so it can tell one large
// present among small ones.

#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <string>

#include "host/run_app.h"

namespace qim_app_shared::host {

/// How many of the last presents the file lists one by one.
inline constexpr std::size_t kRecentPresents = 32;

class FrameCountFile {
 public:
  /// Creates (or empties) `path`, readable by its owner only.
  explicit FrameCountFile(const std::string& path);
  ~FrameCountFile();
  FrameCountFile(const FrameCountFile&) = delete;
  FrameCountFile& operator=(const FrameCountFile&) = delete;

  bool is_open() const { return m_fd >= 0; }
  void host_frame();
  void drawn_frame();
  /// The renderer's totals after a present.
  void presented(std::uint64_t presented_pixels, std::uint64_t window_pixels);

 private:
  void write_locked();

  std::mutex m_mutex;
  int m_fd = -1;
  std::uint64_t m_host = 0;
  std::uint64_t m_drawn = 0;
  std::uint64_t m_presented_pixels = 0, m_window_pixels = 0;
  std::uint64_t m_presents = 0;
  std::array<std::uint64_t, kRecentPresents> m_recent{};  // by present number, modulo its size
};

/// The counts' lines, "host N", "drawn N", "presented_pixels N" and
/// "window_pixels N", then "presents N" and "recent_presented_pixels" with
/// the pixels each of the last presents carried, oldest first (`recent`, at
/// most kRecentPresents), each number right-aligned in 20 columns so every
/// rewrite covers the last one whole.
std::string frame_count_text(std::uint64_t host, std::uint64_t drawn, std::uint64_t presented_pixels = 0,
                             std::uint64_t window_pixels = 0, std::uint64_t presents = 0,
                             std::span<const std::uint64_t> recent = {});

/// With the variable set, wraps `renderer` and, when no host maker is given,
/// makes a host that counts into the file; otherwise changes nothing.
void count_frames_when_asked(std::shared_ptr<qim::vantrel_app::renderer_port::RendererServices>& renderer,
                             MakeHost& make_host);

}  // namespace qim_app_shared::host
