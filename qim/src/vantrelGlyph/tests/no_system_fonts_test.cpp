// Text is shaped and drawn only from the faces carried in the program. This
// binary interposes the C library's file-opening calls and checks that a run
// over every script opens no font file and no font configuration.

#include <dlfcn.h>
#include <fcntl.h>

#include <atomic>
#include <cmath>
#include <cstdarg>
#include <algorithm>
#include <cstdio>
#include <mutex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "vantrelGlyph/glyph_engine.h"
#include "vantrelGlyph/glyph_raster.h"
#include "vantrelGlyph/text_layout.h"
#include "vantrelGlyph/text_measure.h"

namespace {

// Stays false until the test body sets it, so files opened during start-up or by the test
// framework before then are not recorded.
std::atomic<bool> g_recording{false};
std::mutex g_mutex;
// A function-local static is built on first use, so the list does not depend on the order in which
// globals are initialised.
std::vector<std::string>& opened() {
  static std::vector<std::string> paths;
  return paths;
}

// Each wrapper calls this before forwarding, so a path is recorded even when the open then fails.
// The mutex covers opens from several threads at once, and the path is stored as its own string
// because the caller's buffer may not outlive the call.
void note(const char* path) {
  if (!g_recording.load() || !path) return;
  std::lock_guard lock(g_mutex);
  opened().emplace_back(path);
}

template <class F>
F real(const char* name) {
  // RTLD_NEXT finds the next definition after this binary's own. A plain lookup of "open" could
  // return the wrapper itself, which would then call itself without end. Callers keep the result
  // in a static, so each name is looked up once.
  return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

mode_t mode_of(int flags, va_list ap) { return (flags & (O_CREAT | O_TMPFILE)) ? va_arg(ap, mode_t) : 0; }

}  // namespace

extern "C" {

int open(const char* path, int flags, ...) {
  va_list ap;
  va_start(ap, flags);
  const mode_t mode = mode_of(flags, ap);
  va_end(ap);
  note(path);
  static auto fn = real<int (*)(const char*, int, ...)>("open");
  return fn(path, flags, mode);
}

int open64(const char* path, int flags, ...) {
  va_list ap;
  va_start(ap, flags);
  const mode_t mode = mode_of(flags, ap);
  va_end(ap);
  note(path);
  static auto fn = real<int (*)(const char*, int, ...)>("open64");
  return fn(path, flags, mode);
}

int openat(int dir, const char* path, int flags, ...) {
  va_list ap;
  va_start(ap, flags);
  const mode_t mode = mode_of(flags, ap);
  va_end(ap);
  note(path);
  static auto fn = real<int (*)(int, const char*, int, ...)>("openat");
  return fn(dir, path, flags, mode);
}

int openat64(int dir, const char* path, int flags, ...) {
  va_list ap;
  va_start(ap, flags);
  const mode_t mode = mode_of(flags, ap);
  va_end(ap);
  note(path);
  static auto fn = real<int (*)(int, const char*, int, ...)>("openat64");
  return fn(dir, path, flags, mode);
}

FILE* fopen(const char* path, const char* mode) {
  note(path);
  static auto fn = real<FILE* (*)(const char*, const char*)>("fopen");
  return fn(path, mode);
}

FILE* fopen64(const char* path, const char* mode) {
  note(path);
  static auto fn = real<FILE* (*)(const char*, const char*)>("fopen64");
  return fn(path, mode);
}

}  // extern "C"

namespace qim::vantrel_glyph {
namespace {

// Matches a mark anywhere in the path, so a directory such as "/usr/share/fonts/" counts as well
// as a file ending.
bool looks_like_font(const std::string& p) {
  for (const char* mark : {"/fonts/", ".ttf", ".otf", ".ttc", ".pcf", "fontconfig", "fonts.conf"})
    if (p.find(mark) != std::string::npos) return true;
  return false;
}

TEST(NoSystemFonts, EveryScriptIsShapedAndDrawnFromCarriedFaces) {
  // Recording starts before the engine is made, so files opened while the faces load are checked
  // too.
  g_recording = true;
  auto engine = font_registry_load_builtin();
  const std::string text =
      "Hello \xD8\xB3\xD9\x84\xD8\xA7\xD9\x85 123 \xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D "
      "\xE0\xA4\xA8\xE0\xA4\xAE \xE0\xA6\x95 \xE0\xA8\x95 \xE0\xAA\x95 \xE6\x97\xA5\xE6\x9C\xAC "
      "\xE3\x81\xB2 \xED\x95\x9C \xE3\x84\x85 \xF0\x9F\x98\x80";
  // The plain and the rich path are both run, as either could reach for a font by its own route.
  for (bool rich : {false, true}) {
    TextLayoutRequest r;
    r.text = text;
    r.max_width = 200;
    r.max_height = INFINITY;
    r.font_size = 16;
    r.line_height = 20;
    r.wrap = TextWrap::WordOrGlyph;
    r.rich = rich;
    TextLayout out;
    glyph_layout_text(out, *engine, r);
    // With no glyphs the loop below would draw nothing and the check would prove nothing about
    // drawing.
    ASSERT_FALSE(out.glyphs.empty());
    for (const auto& g : out.glyphs) {
      glyph_rasterize(*engine, {.glyph_id = g.glyph_id, .size_quarter_px = g.size_quarter_px, .font = g.font,
                                .weight = g.weight});
    }
  }
  TextRequest measured;
  measured.text = text;
  measured.font_size = 14;
  measured.line_height = 18;
  measured.max_width = 300;
  // Measuring is called without the engine made above, so it is exercised as an entry point of its
  // own.
  EXPECT_GT(text_measure(measured), 0);
  // The interposer sees opens: this one must be recorded.
  if (FILE* f = std::fopen("/proc/self/stat", "r")) std::fclose(f);
  // Must come before the lock: with recording off, note() returns early, so a file opened while
  // results are reported cannot try to take the mutex this thread already holds.
  g_recording = false;
  std::lock_guard lock(g_mutex);
  // If the wrappers were bypassed the list would be empty and the loop below would pass without
  // checking a path.
  EXPECT_NE(std::find(opened().begin(), opened().end(), "/proc/self/stat"), opened().end());
  for (const auto& p : opened()) EXPECT_FALSE(looks_like_font(p)) << p;
}

}  // namespace
}  // namespace qim::vantrel_glyph
