// The GL program cache file, as a device reads it back when it makes a
// pipeline whose program it stored at an earlier start. The device is made
// once (a surfaceless context); each input replaces the stored file of the
// pipeline's program, and the pipeline is made again from it. Without
// program binaries in the driver nothing is stored and nothing is read.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>

#include "gpu/gpu.h"

namespace gpu = qim::gpu;

namespace {

const char* kShader = R"(#version 330 core
#ifdef QIM_VERTEX_STAGE
layout(location = 0) in vec4 rect_ndc;
layout(location = 1) in vec4 color;
out vec4 v_color;
void vs_main() {
  int i = gl_VertexID;
  float x = (i == 0 || i == 2) ? rect_ndc.x : rect_ndc.z;
  float y = (i < 2) ? rect_ndc.y : rect_ndc.w;
  v_color = color;
  gl_Position = vec4(x, y, 0.0, 1.0);
}
#else
in vec4 v_color;
layout(location = 0) out vec4 out_color;
layout(std140) uniform Tint { vec4 scale; } tint;
void fs_main() { out_color = v_color * tint.scale; }
#endif
)";

struct Setup {
  std::shared_ptr<gpu::Instance> instance;
  std::shared_ptr<gpu::Device> device;
  std::shared_ptr<gpu::ShaderModule> module;
  std::shared_ptr<gpu::PipelineLayout> layout;
  std::optional<std::filesystem::path> file;

  std::shared_ptr<gpu::RenderPipeline> make_pipeline() const {
    gpu::VertexBufferLayout vb{32, gpu::StepMode::Instance,
                               {{0, gpu::VertexFormat::Float32x4, 0}, {1, gpu::VertexFormat::Float32x4, 16}}};
    return device->create_render_pipeline({"pipeline", layout, module, "vs_main", "fs_main", vb,
                                           gpu::Topology::TriangleStrip, gpu::BlendMode::Premultiplied,
                                           gpu::TextureFormat::Rgba8Unorm});
  }
};

Setup make_setup() {
  Setup s;
  char name[] = "/tmp/program_cache_fuzz.XXXXXX";
  if (!::mkdtemp(name)) std::abort();
  const std::filesystem::path dir = std::filesystem::path(name) / "programs";
  s.instance = gpu::create_instance(gpu::InstanceDescriptor{gpu::BackendSet::only(gpu::Backend::Gl), dir});
  auto adapter = s.instance ? s.instance->request_adapter({}) : nullptr;
  if (!adapter) return s;
  auto device = adapter->request_device({"fuzz device", gpu::Limits{}, false});
  if (!device) return s;
  s.device = *device;
  s.module = s.device->create_shader_module({"fuzz shader", kShader, {{0, 0, "Tint"}}});
  auto bgl = s.device->create_bind_group_layout({"tint layout", {{0, gpu::BindingType::UniformBufferDynamic, 16}}});
  s.layout = s.device->create_pipeline_layout({"layout", {bgl}});
  (void)s.make_pipeline();
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) s.file = entry.path();
  return s;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const Setup setup = make_setup();
  if (!setup.file) return 0;
  {
    std::ofstream out(*setup.file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  (void)setup.make_pipeline();
  return 0;
}
