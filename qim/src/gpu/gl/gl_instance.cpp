// OpenGL 3.3 core backend.
//
// Sections: EGL context · GL objects and deferred deletion · device and queue ·
// command replay · surface · adapter and instance.
//
// Orientation: render targets keep GL's bottom-up rows, so a target's top row
// (NDC y = +1, fragment y = 0 with an upper-left origin) is its last memory
// row. Textures written from the CPU keep their top row first. Copies and
// read-backs convert between the two so callers always speak top-left.

#include "gpu/gl/gl_instance.h"
#include "gpu/gl/program_cache.h"
#include "gpu/gl/x11_window.h"
#include "gpu/present_history.h"

#define GL_GLEXT_PROTOTYPES 1
#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GL/glcorearb.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

namespace qim::gpu::gl {

namespace {

// ---------------------------------------------------------------- EGL context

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

SpareContext& spare_context() {
  // Never destroyed: a context no device took stays until the process ends,
  // rather than being torn down after the driver's own exit handlers.
  static auto* spare = new SpareContext;
  return *spare;
}

std::shared_ptr<Context> take_spare_context() {
  SpareContext& spare = spare_context();
  std::lock_guard lock(spare.mutex);
  return std::move(spare.context);
}

/// A GL 3.3 core context: robust where the driver can (it then reports
/// resets, a device loss), with debug output (it reports errors).
EGLContext create_gl_context(EGLDisplay display, EGLConfig config, EGLContext share) {
  // The API is the calling thread's own choice.
  if (!eglBindAPI(EGL_OPENGL_API)) return EGL_NO_CONTEXT;
  const EGLint robust_attribs[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 3,
                                   EGL_CONTEXT_OPENGL_PROFILE_MASK, EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT,
                                   EGL_CONTEXT_OPENGL_ROBUST_ACCESS, EGL_TRUE,
                                   EGL_CONTEXT_OPENGL_RESET_NOTIFICATION_STRATEGY, EGL_LOSE_CONTEXT_ON_RESET,
                                   EGL_CONTEXT_OPENGL_DEBUG, EGL_TRUE, EGL_NONE};
  const EGLint plain_attribs[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 3,
                                  EGL_CONTEXT_OPENGL_PROFILE_MASK, EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT,
                                  EGL_CONTEXT_OPENGL_DEBUG, EGL_TRUE, EGL_NONE};
  EGLContext ctx = eglCreateContext(display, config, share, robust_attribs);
  if (ctx == EGL_NO_CONTEXT) ctx = eglCreateContext(display, config, share, plain_attribs);
  return ctx;
}

bool is_software_renderer(std::string_view renderer) {
  return renderer.find("llvmpipe") != std::string_view::npos || renderer.find("softpipe") != std::string_view::npos;
}

EGLDisplay open_display() {
  // Mesa's surfaceless platform needs no window system; the device platform is
  // the fallback for drivers that only expose EGL devices.
  const char* client = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
  std::string_view ext = client ? client : "";
  if (ext.find("EGL_MESA_platform_surfaceless") != std::string_view::npos) {
    EGLDisplay d = eglGetPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    EGLint major = 0, minor = 0;
    if (d != EGL_NO_DISPLAY && eglInitialize(d, &major, &minor)) return d;
  }
  if (ext.find("EGL_EXT_device_enumeration") != std::string_view::npos) {
    auto query = reinterpret_cast<PFNEGLQUERYDEVICESEXTPROC>(eglGetProcAddress("eglQueryDevicesEXT"));
    EGLDeviceEXT devices[8];
    EGLint count = 0;
    if (query && query(8, devices, &count) && count > 0) {
      for (EGLint i = 0; i < count; ++i) {
        EGLDisplay d = eglGetPlatformDisplay(EGL_PLATFORM_DEVICE_EXT, devices[i], nullptr);
        EGLint major = 0, minor = 0;
        if (d != EGL_NO_DISPLAY && eglInitialize(d, &major, &minor)) return d;
      }
    }
  }
  return EGL_NO_DISPLAY;
}

std::shared_ptr<Context> Context::open(std::shared_ptr<X11Window> window) {
  // A context a device prepared ahead of this one, with what it left.
  std::shared_ptr<Context> ahead = take_spare_context();
  if (ahead && !ahead->make_current()) ahead.reset();
  if (!window && ahead) return ahead;
  if (window) {
    // A software renderer's frames reach the window as pixels this program
    // sends itself, so no window surface is needed: a surfaceless context
    // serves, and spares the start a second driver screen (with its threads)
    // for the window's display. Any other renderer gets a window surface below.
    if (!ahead) ahead = open(nullptr);
    if (ahead && is_software_renderer(ahead->renderer) && window->takes_pixels()) {
      ahead->m_window = std::move(window);
      ahead->puts_changed_pixels = true;
      return ahead;
    }
    ahead.reset();
  }
  EGLDisplay display = EGL_NO_DISPLAY;
  if (window) {
    // A display of its own on the window's connection: terminated with the context.
    display = eglGetPlatformDisplay(EGL_PLATFORM_X11_KHR, window->display(), nullptr);
    EGLint major = 0, minor = 0;
    if (display != EGL_NO_DISPLAY && !eglInitialize(display, &major, &minor)) display = EGL_NO_DISPLAY;
  } else {
    display = open_display();
  }
  if (display == EGL_NO_DISPLAY) return nullptr;
  if (!eglBindAPI(EGL_OPENGL_API)) return nullptr;
  const EGLint headless_attribs[] = {EGL_SURFACE_TYPE, 0, EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT, EGL_NONE};
  const EGLint window_attribs[] = {EGL_SURFACE_TYPE, EGL_WINDOW_BIT, EGL_RED_SIZE, 8, EGL_GREEN_SIZE, 8,
                                   EGL_BLUE_SIZE, 8, EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT, EGL_NONE};
  // What the window's driver offers for presenting part of a frame.
  bool buffer_age = false, keeps_frame = false;
  PFNEGLSWAPBUFFERSWITHDAMAGEKHRPROC swap_with_damage = nullptr;
  if (window) {
    const char* offered = eglQueryString(display, EGL_EXTENSIONS);
    const std::string_view ext = offered ? offered : "";
    auto has = [&](std::string_view name) {
      for (std::size_t at = ext.find(name); at != std::string_view::npos; at = ext.find(name, at + 1))
        if ((at + name.size() == ext.size() || ext[at + name.size()] == ' ') && (at == 0 || ext[at - 1] == ' '))
          return true;
      return false;
    };
    buffer_age = has("EGL_EXT_buffer_age");
    if (has("EGL_KHR_swap_buffers_with_damage"))
      swap_with_damage =
          reinterpret_cast<PFNEGLSWAPBUFFERSWITHDAMAGEKHRPROC>(eglGetProcAddress("eglSwapBuffersWithDamageKHR"));
    else if (has("EGL_EXT_swap_buffers_with_damage"))
      swap_with_damage =
          reinterpret_cast<PFNEGLSWAPBUFFERSWITHDAMAGEKHRPROC>(eglGetProcAddress("eglSwapBuffersWithDamageEXT"));
  }
  EGLConfig config = nullptr;
  EGLint configs = 0;
  if (window && !buffer_age) {
    // Without buffer ages, a back buffer that keeps its pixels across swaps
    // says as much: it always holds the frame presented last.
    const EGLint keeping_attribs[] = {EGL_SURFACE_TYPE, EGL_WINDOW_BIT | EGL_SWAP_BEHAVIOR_PRESERVED_BIT,
                                      EGL_RED_SIZE, 8, EGL_GREEN_SIZE, 8, EGL_BLUE_SIZE, 8,
                                      EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT, EGL_NONE};
    eglChooseConfig(display, keeping_attribs, &config, 1, &configs);
    keeps_frame = configs > 0;
  }
  if (configs == 0) eglChooseConfig(display, window ? window_attribs : headless_attribs, &config, 1, &configs);
  if (window && configs == 0) {
    eglTerminate(display);
    return nullptr;
  }
  EGLContext ctx = create_gl_context(display, configs > 0 ? config : EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT);
  if (ctx == EGL_NO_CONTEXT) {
    eglTerminate(display);
    return nullptr;
  }
  EGLSurface surface = EGL_NO_SURFACE;
  std::uint32_t surface_width = 0, surface_height = 0;
  if (window) {
    // Mesa's software path crashes making a surface for a window that is
    // already gone (destroyed by another program), so a missing window ends
    // here as "no adapter".
    const auto state = window->state();
    if (!state) {
      eglDestroyContext(display, ctx);
      eglTerminate(display);
      return nullptr;
    }
    surface_width = state->width, surface_height = state->height;
    unsigned long id = window->window();
    surface = eglCreatePlatformWindowSurface(display, config, &id, nullptr);
    if (surface == EGL_NO_SURFACE) {
      eglDestroyContext(display, ctx);
      eglTerminate(display);
      return nullptr;
    }
  }
  auto c = std::make_shared<Context>();
  c->m_buffer_age = buffer_age;
  c->m_swap_with_damage = swap_with_damage;
  c->m_keeps_frame = keeps_frame;
  c->m_display = display;
  c->m_context = ctx;
  c->m_surface = surface;
  c->m_config = config;
  c->m_surface_width = surface_width;
  c->m_surface_height = surface_height;
  c->m_owns_display = window != nullptr;
  c->m_window = std::move(window);
  c->keep_frames_across_swaps();
  if (!c->make_current()) return nullptr;
  c->debug_callback = reinterpret_cast<DebugCallbackFn>(eglGetProcAddress("glDebugMessageCallback"));
  c->reset_status = reinterpret_cast<ResetStatusFn>(eglGetProcAddress("glGetGraphicsResetStatus"));
  if (!c->reset_status)
    c->reset_status = reinterpret_cast<ResetStatusFn>(eglGetProcAddress("glGetGraphicsResetStatusARB"));
  auto str = [](GLenum e) {
    const GLubyte* s = glGetString(e);
    return s ? std::string(reinterpret_cast<const char*>(s)) : std::string{};
  };
  GLint major = 0, minor = 0;
  glGetIntegerv(GL_MAJOR_VERSION, &major);
  glGetIntegerv(GL_MINOR_VERSION, &minor);
  bool copy_image = major > 4 || (major == 4 && minor >= 3);
  bool program_binary = major > 4 || (major == 4 && minor >= 1);
  GLint extensions = 0;
  glGetIntegerv(GL_NUM_EXTENSIONS, &extensions);
  for (GLint i = 0; i < extensions && !(copy_image && program_binary); ++i) {
    if (const GLubyte* e = glGetStringi(GL_EXTENSIONS, static_cast<GLuint>(i))) {
      const char* name = reinterpret_cast<const char*>(e);
      copy_image = copy_image || std::strcmp(name, "GL_ARB_copy_image") == 0;
      program_binary = program_binary || std::strcmp(name, "GL_ARB_get_program_binary") == 0;
    }
  }
  if (copy_image) c->copy_image = reinterpret_cast<CopyImageFn>(eglGetProcAddress("glCopyImageSubData"));
  if (program_binary) {
    // Asked only where the query exists: elsewhere it would raise an error.
    GLint formats = 0;
    glGetIntegerv(GL_NUM_PROGRAM_BINARY_FORMATS, &formats);
    c->program_binaries = formats > 0;
  }
  c->renderer = str(GL_RENDERER);
  c->vendor = str(GL_VENDOR);
  c->version = str(GL_VERSION);
  c->puts_changed_pixels = c->m_window && !c->m_swap_with_damage && is_software_renderer(c->renderer) &&
                           c->m_window->takes_pixels();
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &c->max_texture_size);
  glGetIntegerv(GL_UNIFORM_BUFFER_OFFSET_ALIGNMENT, &c->ubo_alignment);
  glGetIntegerv(GL_MAX_VERTEX_ATTRIBS, &c->max_attribs);
  return c;
}

std::shared_ptr<Context> Context::share(const std::shared_ptr<Context>& root) {
  if (root->m_window) return nullptr;
  const EGLContext ctx =
      create_gl_context(root->m_display, root->m_config ? root->m_config : EGL_NO_CONFIG_KHR, root->m_context);
  if (ctx == EGL_NO_CONTEXT) return nullptr;
  auto c = std::make_shared<Context>();
  c->m_display = root->m_display;
  c->m_context = ctx;
  c->m_config = root->m_config;
  c->m_root = root;
  if (!c->make_current()) return nullptr;
  c->debug_callback = root->debug_callback;
  c->reset_status = root->reset_status;
  c->copy_image = root->copy_image;
  c->program_binaries = root->program_binaries;
  c->renderer = root->renderer;
  c->vendor = root->vendor;
  c->version = root->version;
  c->max_texture_size = root->max_texture_size;
  c->ubo_alignment = root->ubo_alignment;
  c->max_attribs = root->max_attribs;
  return c;
}

Context::~Context() {
  if (make_current()) {
    drain_deletions();
    for (const LeftProgram& left : m_left_programs) glDeleteProgram(left.name);
    for (const LeftTexture& left : m_left_textures) glDeleteTextures(1, &left.name);
  }
  eglMakeCurrent(m_display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
  eglDestroyContext(m_display, m_context);
  if (m_surface != EGL_NO_SURFACE) eglDestroySurface(m_display, m_surface);
  // The surfaceless display is shared process-wide by EGL; terminating it
  // would pull it from under other contexts, so it stays initialised. A
  // window's display is this context's alone and goes with it.
  if (m_owns_display) eglTerminate(m_display);
}

void Context::release_current() {
  if (eglGetCurrentContext() == m_context) eglMakeCurrent(m_display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
}

bool Context::make_current() {
  if (eglGetCurrentContext() == m_context && eglGetCurrentSurface(EGL_DRAW) == m_surface) return true;
  return eglMakeCurrent(m_display, m_surface, m_surface, m_context) == EGL_TRUE;
}

void Context::fit_window_surface(std::uint32_t width, std::uint32_t height) {
  if (m_surface == EGL_NO_SURFACE || (width == m_surface_width && height == m_surface_height)) return;
  // A window takes one surface at a time: the old one goes first.
  eglMakeCurrent(m_display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
  eglDestroySurface(m_display, m_surface);
  unsigned long id = m_window->window();
  m_surface = eglCreatePlatformWindowSurface(m_display, m_config, &id, nullptr);
  m_surface_width = width;
  m_surface_height = height;
  m_interval = -1;  // the interval belongs to the surface
  keep_frames_across_swaps();
  make_current();   // without a surface when none could be made: presents then fail
}

bool Context::swap(int interval, std::optional<std::span<const PixelArea>> changed) {
  if (m_surface == EGL_NO_SURFACE || !make_current()) return false;
  if (interval != m_interval && eglSwapInterval(m_display, interval)) m_interval = interval;
  // No rectangles would mean the whole surface to the driver, as an absent list does.
  if (m_swap_with_damage && changed && !changed->empty()) {
    // EGL counts rows from the bottom.
    std::vector<EGLint> rects;
    rects.reserve(changed->size() * 4);
    for (const PixelArea& a : *changed) {
      const auto bottom = static_cast<EGLint>(m_surface_height) - static_cast<EGLint>(a.y + a.height);
      rects.insert(rects.end(), {static_cast<EGLint>(a.x), bottom, static_cast<EGLint>(a.width),
                                 static_cast<EGLint>(a.height)});
    }
    const bool shown =
        m_swap_with_damage(m_display, m_surface, rects.data(), static_cast<EGLint>(changed->size())) == EGL_TRUE;
    m_swapped = m_swapped || shown;
    return shown;
  }
  const bool shown = eglSwapBuffers(m_display, m_surface) == EGL_TRUE;
  m_swapped = m_swapped || shown;
  return shown;
}

void Context::keep_frames_across_swaps() {
  m_swaps_keep_frame = m_keeps_frame && m_surface != EGL_NO_SURFACE &&
                       eglSurfaceAttrib(m_display, m_surface, EGL_SWAP_BEHAVIOR, EGL_BUFFER_PRESERVED) == EGL_TRUE;
  m_swapped = false;
}

int Context::back_buffer_age() {
  if (!m_buffer_age) return m_swaps_keep_frame && m_swapped ? 1 : 0;
  if (m_surface == EGL_NO_SURFACE || !make_current()) return 0;
  EGLint age = 0;
  if (eglQuerySurface(m_display, m_surface, EGL_BUFFER_AGE_EXT, &age) != EGL_TRUE) return 0;
  return age;
}

void Context::drain_deletions() {
  std::vector<std::pair<void (*)(GLuint), GLuint>> pending;
  {
    std::lock_guard lock(m_mutex);
    pending.swap(m_pending);
  }
  for (auto& [deleter, name] : pending) deleter(name);
}

// ------------------------------------------------ GL objects and deletion

void delete_buffer(GLuint n) { glDeleteBuffers(1, &n); }
void delete_texture(GLuint n) { glDeleteTextures(1, &n); }
void delete_framebuffer(GLuint n) { glDeleteFramebuffers(1, &n); }
void delete_sampler(GLuint n) { glDeleteSamplers(1, &n); }
void delete_program(GLuint n) { glDeleteProgram(n); }
void delete_vertex_array(GLuint n) { glDeleteVertexArrays(1, &n); }

class GlBuffer final : public Buffer {
 public:
  GlBuffer(std::shared_ptr<Context> ctx, const BufferDescriptor& d) : Buffer(d), m_ctx(std::move(ctx)) {
    glGenBuffers(1, &name);
    glBindBuffer(GL_COPY_WRITE_BUFFER, name);
    glBufferData(GL_COPY_WRITE_BUFFER, static_cast<GLsizeiptr>(std::max<std::uint64_t>(d.size, 4)), nullptr,
                 GL_DYNAMIC_DRAW);
  }
  ~GlBuffer() override { m_ctx->defer_delete(delete_buffer, name); }
  GLuint name = 0;

 private:
  std::shared_ptr<Context> m_ctx;
};

struct GlFormat {
  GLenum internal, format, type;
};

GlFormat gl_format(TextureFormat f) {
  switch (f) {
    case TextureFormat::R8Unorm: return {GL_R8, GL_RED, GL_UNSIGNED_BYTE};
    case TextureFormat::Rgba8Unorm: return {GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE};
    case TextureFormat::Rgba8UnormSrgb: return {GL_SRGB8_ALPHA8, GL_RGBA, GL_UNSIGNED_BYTE};
    case TextureFormat::Bgra8Unorm: return {GL_RGBA8, GL_BGRA, GL_UNSIGNED_BYTE};
    case TextureFormat::Bgra8UnormSrgb: return {GL_SRGB8_ALPHA8, GL_BGRA, GL_UNSIGNED_BYTE};
    case TextureFormat::Rgba16Float: return {GL_RGBA16F, GL_RGBA, GL_HALF_FLOAT};
    case TextureFormat::Rgb10a2Unorm: return {GL_RGB10_A2, GL_RGBA, GL_UNSIGNED_INT_2_10_10_10_REV};
  }
  return {GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE};
}

class GlTexture final : public Texture {
 public:
  /// A new texture, or the one named `left` that an earlier device made
  /// with an equal descriptor and left.
  GlTexture(std::shared_ptr<Context> ctx, const TextureDescriptor& d, GLuint left = 0)
      : Texture(d), m_ctx(std::move(ctx)) {
    bottom_up = (d.usage & usage::kRenderAttachment) != 0;
    if (left) {
      name = left;
      return;
    }
    GlFormat f = gl_format(d.format);
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(f.internal), static_cast<GLsizei>(d.size.width),
                 static_cast<GLsizei>(d.size.height), 0, f.format, f.type, nullptr);
  }
  ~GlTexture() override {
    if (m_ctx->leaves_objects) m_ctx->leave_texture(descriptor(), name);
    else m_ctx->defer_delete(delete_texture, name);
    if (framebuffer) m_ctx->defer_delete(delete_framebuffer, framebuffer);
  }
  GLuint ensure_framebuffer() {
    if (!framebuffer) {
      glGenFramebuffers(1, &framebuffer);
      glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
      glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, name, 0);
    }
    return framebuffer;
  }
  /// Memory row of a top-left y for a region of `h` rows.
  GLint memory_y(std::uint32_t y, std::uint32_t h) const {
    return bottom_up ? static_cast<GLint>(descriptor().size.height) - static_cast<GLint>(y + h)
                     : static_cast<GLint>(y);
  }
  GLuint name = 0;
  GLuint framebuffer = 0;
  bool bottom_up = false;

 private:
  std::shared_ptr<Context> m_ctx;
};

class GlSampler final : public Sampler {
 public:
  GlSampler(std::shared_ptr<Context> ctx, const SamplerDescriptor& d) : Sampler(d), m_ctx(std::move(ctx)) {
    glGenSamplers(1, &name);
    GLint wrap = d.address_mode == AddressMode::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glSamplerParameteri(name, GL_TEXTURE_WRAP_S, wrap);
    glSamplerParameteri(name, GL_TEXTURE_WRAP_T, wrap);
    glSamplerParameteri(name, GL_TEXTURE_WRAP_R, wrap);
    glSamplerParameteri(name, GL_TEXTURE_MAG_FILTER, d.mag_filter == FilterMode::Linear ? GL_LINEAR : GL_NEAREST);
    GLint min = d.min_filter == FilterMode::Linear
                    ? (d.mipmap_filter == FilterMode::Linear ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR_MIPMAP_NEAREST)
                    : (d.mipmap_filter == FilterMode::Linear ? GL_NEAREST_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_NEAREST);
    glSamplerParameteri(name, GL_TEXTURE_MIN_FILTER, min);
    glSamplerParameterf(name, GL_TEXTURE_MIN_LOD, d.lod_min);
    glSamplerParameterf(name, GL_TEXTURE_MAX_LOD, d.lod_max);
  }
  ~GlSampler() override { m_ctx->defer_delete(delete_sampler, name); }
  GLuint name = 0;

 private:
  std::shared_ptr<Context> m_ctx;
};

class GlPipeline final : public RenderPipeline {
 public:
  GlPipeline(std::shared_ptr<Context> ctx, const RenderPipelineDescriptor& d)
      : RenderPipeline(d), m_ctx(std::move(ctx)) {
    glGenVertexArrays(1, &vertex_array);
  }
  ~GlPipeline() override {
    if (program && m_ctx->leaves_objects) m_ctx->leave_program(std::move(sources), program);
    else if (program) m_ctx->defer_delete(delete_program, program);
    m_ctx->defer_delete(delete_vertex_array, vertex_array);
  }
  GLuint program = 0;
  GLuint vertex_array = 0;
  std::string sources;  // the program's stages, which a device taking it over asks for

 private:
  std::shared_ptr<Context> m_ctx;
};

/// Uniform blocks and texture units are numbered by bind-group slot, so one
/// (group, binding) pair always lands on the same GL binding point.
GLuint slot_of(std::uint32_t group, std::uint32_t binding) { return group * 4 + binding; }

std::string stage_source(const std::string& source, bool vertex, const std::string& vs, const std::string& fs) {
  // The first line is the #version directive; the stage and entry selectors go
  // right after it, and main() calls the chosen entry point.
  auto eol = source.find('\n');
  std::string head = eol == std::string::npos ? source : source.substr(0, eol + 1);
  std::string rest = eol == std::string::npos ? std::string{} : source.substr(eol + 1);
  std::string out = head;
  out += vertex ? "#define QIM_VERTEX_STAGE 1\n" : "#define QIM_FRAGMENT_STAGE 1\n";
  out += "#define QIM_ENTRY_" + vs + " 1\n";
  out += "#define QIM_ENTRY_" + fs + " 1\n";
  out += "#line 2\n";
  out += rest;
  out += "\nvoid main() { " + (vertex ? vs : fs) + "(); }\n";
  return out;
}

// ------------------------------------------------------------ device, queue

class GlDevice;

class GlQueue final : public Queue {
 public:
  explicit GlQueue(GlDevice& device) : m_device(device) {}
  void write_buffer(Buffer& buffer, std::uint64_t offset, std::span<const std::uint8_t> data) override;
  void write_texture(Texture& texture, Origin origin, Extent size, std::span<const std::uint8_t> data,
                     std::uint32_t bytes_per_row) override;
  SubmissionIndex submit(std::vector<CommandBuffer> buffers) override;

 private:
  GlDevice& m_device;  // the device owns its queue
  SubmissionIndex m_index = 0;
};

class GlDevice final : public Device {
 public:
  GlDevice(std::shared_ptr<Context> ctx, Limits limits, const std::filesystem::path& program_cache_dir,
           bool prepares_window)
      : m_ctx(std::move(ctx)),
        m_limits(limits),
        m_prepares_window(prepares_window),
        m_queue(*this),
        m_programs(m_ctx->program_binaries ? program_cache_dir : std::filesystem::path{},
                   m_ctx->vendor + "\n" + m_ctx->renderer + "\n" + m_ctx->version) {
    current();
    if (m_ctx->debug_callback) {
      glEnable(GL_DEBUG_OUTPUT);
      glEnable(GL_DEBUG_OUTPUT_SYNCHRONOUS);
      m_ctx->debug_callback(&GlDevice::on_debug_message, this);
    }
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    m_ctx->leaves_objects = prepares_window;
  }
  ~GlDevice() override {
    if (m_left) return;  // the context is another device's now
    m_ctx->leaves_objects = false;
    if (m_ctx->make_current() && m_ctx->debug_callback) m_ctx->debug_callback(nullptr, nullptr);
  }

  void leave_for_window() override {
    if (!m_prepares_window || m_left || !current()) return;
    if (m_ctx->debug_callback) m_ctx->debug_callback(nullptr, nullptr);  // it names this device
    // The next device starts from the context's defaults.
    glUseProgram(0);
    glBindVertexArray(0);
    glBindTexture(GL_TEXTURE_2D, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glFinish();
    m_ctx->release_current();
    m_left = true;
    if (m_ctx->shares()) return;  // what it made is its root's already
    SpareContext& spare = spare_context();
    std::shared_ptr<Context> earlier;  // goes after the lock
    std::lock_guard lock(spare.mutex);
    earlier = std::exchange(spare.context, m_ctx);
  }

  const Limits& limits() const override { return m_limits; }
  Queue& queue() override { return m_queue; }

  bool current() {
    if (!m_ctx->make_current()) {
      report_error(ErrorKind::Internal, "the GL context is current on another thread");
      return false;
    }
    m_ctx->drain_deletions();
    return true;
  }
  const std::shared_ptr<Context>& context() const { return m_ctx; }

  std::shared_ptr<Buffer> create_buffer(const BufferDescriptor& d) override {
    current();
    return std::make_shared<GlBuffer>(m_ctx, d);
  }
  std::shared_ptr<Texture> create_texture(const TextureDescriptor& d) override {
    current();
    return std::make_shared<GlTexture>(m_ctx, d, m_ctx->take_texture(d));
  }
  std::shared_ptr<TextureView> create_view(const std::shared_ptr<Texture>& t,
                                           const TextureViewDescriptor& d) override {
    return std::make_shared<TextureView>(t, d);
  }
  std::shared_ptr<Sampler> create_sampler(const SamplerDescriptor& d) override {
    current();
    return std::make_shared<GlSampler>(m_ctx, d);
  }
  std::shared_ptr<ShaderModule> create_shader_module(const ShaderModuleDescriptor& d) override {
    // Compiled per pipeline: each entry-point pair is its own GL program.
    return std::make_shared<ShaderModule>(d);
  }
  std::shared_ptr<BindGroupLayout> create_bind_group_layout(const BindGroupLayoutDescriptor& d) override {
    return std::make_shared<BindGroupLayout>(d);
  }
  std::shared_ptr<PipelineLayout> create_pipeline_layout(const PipelineLayoutDescriptor& d) override {
    return std::make_shared<PipelineLayout>(d);
  }
  std::shared_ptr<BindGroup> create_bind_group(const BindGroupDescriptor& d) override {
    return std::make_shared<BindGroup>(d);
  }
  std::shared_ptr<RenderPipeline> create_render_pipeline(const RenderPipelineDescriptor& d) override;

  Result<void> poll(PollType type, std::optional<SubmissionIndex>) override {
    if (!current()) return fail("GL context unavailable");
    if (type == PollType::Wait) glFinish();
    if (check_reset()) return fail("device lost");
    return {};
  }

  std::optional<std::vector<std::uint8_t>> read_texture(Texture& texture) override;
  /// Copies a frame into the window surface's back buffer, its top-left corner
  /// at the window's, and shows it. `window_size` is the window's size now.
  /// Shows `texture` in the window; `changed` (absent: anywhere) is where it
  /// differs from the frame presented before.
  bool present_to_window(Texture& texture, Extent window_size, int interval,
                         std::optional<std::span<const PixelArea>> changed,
                         std::optional<PixelMove> move = std::nullopt);
  /// Sends only `changed` of `frame` to the window, past the back buffer,
  /// after moving the window's pixels by `move` where given.
  bool put_changed_pixels(GlTexture& frame, std::span<const PixelArea> changed, std::optional<PixelMove> move);
  Surface::PresentTotals present_totals() const { return {m_ctx->presented_pixels, m_ctx->window_pixels}; }

  /// True when the context was reset; the loss is reported once.
  bool check_reset() {
    if (!m_ctx->reset_status) return false;
    GLenum status = m_ctx->reset_status();
    if (status == GL_NO_ERROR) return false;
    report_device_lost(DeviceLostReason::Unknown, "the GL context was reset");
    return true;
  }
  void check_errors() {
    for (GLenum e = glGetError(); e != GL_NO_ERROR; e = glGetError()) {
      if (e == GL_OUT_OF_MEMORY) report_error(ErrorKind::OutOfMemory, "out of memory");
      else if (e == GL_CONTEXT_LOST) check_reset();
      else report_error(ErrorKind::Validation, "GL error " + std::to_string(e));
      if (e == GL_CONTEXT_LOST) break;
    }
  }

  void execute(const CommandBuffer& cb);

 private:
  static void APIENTRY on_debug_message(GLenum, GLenum type, GLuint, GLenum, GLsizei length, const GLchar* message,
                                        const void* user) {
    if (type != GL_DEBUG_TYPE_ERROR) return;
    auto* self = static_cast<GlDevice*>(const_cast<void*>(user));
    self->report_error(ErrorKind::Validation,
                       std::string(message, length >= 0 ? static_cast<std::size_t>(length) : std::strlen(message)));
  }

  std::shared_ptr<Context> m_ctx;
  Limits m_limits;
  bool m_prepares_window;
  bool m_left = false;  // the context went to the next device
  GlQueue m_queue;
  ProgramCache m_programs;
};

GLuint compile(GlDevice& device, GLenum stage, const std::string& source, const std::string& label) {
  GLuint shader = glCreateShader(stage);
  const char* text = source.c_str();
  glShaderSource(shader, 1, &text, nullptr);
  glCompileShader(shader);
  GLint ok = GL_FALSE;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[4096] = {};
    glGetShaderInfoLog(shader, sizeof log, nullptr, log);
    device.report_error(ErrorKind::Validation, "shader \"" + label + "\" failed to compile: " + log);
    glDeleteShader(shader);
    return 0;
  }
  return shader;
}

std::shared_ptr<RenderPipeline> GlDevice::create_render_pipeline(const RenderPipelineDescriptor& d) {
  current();
  auto pipeline = std::make_shared<GlPipeline>(m_ctx, d);
  const ShaderModuleDescriptor& module = d.shader->descriptor();
  const std::string vs_source = stage_source(module.source, true, d.vertex_entry, d.fragment_entry);
  const std::string fs_source = stage_source(module.source, false, d.vertex_entry, d.fragment_entry);
  // The program a device prepared ahead of this one left for these sources,
  // else the stored binary, else compiled (and stored).
  pipeline->sources = vs_source + '\0' + fs_source;
  GLuint program = m_ctx->take_program(pipeline->sources);
  if (!program) program = m_programs.load(vs_source, fs_source);
  if (!program) {
    GLuint vs = compile(*this, GL_VERTEX_SHADER, vs_source, d.label + " " + d.vertex_entry);
    GLuint fs = compile(*this, GL_FRAGMENT_SHADER, fs_source, d.label + " " + d.fragment_entry);
    if (!vs || !fs) {
      if (vs) glDeleteShader(vs);
      if (fs) glDeleteShader(fs);
      return pipeline;
    }
    program = glCreateProgram();
    if (m_ctx->program_binaries) glProgramParameteri(program, GL_PROGRAM_BINARY_RETRIEVABLE_HINT, GL_TRUE);
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
      char log[4096] = {};
      glGetProgramInfoLog(program, sizeof log, nullptr, log);
      report_error(ErrorKind::Validation, "pipeline \"" + d.label + "\" failed to link: " + log);
      glDeleteProgram(program);
      return pipeline;
    }
    m_programs.store(program, vs_source, fs_source);
  }
  glUseProgram(program);
  for (const ShaderResource& r : module.resources) {
    GLuint block = glGetUniformBlockIndex(program, r.name.c_str());
    if (block != GL_INVALID_INDEX) {
      glUniformBlockBinding(program, block, slot_of(r.group, r.binding));
      continue;
    }
    GLint location = glGetUniformLocation(program, r.name.c_str());
    if (location >= 0) glUniform1i(location, static_cast<GLint>(slot_of(r.group, r.binding)));
  }
  glUseProgram(0);
  pipeline->program = program;
  return pipeline;
}

bool GlDevice::present_to_window(Texture& texture, Extent window_size, int interval,
                                 std::optional<std::span<const PixelArea>> changed, std::optional<PixelMove> move) {
  if (!current()) return false;
  if (!m_ctx->window()) {
    report_error(ErrorKind::Validation, "present: the device was not created for this window surface");
    return false;
  }
  auto& t = static_cast<GlTexture&>(texture);
  const Extent frame = t.descriptor().size;
  const auto h = static_cast<GLint>(frame.height);
  const auto top = static_cast<GLint>(window_size.height);
  m_ctx->fit_window_surface(window_size.width, window_size.height);
  // Pixels the server lost, or a frame that does not fill the window, are shown whole.
  if (m_ctx->window()->take_exposed() || !(frame == window_size)) changed.reset();
  if (m_ctx->puts_changed_pixels && (frame == window_size || !m_ctx->has_window_surface())) {
    if (changed) return put_changed_pixels(t, *changed, move);
    // A whole frame goes the same way: a swap would first copy it into the
    // back buffer with a blit, whose program the driver compiles on first use.
    // Without a window surface, a frame of another size than the window's
    // (a resize on its way) is put at the window's top left as well.
    const PixelArea whole{0, 0, frame.width, frame.height};
    return put_changed_pixels(t, std::span(&whole, 1), std::nullopt);
  }
  // The back buffer holds no moved pixels: where they land is changed there.
  std::vector<PixelArea> with_move;
  if (changed && move) {
    with_move.assign(changed->begin(), changed->end());
    with_move.push_back(move->to());
    changed = with_move;
  }
  m_ctx->window_pixels += std::uint64_t{window_size.width} * window_size.height;
  // The window already shows this frame.
  if (changed && changed->empty()) return true;
  glBindFramebuffer(GL_READ_FRAMEBUFFER, t.ensure_framebuffer());
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  // The frame's bytes are already encoded for the screen: copied as they are.
  glDisable(GL_FRAMEBUFFER_SRGB);
  glDisable(GL_SCISSOR_TEST);
  // The frame's rows are bottom up, as the window's are, with the frame at the window's top.
  for (const PixelArea& a : m_ctx->presents.stale(m_ctx->back_buffer_age(), changed, frame)) {
    const GLint x0 = static_cast<GLint>(a.x), x1 = static_cast<GLint>(a.x + a.width);
    const GLint y0 = h - static_cast<GLint>(a.y + a.height), y1 = h - static_cast<GLint>(a.y);
    glBlitFramebuffer(x0, y0, x1, y1, x0, top - h + y0, x1, top - h + y1, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  }
  // What the swap carries: the changed areas where the driver is told of
  // them, else the whole window.
  if (changed && m_ctx->swaps_with_damage()) {
    for (const PixelArea& a : *changed) m_ctx->presented_pixels += std::uint64_t{a.width} * a.height;
  } else {
    m_ctx->presented_pixels += std::uint64_t{window_size.width} * window_size.height;
  }
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  check_errors();
  m_ctx->presents.presented(changed, frame);
  return m_ctx->swap(interval, changed);
}

bool GlDevice::put_changed_pixels(GlTexture& frame, std::span<const PixelArea> changed,
                                  std::optional<PixelMove> move) {
  const Extent size = frame.descriptor().size;
  // Pixels the copy could not read (another window covered them) are sent
  // from the frame with the rest.
  std::vector<PixelArea> lost;
  if (move) lost = m_ctx->window()->move_pixels(*move);
  if (!lost.empty()) {
    lost.insert(lost.begin(), changed.begin(), changed.end());
    changed = lost;
  }
  // The window already shows this frame.
  if (changed.empty() && !move) {
    m_ctx->window_pixels += std::uint64_t{size.width} * size.height;
    return true;
  }
  glBindFramebuffer(GL_READ_FRAMEBUFFER, frame.ensure_framebuffer());
  // The frame's bytes are already encoded for the screen: read as they are.
  glDisable(GL_FRAMEBUFFER_SRGB);
  glPixelStorei(GL_PACK_ALIGNMENT, 4);
  std::vector<std::uint8_t>& rows = m_ctx->put_rows;
  for (const PixelArea& a : changed) {
    if (a.x >= size.width || a.y >= size.height) continue;
    const std::uint32_t w = std::min(a.width, size.width - a.x), h = std::min(a.height, size.height - a.y);
    if (w == 0 || h == 0) continue;
    const std::size_t row = std::size_t{w} * 4;
    rows.resize(row * h);
    // The frame's rows are bottom up; the window's top down.
    glReadPixels(static_cast<GLint>(a.x), static_cast<GLint>(size.height - a.y - h), static_cast<GLsizei>(w),
                 static_cast<GLsizei>(h), GL_BGRA, GL_UNSIGNED_BYTE, rows.data());
    for (std::uint32_t y = 0; y < h / 2; ++y)
      std::swap_ranges(rows.begin() + static_cast<std::ptrdiff_t>(y * row),
                       rows.begin() + static_cast<std::ptrdiff_t>((y + 1) * row),
                       rows.begin() + static_cast<std::ptrdiff_t>((h - 1 - y) * row));
    m_ctx->window()->put_pixels(static_cast<std::int32_t>(a.x), static_cast<std::int32_t>(a.y), w, h, rows);
    m_ctx->presented_pixels += std::uint64_t{w} * h;
  }
  m_ctx->window_pixels += std::uint64_t{size.width} * size.height;
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  check_errors();
  // The back buffer did not see these areas: the next swap shows the whole frame.
  m_ctx->presents.presented(std::nullopt, size);
  return true;
}

std::optional<std::vector<std::uint8_t>> GlDevice::read_texture(Texture& texture) {
  if (!current()) return std::nullopt;
  auto& t = static_cast<GlTexture&>(texture);
  const Extent size = t.descriptor().size;
  const TextureFormat format = t.descriptor().format;
  if (format == TextureFormat::Rgba16Float || format == TextureFormat::Rgb10a2Unorm) return std::nullopt;
  const std::uint32_t bpp = format == TextureFormat::R8Unorm ? 1 : 4;
  std::vector<std::uint8_t> pixels(std::size_t{size.width} * size.height * bpp);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, t.ensure_framebuffer());
  glReadPixels(0, 0, static_cast<GLsizei>(size.width), static_cast<GLsizei>(size.height),
               format == TextureFormat::R8Unorm ? GL_RED : GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  if (t.bottom_up) {
    const std::size_t row = std::size_t{size.width} * bpp;
    for (std::uint32_t y = 0; y < size.height / 2; ++y)
      std::swap_ranges(pixels.begin() + y * row, pixels.begin() + (y + 1) * row,
                       pixels.begin() + (size.height - 1 - y) * row);
  }
  check_errors();
  return pixels;
}

void GlQueue::write_buffer(Buffer& buffer, std::uint64_t offset, std::span<const std::uint8_t> data) {
  if (data.empty() || !m_device.current()) return;
  const std::uint64_t size = buffer.descriptor().size;
  if (offset > size || data.size() > size - offset) {  // written so that a huge offset cannot wrap
    m_device.report_error(ErrorKind::Validation, "write beyond the end of buffer \"" + buffer.label() + "\"");
    return;
  }
  glBindBuffer(GL_COPY_WRITE_BUFFER, static_cast<GlBuffer&>(buffer).name);
  glBufferSubData(GL_COPY_WRITE_BUFFER, static_cast<GLintptr>(offset), static_cast<GLsizeiptr>(data.size()),
                  data.data());
}

void GlQueue::write_texture(Texture& texture, Origin origin, Extent size, std::span<const std::uint8_t> data,
                            std::uint32_t bytes_per_row) {
  if (size.width == 0 || size.height == 0 || !m_device.current()) return;  // nothing to write
  auto& t = static_cast<GlTexture&>(texture);
  const Extent full = t.descriptor().size;
  const std::uint32_t bpp = bytes_per_pixel(t.descriptor().format);
  // In 64 bits, so that no origin, size or row length can wrap past the checks.
  const std::uint64_t row_bytes = std::uint64_t{size.width} * bpp;
  if (std::uint64_t{origin.x} + size.width > full.width || std::uint64_t{origin.y} + size.height > full.height ||
      bytes_per_row < row_bytes || data.size() < std::uint64_t{bytes_per_row} * (size.height - 1) + row_bytes) {
    m_device.report_error(ErrorKind::Validation, "texture write outside \"" + t.label() + "\"");
    return;
  }
  GlFormat f = gl_format(t.descriptor().format);
  glBindTexture(GL_TEXTURE_2D, t.name);
  glPixelStorei(GL_UNPACK_ROW_LENGTH, static_cast<GLint>(bytes_per_row / bpp));
  if (!t.bottom_up) {
    glTexSubImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(origin.x), static_cast<GLint>(origin.y),
                    static_cast<GLsizei>(size.width), static_cast<GLsizei>(size.height), f.format, f.type,
                    data.data());
  } else {
    for (std::uint32_t r = 0; r < size.height; ++r)
      glTexSubImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(origin.x), t.memory_y(origin.y + r, 1),
                      static_cast<GLsizei>(size.width), 1, f.format, f.type, data.data() + std::size_t{r} * bytes_per_row);
  }
  glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
}

