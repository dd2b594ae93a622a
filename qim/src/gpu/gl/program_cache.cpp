#include "gpu/gl/program_cache.h"

#define GL_GLEXT_PROTOTYPES 1
#include <GL/glcorearb.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "base/app_dirs.h"  // ensure_private_dir
#include "base/atomic_file.h"
#include "base/siphash.h"

namespace qim::gpu::gl {
namespace {

// File layout: magic, driver string length and bytes, source digest, binary
// format, binary length and bytes; integers little-endian as this machine writes them.
constexpr std::string_view kMagic = "qim program binary 1\n";
constexpr std::size_t kMaxFile = 16u << 20;

std::uint64_t source_digest(const std::string& vertex, const std::string& fragment) {
  SipHasher h;
  h.write_u64_le(vertex.size());
  h.write(vertex);
  h.write_u64_le(fragment.size());
  h.write(fragment);
  return h.finish();
}

template <class T>
void put(std::string& out, T value) {
  out.append(reinterpret_cast<const char*>(&value), sizeof value);
}

template <class T>
bool take(std::string_view& in, T& value) {
  if (in.size() < sizeof value) return false;
  std::memcpy(&value, in.data(), sizeof value);
  in.remove_prefix(sizeof value);
  return true;
}

}  // namespace

ProgramCache::ProgramCache(std::filesystem::path dir, std::string driver)
    : m_dir(std::move(dir)), m_driver(std::move(driver)) {}

std::filesystem::path ProgramCache::file_for(const std::string& vertex, const std::string& fragment) const {
  SipHasher h;
  h.write(m_driver);
  h.write_u64_le(source_digest(vertex, fragment));
  char name[32];
  std::snprintf(name, sizeof name, "%016llx.bin", static_cast<unsigned long long>(h.finish()));
  return m_dir / name;
}

unsigned ProgramCache::load(const std::string& vertex, const std::string& fragment) const {
  if (m_dir.empty()) return 0;
  auto bytes = base::read_file(file_for(vertex, fragment), kMaxFile);
  if (!bytes) return 0;
  std::string_view in = *bytes;
  if (in.substr(0, kMagic.size()) != kMagic) return 0;
  in.remove_prefix(kMagic.size());
  std::uint32_t driver_length = 0;
  if (!take(in, driver_length) || in.size() < driver_length || in.substr(0, driver_length) != m_driver) return 0;
  in.remove_prefix(driver_length);
  std::uint64_t digest = 0;
  std::uint32_t format = 0, length = 0;
  if (!take(in, digest) || digest != source_digest(vertex, fragment) || !take(in, format) || !take(in, length) ||
      in.size() != length) {
    return 0;
  }
  const GLuint program = glCreateProgram();
  glProgramBinary(program, format, in.data(), static_cast<GLsizei>(length));
  GLint ok = GL_FALSE;
  glGetProgramiv(program, GL_LINK_STATUS, &ok);
  if (!ok) {
    // A driver update can refuse what it wrote before; the caller compiles and stores anew.
    glDeleteProgram(program);
    return 0;
  }
  return program;
}

void ProgramCache::store(unsigned program, const std::string& vertex, const std::string& fragment) const {
  if (m_dir.empty()) return;
  GLint length = 0;
  glGetProgramiv(program, GL_PROGRAM_BINARY_LENGTH, &length);
  if (length <= 0 || static_cast<std::size_t>(length) > kMaxFile) return;
  std::vector<char> binary(static_cast<std::size_t>(length));
  GLenum format = 0;
  GLsizei written = 0;
  glGetProgramBinary(program, length, &written, &format, binary.data());
  if (written <= 0) return;
  std::string out(kMagic);
  put(out, static_cast<std::uint32_t>(m_driver.size()));
  out += m_driver;
  put(out, source_digest(vertex, fragment));
  put(out, static_cast<std::uint32_t>(format));
  put(out, static_cast<std::uint32_t>(written));
  out.append(binary.data(), static_cast<std::size_t>(written));
  if (!base::ensure_private_dir(m_dir)) return;
  // Not waited onto the disk: a start stores the programs of its first frame
  // before drawing it, and a flush there cost the frame a disk's pace (tens
  // of milliseconds on a busy disk). A binary lost in a crash costs one
  // compile, and a file left short or empty is refused when read.
  ignore_result(base::write_file_atomic(file_for(vertex, fragment), out, 0600, base::Flush::No));
}

}  // namespace qim::gpu::gl
