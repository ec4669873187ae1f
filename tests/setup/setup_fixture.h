/*
 * Builds the folders that the setup tests work in, with helpers to read, write and compare files
 * there. SetUp makes a new root holding a home and a distribution whose files each contain a text
 * derived from their own name, so a copy can be traced to its source. The layout is computed last,
 * when the Desktop folder exists. A derived fixture has to call this SetUp before it uses any
 * path.
 */
#pragma once
// A temporary home folder and distribution folder for installing into.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "setup/common/install_layout.h"
#include "setup/common/installed_files.h"

namespace vellumite::setup::test {

namespace fs = std::filesystem;

// A file that can't be opened reads as empty text, so a missing file and an empty one look the
// same here.
inline std::string Slurp(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

inline void Spit(const fs::path& path, const std::string& bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

class SetupFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/vellumite-setup-XXXXXX";
    root_ = ::mkdtemp(pattern);
    home_ = root_ / "home";
    dist_ = root_ / "dist";
    fs::create_directories(home_ / "Desktop");
    for (std::string_view name : kHelpFiles)
      Spit(dist_ / "Help" / std::string(name), "help " + std::string(name));
    for (std::string_view name : kProgramFiles)
      Spit(dist_ / std::string(name), "program " + std::string(name));
    layout_ = LayoutFor(home_.string(), false);
  }
  void TearDown() override { fs::remove_all(root_); }

  std::string Source() const { return dist_.string() + "/"; }
  fs::path Program() const { return layout_.programDir; }

  // Every file, link and folder below the temporary root with what it holds.
  std::map<std::string, std::string> Snapshot() const {
    std::map<std::string, std::string> tree;
    for (const auto& entry : fs::recursive_directory_iterator(root_)) {
      const std::string key = entry.path().lexically_relative(root_).string();
      // Links are tested first, because is_regular_file follows them and would record the target's
      // content.
      if (entry.is_symlink())
        tree[key] = "-> " + fs::read_symlink(entry.path()).string();
      else if (entry.is_regular_file())
        tree[key] = Slurp(entry.path());
      else
        tree[key] = "/";
    }
    return tree;
  }

  fs::path root_, home_, dist_;
  InstallLayout layout_;
};

}  // namespace vellumite::setup::test
