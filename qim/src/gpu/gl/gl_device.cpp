#include "gpu/gl/gl_device.h"

#include <algorithm>
#include <cstring>

namespace qim::gpu::gl {

namespace {

/// Turns `height` rows of `row` bytes upside down in place, a whole row at a
/// time through `spare`: swapping them byte by byte cost the render thread
/// more than the rest of putting a small changed box into the window.
void flip_rows(std::uint8_t* pixels, std::size_t row, std::uint32_t height, std::vector<std::uint8_t>& spare) {
  spare.resize(row);
  for (std::uint32_t y = 0; y < height / 2; ++y) {
    std::uint8_t* top = pixels + std::size_t{y} * row;
    std::uint8_t* bottom = pixels + std::size_t{height - 1 - y} * row;
    std::memcpy(spare.data(), top, row);
    std::memcpy(top, bottom, row);
    std::memcpy(bottom, spare.data(), row);
  }
}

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

}  // namespace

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
    flip_rows(rows.data(), row, h, m_ctx->flip_row);
    m_ctx->window()->put_pixels(static_cast<std::int32_t>(a.x), static_cast<std::int32_t>(a.y), w, h, rows.data());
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
    std::vector<std::uint8_t> spare;
    flip_rows(pixels.data(), std::size_t{size.width} * bpp, size.height, spare);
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

}  // namespace qim::gpu::gl