SubmissionIndex GlQueue::submit(std::vector<CommandBuffer> buffers) {
  if (m_device.current()) {
    for (const auto& cb : buffers) m_device.execute(cb);
    glFlush();
    m_device.check_errors();
    m_device.check_reset();
  }
  return ++m_index;
}

// ------------------------------------------------------------ command replay

struct PassState {
  GlTexture* target = nullptr;
  GlPipeline* pipeline = nullptr;
  std::shared_ptr<Buffer> vertex_buffer;
  std::uint64_t vertex_offset = 0;
  std::shared_ptr<Buffer> index_buffer;
  std::uint64_t index_offset = 0;
  PixelArea area;  // the whole target unless the pass is limited
};

/// `a` limited to `bounds`; empty (zero-sized) when they do not meet.
PixelArea intersect(const PixelArea& a, const PixelArea& bounds) {
  const std::uint64_t x0 = std::max(a.x, bounds.x), y0 = std::max(a.y, bounds.y);
  const std::uint64_t x1 = std::min(std::uint64_t{a.x} + a.width, std::uint64_t{bounds.x} + bounds.width);
  const std::uint64_t y1 = std::min(std::uint64_t{a.y} + a.height, std::uint64_t{bounds.y} + bounds.height);
  if (x1 <= x0 || y1 <= y0) return {static_cast<std::uint32_t>(x0), static_cast<std::uint32_t>(y0), 0, 0};
  return {static_cast<std::uint32_t>(x0), static_cast<std::uint32_t>(y0), static_cast<std::uint32_t>(x1 - x0),
          static_cast<std::uint32_t>(y1 - y0)};
}

