// The yardstick for the application's start-up: the least a window of ours
// must do before its first frame. SDL2 opens a window as the application's
// does, an OpenGL 3.3 core context comes from EGL (as the application's GPU
// layer takes it) with the entry points linked the same way, three small
// shader programs are compiled and linked, and one cleared frame is
// presented. The wall-clock time of that first presented frame (seconds
// since 1970, to the nanosecond) is printed as "first-frame <time>" and
// written to the file BARE_FIRST_FRAME_FILE names, if set; then the program
// ends. bench/startup_first_frame.sh runs it beside the application.
//
// With BARE_ANIMATE_SECONDS=N it is instead the yardstick for an animation
// that changes a 168 x 168 region of an otherwise still window, as the
// sign-in page's logo does: for N seconds, 60 times a second, it draws 400
// small blended, textured quads into that region of an off-screen frame
// (scissored), reads the region back and puts it into the window, the way
// the application presents a frame's changed pixels. BARE_ANIMATE_QUADS sets
// another number of quads (0: the region is only cleared). bench/
// signin_idle_cpu.sh measures it beside the application.
//
// With BARE_KEY_FRAMES_FILE=PATH it is instead the yardstick for a key typed
// into the application: until the window closes, each key redraws the
// window's lower 768 x 745 pixels, a month's region, as 42 cells holding
// 360 small textured quads, reads it back and puts it into the window, then
// writes "presented N" (N frames so far) over the start of PATH.
// bench/key_latency.sh measures it beside the application.

#define GL_GLEXT_PROTOTYPES 1
#include <GL/glcorearb.h>
#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int kWidth = 768, kHeight = 900;

// Three pipelines of the kind a 2-D renderer needs: flat colour, textured
// quads and rounded boxes. Small on purpose: the cost measured is that of
// compiling any program at all, not of a particular shader.
constexpr const char* kVertex = R"(#version 330 core
layout(location = 0) in vec2 position;
layout(location = 1) in vec2 uv;
out vec2 v_uv;
void main() { v_uv = uv; gl_Position = vec4(position, 0.0, 1.0); }
)";

constexpr std::array<const char*, 3> kFragments{
    R"(#version 330 core
uniform vec4 colour;
out vec4 out_colour;
void main() { out_colour = colour; }
)",
    R"(#version 330 core
uniform sampler2D image;
in vec2 v_uv;
out vec4 out_colour;
void main() { out_colour = texture(image, v_uv); }
)",
    R"(#version 330 core
uniform vec4 colour;
uniform vec2 half_size;
uniform float radius;
in vec2 v_uv;
out vec4 out_colour;
void main() {
  vec2 q = abs(v_uv * 2.0 * half_size - half_size) - half_size + radius;
  float d = length(max(q, 0.0)) - radius;
  out_colour = colour * clamp(0.5 - d, 0.0, 1.0);
}
)"};

GLuint compile(GLenum kind, const char* source) {
  const GLuint shader = glCreateShader(kind);
  glShaderSource(shader, 1, &source, nullptr);
  glCompileShader(shader);
  GLint ok = GL_FALSE;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[1024];
    glGetShaderInfoLog(shader, sizeof log, nullptr, log);
    std::fprintf(stderr, "shader did not compile: %s\n", log);
    std::exit(1);
  }
  return shader;
}

GLuint link(const char* fragment) {
  const GLuint vs = compile(GL_VERTEX_SHADER, kVertex);
  const GLuint fs = compile(GL_FRAGMENT_SHADER, fragment);
  const GLuint program = glCreateProgram();
  glAttachShader(program, vs);
  glAttachShader(program, fs);
  glLinkProgram(program);
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = GL_FALSE;
  glGetProgramiv(program, GL_LINK_STATUS, &ok);
  if (!ok) {
    std::fprintf(stderr, "program did not link\n");
    std::exit(1);
  }
  return program;
}

std::string wall_clock_text() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  char text[48];
  std::snprintf(text, sizeof text, "%lld.%09ld", static_cast<long long>(now.tv_sec), now.tv_nsec);
  return text;
}


