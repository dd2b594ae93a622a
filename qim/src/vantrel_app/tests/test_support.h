#pragma once
// Small helpers shared by the runtime's tests: a private temporary folder,
// scoped environment variables, a captured FILE stream, and a look at a
// window from outside (xwd) for the runs under the test display, and a
// display of a test's own for runs that type or click into their window.

#include <stdlib.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <iterator>
#include <utility>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "vantrel_image_processing/image_encode.h"

namespace qim::vantrel_app::testing {

class TempDir {
 public:
  TempDir() {
    char tmpl[] = "/tmp/tavik-app-XXXXXX";
    m_path = ::mkdtemp(tmpl);
  }
  ~TempDir() { std::filesystem::remove_all(m_path); }
  const std::filesystem::path& path() const { return m_path; }

 private:
  std::filesystem::path m_path;
};

class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : m_name(name) {
    if (const char* old = std::getenv(name)) m_old = old;
    value ? ::setenv(name, value, 1) : ::unsetenv(name);
  }
  ~ScopedEnv() { m_old ? ::setenv(m_name.c_str(), m_old->c_str(), 1) : ::unsetenv(m_name.c_str()); }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  std::string m_name;
  std::optional<std::string> m_old;
};

/// A FILE* whose contents can be read back.
class CapturedStream {
 public:
  CapturedStream() : m_file(std::tmpfile()) {}
  ~CapturedStream() { std::fclose(m_file); }
  std::FILE* file() { return m_file; }
  std::string text() {
    std::fflush(m_file);
    std::rewind(m_file);
    std::string out;
    char buf[256];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, m_file)) > 0) out.append(buf, n);
    return out;
  }

 private:
  std::FILE* m_file;
};

inline std::vector<std::string> read_lines(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::vector<std::string> lines;
  std::string line;
  while (std::getline(in, line)) lines.push_back(line);
  return lines;
}

/// The message part of a start-up log line ("<seconds> <message>").
inline std::string log_message(const std::string& line) {
  const auto blank = line.find(' ');
  return blank == std::string::npos ? std::string() : line.substr(blank + 1);
}

/// The output of a shell command, trailing blanks removed.
inline std::string run_command(const std::string& command) {
  std::string out;
  if (FILE* pipe = ::popen(command.c_str(), "r")) {
    char buf[256];
    while (std::fgets(buf, sizeof buf, pipe)) out += buf;
    ::pclose(pipe);
  }
  while (!out.empty() && (out.back() == '\n' || out.back() == ' ')) out.pop_back();
  return out;
}

/// The pixels of an X window, row by row, read from an xwd dump.
struct WindowImage {
  int width = 0, height = 0;
  std::vector<std::array<int, 3>> pixels;  // red, green, blue
  const std::array<int, 3>& at(int x, int y) const { return pixels[std::size_t(y) * std::size_t(width) + std::size_t(x)]; }
};

/// Writes `image` as a PNG at `path`, for a person to look at after a run.
inline void keep_png(const WindowImage& image, const std::string& path) {
  std::vector<std::uint8_t> rgba;
  rgba.reserve(image.pixels.size() * 4);
  for (const auto& [r, g, b] : image.pixels) {
    rgba.insert(rgba.end(), {std::uint8_t(r), std::uint8_t(g), std::uint8_t(b), 255});
  }
  const auto png = vantrel_image_processing::encode_png(rgba, std::uint32_t(image.width), std::uint32_t(image.height));
  if (!png) return;
  std::ofstream(path, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(png->data()), std::streamsize(png->size()));
}

/// The whole window `window`, from an xwd dump; also kept as a PNG at `keep` when given.
inline std::optional<WindowImage> window_image(const std::string& window, const std::string& keep = {}) {
  const std::string path = "/tmp/tavik-window-pixel-" + std::to_string(::getpid()) + ".xwd";
  if (std::system(("xwd -silent -id " + window + " > " + path).c_str()) != 0) return std::nullopt;
  std::ifstream in(path, std::ios::binary);
  const std::string d((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::remove(path.c_str());
  if (d.size() < 100) return std::nullopt;
  auto be32 = [&](std::size_t o) {
    return (std::uint32_t(std::uint8_t(d[o])) << 24) | (std::uint32_t(std::uint8_t(d[o + 1])) << 16) |
           (std::uint32_t(std::uint8_t(d[o + 2])) << 8) | std::uint32_t(std::uint8_t(d[o + 3]));
  };
  const std::uint32_t header = be32(0), width = be32(16), height = be32(20), bytes_per_line = be32(48),
                      colours = be32(76);
  const std::size_t first = header + colours * 12;
  if (first + std::size_t(height) * bytes_per_line > d.size() || bytes_per_line < width * 4) return std::nullopt;
  WindowImage image{int(width), int(height), {}};
  image.pixels.reserve(std::size_t(width) * height);
  for (std::uint32_t y = 0; y < height; ++y) {
    for (std::uint32_t x = 0; x < width; ++x) {
      const std::size_t o = first + std::size_t(y) * bytes_per_line + std::size_t(x) * 4;
      image.pixels.push_back({std::uint8_t(d[o + 2]), std::uint8_t(d[o + 1]), std::uint8_t(d[o])});
    }
  }
  if (!keep.empty()) keep_png(image, keep);
  return image;
}

/// Red, green, blue at `at` (the centre when none) of an X window, from an
/// xwd dump; the dump is also kept as a PNG at `keep` when given.
inline std::optional<std::array<int, 3>> window_pixel(const std::string& window,
                                                      std::optional<std::pair<int, int>> at = std::nullopt,
                                                      const std::string& keep = {}) {
  const auto image = window_image(window, keep);
  if (!image) return std::nullopt;
  const auto [x, y] = at.value_or(std::pair<int, int>(image->width / 2, image->height / 2));
  if (x < 0 || y < 0 || x >= image->width || y >= image->height) return std::nullopt;
  return image->at(x, y);
}

/// A display of the test's own, so keys typed into it, clicks and looks at it
/// meet no other test's window.
class PrivateDisplay {
 public:
  explicit PrivateDisplay(const std::string& screen = "1024x768x24") {
    // Xvfb writes its display number once it accepts clients; a loaded
    // machine can take many seconds to get there, so the wait is a minute
    // (cut short when the server ends without one).
    const std::string out = run_command(
        "f=$(mktemp); Xvfb -displayfd 3 -noreset -screen 0 " + screen + " 3>\"$f\" >/dev/null 2>&1 & p=$!; echo $p; "
        "for i in $(seq 1200); do [ -s \"$f\" ] && break; kill -0 $p 2>/dev/null || break; sleep 0.05; done; "
        "cat \"$f\"; rm -f \"$f\"");
    const auto newline = out.find('\n');
    if (newline == std::string::npos) return;
    m_pid = out.substr(0, newline);
    m_display = ":" + out.substr(newline + 1);
  }
  ~PrivateDisplay() {
    // Only while that process is still the server: a number left by one that
    // ended early may belong to another program by now.
    if (m_pid.empty()) return;
    std::ifstream comm("/proc/" + m_pid + "/comm");
    std::string name;
    if (std::getline(comm, name) && name == "Xvfb") std::system(("kill " + m_pid + " 2>/dev/null").c_str());
  }
  PrivateDisplay(const PrivateDisplay&) = delete;
  PrivateDisplay& operator=(const PrivateDisplay&) = delete;
  /// Empty when Xvfb could not be started.
  const std::string& name() const { return m_display; }

 private:
  std::string m_pid, m_display;
};

}  // namespace qim::vantrel_app::testing
