#include "gpu/gl/gl_instance.h"
#include "gpu/gpu.h"

namespace qim::gpu {

namespace {
/// Stands for the backends this platform does not have: no surface, no adapter.
class AbsentInstance final : public Instance {
 public:
  explicit AbsentInstance(BackendSet set) : m_set(set) {}
  // Reports the set that was asked for, although none of it can be used here.
  BackendSet backends() const override { return m_set; }
  Result<std::shared_ptr<Surface>> create_surface(const NativeWindow&) override {
    return fail("no enabled backend can create a surface on this platform");
  }
  Result<std::shared_ptr<Surface>> create_headless_surface() override {
    return fail("no enabled backend can create a surface on this platform");
  }
  std::shared_ptr<Adapter> request_adapter(const AdapterOptions&) override { return nullptr; }

 private:
  BackendSet m_set;
};
}  // namespace

// Gl decides alone: with Vulkan and Gl both set, the OpenGL instance is made and only the cache
// directory is passed on.
std::shared_ptr<Instance> create_instance(const InstanceDescriptor& d) {
  if (d.backends.contains(Backend::Gl)) return gl::create_instance(d.program_cache_dir);
  return std::make_shared<AbsentInstance>(d.backends);
}

}  // namespace qim::gpu
