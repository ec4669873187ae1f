// vellumite-help-keys --check DIR | --write DIR
// Writes the key tables of the help pages in DIR from the keyboard's tables
// (--write), or reports every page whose tables differ from them (--check,
// exit status 1).

#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <stdexcept>
#include <string>

#include "tools/help-keys/key_pages.h"

namespace {

// Binary mode keeps the line ends as they are on disk, so pages are compared byte for byte and a
// rewritten page differs only in its tables. An empty file gives an empty string.
std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path.string());
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3 || (std::string(argv[1]) != "--check" && std::string(argv[1]) != "--write")) {
    std::cerr << "usage: vellumite-help-keys --check|--write HELP-DIRECTORY\n";
    return 2;
  }
  const bool write = std::string(argv[1]) == "--write";
  try {
    // Read before any page, so a language file that cannot be read ends the run while all pages
    // are still untouched.
    const vellumite::LanguageTexts texts = vellumite::ReadLanguageSource(ReadFile(VELLUMITE_LANGUAGE_SOURCE));
    int differing = 0;
    int tables = 0;
    for (const auto& item : std::filesystem::directory_iterator(argv[2])) {
      if (item.path().extension() != ".html") continue;
      const std::string page = ReadFile(item.path());
      // The same text that FillKeyTables searches for; if the mark changes there, it must change
      // here too, or pages are passed over.
      if (page.find("<!-- generated: ") == std::string::npos) continue;
      ++tables;
      const std::string filled = vellumite::FillKeyTables(page, texts);
      if (filled == page) continue;
      if (write) {
        std::ofstream(item.path(), std::ios::binary | std::ios::trunc) << filled;
        std::cout << "written: " << item.path().string() << "\n";
      } else {
        std::cerr << item.path().string() << ": its key tables differ from the keyboard's; run "
                  << "vellumite-help-keys --write on the help folder\n";
        ++differing;
      }
    }
    // The counter holds pages with marks, not single tables. Finding none is an error, so a wrong
    // directory does not pass the check as up to date.
    if (tables == 0) {
      std::cerr << "no page with key tables in " << argv[2] << "\n";
      return 1;
    }
    return differing == 0 ? 0 : 1;
  } catch (const std::exception& error) {
    // One faulty page ends the whole run; pages written before it stay written.
    std::cerr << "vellumite-help-keys: " << error.what() << "\n";
    return 1;
  }
}
