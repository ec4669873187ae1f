// The error, warning and language files replaced by something that is not a
// file of text: a FIFO (no writer ever comes), a link to /dev/zero (endless),
// a folder, and a file far larger than any of them. Each is refused at once
// with a text that says what happened; nothing waits and nothing takes the
// memory.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "tests/support/fifo_watch.h"
#include "text/errors.h"
#include "text/language_file.h"
#include "text/profile_reader.h"
#include "text/program_directory.h"
#include "text/utf.h"
#include "text/warnings.h"

namespace vellumite {
namespace {

// What stands in the place of a text file. The first three are not regular files; Huge is one, and
// only its size speaks against it.
enum class Planted { Fifo, LinkToDevZero, Folder, Huge };

// The name becomes the end of the test's name, where googletest takes only letters, digits and
// underscores.
struct PlantedRow {
  const char* name;
  Planted kind;
};

// Gives each test an empty program directory. The test plants one bad file there, makes the
// program read it, and calls TearDownChecks as its last step.
class UnreadableTextFile : public ::testing::TestWithParam<PlantedRow> {
 protected:
  void SetUp() override {
    // The process id keeps test programs running at the same time out of each other's folder.
    dir_ = std::filesystem::temp_directory_path() / ("vellumite-planted-" + std::to_string(::getpid()));
    // Clears what an earlier run with the same id may have left; making a symbolic link over an
    // existing name would throw.
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    SetProgramDirectory(dir_.string() + "/");
  }
  void TearDown() override {
    // The watch is let go first, while the folder with its FIFO still exists.
    fifo_.reset();
    UnloadLanguageFileForTesting();
    SetProgramDirectory("");
    std::filesystem::remove_all(dir_);
  }
  // Puts the kind of the current row under the given name and returns the full path, which the
  // tests expect to meet again in the messages.
  std::string Plant(const std::string& name) {
    const std::filesystem::path path = dir_ / name;
    switch (GetParam().kind) {
      case Planted::Fifo:
        fifo_ = std::make_unique<FifoWatch>(path.string());
        EXPECT_TRUE(fifo_->Made());
        break;
      case Planted::LinkToDevZero:
        std::filesystem::create_symlink("/dev/zero", path);
        break;
      case Planted::Folder:
        std::filesystem::create_directory(path);
        break;
      case Planted::Huge:
        // Sparse: larger than any of the files is allowed to be.
        std::ofstream(path, std::ios::binary) << "[Errors]\r\n";
        // Growing the file this way writes no data, so it costs next to no disk space. The start
        // is a proper section line, which leaves the length as the reason to refuse it.
        std::filesystem::resize_file(path, 3 * kProfileFileBytes);
        break;
    }
    return path.string();
  }
  // Has to be called by the test itself: TearDown drops the watch, and with it the answer. For the
  // kinds without a FIFO there is no watch and nothing is checked.
  void TearDownChecks() {
    if (fifo_) {
      EXPECT_FALSE(fifo_->ReaderWaited()) << "the reader waited on the FIFO";
    }
  }

  std::filesystem::path dir_;
  std::unique_ptr<FifoWatch> fifo_;
};

TEST_P(UnreadableTextFile, ErrorTextSaysTheCodeTheFileAndWhyThereIsNoText) {
  const std::string errors = Plant("errors.lng");
  EXPECT_THROW(ReadProfileFile(errors), SExceptionIO);
  const std::u16string text = SExceptionIO(kErrorFileOpen, "/home/u/letter.fpm").ErrorText();
  // The file in brackets is the one the error is about; the one at the end is the unreadable
  // errors.lng. An error without a file, as in the second check, leaves the brackets out.
  EXPECT_EQ(text, u"Error 3001 (/home/u/letter.fpm). The texts of the errors could not be read from " +
                      Utf8ToUtf16(errors) + u".");
  EXPECT_EQ(SException(kErrorWindow).ErrorText(),
            u"Error 999. The texts of the errors could not be read from " + Utf8ToUtf16(errors) + u".");
  TearDownChecks();
}

TEST_P(UnreadableTextFile, WarningIsStillShownWithItsKind) {
  const std::string warnings = Plant("warnings.lng");
  std::vector<std::u16string> shown;
  SetWarningPresenter([&](const std::u16string& title, const std::u16string& text) {
    shown.push_back(title + u": " + text);
  });
  ShowWarning(kTitleDeliveryMail, kWarningNoRecipient);
  // The presenter refers to the local vector, so it is removed before that goes out of scope.
  SetWarningPresenter({});
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0], u"Warning: Warning 3. The texts of the warnings could not be read from " +
                          Utf8ToUtf16(warnings) + u".");
  TearDownChecks();
}

TEST_P(UnreadableTextFile, LanguageFileIsAFileError) {
  const std::string language = Plant("vellumite.lng");
  try {
    LoadLanguageFile();
    ADD_FAILURE() << "read";
  } catch (const SExceptionIO& e) {
    // The huge file can be opened and is turned down for what it is, hence the format error; the
    // other three count as files that cannot be opened.
    EXPECT_EQ(e.Code(), GetParam().kind == Planted::Huge ? kErrorFileFormat : kErrorFileOpen);
    EXPECT_EQ(e.FileName(), language);
  }
  TearDownChecks();
}

INSTANTIATE_TEST_SUITE_P(Rows, UnreadableTextFile,
                         ::testing::Values(PlantedRow{"Fifo", Planted::Fifo},
                                           PlantedRow{"LinkToDevZero", Planted::LinkToDevZero},
                                           PlantedRow{"Folder", Planted::Folder},
                                           PlantedRow{"Huge", Planted::Huge}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vellumite
