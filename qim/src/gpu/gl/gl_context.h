#pragma once
// The GL backend's EGL display and context, which the device, its objects
// and the surfaces share.

#define GL_GLEXT_PROTOTYPES 1
#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GL/glcorearb.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "gpu/gl/x11_window.h"
#include "gpu/gpu.h"
#include "gpu/present_history.h"

namespace qim::gpu::gl {

using DebugCallbackFn = void(APIENTRY*)(GLDEBUGPROC, const void*);
using ResetStatusFn = GLenum(APIENTRY*)();
using CopyImageFn = void(APIENTRY*)(GLuint, GLenum, GLint, GLint, GLint, GLint, GLuint, GLenum, GLint, GLint, GLint,
                                    GLint, GLsizei, GLsizei, GLsizei);

/// One EGL display and GL context, shared by the adapter, the device and every
/// object they made. Objects released on another thread are queued here and
/// deleted the next time the context is current.
class Context {
 public:
  /// A context without a window (surfaceless), or one that draws into
  /// `window` through an EGL window surface of its own.
  static std::shared_ptr<Context> open(std::shared_ptr<X11Window> window = nullptr);
  /// A context without a window that shares `root`'s objects, for a thread
  /// working beside the one `root` is current on; what is left on it is
  /// left on `root`. Nothing when the driver cannot share.
  static std::shared_ptr<Context> share(const std::shared_ptr<Context>& root);
  ~Context();

  /// Makes the context current on the calling thread (with its window surface,
  /// if any); false when another thread holds it.
  bool make_current();
  const std::shared_ptr<X11Window>& window() const { return m_window; }
  /// Whether frames can be swapped onto the window: false where the program
  /// sends the window its pixels itself (`puts_changed_pixels`) and no surface was made.
  bool has_window_surface() const { return m_surface != EGL_NO_SURFACE; }
  bool swaps_with_damage() const { return m_swap_with_damage != nullptr; }
  /// Shows the window surface's back buffer; `interval` 1 waits for the
  /// display's refresh, 0 does not. Where the driver can, only `changed`
  /// (origin top left) is shown again; absent or empty: all of it.
  bool swap(int interval, std::optional<std::span<const PixelArea>> changed);
  /// Which earlier frame the back buffer holds: 1 the last one presented, 2
  /// the one before, ...; 0 when unknown or the driver does not say.
  int back_buffer_age();
  /// Asks a new window surface to keep its back buffer's pixels across swaps, where its config can.
  void keep_frames_across_swaps();
  /// Makes sure the window surface's back buffer has the window's size: a
  /// surface keeps the size it was made with until after its next swap, so a
  /// resized window gets a new surface.
  void fit_window_surface(std::uint32_t width, std::uint32_t height);
  void defer_delete(void (*deleter)(GLuint), GLuint name) {
    std::lock_guard lock(m_mutex);
    m_pending.emplace_back(deleter, name);
  }
  void drain_deletions();
  /// Lets the context go from the calling thread, so another can make it current.
  void release_current();
  /// Whether this context shares another's objects (see `share`).
  bool shares() const { return m_root != nullptr; }

  /// Whether released programs and textures are left for the next device
  /// (a device preparing for the window's) instead of deleted.
  std::atomic<bool> leaves_objects = false;
  void leave_program(std::string sources, GLuint program) {
    if (m_root) return m_root->leave_program(std::move(sources), program);
    std::lock_guard lock(m_mutex);
    m_left_programs.push_back({std::move(sources), program});
  }
  void leave_texture(const TextureDescriptor& d, GLuint name) {
    if (m_root) return m_root->leave_texture(d, name);
    std::lock_guard lock(m_mutex);
    m_left_textures.push_back({d.size, d.format, d.usage, name});
  }
  /// A left program linked from `sources`, or 0.
  GLuint take_program(const std::string& sources) {
    if (m_root) return m_root->take_program(sources);
    return take_left(m_left_programs, [&](const LeftProgram& left) { return left.sources == sources; });
  }
  /// A left texture made with an equal size, format and usage, or 0.
  GLuint take_texture(const TextureDescriptor& d) {
    if (m_root) return m_root->take_texture(d);
    return take_left(m_left_textures, [&](const LeftTexture& left) {
      return left.size == d.size && left.format == d.format && left.usage == d.usage;
    });
  }

  DebugCallbackFn debug_callback = nullptr;
  ResetStatusFn reset_status = nullptr;
  /// Texel copies between textures that bypass the blit machinery (GL 4.3 or
  /// ARB_copy_image); absent, copies blit.
  CopyImageFn copy_image = nullptr;
  bool program_binaries = false;  // GL 4.1 or GL_ARB_get_program_binary, with at least one format
  std::string renderer, vendor, version;
  GLint max_texture_size = 0;
  GLint ubo_alignment = 256;
  GLint max_attribs = 16;
  /// What the window's back buffers saw presented.
  PresentHistory presents;
  /// The driver shows a frame by sending all of its pixels to the server (a
  /// software renderer without partial swaps): changed areas are sent alone.
  bool puts_changed_pixels = false;
  std::vector<std::uint8_t> put_rows;  // reused between presents
  std::vector<std::uint8_t> flip_row;  // one row, while put_rows turns upside down
  // Pixels sent to the window, and the window's pixels, summed over presents.
  std::uint64_t presented_pixels = 0, window_pixels = 0;

 private:
  EGLDisplay m_display = EGL_NO_DISPLAY;
  EGLContext m_context = EGL_NO_CONTEXT;
  EGLSurface m_surface = EGL_NO_SURFACE;
  EGLConfig m_config = nullptr;
  std::uint32_t m_surface_width = 0, m_surface_height = 0;  // the window's size when the surface was made
  std::shared_ptr<X11Window> m_window;  // keeps the connection EGL draws through open
  bool m_owns_display = false;           // the window's own display, not the shared surfaceless one
  int m_interval = -1;                   // last swap interval set
  bool m_buffer_age = false;             // EGL_EXT_buffer_age
  bool m_keeps_frame = false;            // the config can keep the back buffer's pixels across swaps
  bool m_swaps_keep_frame = false;       // and the window surface was asked to
  bool m_swapped = false;                // the window surface showed a frame
  PFNEGLSWAPBUFFERSWITHDAMAGEKHRPROC m_swap_with_damage = nullptr;  // KHR or EXT, same signature
  std::mutex m_mutex;
  std::vector<std::pair<void (*)(GLuint), GLuint>> m_pending;
  struct LeftProgram {
    std::string sources;  // its stages'
    GLuint name;
  };
  struct LeftTexture {
    Extent size;
    TextureFormat format;
    std::uint32_t usage;
    GLuint name;
  };
  /// Takes the name of the first of `list` that `match` accepts, or 0.
  template <class Left, class Match>
  GLuint take_left(std::vector<Left>& list, Match match) {
    std::lock_guard lock(m_mutex);
    const auto it = std::find_if(list.begin(), list.end(), match);
    if (it == list.end()) return 0;
    const GLuint name = it->name;
    list.erase(it);
    return name;
  }
  std::vector<LeftProgram> m_left_programs;
  std::vector<LeftTexture> m_left_textures;
  std::shared_ptr<Context> m_root;  // a shared context's: what it leaves goes there
};

/// The context a device preparing for the window's device left, until the
/// next device takes it.
struct SpareContext {
  std::mutex mutex;
  std::shared_ptr<Context> context;
};

SpareContext& spare_context();

/// Whether the GL renderer string names a software rasteriser.
bool is_software_renderer(std::string_view renderer);

}  // namespace qim::gpu::gl
