/*
 * Keeps one process-wide directory text, adding a missing "/" so that callers can append a file
 * name; an empty one stays empty.
 */
#include "text/program_directory.h"

namespace vellumite {
namespace {
std::string& Directory() {
  static std::string directory;
  return directory;
}
}  // namespace

const std::string& ProgramDirectory() { return Directory(); }

void SetProgramDirectory(std::string directory) {
  if (!directory.empty() && directory.back() != '/') directory.push_back('/');
  Directory() = std::move(directory);
}

}  // namespace vellumite
