#include "gpu/gl/gl_context.h"

#include <cstdlib>
#include <cstring>

namespace qim::gpu::gl {

SpareContext& spare_context() {
  // Never destroyed: a context no device took stays until the process ends,
  // rather than being torn down after the driver's own exit handlers.
  static auto* spare = new SpareContext;
  return *spare;
}

namespace {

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

}  // namespace

bool is_software_renderer(std::string_view renderer) {
  return renderer.find("llvmpipe") != std::string_view::npos || renderer.find("softpipe") != std::string_view::npos;
}

namespace {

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

}  // namespace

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

}  // namespace qim::gpu::gl