void scissor_to(const GlTexture& target, const PixelArea& a) {
  glScissor(static_cast<GLint>(a.x), target.memory_y(a.y, a.height), static_cast<GLsizei>(a.width),
            static_cast<GLsizei>(a.height));
}

GLenum topology_of(const GlPipeline& p) {
  return p.descriptor().topology == Topology::TriangleStrip ? GL_TRIANGLE_STRIP : GL_TRIANGLES;
}

/// Whether elements [first, first + count) of `stride` bytes after `offset` lie inside `buffer`.
/// GL does not bound-check attribute fetches, so a draw past the end must never reach it.
bool elements_fit(const Buffer& buffer, std::uint64_t offset, std::uint64_t first, std::uint64_t count,
                  std::uint64_t stride) {
  if (count == 0 || stride == 0) return true;
  const std::uint64_t size = buffer.descriptor().size;
  if (offset > size) return false;
  return first + count <= (size - offset) / stride;
}

/// Whether a draw of these vertices and instances reads only inside the bound vertex buffer.
bool draw_fits(const PassState& s, std::uint64_t first_vertex, std::uint64_t vertex_count,
               std::uint64_t first_instance, std::uint64_t instance_count) {
  if (!s.pipeline || !s.vertex_buffer) return true;  // nothing is drawn then anyway
  const VertexBufferLayout& layout = s.pipeline->descriptor().vertex_buffer;
  if (layout.step == StepMode::Instance)
    return elements_fit(*s.vertex_buffer, s.vertex_offset, first_instance, instance_count, layout.stride);
  return elements_fit(*s.vertex_buffer, s.vertex_offset, first_vertex, vertex_count, layout.stride);
}

