#pragma once
// Plain value types of the GPU layer: formats, modes, limits and descriptors.
// Nothing here touches a graphics API, so every module may include it.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace qim::gpu {

class Buffer;
class Texture;
class TextureView;
class Sampler;
class ShaderModule;
class BindGroupLayout;
class PipelineLayout;

enum class Backend : std::uint8_t { Noop, Vulkan, Metal, Dx12, Gl, BrowserWebGpu };

/// A set of backends as bit flags (bit = 1 << Backend).
struct BackendSet {
  std::uint32_t bits = 0;
  static BackendSet all();
  static BackendSet only(Backend b) { return BackendSet{1u << static_cast<unsigned>(b)}; }
  bool contains(Backend b) const { return (bits >> static_cast<unsigned>(b)) & 1u; }
  bool operator==(const BackendSet&) const = default;
};

enum class DeviceType : std::uint8_t { Other, IntegratedGpu, DiscreteGpu, VirtualGpu, Cpu };

enum class TextureFormat : std::uint8_t {
  R8Unorm,
  Rgba8Unorm,
  Rgba8UnormSrgb,
  Bgra8Unorm,
  Bgra8UnormSrgb,
  Rgba16Float,
  Rgb10a2Unorm,
};

enum class PresentMode : std::uint8_t { AutoVsync, AutoNoVsync, Fifo, FifoRelaxed, Immediate, Mailbox };
enum class AlphaMode : std::uint8_t { Auto, Opaque, PreMultiplied, PostMultiplied, Inherit };

const char* name_of(Backend v);
const char* name_of(DeviceType v);
const char* name_of(TextureFormat v);
const char* name_of(PresentMode v);
const char* name_of(AlphaMode v);
bool is_srgb(TextureFormat f);
/// Rgba8Unorm → Rgba8UnormSrgb, Bgra8Unorm → Bgra8UnormSrgb, others unchanged.
TextureFormat srgb_twin(TextureFormat f);
std::uint32_t bytes_per_pixel(TextureFormat f);

/// Device limits the renderer relies on (the portable defaults unless a device says less).
struct Limits {
  std::uint32_t max_texture_dimension_2d = 8192;
  std::uint32_t min_uniform_buffer_offset_alignment = 256;
  std::uint32_t max_vertex_attributes = 16;
  std::uint32_t max_vertex_buffers = 8;
  std::uint32_t max_inter_stage_shader_variables = 16;
  std::uint32_t max_non_sampler_bindings = 1'000'000;
};

struct AdapterInfo {
  Backend backend = Backend::Noop;
  std::string name;
  std::string driver;
  std::string driver_info;
  DeviceType device_type = DeviceType::Other;
};

enum class PowerPreference : std::uint8_t { None, LowPower, HighPerformance };

// Usage flags, combinable with |.
namespace usage {
inline constexpr std::uint32_t kCopySrc = 1u << 0;
inline constexpr std::uint32_t kCopyDst = 1u << 1;
inline constexpr std::uint32_t kTextureBinding = 1u << 2;
inline constexpr std::uint32_t kRenderAttachment = 1u << 3;
inline constexpr std::uint32_t kVertex = 1u << 4;
inline constexpr std::uint32_t kIndex = 1u << 5;
inline constexpr std::uint32_t kUniform = 1u << 6;
}  // namespace usage

struct SurfaceCapabilities {
  std::vector<TextureFormat> formats;
  std::vector<PresentMode> present_modes;
  std::vector<AlphaMode> alpha_modes;
  std::uint32_t usages = usage::kRenderAttachment;
};

struct SurfaceConfiguration {
  std::uint32_t usage = usage::kRenderAttachment;
  TextureFormat format = TextureFormat::Rgba8UnormSrgb;
  std::vector<TextureFormat> view_formats;
  std::uint32_t width = 1;
  std::uint32_t height = 1;
  PresentMode present_mode = PresentMode::Fifo;
  std::uint32_t desired_maximum_frame_latency = 1;
  AlphaMode alpha_mode = AlphaMode::Opaque;
  bool operator==(const SurfaceConfiguration&) const = default;
};

/// The seven outcomes of asking a surface for its current texture.
enum class AcquireStatus : std::uint8_t { Success, Suboptimal, Timeout, Occluded, Outdated, Lost, Validation };

