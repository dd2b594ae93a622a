#pragma once
// The PDF tools the export tests read their documents with: poppler's
// pdftotext and pdftoppm, and qpdf.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

namespace qim_app_shared::calendar_export::testing {

struct Tool {
  int status = 0;
  std::string out;
};

/// Runs `command` and returns its exit status and output (stdout and stderr).
inline Tool run(const std::string& command) {
  Tool t;
  FILE* pipe = popen((command + " 2>&1").c_str(), "r");
  char buffer[4096];
  while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) t.out.append(buffer, n);
  t.status = pclose(pipe);
  return t;
}

/// A page rendered at 72 dots per inch: one pixel per point.
struct Raster {
  int width = 0, height = 0;
  std::string rgb;
  /// Pixels within `tolerance` of the colour, in the whole page or in the
  /// rectangle [x0, x1) × [y0, y1).
  std::size_t count(std::uint8_t r, std::uint8_t g, std::uint8_t b, int tolerance) const {
    return count_in(0, 0, width, height, r, g, b, tolerance);
  }
  std::size_t count_in(int x0, int y0, int x1, int y1, std::uint8_t r, std::uint8_t g, std::uint8_t b,
                       int tolerance) const {
    auto near = [&](std::size_t i, std::uint8_t want) { return std::abs(int(std::uint8_t(rgb[i])) - want) <= tolerance; };
    std::size_t n = 0;
    for (int y = std::max(y0, 0); y < std::min(y1, height); ++y)
      for (int x = std::max(x0, 0); x < std::min(x1, width); ++x) {
        const std::size_t i = (std::size_t(y) * std::size_t(width) + std::size_t(x)) * 3;
        n += near(i, r) && near(i + 1, g) && near(i + 2, b);
      }
    return n;
  }
};

/// Page `page` (from 1) of the document, rendered by pdftoppm.
inline Raster rasterise(const std::string& pdf_path, const std::string& prefix, int page = 1) {
  Raster r;
  const std::string pages = " -f " + std::to_string(page) + " -l " + std::to_string(page) + " ";
  if (run("pdftoppm -r 72 -singlefile" + pages + pdf_path + " " + prefix).status != 0) return r;
  std::ifstream in(prefix + ".ppm", std::ios::binary);
  std::string magic;
  int max = 0;
  in >> magic >> r.width >> r.height >> max;
  in.get();
  r.rgb.assign(std::size_t(r.width) * r.height * 3, '\0');
  in.read(r.rgb.data(), std::streamsize(r.rgb.size()));
  return r;
}

}  // namespace qim_app_shared::calendar_export::testing
