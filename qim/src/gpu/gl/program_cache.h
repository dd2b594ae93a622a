#pragma once
// Linked GL programs kept on disk between runs, so a start need not compile
// every shader again. A stored binary is only offered back to the driver that
// made it: its file records the vendor, renderer and version strings and a
// digest of both stage sources, and anything that does not match (or that the
// driver refuses) counts as absent and is written anew after compiling.

#include <filesystem>
#include <string>

namespace qim::gpu::gl {

class ProgramCache {
 public:
  /// `dir` empty: nothing is read or written. `driver` names the GL driver
  /// exactly (vendor, renderer, version); the context must offer program binaries.
  ProgramCache(std::filesystem::path dir, std::string driver);

  /// A linked program made from the stored binary for these sources, or 0.
  /// Called with the context current.
  unsigned load(const std::string& vertex, const std::string& fragment) const;
  /// Stores a linked program's binary; a failure only means the next start compiles.
  void store(unsigned program, const std::string& vertex, const std::string& fragment) const;

  /// The file a program of these sources is kept in.
  std::filesystem::path file_for(const std::string& vertex, const std::string& fragment) const;

 private:
  std::filesystem::path m_dir;
  std::string m_driver;
};

}  // namespace qim::gpu::gl