// A region of the window drawn off-screen with small blended, textured
// quads and put into the window, the way the application presents a
// frame's changed pixels: its pixels read back and written by XPutImage.
class RegionPainter {
 public:
  RegionPainter(SDL_Window* window, GLuint textured, int left, int top, int width, int height)
      : m_left(left), m_top(top), m_width(width), m_height(height) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) {
      std::fprintf(stderr, "not an X11 window\n");
      std::exit(1);
    }
    m_display = info.info.x11.display;
    m_window = info.info.x11.window;
    XWindowAttributes attributes{};
    XGetWindowAttributes(m_display, m_window, &attributes);
    m_gc = XCreateGC(m_display, m_window, 0, nullptr);

    // The off-screen frame and a glyph-like texture: a soft disc.
    glGenTextures(1, &m_frame_texture);
    glBindTexture(GL_TEXTURE_2D, m_frame_texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kWidth, kHeight, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glGenFramebuffers(1, &m_framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, m_framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, m_frame_texture, 0);
    constexpr int kSprite = 32;
    std::vector<std::uint8_t> texels(kSprite * kSprite * 4);
    for (int y = 0; y < kSprite; ++y)
      for (int x = 0; x < kSprite; ++x) {
        const double d = std::hypot(x - kSprite / 2 + 0.5, y - kSprite / 2 + 0.5) / (kSprite / 2);
        const auto a = static_cast<std::uint8_t>(255 * std::clamp(1.0 - d, 0.0, 1.0));
        std::uint8_t* t = &texels[static_cast<std::size_t>((y * kSprite + x) * 4)];
        // A premultiplied blue, as the logo's glyphs are coloured.
        t[0] = static_cast<std::uint8_t>(a * 40 / 255);
        t[1] = static_cast<std::uint8_t>(a * 80 / 255);
        t[2] = static_cast<std::uint8_t>(a * 200 / 255);
        t[3] = a;
      }
    glGenTextures(1, &m_sprite);
    glBindTexture(GL_TEXTURE_2D, m_sprite);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kSprite, kSprite, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glGenVertexArrays(1, &m_vao);
    glBindVertexArray(m_vao);
    glGenBuffers(1, &m_vbo);
    glBindBuffer(GL_ARRAY_BUFFER, m_vbo);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 4 * sizeof(float), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, 4 * sizeof(float), reinterpret_cast<void*>(2 * sizeof(float)));
    glUseProgram(textured);
    glViewport(0, 0, kWidth, kHeight);
    glClearColor(0.97f, 0.98f, 1.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_SCISSOR_TEST);
    glScissor(m_left, kHeight - m_top - m_height, m_width, m_height);

    m_rows.resize(static_cast<std::size_t>(m_width) * m_height * 4);
    // One image over the read-back rows, made once: the frames only refill it.
    m_image = XCreateImage(m_display, attributes.visual, 24, ZPixmap, 0, reinterpret_cast<char*>(m_rows.data()),
                           m_width, m_height, 32, m_width * 4);
    m_image->byte_order = LSBFirst;
  }
  ~RegionPainter() {
    m_image->data = nullptr;  // the rows are the vector's
    XDestroyImage(m_image);
    XFreeGC(m_display, m_gc);
  }
  RegionPainter(const RegionPainter&) = delete;
  RegionPainter& operator=(const RegionPainter&) = delete;

  /// Adds a quad of the sprite at window pixels (x, y), `w` x `h`, to the next frame.
  void quad(double x, double y, double w, double h) {
    const auto ndc_x = [](double v) { return static_cast<float>(v / kWidth * 2 - 1); };
    const auto ndc_y = [](double v) { return static_cast<float>(1 - v / kHeight * 2); };
    const float x0 = ndc_x(x), x1 = ndc_x(x + w), y0 = ndc_y(y), y1 = ndc_y(y + h);
    const float corners[6][4] = {{x0, y0, 0, 0}, {x1, y0, 1, 0}, {x1, y1, 1, 1},
                                 {x0, y0, 0, 0}, {x1, y1, 1, 1}, {x0, y1, 0, 1}};
    for (const auto& corner : corners) m_vertices.insert(m_vertices.end(), std::begin(corner), std::end(corner));
  }

  /// Clears the region, draws the quads added since the last frame and puts
  /// the region into the window.
  void present() {
    glBindFramebuffer(GL_FRAMEBUFFER, m_framebuffer);
    glClear(GL_COLOR_BUFFER_BIT);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m_vertices.size() * sizeof(float)), m_vertices.data(),
                 GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(m_vertices.size() / 4));
    m_vertices.clear();
    glReadPixels(m_left, kHeight - m_top - m_height, m_width, m_height, GL_BGRA, GL_UNSIGNED_BYTE, m_rows.data());
    XPutImage(m_display, m_window, m_gc, m_image, 0, 0, m_left, m_top, m_width, m_height);
    XFlush(m_display);
  }

 private:
  int m_left, m_top, m_width, m_height;
  Display* m_display = nullptr;
  Window m_window = 0;
  GC m_gc{};
  GLuint m_frame_texture = 0, m_framebuffer = 0, m_sprite = 0, m_vao = 0, m_vbo = 0;
  std::vector<float> m_vertices;
  std::vector<std::uint8_t> m_rows;
  XImage* m_image = nullptr;
};

