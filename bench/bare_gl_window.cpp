// The yardstick for the application's start-up: the least a window of ours
// must do before its first frame. SDL2 opens a window as the application's
// does, an OpenGL 3.3 core context comes from EGL (as the application's GPU
// layer takes it) with the entry points linked the same way, three small
// shader programs are compiled and linked, and one cleared frame is
// presented. The wall-clock time of that first presented frame (seconds
// since 1970, to the nanosecond) is printed as "first-frame <time>" and
// written to the file BARE_FIRST_FRAME_FILE names, if set; then the program
// ends. bench/startup_first_frame.sh runs it beside the application.

#define GL_GLEXT_PROTOTYPES 1
#include <GL/glcorearb.h>
#include <SDL.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>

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
  for (const char* fragment : kFragments) link(fragment);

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
  SDL_GL_DeleteContext(context);
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}
