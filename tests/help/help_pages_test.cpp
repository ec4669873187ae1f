// The help folder as the installer copies it and the program opens it: the
// sixteen files, each page linked from the contents, every link landing on a
// page (and on an anchor of it) and every picture there at its stated size.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "setup/common/installed_files.h"

namespace {

// The files the installer copies into the help folder.
const std::vector<std::string> kHelpFiles(vellumite::setup::kHelpFiles.begin(),
                                          vellumite::setup::kHelpFiles.end());

std::string Read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::vector<std::string> Pages() {
  std::vector<std::string> pages;
  for (const std::string& file : kHelpFiles) {
    if (file.ends_with(".html")) pages.push_back(file);
  }
  return pages;
}

// The values of one attribute throughout a page.
std::vector<std::string> Attributes(const std::string& page, const std::string& attribute) {
  std::vector<std::string> values;
  const std::regex pattern("\\s" + attribute + "=\"([^\"]*)\"");
  for (auto it = std::sregex_iterator(page.begin(), page.end(), pattern); it != std::sregex_iterator();
       ++it) {
    values.push_back((*it)[1]);
  }
  return values;
}

TEST(HelpPages, EveryFileIsInTheSourceAndBesideTheProgram) {
  for (const std::string& folder :
       {std::string(VELLUMITE_HELP_SOURCE), std::string(VELLUMITE_RUNTIME_DIR) + "Help/"}) {
    for (const std::string& file : kHelpFiles) {
      EXPECT_TRUE(std::filesystem::is_regular_file(folder + file)) << folder << file;
      EXPECT_EQ(Read(folder + file), Read(VELLUMITE_HELP_SOURCE + file)) << folder << file;
    }
  }
}

TEST(HelpPages, EveryLinkLandsOnAPageAndItsAnchor) {
  std::map<std::string, std::set<std::string>> anchors;
  for (const std::string& page : Pages()) {
    for (const std::string& id : Attributes(Read(VELLUMITE_HELP_SOURCE + page), "id"))
      anchors[page].insert(id);
  }
  for (const std::string& page : Pages()) {
    SCOPED_TRACE(page);
    const std::string text = Read(VELLUMITE_HELP_SOURCE + page);
    EXPECT_NE(text.find("<link rel=\"stylesheet\" href=\"help.css\">"), std::string::npos);
    EXPECT_NE(text.find("<title>"), std::string::npos);
    EXPECT_NE(text.find("<h1>"), std::string::npos);
    for (const std::string& link : Attributes(text, "href")) {
      SCOPED_TRACE(link);
      // The pages are read offline, from the program's folder.
      EXPECT_EQ(link.find(':'), std::string::npos);
      const size_t hash = link.find('#');
      const std::string file = hash == std::string::npos ? link : link.substr(0, hash);
      const std::string target = file.empty() ? page : file;
      EXPECT_TRUE(std::find(kHelpFiles.begin(), kHelpFiles.end(), target) != kHelpFiles.end());
      if (hash != std::string::npos) {
        EXPECT_TRUE(anchors[target].contains(link.substr(hash + 1)));
      }
    }
  }
}

TEST(HelpPages, TheContentsLinkEveryPage) {
  const std::vector<std::string> links = Attributes(Read(VELLUMITE_HELP_SOURCE "index.html"), "href");
  for (const std::string& page : Pages()) {
    if (page == "index.html") continue;
    EXPECT_TRUE(std::find(links.begin(), links.end(), page) != links.end()) << page;
  }
}

TEST(HelpPages, EveryPictureIsThereAtItsStatedSize) {
  int pictures = 0;
  for (const std::string& page : Pages()) {
    const std::string text = Read(VELLUMITE_HELP_SOURCE + page);
    const std::regex image("<img src=\"([^\"]+)\"[^>]* width=\"(\\d+)\" height=\"(\\d+)\"");
    EXPECT_EQ(Attributes(text, "src").size(),
              static_cast<size_t>(std::distance(std::sregex_iterator(text.begin(), text.end(), image),
                                                std::sregex_iterator())))
        << page << ": a picture without its size";
    for (auto it = std::sregex_iterator(text.begin(), text.end(), image); it != std::sregex_iterator();
         ++it) {
      ++pictures;
      const std::string file = (*it)[1];
      SCOPED_TRACE(page + ": " + file);
      const std::string bytes = Read(VELLUMITE_HELP_SOURCE + file);
      ASSERT_GE(bytes.size(), 10u);
      ASSERT_EQ(bytes.substr(0, 6), "GIF89a");
      auto half = [&](size_t at) {
        return static_cast<unsigned char>(bytes[at]) | static_cast<unsigned char>(bytes[at + 1]) << 8;
      };
      EXPECT_EQ(half(6), std::stoi((*it)[2]));
      EXPECT_EQ(half(8), std::stoi((*it)[3]));
    }
  }
  EXPECT_GE(pictures, 1);
}

// The key tables are written into the pages from the keyboard's tables; a
// page whose table is empty would teach nothing.
TEST(HelpPages, EveryKeyTableHasItsRows) {
  // Found by plain search: a lazy regular expression over a long table
  // recurses once per character and overflows the stack under the sanitizers.
  const std::string open = "<!-- generated: ";
  const std::string close = "<!-- end generated -->";
  int blocks = 0;
  for (const std::string& page : Pages()) {
    const std::string text = Read(VELLUMITE_HELP_SOURCE + page);
    for (size_t at = text.find(open); at != std::string::npos; at = text.find(open, at + 1)) {
      const size_t nameEnd = text.find(" -->", at);
      const size_t end = text.find(close, at);
      ASSERT_NE(nameEnd, std::string::npos) << page;
      ASSERT_NE(end, std::string::npos) << page << ": a table without its end mark";
      ++blocks;
      const std::string name = text.substr(at + open.size(), nameEnd - at - open.size());
      EXPECT_NE(text.substr(nameEnd, end - nameEnd).find("<tr><td>"), std::string::npos)
          << page << ": " << name;
    }
  }
  EXPECT_EQ(blocks, 9);  // the editor's eight and the main window's
}

}  // namespace
