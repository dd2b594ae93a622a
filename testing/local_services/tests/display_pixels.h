#pragma once
// Pixels of the X display the tests run on, read from its root window.
// Xlib stays out of this header: its macros clash with other headers.

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <vector>

namespace tavik::testing {

struct Rgb {
  int r = 0, g = 0, b = 0;
  bool near(const Rgb& o, int tolerance) const {
    return std::abs(r - o.r) <= tolerance && std::abs(g - o.g) <= tolerance && std::abs(b - o.b) <= tolerance;
  }
};

class DisplayPixels {
 public:
  /// Opens $DISPLAY; `open()` tells whether it could.
  DisplayPixels();
  ~DisplayPixels();
  bool open() const { return m_display != nullptr; }
  /// The box the tests look into (the window under test). A read there
  /// takes the whole box at once and answers the reads of the next few
  /// milliseconds from it: a scan of a row or a column costs one round trip
  /// to the server instead of one per pixel. A read is then at most that
  /// old, no older than a read a busy machine delays anyway.
  void watch(int x, int y, int w, int h);
  Rgb at(int x, int y) const;
  /// The pixels of the `w` × `h` box at (x, y), row by row, read at once
  /// (empty when it cannot be read).
  std::vector<Rgb> area(int x, int y, int w, int h) const;
  /// The same box packed 0xRRGGBB, for comparing regions.
  std::vector<std::uint32_t> grab(int x, int y, int width, int height) const;
  /// Writes the whole screen as a PNG; whether it could.
  bool save_png(const std::filesystem::path& file) const;
  /// Writes the `w` × `h` box at (x, y) as a PNG; whether it could.
  bool save_png(const std::filesystem::path& file, int x, int y, int w, int h) const;

 private:
  struct Watched;
  void* m_display = nullptr;
  std::unique_ptr<Watched> m_watched;
};

}  // namespace tavik::testing