/// Points the pipeline's attributes at the bound vertex buffer. GL 3.3 has no
/// base instance, so the first instance moves the attribute offsets instead.
bool bind_vertices(PassState& s, std::uint32_t first_instance) {
  if (!s.pipeline || !s.pipeline->program || !s.vertex_buffer) return false;
  const VertexBufferLayout& layout = s.pipeline->descriptor().vertex_buffer;
  glUseProgram(s.pipeline->program);
  glBindVertexArray(s.pipeline->vertex_array);
  glBindBuffer(GL_ARRAY_BUFFER, static_cast<GlBuffer&>(*s.vertex_buffer).name);
  std::uint64_t base = s.vertex_offset;
  if (layout.step == StepMode::Instance) base += std::uint64_t{first_instance} * layout.stride;
  for (const VertexAttribute& a : layout.attributes) {
    glEnableVertexAttribArray(a.location);
    glVertexAttribPointer(a.location, a.format == VertexFormat::Float32x2 ? 2 : 4, GL_FLOAT, GL_FALSE,
                          static_cast<GLsizei>(layout.stride),
                          reinterpret_cast<const void*>(static_cast<std::uintptr_t>(base + a.offset)));
    glVertexAttribDivisor(a.location, layout.step == StepMode::Instance ? 1 : 0);
  }
  return true;
}