struct BufferDescriptor {
  std::string label;
  std::uint64_t size = 0;
  std::uint32_t usage = 0;
  bool mapped_at_creation = false;
};

struct Extent {
  std::uint32_t width = 1;
  std::uint32_t height = 1;
  bool operator==(const Extent&) const = default;
};

struct TextureDescriptor {
  std::string label;
  Extent size;
  TextureFormat format = TextureFormat::Rgba8UnormSrgb;
  std::uint32_t usage = 0;
  std::vector<TextureFormat> view_formats;
};

struct TextureViewDescriptor {
  std::string label;
  /// Absent: the texture's own format.
  std::optional<TextureFormat> format;
};

enum class AddressMode : std::uint8_t { ClampToEdge, Repeat };
enum class FilterMode : std::uint8_t { Nearest, Linear };

struct SamplerDescriptor {
  std::string label;
  AddressMode address_mode = AddressMode::ClampToEdge;
  FilterMode mag_filter = FilterMode::Linear;
  FilterMode min_filter = FilterMode::Linear;
  FilterMode mipmap_filter = FilterMode::Linear;
  float lod_min = 0.0f;
  float lod_max = 32.0f;
  std::uint16_t anisotropy = 1;
};

/// Where a shader's resource sits: the uniform block or sampler name in the
/// source, and the (group, binding) slot of the pipeline layout that feeds it.
struct ShaderResource {
  std::uint32_t group = 0;
  std::uint32_t binding = 0;
  std::string name;
};

struct ShaderModuleDescriptor {
  std::string label;
  std::string source;
  std::vector<ShaderResource> resources;
};

enum class BindingType : std::uint8_t { UniformBufferDynamic, Texture2DFloat, FilteringSampler };

struct BindGroupLayoutEntry {
  std::uint32_t binding = 0;
  BindingType type = BindingType::UniformBufferDynamic;
  std::uint64_t min_binding_size = 0;
};

struct BindGroupLayoutDescriptor {
  std::string label;
  std::vector<BindGroupLayoutEntry> entries;
};

struct PipelineLayoutDescriptor {
  std::string label;
  std::vector<std::shared_ptr<BindGroupLayout>> groups;
};

struct BindGroupEntry {
  std::uint32_t binding = 0;
  std::shared_ptr<Buffer> buffer;  // uniform entries
  std::uint64_t offset = 0;
  std::uint64_t size = 0;
  std::shared_ptr<TextureView> view;  // texture entries
  std::shared_ptr<Sampler> sampler;   // sampler entries
};

struct BindGroupDescriptor {
  std::string label;
  std::shared_ptr<BindGroupLayout> layout;
  std::vector<BindGroupEntry> entries;
};

enum class VertexFormat : std::uint8_t { Float32x2, Float32x4 };
enum class StepMode : std::uint8_t { Vertex, Instance };

struct VertexAttribute {
  std::uint32_t location = 0;
  VertexFormat format = VertexFormat::Float32x4;
  std::uint32_t offset = 0;
};

struct VertexBufferLayout {
  std::uint32_t stride = 0;
  StepMode step = StepMode::Vertex;
  std::vector<VertexAttribute> attributes;
};

enum class Topology : std::uint8_t { TriangleList, TriangleStrip };
enum class BlendMode : std::uint8_t { StraightAlpha, Premultiplied };

struct RenderPipelineDescriptor {
  std::string label;
  std::shared_ptr<PipelineLayout> layout;
  std::shared_ptr<ShaderModule> shader;
  std::string vertex_entry;
  std::string fragment_entry;
  VertexBufferLayout vertex_buffer;
  Topology topology = Topology::TriangleList;
  BlendMode blend = BlendMode::Premultiplied;
  TextureFormat target_format = TextureFormat::Rgba8UnormSrgb;
};

struct DeviceDescriptor {
  std::string label;
  Limits required_limits;
  /// The device prepares ahead of the window's device, which the process
  /// makes after it: the programs and textures released on it are left for
  /// that device to take in place of making its own (`Device::leave_for_window`).
  /// A second such device, asked of the same adapter while the first is busy
  /// on another thread, works beside it and leaves what it makes to it.
  bool prepares_window = false;
};

enum class ErrorKind : std::uint8_t { OutOfMemory, Validation, Internal };
enum class DeviceLostReason : std::uint8_t { Unknown, Destroyed };

}  // namespace qim::gpu
