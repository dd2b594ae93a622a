/*
 * Runs the OpenGL backend through the public gpu interface and checks the result by reading
 * pixels, error messages and cache files back. Most tests build a Gl, which owns an instance,
 * adapter and device and gathers the device's errors, then record passes or copies in a
 * CommandEncoder, submit them and read the target. The tinted-rectangle pipeline and the
 * whole-target quad are shared by the drawing tests, and their layouts must agree with the GLSL
 * text. The program cache tests make one device after another over the same folder, so state
 * passes between them through files or through what a preparing device leaves behind. Two tests
 * need no device and look at the choice of backend alone.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "gpu/gpu.h"

namespace qim::gpu {
namespace {

// A minimal straight-colour shader: enough to prove the backend's passes,
// scissors, instancing and copies; the renderer's own shaders have their own tests.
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
layout(origin_upper_left) in vec4 gl_FragCoord;
in vec4 v_color;
layout(location = 0) out vec4 out_color;
layout(std140) uniform Tint { vec4 scale; } tint;
void fs_main() { out_color = v_color * tint.scale; }
#endif
)";

// The error handler set in open() captures this object's address, so a Gl has to stay where it was
// built and is used as a plain local. A missing adapter or device leaves the pointer null, which
// is why tests assert on it before using it.
struct Gl {
  // The members are initialised before the body runs, so open() already sees the instance and the
  // prepares_window flag it passes on.
  explicit Gl(std::filesystem::path program_cache_dir = {}, bool prepares_window = false)
      : instance(create_instance(InstanceDescriptor{BackendSet::only(Backend::Gl), std::move(program_cache_dir)})),
        prepares_window(prepares_window) {
    open();
  }
  std::shared_ptr<Instance> instance;
  std::shared_ptr<Adapter> adapter;
  std::shared_ptr<Device> device;
  // Messages in the order they were reported, without their kind. Tests compare the whole list or
  // its length, so an extra error fails them as much as a missing one.
  std::vector<std::string> errors;
  bool prepares_window = false;
  void open() {
    adapter = instance->request_adapter({});
    if (!adapter) return;
    auto d = adapter->request_device({"qim device", Limits{}, prepares_window});
    if (d) device = *d;
    // A handler set later on the same device takes over from this one, and errors then stays as it
    // was.
    if (device) device->set_uncaptured_error_handler([this](ErrorKind, std::string m) { errors.push_back(m); });
  }
};

// Expects tightly packed rows, top row first, four bytes a pixel, with x below w. For w = 8, the
// pixel at 6,1 starts at byte (1 * 8 + 6) * 4 = 56. Widening y first keeps the arithmetic in
// size_t.
std::array<std::uint8_t, 4> pixel(const std::vector<std::uint8_t>& p, std::uint32_t w, std::uint32_t x,
                                  std::uint32_t y) {
  const std::size_t i = (std::size_t{y} * w + x) * 4;
  return {p[i], p[i + 1], p[i + 2], p[i + 3]};
}

// The test shader's pipeline: instanced strips of {rect_ndc, colour} (32
// bytes each), a dynamic "Tint" uniform at binding 0, and the 8x8 target it
// draws into and is read back from.
struct TintedRectPipeline {
  std::shared_ptr<Texture> target;
  // Handed out so that a test can make bind groups against the very layout the pipeline was built
  // with.
  std::shared_ptr<BindGroupLayout> bgl;
  std::shared_ptr<RenderPipeline> pipeline;
  // Held for as long as the pipeline, as a renderer would.
  std::shared_ptr<ShaderModule> module;
  std::shared_ptr<PipelineLayout> layout;
};

// The numbers here mirror the shader: two vec4 inputs of 16 bytes at offsets 0 and 16 make the
// 32-byte stride, and the one vec4 in the std140 block makes the 16-byte uniform. A change to the
// GLSL inputs or to the Tint block has to be made here as well.
TintedRectPipeline tinted_rect_pipeline(Device& dev) {
  auto target = dev.create_texture({"target", {8, 8}, TextureFormat::Rgba8Unorm,
                                    usage::kRenderAttachment | usage::kCopySrc, {}});
  auto module = dev.create_shader_module({"test shader", kShader, {{0, 0, "Tint"}}});
  auto bgl = dev.create_bind_group_layout({"tint layout", {{0, BindingType::UniformBufferDynamic, 16}}});
  auto layout = dev.create_pipeline_layout({"layout", {bgl}});
  // Stepping per instance gives all four vertices of a strip the same rectangle and colour; the
  // vertex shader picks the corner from gl_VertexID.
  VertexBufferLayout vb{32, StepMode::Instance, {{0, VertexFormat::Float32x4, 0}, {1, VertexFormat::Float32x4, 16}}};
  auto pipeline = dev.create_render_pipeline({"pipeline", layout, module, "vs_main", "fs_main", vb,
                                              Topology::TriangleStrip, BlendMode::Premultiplied,
                                              TextureFormat::Rgba8Unorm});
  return {target, bgl, pipeline, module, layout};
}

/// One instance covering the whole target in `colour`, and a tint of ones.
struct WholeTargetQuad {
  std::shared_ptr<Buffer> instances;
  std::shared_ptr<BindGroup> tint;
};

// The returned group binds exactly 16 bytes of a 16-byte buffer, so 0 is the only dynamic offset
// that fits it.
WholeTargetQuad whole_target_quad(Device& dev, const std::shared_ptr<BindGroupLayout>& bgl,
                                  std::array<float, 4> colour) {
  // The rectangle is left, top, right, bottom in clip space, where y points up. Vertices 0 to 3
  // become (-1,1), (1,1), (-1,-1) and (1,-1), a strip over the whole target.
  const float instance[] = {-1, 1, 1, -1, colour[0], colour[1], colour[2], colour[3]};
  auto vbuf = dev.create_buffer({"instances", sizeof instance, usage::kVertex | usage::kCopyDst});
  dev.queue().write_buffer(*vbuf, 0, {reinterpret_cast<const std::uint8_t*>(instance), sizeof instance});
  // The fragment shader multiplies by this scale, so ones let the instance colour through
  // unchanged.
  const std::vector<float> ones(4, 1.0f);
  auto ubuf = dev.create_buffer({"tint", 16, usage::kUniform | usage::kCopyDst});
  dev.queue().write_buffer(*ubuf, 0, {reinterpret_cast<const std::uint8_t*>(ones.data()), 16});
  return {vbuf, dev.create_bind_group({"tint group", bgl, {{0, ubuf, 0, 16}}})};
}

TEST(GlBackend, AdapterReportsOpenGlAndDefaultLimitsAreMet) {
  Gl gl;
  // Asserted before the device, so that a machine without a usable context fails with this message
  // and not with a bare null device.
  ASSERT_TRUE(gl.adapter) << "EGL surfaceless with a 3.3 core context must be available";
  ASSERT_TRUE(gl.device);
  EXPECT_EQ(gl.adapter->info().backend, Backend::Gl);
  EXPECT_GE(gl.adapter->limits().max_texture_dimension_2d, 8192u);
}

// Each expected pixel depends on a different setting: the instance drawn, the scissor and the
// uniform offset. Getting one of them wrong changes a colour that is checked below.
TEST(GlBackend, InstancedStripsScissorAndDynamicUniformOffsetLandWhereAsked) {
  Gl gl;
  ASSERT_TRUE(gl.device);
  Device& dev = *gl.device;
  const auto [target, bgl, pipeline, module, layout] = tinted_rect_pipeline(dev);
  // The streamed message is evaluated only when the check fails, so front() is not called on an
  // empty list.
  ASSERT_TRUE(gl.errors.empty()) << gl.errors.front();

  // Two instances: left half red, right half green. The uniform holds two
  // scales 256 bytes apart; the dynamic offset picks the second (all ones).
  const float instances[] = {-1, 1, 0, -1, 1, 0, 0, 1,  // left half, red
                             0,  1, 1, -1, 0, 1, 0, 1};  // right half, green
  auto vbuf = dev.create_buffer({"instances", sizeof instances, usage::kVertex | usage::kCopyDst});
  dev.queue().write_buffer(*vbuf, 0, {reinterpret_cast<const std::uint8_t*>(instances), sizeof instances});
  std::vector<float> uniform(128, 0.0f);
  // Floats 64 to 67 are bytes 256 to 271, the range the dynamic offset selects. Everything else is
  // zero, so reading at any other place would turn the rectangles transparent black.
  for (int i = 64; i < 68; ++i) uniform[i] = 1.0f;
  auto ubuf = dev.create_buffer({"tint", 512, usage::kUniform | usage::kCopyDst});
  dev.queue().write_buffer(*ubuf, 0, {reinterpret_cast<const std::uint8_t*>(uniform.data()), 512});
  auto group = dev.create_bind_group({"tint group", bgl, {{0, ubuf, 0, 16}}});

  // The pass gets a block of its own below, so that it is destroyed before finish() is called on
  // the encoder.
  CommandEncoder enc("encoder");
  {
    auto pass = enc.begin_render_pass({"pass", dev.create_view(target, {}), std::array<double, 4>{0, 0, 1, 1}});
    pass.set_pipeline(pipeline);
    // The offset is added to the group's own range: 0 + 256, for 16 bytes.
    pass.set_bind_group(0, group, 256);
    pass.set_vertex_buffer(vbuf);
    pass.set_scissor(0, 0, 8, 6);  // the bottom two rows stay clear
    pass.draw(4, 1, 0, 1);         // only the second instance: the right half
    // Drawn after the second instance on purpose of order: the first-instance value of the draw
    // before must not carry over, or the left half would stay blue.
    pass.draw(4, 1, 0, 0);
  }
  dev.queue().submit({enc.finish()});
  auto pixels = dev.read_texture(*target);
  ASSERT_TRUE(pixels);
  // Row 1 red and row 7 blue together fix the origin at the top left. A scissor counted from the
  // bottom would cover rows 2 to 7 and give the opposite result.
  EXPECT_EQ(pixel(*pixels, 8, 1, 1), (std::array<std::uint8_t, 4>{255, 0, 0, 255}));
  EXPECT_EQ(pixel(*pixels, 8, 6, 1), (std::array<std::uint8_t, 4>{0, 255, 0, 255}));
  EXPECT_EQ(pixel(*pixels, 8, 1, 7), (std::array<std::uint8_t, 4>{0, 0, 255, 255}));
  EXPECT_TRUE(gl.errors.empty());
}

TEST(GlBackend, ALimitedPassClearsAndDrawsOnlyInsideItsArea) {
  Gl gl;
  ASSERT_TRUE(gl.device);
  Device& dev = *gl.device;
  const auto [target, bgl, pipeline, module, layout] = tinted_rect_pipeline(dev);
  // The names bind in the order of the struct's fields: the instance buffer, then the tint group.
  const auto [vbuf, group] = whole_target_quad(dev, bgl, {0, 1, 0, 1});  // green

  CommandEncoder enc("encoder");
  // Ended at once, so this pass only clears. Its red is what must survive outside the limited area
  // of the second pass.
  enc.begin_render_pass({"whole", dev.create_view(target, {}), std::array<double, 4>{1, 0, 0, 1}}).end();
  {
    // Cleared blue inside columns 2-5 of rows 1-6; the draw is scissored to
    // rows 4-7, so only rows 4-6 of the area turn green.
    auto pass = enc.begin_render_pass(
        {"limited", dev.create_view(target, {}), std::array<double, 4>{0, 0, 1, 1}, PixelArea{2, 1, 4, 6}});
    pass.set_pipeline(pipeline);
    pass.set_bind_group(0, group, 0);
    pass.set_vertex_buffer(vbuf);
    // Reaches below the pass area, which ends at row 6. The two limits must both hold, so row 7
    // stays red although the scissor allows it.
    pass.set_scissor(0, 4, 8, 4);
    pass.draw(4, 1, 0, 0);
  }
  dev.queue().submit({enc.finish()});
  auto pixels = dev.read_texture(*target);
  ASSERT_TRUE(pixels);
  const std::array<std::uint8_t, 4> red{255, 0, 0, 255}, blue{0, 0, 255, 255}, green{0, 255, 0, 255};
  for (std::uint32_t y = 0; y < 8; ++y)
    for (std::uint32_t x = 0; x < 8; ++x) {
      const bool inside = x >= 2 && x < 6 && y >= 1 && y < 7;
      // For example 3,2 is blue (cleared, above the scissor), 3,5 is green (cleared, then drawn)
      // and 3,7 is red (outside the area).
      EXPECT_EQ(pixel(*pixels, 8, x, y), !inside ? red : y >= 4 ? green : blue) << x << "," << y;
    }
  EXPECT_TRUE(gl.errors.empty());
}

// One 32-byte instance and four indices are all there is to read, and every draw below asks for
// more. Each must be dropped by itself with one error, while the pass around it still runs.
TEST(GlBackend, DrawsPastTheEndOfTheirBuffersAreRefusedAndDrawNothing) {
  Gl gl;
  ASSERT_TRUE(gl.device);
  Device& dev = *gl.device;
  const auto [target, bgl, pipeline, module, layout] = tinted_rect_pipeline(dev);
  const auto [vbuf, group] = whole_target_quad(dev, bgl, {1, 0, 0, 1});  // red
  // Eight bytes hold four 16-bit indices. Their values do not matter, since the draw is refused by
  // its range.
  auto index = dev.create_buffer({"indices", 8, usage::kIndex | usage::kCopyDst});
  ASSERT_TRUE(gl.errors.empty()) << gl.errors.front();

  CommandEncoder enc("encoder");
  {
    auto pass = enc.begin_render_pass({"pass", dev.create_view(target, {}), std::array<double, 4>{0, 0, 1, 1}});
    pass.set_pipeline(pipeline);
    pass.set_bind_group(0, group, 0);
    pass.set_vertex_buffer(vbuf);
    pass.draw(4, 1, 0, 1);           // the second instance does not exist
    pass.draw(4, 2, 0, 0);           // nor does the second of two
    // First plus count is 0xffffffff + 1, which is 0 in 32 bits and would seem to fit if the sum
    // were not widened.
    pass.draw(4, 1, 0, 0xffffffffu);  // nor one that would wrap the offset
    pass.set_index_buffer(index);
    pass.draw_indexed(4, 1, 2, 0, 0);  // indices 2..5 of four
  }
  dev.queue().submit({enc.finish()});
  // Counted after the submit, so it does not matter whether a draw is refused while recording or
  // while executing.
  EXPECT_EQ(gl.errors.size(), 4u);
  auto pixels = dev.read_texture(*target);
  ASSERT_TRUE(pixels);
  // Blue is the clear colour, so this also shows that the refused draws did not take the pass's
  // clear with them.
  EXPECT_EQ(pixel(*pixels, 8, 4, 4), (std::array<std::uint8_t, 4>{0, 0, 255, 255})) << "nothing was drawn";
}

TEST(GlBackend, CopyKeepsTopLeftOriginsBetweenUploadedAndRenderedTextures) {
  // Uploaded textures keep their top row first and render targets their
  // bottom row: copies between like ones take a different path than copies
  // that must flip rows, and each must land in the same place.
  Gl gl;
  ASSERT_TRUE(gl.device);
  Device& dev = *gl.device;
  // The two usage sets differ in the render attachment bit, which decides the row order the
  // texture is kept in. The cases below go through all four pairings.
  const std::uint32_t uploaded = usage::kCopySrc | usage::kCopyDst | usage::kTextureBinding;
  const std::uint32_t rendered = usage::kRenderAttachment | usage::kCopyDst | usage::kCopySrc;
  struct Case {
    const char* what;
    std::uint32_t from, to;
  };
  for (const Case& c : {Case{"uploaded to rendered", uploaded, rendered}, Case{"rendered to uploaded", rendered, uploaded},
                        Case{"uploaded to uploaded", uploaded, uploaded}, Case{"rendered to rendered", rendered, rendered}}) {
    SCOPED_TRACE(c.what);
    auto source = dev.create_texture({"source", {2, 3}, TextureFormat::Rgba8Unorm, c.from, {}});
    // The red channel numbers the texels 1 to 6, so a value read back tells which texel it came
    // from.
    const std::uint8_t rows[] = {1, 0, 0, 255, 2, 0, 0, 255,   // top row
                                 3, 0, 0, 255, 4, 0, 0, 255,   // copied from here
                                 5, 0, 0, 255, 6, 0, 0, 255};  // to here
    dev.queue().write_texture(*source, {0, 0}, {2, 3}, rows, 8);
    auto destination = dev.create_texture({"destination", {4, 4}, TextureFormat::Rgba8Unorm, c.to, {}});
    // Nothing was written to the new texture, so its contents are recorded here and not assumed;
    // the texels around the copy are compared with them.
    const auto before = dev.read_texture(*destination);
    ASSERT_TRUE(before);
    CommandEncoder enc("copy");
    // Takes source rows 1 and 2 to destination columns 1 and 2 of rows 2 and 3. The area is
    // off-centre on both sides: counting source rows from the bottom would carry texels 1 to 4,
    // not 3 to 6.
    enc.copy_texture_to_texture({source, {0, 1}, destination, {1, 2}, {2, 2}});
    dev.queue().submit({enc.finish()});
    auto pixels = dev.read_texture(*destination);
    ASSERT_TRUE(pixels);
    EXPECT_EQ(pixel(*pixels, 4, 1, 2)[0], 3);
    EXPECT_EQ(pixel(*pixels, 4, 2, 2)[0], 4);
    EXPECT_EQ(pixel(*pixels, 4, 1, 3)[0], 5);
    EXPECT_EQ(pixel(*pixels, 4, 2, 3)[0], 6);
    // One texel beside each copied row and one just above the area, where a copy shifted by one
    // would spill.
    for (const auto& [x, y] : {std::pair{0u, 2u}, std::pair{3u, 3u}, std::pair{1u, 1u}})
      EXPECT_EQ(pixel(*pixels, 4, x, y), pixel(*before, 4, x, y)) << "outside the copied area at " << x << "," << y;
    auto back = dev.read_texture(*source);
    ASSERT_TRUE(back);
    // The source must come back unchanged and top row first, whichever way it is stored.
    EXPECT_EQ(std::vector<std::uint8_t>(rows, rows + 24), *back);
  }
  EXPECT_TRUE(gl.errors.empty());
}

TEST(GlBackend, WritesOutsideTheirTargetAreValidationErrorsEvenWhenTheArithmeticWouldWrap) {
  Gl gl;
  ASSERT_TRUE(gl.device);
  auto buffer = gl.device->create_buffer({"small", 16, usage::kVertex | usage::kCopyDst});
  auto texture = gl.device->create_texture(
      {"tiny", {4, 4}, TextureFormat::Rgba8Unorm, usage::kTextureBinding | usage::kCopyDst});
  // Enough data for each write below, so only the place of a write can be the reason it is
  // refused.
  const std::vector<std::uint8_t> bytes(64, 7);
  struct BufferCase {
    std::uint64_t offset;
    std::size_t length;
  };
  // 12 + 8 = 20 runs past 16. The second offset is 2^64 - 4, and adding 8 wraps to 4, which looks
  // valid. The third starts beyond the end, where size minus offset, 16 - 17, would wrap to a huge
  // remainder.
  for (const BufferCase& c : {BufferCase{12, 8}, BufferCase{~std::uint64_t{0} - 3, 8}, BufferCase{17, 1}}) {
    gl.errors.clear();
    gl.device->queue().write_buffer(*buffer, c.offset, {bytes.data(), c.length});
    // Comparing the whole list demands exactly one error, with the buffer's label in it.
    EXPECT_EQ(gl.errors, std::vector<std::string>{"write beyond the end of buffer \"small\""}) << c.offset;
  }
  struct TextureCase {
    Origin origin;
    Extent size;
  };
  // The first write ends at column 6 of 4. The others wrap in 32 bits: 0xffffffff + 2 gives column
  // 1, and 0xfffffffe + 4 gives row 2, both inside the texture.
  for (const TextureCase& c : {TextureCase{{2, 0}, {4, 1}}, TextureCase{{0xffffffffu, 0}, {2, 1}},
                               TextureCase{{0, 0xfffffffeu}, {1, 4}}}) {
    gl.errors.clear();
    gl.device->queue().write_texture(*texture, c.origin, c.size, bytes, 16);
    EXPECT_EQ(gl.errors, std::vector<std::string>{"texture write outside \"tiny\""}) << c.origin.x << "," << c.origin.y;
  }
  gl.errors.clear();
  // Writes that end exactly at the edge are valid: 8 + 8 = 16 bytes, and the full 4x4 texture from
  // 64 bytes.
  gl.device->queue().write_buffer(*buffer, 8, {bytes.data(), 8});
  gl.device->queue().write_texture(*texture, {0, 0}, {4, 4}, bytes, 16);
  EXPECT_TRUE(gl.errors.empty());
}

TEST(GlBackend, BrokenShaderIsReportedAsValidationErrorNotACrash) {
  Gl gl;
  ASSERT_TRUE(gl.device);
  std::vector<ErrorKind> kinds;
  // Takes the place of the handler set by Gl, because here the kind of error matters and not its
  // text.
  gl.device->set_uncaptured_error_handler([&](ErrorKind k, std::string) { kinds.push_back(k); });
  auto module = gl.device->create_shader_module({"broken", "#version 330 core\nvoid vs_main() { nope; }\n", {}});
  auto layout = gl.device->create_pipeline_layout({"layout", {}});
  gl.device->create_render_pipeline({"broken pipeline", layout, module, "vs_main", "fs_main", {}});
  // The error may come from the module or from the pipeline, so the test asks only that there is
  // one and that the first is a validation error.
  ASSERT_FALSE(kinds.empty());
  EXPECT_EQ(kinds.front(), ErrorKind::Validation);
}

TEST(GlBackend, HeadlessSurfaceNeedsConfigurationAndThenGivesAReadableFrame) {
  Gl gl;
  ASSERT_TRUE(gl.device);
  auto surface = gl.instance->create_headless_surface();
  ASSERT_TRUE(surface);
  // Without a size and format there is no frame to give, and this is told through the status.
  EXPECT_EQ((*surface)->acquire().status, AcquireStatus::Validation);
  SurfaceConfiguration config;
  config.width = 3;
  config.height = 2;
  (*surface)->configure(*gl.device, config);
  SurfaceTexture frame = (*surface)->acquire();
  ASSERT_EQ(frame.status, AcquireStatus::Success);
  EXPECT_EQ(frame.texture->descriptor().size, (Extent{3, 2}));
  auto pixels = gl.device->read_texture(*frame.texture);
  ASSERT_TRUE(pixels);
  // 24 bytes: three pixels a row with no padding between the rows.
  EXPECT_EQ(pixels->size(), 3u * 2u * 4u);
}

// An exchange names the texture it expects to replace. It returns the old one on success and null
// on refusal, and a refusal must leave the surface as it was.
TEST(GlBackend, SurfaceTakesAnExchangedTextureOnlyInPlaceOfItsCurrentOneAndOfTheSameMake) {
  Gl gl;
  ASSERT_TRUE(gl.device);
  auto surface = *gl.instance->create_headless_surface();
  SurfaceConfiguration config;
  config.width = 4;
  config.height = 3;
  surface->configure(*gl.device, config);
  // Kept for the whole test, as d below refers to this texture's own descriptor. Nothing is
  // presented here, so later acquires return the surface's current texture again.
  const std::shared_ptr<Texture> first = surface->acquire().texture;
  ASSERT_TRUE(first);
  const TextureDescriptor& d = first->descriptor();
  // Copies usage and view formats from the current texture, so each refused candidate differs in
  // just the property its case names.
  auto like = [&](Extent size, TextureFormat format) {
    return gl.device->create_texture({"other", size, format, d.usage, d.view_formats});
  };
  auto second = like(d.size, d.format);
  struct Refused {
    const char* what;
    std::shared_ptr<Texture> next;
  };
  for (const Refused& c : {Refused{"another size", like({4, 4}, d.format)},
                           Refused{"another format", like(d.size, TextureFormat::R8Unorm)}, Refused{"none", nullptr}}) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(surface->exchange_texture(*first, c.next), nullptr);
    EXPECT_EQ(surface->acquire().texture, first);
  }
  // Here the texture offered would be acceptable; it is the first argument that is not the current
  // one.
  EXPECT_EQ(surface->exchange_texture(*second, first), nullptr) << "only the current texture is replaced";
  EXPECT_EQ(surface->exchange_texture(*first, second), first);
  EXPECT_EQ(surface->acquire().texture, second);
  // After the successful exchange second is current, so naming first is refused just as second was
  // before.
  EXPECT_EQ(surface->exchange_texture(*first, first), nullptr) << "the old texture is no longer current";
}

TEST(GpuInstance, BackendsThisPlatformLacksOfferNoAdapter) {
  auto instance = create_instance(InstanceDescriptor{BackendSet::only(Backend::Dx12)});
  // The instance itself is still made; the lack of a backend shows only as a null adapter.
  EXPECT_EQ(instance->request_adapter({}), nullptr);
}

// The set passed in is always Dx12, so a result without Dx12 shows that the variable replaces the
// set and does not add to it. Names match in either case, a list may have spaces after its commas,
// and a value with no known name leaves the set as given.
TEST(GpuInstance, LayerVariableReplacesTheBackendSet) {
  struct Case {
    const char* value;
    BackendSet want;
  } cases[] = {
      {"vulkan", BackendSet::only(Backend::Vulkan)},
      {"GL", BackendSet::only(Backend::Gl)},
      {"dx12, gl", BackendSet{BackendSet::only(Backend::Dx12).bits | BackendSet::only(Backend::Gl).bits}},
      {"nothing-known", BackendSet::only(Backend::Dx12)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    // The last argument lets the value overwrite the one the case before left in place.
    setenv("QIM_GPU_LAYER_BACKEND", c.value, 1);
    EXPECT_EQ(apply_environment_overrides({BackendSet::only(Backend::Dx12)}).backends, c.want);
  }
  // The environment belongs to the whole process, so the variable is removed before other tests
  // run. The check after it covers the unset case.
  unsetenv("QIM_GPU_LAYER_BACKEND");
  EXPECT_EQ(apply_environment_overrides({BackendSet::only(Backend::Dx12)}).backends, BackendSet::only(Backend::Dx12));
}

}  // namespace
}  // namespace qim::gpu

namespace qim::gpu {
namespace {

// Reads in binary so that the bytes compare exactly. A file that cannot be opened gives an empty
// string.
std::string file_text(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// The stream is a temporary, so the file is flushed and closed by the end of the statement, before
// a device opens it.
void write_text(const std::filesystem::path& p, const std::string& bytes) {
  std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes;
}

// The files of a program cache folder (none when it was never made).
std::vector<std::filesystem::path> files_in(const std::filesystem::path& dir) {
  std::vector<std::filesystem::path> files;
  if (std::filesystem::exists(dir)) {
    for (const auto& f : std::filesystem::directory_iterator(dir)) files.push_back(f.path());
  }
  return files;
}

// Draws the tinted quad with programs kept in `dir`; the colour read back proves the program works.
void draw_red_with_cache(const std::filesystem::path& dir) {
  // A new instance and device on each call stand for a new start of the program: only the files in
  // dir carry over. The assertions below leave this function, not the test that called it.
  Gl gl(dir);
  ASSERT_TRUE(gl.device);
  const auto [target, bgl, pipeline, module, layout] = tinted_rect_pipeline(*gl.device);
  const auto quad = whole_target_quad(*gl.device, bgl, {1, 0, 0, 1});
  CommandEncoder enc("encoder");
  {
    auto pass = enc.begin_render_pass({"pass", gl.device->create_view(target, {}), std::array<double, 4>{0, 0, 0, 1}});
    pass.set_pipeline(pipeline);
    pass.set_bind_group(0, quad.tint, 0);
    pass.set_vertex_buffer(quad.instances);
    pass.draw(4, 1, 0, 0);
  }
  gl.device->queue().submit({enc.finish()});
  auto pixels = gl.device->read_texture(*target);
  ASSERT_TRUE(pixels);
  EXPECT_EQ(pixel(*pixels, 8, 4, 4), (std::array<std::uint8_t, 4>{255, 0, 0, 255}));
  EXPECT_TRUE(gl.errors.empty()) << gl.errors.front();
}

TEST(GlBackend, ProgramsComeBackFromTheirCacheAndABadCacheFileIsIgnoredAndWrittenAnew) {
  // The process id keeps runs at the same time apart; the folder is also emptied first, in case an
  // earlier process with that id left one.
  const auto dir = std::filesystem::temp_directory_path() / ("qim-program-cache-" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  draw_red_with_cache(dir);
  const std::vector<std::filesystem::path> files = files_in(dir);
  if (files.empty()) GTEST_SKIP() << "this GL driver offers no program binaries";
  // One pipeline was made, so one program was stored. The rest of the test relies on this file
  // being the only one.
  ASSERT_EQ(files.size(), 1u);
  const auto file = files.front();
  const std::string good = file_text(file);

  // A stored program is linked from its binary: the file is not written again.
  const auto stored_at = std::filesystem::last_write_time(file);
  draw_red_with_cache(dir);
  // An unchanged time means the file was used as it stood, since a rejected one is written again.
  EXPECT_EQ(std::filesystem::last_write_time(file), stored_at);

  // Steps over the first line with its newline and then four more bytes, to land inside what
  // identifies the driver.
  const std::size_t driver_at = std::string_view(good).find('\n', 0) + 1 + 4;
  struct Case {
    const char* what;
    std::string bytes;
  };
  std::string other_driver = good, bad_binary = good;
  // Flips a single bit, so the file keeps its length and shape and differs only in the driver it
  // names.
  other_driver[driver_at] ^= 0x20;
  // Inverts the last 64 bytes, which changes every one of them and leaves the start of the file
  // intact. The stored file has to be at least 64 bytes long, or the start index would wrap.
  for (std::size_t i = good.size() - 64; i < good.size(); ++i) bad_binary[i] = static_cast<char>(~bad_binary[i]);
  const Case cases[] = {
      {"written by another driver", other_driver},
      {"cut short", good.substr(0, good.size() / 2)},
      {"a binary the driver refuses", bad_binary},
      {"not a cache file at all", "#version 330 core\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    write_text(file, c.bytes);
    // Also checks that no error reached the handler: a bad cache file is not an error, only a
    // reason to compile.
    draw_red_with_cache(dir);
    // Only shows that the bad bytes are gone. That the new file is good is proved by the second
    // draw, which leaves it untouched.
    EXPECT_NE(file_text(file), c.bytes);
    // What was written in its place is taken as it is by the next start.
    const auto rewritten_at = std::filesystem::last_write_time(file);
    draw_red_with_cache(dir);
    EXPECT_EQ(std::filesystem::last_write_time(file), rewritten_at);
  }
  std::filesystem::remove_all(dir);
}

// The start-up's device, made ahead of the window: the next device takes
// its context with the programs and textures it left, in place of its own,
// with what a second preparing device left beside it on another thread.
TEST(GlBackend, ADevicePreparingAheadLeavesItsProgramsAndTexturesToTheNextDevice) {
  const auto dir = std::filesystem::temp_directory_path() / ("qim-program-ahead-" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  const TextureDescriptor page{"page", {4, 4}, TextureFormat::Rgba8Unorm, usage::kTextureBinding | usage::kCopyDst, {}};
  TextureDescriptor beside_page = page;
  beside_page.size = {8, 8};
  // Every texel of a texture of `d` in `colour`.
  const auto fill = [](Device& device, const TextureDescriptor& d, std::array<std::uint8_t, 4> colour) {
    const auto texture = device.create_texture(d);
    std::vector<std::uint8_t> bytes;
    for (std::uint32_t i = 0; i < d.size.width * d.size.height; ++i) bytes.insert(bytes.end(), colour.begin(), colour.end());
    device.queue().write_texture(*texture, {0, 0}, d.size, bytes, d.size.width * 4);
    return texture;
  };
  {
    Gl ahead(dir, true);
    ASSERT_TRUE(ahead.device);
    {
      // The block ends before the device is left, so the test's own references to the pipeline and
      // texture are gone by then. What the next device finds must have been kept alive on the
      // device's side.
      const TintedRectPipeline made = tinted_rect_pipeline(*ahead.device);
      const auto texture = fill(*ahead.device, page, {0, 255, 0, 0});
      // The first device is busy on this thread: the second gets a context
      // that shares its objects.
      std::thread([&] {
        // Made and left on the same thread. A failed assertion here returns from the lambda only,
        // and the thread is joined either way.
        auto beside = ahead.adapter->request_device({"beside", Limits{}, true});
        ASSERT_TRUE(beside) << beside.error().message;
        fill(**beside, beside_page, {0, 0, 255, 0});
        (*beside)->leave_for_window();
      }).join();
      EXPECT_TRUE(ahead.errors.empty()) << ahead.errors.front();
    }
    ahead.device->leave_for_window();
  }
  // With the cache gone, a program can only be the one left, or a new one
  // the next device would compile and store again.
  std::filesystem::remove_all(dir);
  // Uses the same folder, now removed, so that a program compiled and stored anew would show up
  // there as a file.
  Gl next(dir);
  ASSERT_TRUE(next.device);
  // A texture of another descriptor is a new one; the equal one is the left
  // texture, with what was written into it.
  TextureDescriptor other = page;
  // One more usage bit is enough to make the descriptor a different one.
  other.usage |= usage::kCopySrc;
  // Asked for before the equal descriptor: if usage were ignored in the match, this call would
  // take the left texture and the pixel check below would fail.
  const auto fresh = next.device->create_texture(other);
  const auto taken = next.device->create_texture(page);
  const auto pixels = next.device->read_texture(*taken);
  ASSERT_TRUE(pixels);
  // Nothing was written through this device, so the colour can only come from the texture filled
  // by the first one.
  EXPECT_EQ(pixel(*pixels, 4, 2, 2), (std::array<std::uint8_t, 4>{0, 255, 0, 0}));
  // This one was filled by the second device, so both sets of leftovers must have reached the next
  // device.
  const auto from_beside = next.device->read_texture(*next.device->create_texture(beside_page));
  ASSERT_TRUE(from_beside);
  EXPECT_EQ(pixel(*from_beside, 8, 5, 5), (std::array<std::uint8_t, 4>{0, 0, 255, 0}));
  {
    // Same shader and pipeline description as the preparing device used, which is what lets the
    // left program serve here. The draw then proves that it works in this device.
    const auto [target, bgl, pipeline, module, layout] = tinted_rect_pipeline(*next.device);
    const auto quad = whole_target_quad(*next.device, bgl, {1, 0, 0, 1});
    CommandEncoder enc("encoder");
    {
      auto pass =
          enc.begin_render_pass({"pass", next.device->create_view(target, {}), std::array<double, 4>{0, 0, 0, 1}});
      pass.set_pipeline(pipeline);
      pass.set_bind_group(0, quad.tint, 0);
      pass.set_vertex_buffer(quad.instances);
      pass.draw(4, 1, 0, 0);
    }
    next.device->queue().submit({enc.finish()});
    const auto drawn = next.device->read_texture(*target);
    ASSERT_TRUE(drawn);
    EXPECT_EQ(pixel(*drawn, 8, 4, 4), (std::array<std::uint8_t, 4>{255, 0, 0, 255}));
  }
  EXPECT_TRUE(next.errors.empty()) << next.errors.front();
  // Checked last, once the pipeline has been made and used, so that a store at either moment would
  // be seen.
  EXPECT_TRUE(files_in(dir).empty()) << "the next device compiled the program again";
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace qim::gpu