void apply_bind_group(std::uint32_t index, const BindGroup& group, std::optional<std::uint32_t> dynamic_offset) {
  std::vector<GLuint> units;
  const auto& layout_entries = group.descriptor().layout->descriptor().entries;
  for (const BindGroupEntry& e : group.descriptor().entries) {
    GLuint slot = slot_of(index, e.binding);
    if (e.buffer) {
      bool dynamic = std::any_of(layout_entries.begin(), layout_entries.end(), [&](const BindGroupLayoutEntry& l) {
        return l.binding == e.binding && l.type == BindingType::UniformBufferDynamic;
      });
      std::uint64_t offset = e.offset + (dynamic ? dynamic_offset.value_or(0) : 0);
      std::uint64_t size = e.size ? e.size : e.buffer->descriptor().size - e.offset;
      glBindBufferRange(GL_UNIFORM_BUFFER, slot, static_cast<GlBuffer&>(*e.buffer).name,
                        static_cast<GLintptr>(offset), static_cast<GLsizeiptr>(size));
    } else if (e.view) {
      glActiveTexture(GL_TEXTURE0 + slot);
      glBindTexture(GL_TEXTURE_2D, static_cast<GlTexture&>(*e.view->texture()).name);
      units.push_back(slot);
    }
  }
  // GL pairs samplers with texture units: the group's sampler serves its textures.
  for (const BindGroupEntry& e : group.descriptor().entries)
    if (e.sampler)
      for (GLuint unit : units) glBindSampler(unit, static_cast<GlSampler&>(*e.sampler).name);
}

