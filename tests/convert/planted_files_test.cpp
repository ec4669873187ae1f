// Outputs are written through the safe write: a link or a file planted under
// any name beside the output is neither followed nor destroyed.

#include <sys/stat.h>

#include <algorithm>
#include <cstring>

#include "tests/convert/convert_run.h"
#include "tests/support/fifo_watch.h"

namespace vellumite {
namespace {

namespace fs = std::filesystem;

struct PlantRow {
  const char* name;
  const char* out;      // the output's name
  const char* planted;  // a name beside it that an older writer used
  bool link;            // a link to the victim, or a regular file
};

class PlantedFileTest : public ConvertRun, public ::testing::WithParamInterface<PlantRow> {};

TEST_P(PlantedFileTest, IsLeftAsItWas) {
  const PlantRow& row = GetParam();
  WriteBytes("in.txt", "x+1\n");
  WriteBytes("victim", "precious");
  if (row.link)
    fs::create_symlink(Path("victim"), Path(row.planted));
  else
    WriteBytes(row.planted, "older file");
  ASSERT_EQ(Run({Path("in.txt"), Path(row.out)}), 0) << error;
  EXPECT_EQ(ReadText(Path("victim")), "precious");
  if (row.link)
    EXPECT_TRUE(fs::is_symlink(Path(row.planted)));
  else
    EXPECT_EQ(ReadText(Path(row.planted)), "older file");
  EXPECT_FALSE(fs::is_symlink(Path(row.out)));
  EXPECT_TRUE(fs::is_regular_file(Path(row.out)));
  EXPECT_GT(fs::file_size(Path(row.out)), 0u);
  struct stat info {};
  ASSERT_EQ(::stat(Path(row.out).c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  // Nothing else is left beside the output.
  const std::vector<std::string> expected = [&] {
    std::vector<std::string> names = {"in.txt", row.out, row.planted, "victim"};
    std::sort(names.begin(), names.end());
    return names;
  }();
  EXPECT_EQ(Names(), expected);
}

INSTANTIATE_TEST_SUITE_P(Rows, PlantedFileTest,
                         ::testing::Values(PlantRow{"PngPartLink", "out.png", "out.png.part", true},
                                           PlantRow{"PngPartFile", "out.png", "out.png.part", false},
                                           PlantRow{"TexPartLink", "out.tex", "out.tex.part", true},
                                           PlantRow{"TexPartFile", "out.tex", "out.tex.part", false},
                                           PlantRow{"FpTemporaryLink", "out.fp", "out.fpt", true},
                                           PlantRow{"FpTemporaryFile", "out.fp", "out.fpt", false},
                                           PlantRow{"PngTemporaryFile", "out.png", "out.pngt", false}),
                         [](const auto& info) { return std::string(info.param.name); });

// A link in the output's own place is replaced by the new file; what it
// pointed to stays as it was.
TEST_F(ConvertRun, OutputThatIsALinkIsReplacedNotFollowed) {
  WriteBytes("in.txt", "x\n");
  for (const char* out : {"out.png", "out.tex", "out.fp"}) {
    WriteBytes("victim", "precious");
    fs::create_symlink(Path("victim"), Path(out));
    ASSERT_EQ(Run({Path("in.txt"), Path(out)}), 0) << error;
    EXPECT_EQ(ReadText(Path("victim")), "precious") << out;
    EXPECT_FALSE(fs::is_symlink(Path(out))) << out;
  }
}

// The longest name a directory takes still works: the temporary file's name
// does not grow from the output's.
TEST_F(ConvertRun, OutputNameOf255BytesWorks) {
  WriteBytes("in.txt", "x\n");
  for (const char* ext : {".png", ".tex", ".fp"}) {
    const std::string name = std::string(255 - std::strlen(ext), 'n') + ext;
    ASSERT_EQ(Run({Path("in.txt"), Path(name)}), 0) << ext << ": " << error;
    EXPECT_TRUE(fs::is_regular_file(Path(name)));
    fs::remove(Path(name));
  }
  EXPECT_EQ(Names(), std::vector<std::string>{"in.txt"});
}

TEST_F(ConvertRun, OutputThatCannotBeCreatedSaysSo) {
  WriteBytes("in.txt", "x\n");
  for (const char* out : {"missing/out.png", "missing/out.fp"}) {
    EXPECT_EQ(Run({Path("in.txt"), Path(out)}), 1);
    EXPECT_NE(error.find("cannot be created"), std::string::npos) << error;
  }
}

TEST_F(ConvertRun, FifoAsInputIsRefusedAtOnce) {
  FifoWatch fifo(Path("in.txt"));
  ASSERT_TRUE(fifo.Made());
  EXPECT_EQ(Run({Path("in.txt"), Path("out.fp")}), 2);
  EXPECT_NE(error.find("in.txt: cannot be opened"), std::string::npos) << error;
  EXPECT_FALSE(fifo.ReaderWaited());
  EXPECT_FALSE(fs::exists(Path("out.fp")));
}

}  // namespace
}  // namespace vellumite
