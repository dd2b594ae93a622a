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

#define GL_GLEXT_PROTOTYPES 1
#include <GL/glcorearb.h>
#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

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


// Draws the animation of the file's second mode for `seconds`; see the top.
void animate(SDL_Window* window, GLuint textured, double seconds, int quads) {
  constexpr int kSide = 168, kLeft = (kWidth - kSide) / 2, kTop = 120;
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) {
    std::fprintf(stderr, "not an X11 window\n");
    std::exit(1);
  }
  Display* display = info.info.x11.display;
  const Window x_window = info.info.x11.window;
  XWindowAttributes attributes{};
  XGetWindowAttributes(display, x_window, &attributes);
  const GC gc = XCreateGC(display, x_window, 0, nullptr);

  // The off-screen frame and a glyph-like texture: a soft disc.
  GLuint frame_texture = 0, framebuffer = 0, sprite = 0, vao = 0, vbo = 0;
  glGenTextures(1, &frame_texture);
  glBindTexture(GL_TEXTURE_2D, frame_texture);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kWidth, kHeight, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  glGenFramebuffers(1, &framebuffer);
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, frame_texture, 0);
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
  glGenTextures(1, &sprite);
  glBindTexture(GL_TEXTURE_2D, sprite);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kSprite, kSprite, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glGenVertexArrays(1, &vao);
  glBindVertexArray(vao);
  glGenBuffers(1, &vbo);
  glBindBuffer(GL_ARRAY_BUFFER, vbo);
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
  glScissor(kLeft, kHeight - kTop - kSide, kSide, kSide);

  std::vector<float> vertices(static_cast<std::size_t>(quads) * 6 * 4 + 4);
  std::vector<std::uint8_t> rows(static_cast<std::size_t>(kSide) * kSide * 4);
  // One image over the read-back rows, made once: the frames only refill it.
  XImage* image = XCreateImage(display, attributes.visual, 24, ZPixmap, 0, reinterpret_cast<char*>(rows.data()),
                               kSide, kSide, 32, kSide * 4);
  image->byte_order = LSBFirst;
  const auto start = std::chrono::steady_clock::now();
  auto next = start;
  for (;;) {
    const double t = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (t >= seconds) break;
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
    }
    // Quads on a turning sphere, 10 to 18 pixels across.
    float* v = vertices.data();
    for (int i = 0; i < quads; ++i) {
      const double lat = std::acos(1.0 - 2.0 * (i + 0.5) / quads), lon = i * 2.39996 + t;
      const double px = kLeft + kSide / 2 + 70 * std::sin(lat) * std::cos(lon);
      const double py = kTop + kSide / 2 + 70 * std::cos(lat);
      const double half = 5 + 4 * (0.5 + 0.5 * std::sin(lat) * std::sin(lon));
      const auto ndc_x = [](double x) { return static_cast<float>(x / kWidth * 2 - 1); };
      const auto ndc_y = [](double y) { return static_cast<float>(1 - y / kHeight * 2); };
      const float x0 = ndc_x(px - half), x1 = ndc_x(px + half), y0 = ndc_y(py - half), y1 = ndc_y(py + half);
      const float quad[6][4] = {{x0, y0, 0, 0}, {x1, y0, 1, 0}, {x1, y1, 1, 1},
                                {x0, y0, 0, 0}, {x1, y1, 1, 1}, {x0, y1, 0, 1}};
      for (const auto& corner : quad) v = std::copy(std::begin(corner), std::end(corner), v);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glClear(GL_COLOR_BUFFER_BIT);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(float)), vertices.data(),
                 GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, quads * 6);
    glReadPixels(kLeft, kHeight - kTop - kSide, kSide, kSide, GL_BGRA, GL_UNSIGNED_BYTE, rows.data());
    XPutImage(display, x_window, gc, image, 0, 0, kLeft, kTop, kSide, kSide);
    XFlush(display);
    next += std::chrono::microseconds(16667);
    std::this_thread::sleep_until(next);
  }
  image->data = nullptr;  // the rows are the vector's
  XDestroyImage(image);
  XFreeGC(display, gc);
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
  if (const char* seconds = std::getenv("BARE_ANIMATE_SECONDS"); seconds && *seconds)
    animate(window, programs[1], std::atof(seconds),
            std::getenv("BARE_ANIMATE_QUADS") ? std::max(0, std::atoi(std::getenv("BARE_ANIMATE_QUADS"))) : 400);
  SDL_GL_DeleteContext(context);
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}