void copy_texture(const Context& ctx, const CopyTextureToTexture& c) {
  auto& src = static_cast<GlTexture&>(*c.source);
  auto& dst = static_cast<GlTexture&>(*c.destination);
  GLint sy0 = src.memory_y(c.source_origin.y, c.size.height);
  GLint dy0 = dst.memory_y(c.destination_origin.y, c.size.height);
  GLint h = static_cast<GLint>(c.size.height), w = static_cast<GLint>(c.size.width);
  GLint sx = static_cast<GLint>(c.source_origin.x), dx = static_cast<GLint>(c.destination_origin.x);
  // Rows in the same order and texels of one format: a plain texel copy,
  // which software rasterisers do as a memory copy where a blit would sample
  // every pixel through a shader. Overlapping areas of one texture are left
  // to the blit, whose result is as undefined but which callers avoid anyway.
  const bool overlapping = &src == &dst && std::abs(sx - dx) < w && std::abs(sy0 - dy0) < h;
  if (ctx.copy_image && src.bottom_up == dst.bottom_up && src.descriptor().format == dst.descriptor().format &&
      !overlapping) {
    ctx.copy_image(src.name, GL_TEXTURE_2D, 0, sx, sy0, 0, dst.name, GL_TEXTURE_2D, 0, dx, dy0, 0, w, h, 1);
    return;
  }
  // Creating a framebuffer binds it to both slots, so create both before binding.
  const GLuint read = src.ensure_framebuffer();
  const GLuint draw = dst.ensure_framebuffer();
  glBindFramebuffer(GL_READ_FRAMEBUFFER, read);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, draw);
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_FRAMEBUFFER_SRGB);  // a copy moves the bytes as they are
  if (src.bottom_up == dst.bottom_up)
    glBlitFramebuffer(sx, sy0, sx + w, sy0 + h, dx, dy0, dx + w, dy0 + h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  else
    glBlitFramebuffer(sx, sy0, sx + w, sy0 + h, dx, dy0 + h, dx + w, dy0, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void GlDevice::execute(const CommandBuffer& cb) {
  PassState s;
  for (const Command& cmd : cb.commands) {
    std::visit(
        [&](const auto& c) {
          using C = std::decay_t<decltype(c)>;
          if constexpr (std::is_same_v<C, BeginRenderPass>) {
            s = PassState{};
            s.target = static_cast<GlTexture*>(c.target->texture().get());
            const Extent size = s.target->descriptor().size;
            glBindFramebuffer(GL_FRAMEBUFFER, s.target->ensure_framebuffer());
            glViewport(0, 0, static_cast<GLsizei>(size.width), static_cast<GLsizei>(size.height));
            if (is_srgb(c.target->format())) glEnable(GL_FRAMEBUFFER_SRGB);
            else glDisable(GL_FRAMEBUFFER_SRGB);
            glDisable(GL_DEPTH_TEST);
            glDisable(GL_CULL_FACE);
            const PixelArea whole{0, 0, size.width, size.height};
            s.area = c.area ? intersect(*c.area, whole) : whole;
            glEnable(GL_SCISSOR_TEST);
            scissor_to(*s.target, s.area);
            if (c.clear) {
              glClearColor(static_cast<float>((*c.clear)[0]), static_cast<float>((*c.clear)[1]),
                           static_cast<float>((*c.clear)[2]), static_cast<float>((*c.clear)[3]));
              glClear(GL_COLOR_BUFFER_BIT);
            }
            glEnable(GL_BLEND);
          } else if constexpr (std::is_same_v<C, EndRenderPass>) {
            glDisable(GL_SCISSOR_TEST);
            glBindVertexArray(0);
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
            s = PassState{};
          } else if constexpr (std::is_same_v<C, SetPipeline>) {
            s.pipeline = static_cast<GlPipeline*>(c.pipeline.get());
            if (s.pipeline->descriptor().blend == BlendMode::StraightAlpha)
              glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            else
              glBlendFuncSeparate(GL_ONE, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            glBlendEquation(GL_FUNC_ADD);
          } else if constexpr (std::is_same_v<C, SetBindGroup>) {
            apply_bind_group(c.index, *c.group, c.dynamic_offset);
          } else if constexpr (std::is_same_v<C, SetVertexBuffer>) {
            s.vertex_buffer = c.buffer;
            s.vertex_offset = c.offset;
          } else if constexpr (std::is_same_v<C, SetIndexBuffer>) {
            s.index_buffer = c.buffer;
            s.index_offset = c.offset;
          } else if constexpr (std::is_same_v<C, SetScissor>) {
            if (s.target) scissor_to(*s.target, intersect({c.x, c.y, c.width, c.height}, s.area));
          } else if constexpr (std::is_same_v<C, Draw>) {
            if (!draw_fits(s, c.first_vertex, c.vertex_count, c.first_instance, c.instance_count)) {
              report_error(ErrorKind::Validation, "draw reads beyond the end of its vertex buffer");
              return;
            }
            if (!bind_vertices(s, c.first_instance)) return;
            glDrawArraysInstanced(topology_of(*s.pipeline), static_cast<GLint>(c.first_vertex),
                                  static_cast<GLsizei>(c.vertex_count), static_cast<GLsizei>(c.instance_count));
          } else if constexpr (std::is_same_v<C, DrawIndexed>) {
            if (!s.index_buffer) return;
            // Indexed vertices are checked no further than their index range; instances fully.
            if (!elements_fit(*s.index_buffer, s.index_offset, c.first_index, c.index_count, 2) ||
                !draw_fits(s, 0, 0, c.first_instance, c.instance_count)) {
              report_error(ErrorKind::Validation, "indexed draw reads beyond the end of its buffers");
              return;
            }
            if (!bind_vertices(s, c.first_instance)) return;
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, static_cast<GlBuffer&>(*s.index_buffer).name);
            glDrawElementsInstancedBaseVertex(
                topology_of(*s.pipeline), static_cast<GLsizei>(c.index_count), GL_UNSIGNED_SHORT,
                reinterpret_cast<const void*>(static_cast<std::uintptr_t>(s.index_offset + 2ull * c.first_index)),
                static_cast<GLsizei>(c.instance_count), c.base_vertex);
          } else if constexpr (std::is_same_v<C, CopyTextureToTexture>) {
            copy_texture(*m_ctx, c);
          }
        },
        cmd);
  }
  glBindVertexArray(0);
  glUseProgram(0);
}

// ------------------------------------------------------------------ surface

class GlSurface final : public Surface {
 public:
  /// A window surface when `window` is set; else a headless one whose frames
  /// stay in their texture for read-back.
  explicit GlSurface(std::shared_ptr<X11Window> window) : m_window(std::move(window)) {}
  const std::shared_ptr<X11Window>& window() const { return m_window; }

  void configure(Device& device, const SurfaceConfiguration& config) override {
    std::lock_guard lock(m_mutex);
    m_device = static_cast<GlDevice*>(&device);
    m_config = config;
    TextureFormat format = config.format;
    if (!config.view_formats.empty()) format = config.view_formats.front();
    m_texture = device.create_texture(TextureDescriptor{
        "qim surface frame texture",
        {std::max(config.width, 1u), std::max(config.height, 1u)},
        format,
        usage::kRenderAttachment | usage::kCopySrc | usage::kCopyDst | usage::kTextureBinding,
        {}});
  }

  SurfaceTexture acquire() override {
    std::lock_guard lock(m_mutex);
    if (!m_config || !m_texture) return {AcquireStatus::Validation, nullptr};
    if (m_window) {
      const auto state = m_window->state();
      if (!state) return {AcquireStatus::Lost, nullptr};
      m_window_size = {state->width, state->height};
      if (state->width == 0 || state->height == 0) return {AcquireStatus::Occluded, nullptr};
      if (state->width != m_config->width || state->height != m_config->height)
        return {AcquireStatus::Suboptimal, m_texture};
    }
    return {AcquireStatus::Success, m_texture};
  }

  void present() override { show(std::nullopt); }
  void present_changed(std::span<const PixelArea> changed) override { show(changed); }
  void present_moved(const PixelMove& move, std::span<const PixelArea> changed) override { show(changed, move); }

  void discard() override {}
  PresentTotals present_totals() const override {
    std::lock_guard lock(m_mutex);
    return m_device ? m_device->present_totals() : PresentTotals{};
  }
  /// Frames are drawn into one texture kept until the next configure.
  bool preserves_contents() const override { return true; }
  std::shared_ptr<Texture> exchange_texture(const Texture& current, std::shared_ptr<Texture> next) override {
    std::lock_guard lock(m_mutex);
    if (!next || m_texture.get() != &current) return nullptr;
    const TextureDescriptor &held = m_texture->descriptor(), &given = next->descriptor();
    if (!(held.size == given.size) || held.format != given.format || held.usage != given.usage) return nullptr;
    return std::exchange(m_texture, std::move(next));
  }

 private:
  void show(std::optional<std::span<const PixelArea>> changed, std::optional<PixelMove> move = std::nullopt) {
    std::lock_guard lock(m_mutex);
    if (!m_window || !m_device || !m_texture || !m_config) return;
    // Fifo waits for the display; Immediate does not. Mailbox is not offered.
    const int interval = m_config->present_mode == PresentMode::Immediate ? 0 : 1;
    if (!m_presented) {
      // A frame drawn into a window that is not mapped yet is lost. The first
      // one maps the window itself, so the window appears with its frame
      // instead of empty until the next one.
      m_presented = true;
      changed.reset();
      if (const auto state = m_window->state(); state && !state->viewable && m_window->map_and_wait(500))
        if (const auto shown = m_window->state()) m_window_size = {shown->width, shown->height};
    }
    if (!changed) move.reset();
    if (m_device->present_to_window(*m_texture, m_window_size, interval, changed, move)) m_window->sync();
  }

  std::shared_ptr<X11Window> m_window;
  mutable std::mutex m_mutex;
  GlDevice* m_device = nullptr;  // the device outlives the surfaces configured with it
  std::optional<SurfaceConfiguration> m_config;
  std::shared_ptr<Texture> m_texture;
  Extent m_window_size{0, 0};
  bool m_presented = false;
};

// ----------------------------------------------------- adapter and instance

class GlAdapter final : public Adapter {
 public:
  GlAdapter(std::shared_ptr<Context> ctx, std::filesystem::path program_cache_dir)
      : m_ctx(std::move(ctx)), m_program_cache_dir(std::move(program_cache_dir)) {}

  AdapterInfo info() const override {
    const bool software = is_software_renderer(m_ctx->renderer);
    return AdapterInfo{Backend::Gl, m_ctx->renderer, m_ctx->vendor, m_ctx->version,
                       software ? DeviceType::Cpu : DeviceType::Other};
  }
  Limits limits() const override {
    Limits l;
    l.max_texture_dimension_2d = static_cast<std::uint32_t>(m_ctx->max_texture_size);
    l.min_uniform_buffer_offset_alignment = static_cast<std::uint32_t>(m_ctx->ubo_alignment);
    l.max_vertex_attributes = static_cast<std::uint32_t>(m_ctx->max_attribs);
    return l;
  }
  SurfaceCapabilities capabilities(const Surface&) const override {
    return SurfaceCapabilities{{TextureFormat::Rgba8UnormSrgb, TextureFormat::Rgba8Unorm},
                               {PresentMode::Fifo, PresentMode::Immediate},
                               {AlphaMode::Opaque},
                               usage::kRenderAttachment | usage::kCopySrc | usage::kCopyDst};
  }
  Result<std::shared_ptr<Device>> request_device(const DeviceDescriptor& d) override {
    const Limits have = limits();
    std::string refused;
    if (d.required_limits.max_texture_dimension_2d > have.max_texture_dimension_2d)
      refused += "max_texture_dimension_2d ";
    if (d.required_limits.min_uniform_buffer_offset_alignment < have.min_uniform_buffer_offset_alignment)
      refused += "min_uniform_buffer_offset_alignment ";
    if (d.required_limits.max_vertex_attributes > have.max_vertex_attributes) refused += "max_vertex_attributes ";
    if (!refused.empty()) return fail("the adapter cannot meet the required limits", std::nullopt, refused);
    std::shared_ptr<Context> ctx = m_ctx;
    if (!ctx->make_current()) {
      // Busy on another thread: a device preparing for the window works
      // beside that one, in a context that shares its objects.
      if (d.prepares_window) ctx = Context::share(m_ctx);
      if (!ctx || !ctx->make_current()) return fail("the GL context is current on another thread");
    }
    return std::shared_ptr<Device>(
        std::make_shared<GlDevice>(ctx, d.required_limits, m_program_cache_dir, d.prepares_window));
  }

 private:
  std::shared_ptr<Context> m_ctx;
  std::filesystem::path m_program_cache_dir;
};

class GlInstance final : public Instance {
 public:
  explicit GlInstance(std::filesystem::path program_cache_dir) : m_program_cache_dir(std::move(program_cache_dir)) {}
  BackendSet backends() const override { return BackendSet::only(Backend::Gl); }
  Result<std::shared_ptr<Surface>> create_surface(const NativeWindow& window) override {
    std::optional<void*> handle = window.native_handle();
    if (!handle || !*handle) return fail("window handle unavailable on this thread");
    std::string why;
    auto x11 = X11Window::open(*handle, &why);
    if (!x11) return fail(why);
    if (auto rgb = window.background()) x11->set_background(*rgb);
    return std::shared_ptr<Surface>(std::make_shared<GlSurface>(std::move(x11)));
  }
  Result<std::shared_ptr<Surface>> create_headless_surface() override {
    return std::shared_ptr<Surface>(std::make_shared<GlSurface>(nullptr));
  }
  std::shared_ptr<Adapter> request_adapter(const AdapterOptions& options) override {
    // A window surface needs a context on the window's display to draw into it.
    const auto* surface = dynamic_cast<const GlSurface*>(options.compatible_surface);
    auto ctx = Context::open(surface ? surface->window() : nullptr);
    if (!ctx) return nullptr;
    return std::make_shared<GlAdapter>(std::move(ctx), m_program_cache_dir);
  }

 private:
  std::filesystem::path m_program_cache_dir;
};

}  // namespace

std::shared_ptr<Instance> create_instance(std::filesystem::path program_cache_dir) {
  return std::make_shared<GlInstance>(std::move(program_cache_dir));
}

}  // namespace qim::gpu::gl