// Draws the animation of the file's second mode for `seconds`; see the top.
void animate(SDL_Window* window, GLuint textured, double seconds, int quads) {
  constexpr int kSide = 168, kLeft = (kWidth - kSide) / 2, kTop = 120;
  RegionPainter region(window, textured, kLeft, kTop, kSide, kSide);
  const auto start = std::chrono::steady_clock::now();
  auto next = start;
  for (;;) {
    const double t = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (t >= seconds) break;
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
    }
    // Quads on a turning sphere, 10 to 18 pixels across.
    for (int i = 0; i < quads; ++i) {
      const double lat = std::acos(1.0 - 2.0 * (i + 0.5) / quads), lon = i * 2.39996 + t;
      const double px = kLeft + kSide / 2 + 70 * std::sin(lat) * std::cos(lon);
      const double py = kTop + kSide / 2 + 70 * std::cos(lat);
      const double half = 5 + 4 * (0.5 + 0.5 * std::sin(lat) * std::sin(lon));
      region.quad(px - half, py - half, 2 * half, 2 * half);
    }
    region.present();
    next += std::chrono::microseconds(16667);
    std::this_thread::sleep_until(next);
  }
}

// The file's third mode: a month's region redrawn and put into the window at
// each key, its count of presented frames written to `frames_path`; see the top.
void redraw_on_keys(SDL_Window* window, GLuint textured, const char* frames_path) {
  constexpr int kTop = kHeight - 745, kCellWidth = kWidth / 7, kCellHeight = 745 / 6;
  RegionPainter region(window, textured, 0, kTop, kWidth, 745);
  const int frames = ::open(frames_path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (frames < 0) {
    std::fprintf(stderr, "cannot write %s\n", frames_path);
    std::exit(1);
  }
  std::uint64_t presented = 0, keys = 0;
  SDL_Event event;
  while (SDL_WaitEvent(&event)) {
    if (event.type == SDL_QUIT) break;
    if (event.type != SDL_KEYDOWN) continue;
    ++keys;
    // 42 day cells, each with its 8 or 9 event chips: 360 in all, shifted by
    // a pixel a key so every frame differs.
    for (int cell = 0; cell < 42; ++cell) {
      const double x = (cell % 7) * kCellWidth, y = kTop + (cell / 7) * kCellHeight;
      region.quad(x + 1, y + 1, kCellWidth - 2, kCellHeight - 2);
      for (int chip = 0; chip < (cell < 24 ? 9 : 8); ++chip)
        region.quad(x + 4 + double(keys % 4), y + 18 + chip * 11, kCellWidth - 8, 10);
    }
    region.present();
    char text[64];
    const int n = std::snprintf(text, sizeof text, "presented %20llu\n", static_cast<unsigned long long>(++presented));
    if (::pwrite(frames, text, std::size_t(n), 0) != n) break;
  }
  ::close(frames);
}
}  // namespace

int main(int, char**) {
  // The application's platform layer asks for X11 and EGL the same way.
  SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
  SDL_SetHint(SDL_HINT_VIDEO_X11_FORCE_EGL, "1");
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    std::fprintf(stderr, "SDL_Init: %s\n", SDL_GetError());
    return 1;
  }
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_Window* window = SDL_CreateWindow("bare GL window", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, kWidth,
                                        kHeight, SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN);
  if (!window) {
    std::fprintf(stderr, "SDL_CreateWindow: %s\n", SDL_GetError());
    return 1;
  }
  SDL_GLContext context = SDL_GL_CreateContext(window);
  if (!context) {
    std::fprintf(stderr, "SDL_GL_CreateContext: %s\n", SDL_GetError());
    return 1;
  }
  std::array<GLuint, kFragments.size()> programs{};
  for (std::size_t i = 0; i < kFragments.size(); ++i) programs[i] = link(kFragments[i]);

  SDL_Event event;
  while (SDL_PollEvent(&event)) {
  }
  glViewport(0, 0, kWidth, kHeight);
  glClearColor(0.97f, 0.98f, 1.0f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT);
  SDL_GL_SwapWindow(window);
  const std::string presented = wall_clock_text();

  std::printf("first-frame %s\n", presented.c_str());
  if (const char* path = std::getenv("BARE_FIRST_FRAME_FILE"); path && *path) {
    if (FILE* out = std::fopen(path, "w")) {
      std::fprintf(out, "%s\n", presented.c_str());
      std::fclose(out);
    }
  }
  if (const char* frames = std::getenv("BARE_KEY_FRAMES_FILE"); frames && *frames)
    redraw_on_keys(window, programs[1], frames);
  else if (const char* seconds = std::getenv("BARE_ANIMATE_SECONDS"); seconds && *seconds)
    animate(window, programs[1], std::atof(seconds),
            std::getenv("BARE_ANIMATE_QUADS") ? std::max(0, std::atoi(std::getenv("BARE_ANIMATE_QUADS"))) : 400);
  SDL_GL_DeleteContext(context);
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}
