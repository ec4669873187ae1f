/*
 * Runs the attachment functions on real files in a throwaway directory and looks at both sides of
 * a call: the record it answers with and what is on disk afterwards. Data goes in through
 * AddAttachmentData, a user's file through AttachCopyOf, and SaveCopyAs writes an attachment out
 * again. The failure tests hold them to one rule: the error is raised, and the old file, the
 * record and the directory listing stay as they were. Two tests also change the state of the
 * process or the system, a file-size limit with its signal and a tmpfs mount, and put it back
 * before they end.
 */
#include "attach/attachments.h"

#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>

#include "tests/support/fifo_watch.h"
#include "text/errors.h"
#include "text/file_bytes.h"
#include "text/utf.h"

namespace vellumite {
namespace {

namespace fs = std::filesystem;

class AttachmentsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test programs running side by side apart. A run that died before
    // TearDown may have left a directory under the same id, so it is cleared first.
    root_ = fs::temp_directory_path() / ("vellumite-attach-" + std::to_string(::getpid()));
    fs::remove_all(root_);
    fs::create_directories(root_);
    // Only the path is set; the directory is not made. Tests rely on this to see whether a call
    // creates it, leaves it absent, or copes with a file or link in its place.
    dir_ = (root_ / "7").string() + "/";
  }
  void TearDown() override { fs::remove_all(root_); }

  static void WriteFile(const fs::path& path, const std::string& bytes) {
    // The unnamed stream is closed at the end of the statement, so the bytes are in the file
    // before the next line looks at it. Opening it this way also empties a file that already
    // exists.
    std::ofstream(path, std::ios::binary) << bytes;
  }
  static std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // The names in `directory`, sorted.
  static std::vector<std::string> Names(const fs::path& directory) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(directory))
      names.push_back(entry.path().filename().string());
    // A directory is walked in no particular order, so the names are sorted to be comparable with
    // a fixed list.
    std::sort(names.begin(), names.end());
    return names;
  }

  fs::path root_;
  std::string dir_;  // a message's attachment directory, with its "/"
};

TEST_F(AttachmentsTest, MissingDirectoryListsEmpty) { EXPECT_TRUE(ListAttachments(dir_).empty()); }

// The files are written b before a, yet must be listed a before b. The folder, the link to a real
// file and the link to nothing must all be left out, which makes two entries of five.
TEST_F(AttachmentsTest, ListsRegularFilesOnlyWithoutFollowingLinks) {
  fs::create_directories(dir_);
  WriteFile(fs::path(dir_) / "b.txt", "b");
  WriteFile(fs::path(dir_) / "a.pdf", "a");
  fs::create_directory(fs::path(dir_) / "sub");
  WriteFile(root_ / "outside", "secret");
  fs::create_symlink(root_ / "outside", fs::path(dir_) / "link");
  fs::create_symlink(root_ / "missing", fs::path(dir_) / "dangling");
  const AttachmentList list = ListAttachments(dir_);
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0]->Path(), dir_ + "a.pdf");
  EXPECT_EQ(list[1]->Path(), dir_ + "b.txt");
  // Without the trailing "/" the paths are the same.
  EXPECT_EQ(ListAttachments(dir_.substr(0, dir_.size() - 1))[0]->Path(), dir_ + "a.pdf");
}

TEST_F(AttachmentsTest, AddCreatesDirectoryAndLastRemovalDeletesIt) {
  AttachmentList list;
  const std::string data = "hello";
  Attachment* first = AddAttachmentData(list, dir_, u"greeting.txt", data.data(), data.size());
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->Path(), dir_ + "greeting.txt");
  EXPECT_EQ(ReadFile(first->Path()), "hello");
  struct stat info {};
  ASSERT_EQ(::stat(first->Path().c_str(), &info), 0);
  // The mask drops the file type bits and leaves the permissions: an attachment is readable and
  // writable by its owner alone.
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  Attachment* second = AddAttachmentData(list, dir_, u"empty.bin", "", 0);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(list.size(), 2u);

  // The mark and the end of the record belong together: once a marked record has left the list its
  // file is gone, and the directory goes with the last file. The next test shows that a record
  // ending without the mark leaves its file alone.
  MarkRemove(*list[0]);
  list.erase(list.begin());
  EXPECT_TRUE(fs::exists(dir_));  // still holds empty.bin
  MarkRemove(*list[0]);
  list.clear();
  EXPECT_FALSE(fs::exists(dir_));
}

TEST_F(AttachmentsTest, RecordsWithoutRemoveFlagKeepTheirFiles) {
  {
    // The inner block ends the list and its record before the file is looked at.
    AttachmentList list;
    AddAttachmentData(list, dir_, u"keep", "k", 1);
  }
  EXPECT_EQ(ReadFile(fs::path(dir_) / "keep"), "k");
}

TEST_F(AttachmentsTest, AddNothingForMissingNameOrData) {
  AttachmentList list;
  EXPECT_EQ(AddAttachmentData(list, dir_, std::nullopt, "x", 1), nullptr);
  EXPECT_EQ(AddAttachmentData(list, dir_, u"", "x", 1), nullptr);
  // A null pointer means no data and adds nothing, even with size 0. The empty text with size 0,
  // used for empty.bin above, is real data and makes an empty file.
  EXPECT_EQ(AddAttachmentData(list, dir_, u"n", nullptr, 0), nullptr);
  EXPECT_TRUE(list.empty());
  EXPECT_FALSE(fs::exists(dir_));
}

// A second attachment of the same name does not hide the first: it takes the
// first free name, with its number before the extension.
TEST_F(AttachmentsTest, SameNameAgainTakesAFreeNumberedName) {
  AttachmentList list;
  Attachment* first = AddAttachmentData(list, dir_, u"x.txt", "one", 3);
  Attachment* second = AddAttachmentData(list, dir_, u"x.txt", "two!", 4);
  // The folder part is dropped before the name is compared, so this is a third x.txt and gets
  // number 3.
  Attachment* third = AddAttachmentData(list, dir_, u"dir/x.txt", "three", 5);
  // Without an extension the number goes at the very end: "README (2)".
  AddAttachmentData(list, dir_, u"README", "r1", 2);
  AddAttachmentData(list, dir_, u"README", "r2", 2);
  ASSERT_EQ(list.size(), 5u);
  EXPECT_EQ(first->Path(), dir_ + "x.txt");
  EXPECT_EQ(second->Path(), dir_ + "x (2).txt");
  EXPECT_EQ(third->Path(), dir_ + "x (3).txt");
  EXPECT_EQ(ReadFile(first->Path()), "one");
  EXPECT_EQ(ReadFile(second->Path()), "two!");
  EXPECT_EQ(ReadFile(third->Path()), "three");
  EXPECT_EQ(Names(dir_),
            (std::vector<std::string>{"README", "README (2)", "x (2).txt", "x (3).txt", "x.txt"}));
  // Listed again, as a message shows them, all five are there.
  EXPECT_EQ(ListAttachments(dir_).size(), 5u);
}

// A record whose file was removed and is written again answers for the new
// content, not the old.
TEST_F(AttachmentsTest, WritingARemovedFileAgainForgetsTheOldSizeAndContents) {
  AttachmentList list;
  Attachment* record = AddAttachmentData(list, dir_, u"x.txt", "one", 3);
  EXPECT_EQ(AttachmentSize(*record), 3u);
  EXPECT_EQ(LoadContents(*record), "one");
  fs::remove(record->Path());
  // With the file gone its name is free again, and the list still has a record for that path. That
  // record is answered instead of a second one being appended, so what it remembers of the old
  // file (size 3, "one") has to be dropped.
  EXPECT_EQ(AddAttachmentData(list, dir_, u"x.txt", "longer", 6), record);
  EXPECT_EQ(list.size(), 1u);
  EXPECT_EQ(AttachmentSize(*record), 6u);
  // The new bytes are not loaded by the add; the contents stay empty until LoadContents is called.
  EXPECT_EQ(record->Contents(), "");
  EXPECT_EQ(NarrowPath(*record), dir_ + "x.txt");
}

// Names longer than a file name may be are shortened to 255 bytes before
// their extension, by whole characters, and still numbered when repeated.
TEST_F(AttachmentsTest, LongNamesAreShortenedAndKept) {
  // Each of these characters takes 3 bytes in UTF-8, so the name with its extension is 304 bytes.
  // The emoji below take 4 bytes each, 400 in all, and are surrogate pairs in UTF-16, so a cut may
  // fall neither inside a pair nor inside a byte sequence.
  std::u16string chinese;
  for (int i = 0; i < 100; ++i) chinese += static_cast<char16_t>(0x6587 + i);
  std::u16string emoji;
  for (int i = 0; i < 100; ++i) emoji += u"\U0001F600";
  const std::u16string names[] = {chinese + u".pdf", chinese + u".pdf", emoji,
                                  std::u16string(300, u'a') + u".tar.gz", u"." + std::u16string(300, u'b')};
  AttachmentList list;
  for (const std::u16string& name : names) {
    SCOPED_TRACE(Utf16ToUtf8(name));
    Attachment* record = AddAttachmentData(list, dir_, name, "x", 1);
    ASSERT_NE(record, nullptr);
    const std::string file = FileNamePart(record->Path());
    EXPECT_LE(file.size(), 255u);
    // The lower bound catches a name cut shorter than the limit demands.
    EXPECT_GT(file.size(), 240u);
    // A character cut in two would not come back the same from the way to UTF-16 and back.
    EXPECT_EQ(Utf16ToUtf8(Utf8ToUtf16(file)), file);  // whole characters
    EXPECT_EQ(ReadFile(record->Path()), "x");
  }
  ASSERT_EQ(list.size(), 5u);
  const std::string first = FileNamePart(list[0]->Path()), second = FileNamePart(list[1]->Path());
  EXPECT_TRUE(first.ends_with(".pdf"));
  // The extension takes 4 of the 255 bytes and leaves 251, which hold 83 whole characters of 3
  // bytes: 249 + 4 = 253.
  EXPECT_EQ(first.size(), 83u * 3 + 4);
  // The number has to fit within the limit as well, so the stem is shortened further to make room
  // for it, not the number or the extension.
  EXPECT_TRUE(second.ends_with(" (2).pdf"));
  EXPECT_EQ(Utf8ToUtf16(second).substr(0, 10), chinese.substr(0, 10));
  // Only the last extension is kept; ".tar" counts as part of the stem and is cut off with its
  // end.
  EXPECT_TRUE(FileNamePart(list[3]->Path()).ends_with("a.gz"));
  EXPECT_EQ(Names(dir_).size(), 5u);
}

struct HostileNameRow {
  const char* name;
  std::u16string fileName;
  std::string stored;
};

class HostileNameTest : public AttachmentsTest, public ::testing::WithParamInterface<HostileNameRow> {};

// The last two checks look at the disk, not the record: exactly one file in the message's
// directory, and nothing new beside that directory.
TEST_P(HostileNameTest, StaysInsideTheDirectory) {
  AttachmentList list;
  Attachment* record = AddAttachmentData(list, dir_, GetParam().fileName, "data", 4);
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->Path(), dir_ + GetParam().stored);
  EXPECT_EQ(Names(dir_), std::vector<std::string>{GetParam().stored});
  EXPECT_EQ(Names(root_), std::vector<std::string>{"7"});
}

// Both "/" and "\" separate folders, and only what follows the last one is used. If that is empty,
// "." or "..", the name becomes "attachment". Control characters, 0x7F among them, turn into "_",
// while direction marks vanish: U+202E would have shown "invoice", then "fdp.exe" backwards, as if
// the program were a .pdf. The row with a zero gives its length, since the text would otherwise
// end at the "a".
INSTANTIATE_TEST_SUITE_P(
    Rows, HostileNameTest,
    ::testing::Values(
        HostileNameRow{"AbsolutePath", u"/etc/passwd", "passwd"},
        HostileNameRow{"DotDot", u"..", "attachment"}, HostileNameRow{"Dot", u".", "attachment"},
        HostileNameRow{"ParentPath", u"../../x", "x"},
        HostileNameRow{"BackslashPath", u"..\\..\\win.ini", "win.ini"},
        HostileNameRow{"TrailingSlash", u"dir/", "attachment"},
        HostileNameRow{"DotDotAfterSlash", u"a/..", "attachment"},
        HostileNameRow{"ControlCharacters", u"a\nb\tc\x7f", "a_b_c_"},
        HostileNameRow{"Nul", std::u16string(u"a\0b", 3), "a_b"},
        HostileNameRow{"RightToLeftOverride", u"invoice\u202Efdp.exe", "invoicefdp.exe"},
        HostileNameRow{"DirectionMarksAndIsolates", u"\u200Ea\u200Fb\u2066c\u2069\u061Cd", "abcd"},
        HostileNameRow{"NonAscii", u"Bericht \u00FC\u20AC.pdf", "Bericht \xC3\xBC\xE2\x82\xAC.pdf"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AttachmentsTest, AddNeverWritesThroughALink) {
  fs::create_directories(dir_);
  WriteFile(root_ / "target", "untouched");
  fs::create_symlink(root_ / "target", fs::path(dir_) / "evil");
  AttachmentList list;
  // The link's name is taken, so the attachment goes beside it.
  Attachment* record = AddAttachmentData(list, dir_, u"evil", "kept apart", 10);
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->Path(), dir_ + "evil (2)");
  EXPECT_EQ(ReadFile(record->Path()), "kept apart");
  EXPECT_EQ(ReadFile(root_ / "target"), "untouched");
  EXPECT_TRUE(fs::is_symlink(fs::path(dir_) / "evil"));
}

// Here the message's directory itself is the link. Its path ends in "/", and with that ending the
// system follows the link even when asked about the link itself. Listing must show nothing of the
// folder behind it, and adding must raise without writing there.
TEST_F(AttachmentsTest, DirectoryThatIsALinkIsNotUsed) {
  fs::create_directories(root_ / "elsewhere");
  WriteFile(root_ / "elsewhere" / "secret", "s");
  fs::create_directory_symlink(root_ / "elsewhere", root_ / "7");
  EXPECT_TRUE(ListAttachments(dir_).empty());
  AttachmentList list;
  EXPECT_THROW(AddAttachmentData(list, dir_, u"x", "x", 1), SExceptionIO);
  EXPECT_FALSE(fs::exists(root_ / "elsewhere" / "x"));
}

TEST_F(AttachmentsTest, AddIntoUncreatableDirectoryRaises) {
  WriteFile(root_ / "7", "a file where the directory should be");
  AttachmentList list;
  EXPECT_THROW(AddAttachmentData(list, dir_, u"x", "x", 1), SExceptionIO);
  EXPECT_TRUE(list.empty());
}

TEST_F(AttachmentsTest, SizeOfEmptyFileIsMeasuredEachTime) {
  AttachmentList list;
  Attachment* record = AddAttachmentData(list, dir_, u"grow", "", 0);
  // A size of 0 is not remembered, so the file is measured again and the 5 bytes written next are
  // seen. A size above 0 is kept: the answer stays 5 after the file has shrunk to 1 byte.
  EXPECT_EQ(AttachmentSize(*record), 0u);
  WriteFile(record->Path(), "12345");
  EXPECT_EQ(AttachmentSize(*record), 5u);
  WriteFile(record->Path(), "1");
  EXPECT_EQ(AttachmentSize(*record), 5u);  // measured once it is known
}

TEST_F(AttachmentsTest, SizeAndContentsOfMissingFileRaiseOpenError) {
  Attachment record(dir_ + "gone");
  // One call per round, since the first error would otherwise keep the second call from being
  // tried.
  for (int step = 0; step < 2; ++step) {
    try {
      if (step == 0)
        AttachmentSize(record);
      else
        LoadContents(record);
      FAIL() << "no error raised";
    } catch (const SExceptionIO& e) {
      EXPECT_EQ(e.Code(), kErrorFileOpen);
      EXPECT_EQ(e.FileName(), dir_ + "gone");
    }
  }
}

TEST_F(AttachmentsTest, LoadContentsKeepsBytesAndAZeroAfterThem) {
  AttachmentList list;
  // The length is given because the bytes contain a zero, at which a plain literal would end. The
  // four bytes are a, 0, b and 0xFF, the last of which is not valid UTF-8, so contents must not be
  // treated as text.
  const std::string bytes("a\0b\xff", 4);
  Attachment* record = AddAttachmentData(list, dir_, u"bin", bytes.data(), bytes.size());
  EXPECT_EQ(LoadContents(*record), bytes);
  EXPECT_EQ(record->Contents().c_str()[4], '\0');
  EXPECT_EQ(AttachmentSize(*record), 4u);
}

TEST_F(AttachmentsTest, AttachCopyOfCopiesAndThenTakesThePath) {
  WriteFile(root_ / "report.pdf", "pdf bytes");
  // The record starts without a path and gets one from AttachCopyOf, which is how a failed copy
  // can leave it unchanged in the tests below.
  Attachment record("");
  AttachCopyOf(record, (root_ / "report.pdf").string(), dir_);
  EXPECT_EQ(record.Path(), dir_ + "report.pdf");
  EXPECT_EQ(ReadFile(record.Path()), "pdf bytes");
  EXPECT_EQ(AttachmentSize(record), 9u);
  // Onto itself: nothing happens, the content stays.
  AttachCopyOf(record, record.Path(), dir_);
  EXPECT_EQ(ReadFile(record.Path()), "pdf bytes");
}

TEST_F(AttachmentsTest, FailedCopyIsReportedAndNotRecorded) {
  Attachment record(dir_ + "old");
  EXPECT_THROW(AttachCopyOf(record, (root_ / "does-not-exist").string(), dir_), SExceptionIO);
  EXPECT_EQ(record.Path(), dir_ + "old");
  EXPECT_FALSE(fs::exists(dir_));  // no empty directory left behind
}

// Adding a file of the same name as an attachment replaces that attachment's
// file only once the copy is complete: a copy that fails half-way (here the
// file-size limit stops its writes) leaves the old file whole.
TEST_F(AttachmentsTest, AFailedCopyOverAnAttachmentKeepsTheOldFile) {
  fs::create_directories(dir_);
  WriteFile(dir_ + "report.pdf", "the old report");
  // Four times the 64 KiB limit set below, so the copy opens and starts well and fails only while
  // writing.
  WriteFile(root_ / "report.pdf", std::string(256 * 1024, 'n'));
  Attachment record("");
  struct rlimit before {};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &before), 0);
  // Writing past the limit sends SIGXFSZ, which ends the process by default. Ignored, it lets the
  // write fail with an error the copy can report.
  const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = before;
  // Only the soft limit is lowered. An unprivileged process could not raise the hard limit again
  // afterwards.
  small.rlim_cur = 64 * 1024;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  EXPECT_THROW(AttachCopyOf(record, (root_ / "report.pdf").string(), dir_), SExceptionIO);
  ::setrlimit(RLIMIT_FSIZE, &before);
  std::signal(SIGXFSZ, oldHandler);
  EXPECT_EQ(ReadFile(dir_ + "report.pdf"), "the old report");
  EXPECT_EQ(record.Path(), "");
  // No partial copy is left anywhere.
  for (const auto& entry : fs::recursive_directory_iterator(root_)) {
    // The partial file would carry this text in its name. The whole tree is searched, so it is
    // found in whichever directory it was made.
    EXPECT_EQ(entry.path().filename().string().find(".attachment-copy"), std::string::npos) << entry.path();
  }
  // And a copy that succeeds replaces the file.
  AttachCopyOf(record, (root_ / "report.pdf").string(), dir_);
  EXPECT_EQ(ReadFile(dir_ + "report.pdf").size(), 256u * 1024u);
  struct stat info {};
  ASSERT_EQ(::stat((dir_ + "report.pdf").c_str(), &info), 0);
  // The replacement has the mode of a new attachment, whatever mode the file it replaced had;
  // SaveCopyAs, in contrast, keeps the old file's mode.
  EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST_F(AttachmentsTest, SaveCopyAs) {
  AttachmentList list;
  Attachment* record = AddAttachmentData(list, dir_, u"a.txt", "abc", 3);
  const std::string target = (root_ / "saved.txt").string();
  // Longer than the new content, so bytes left over from the old file would show.
  WriteFile(target, "older and longer content");
  SaveCopyAs(*record, target);
  EXPECT_EQ(ReadFile(target), "abc");
  SaveCopyAs(*record, "");              // nothing
  SaveCopyAs(*record, record->Path());  // onto itself: nothing
  EXPECT_EQ(ReadFile(record->Path()), "abc");
  EXPECT_THROW(SaveCopyAs(*record, (root_ / "no-dir" / "x").string()), SExceptionIO);
  Attachment gone(dir_ + "gone");
  EXPECT_THROW(SaveCopyAs(gone, target), SExceptionIO);
  EXPECT_EQ(ReadFile(target), "abc");  // a failed open of the source leaves the target
  EXPECT_EQ(Names(root_), (std::vector<std::string>{"7", "saved.txt"}));  // no temporary file stays
}

// A FIFO, a folder or a device as the place to save to is refused with a
// message that says so, without waiting; the old file's mode is kept.
TEST_F(AttachmentsTest, SaveCopyAsRefusesWhatIsNotARegularFile) {
  AttachmentList list;
  Attachment* record = AddAttachmentData(list, dir_, u"a.txt", "abc", 3);
  {
    // Opening a FIFO normally waits for the other end, so a save that simply opened the path could
    // hang here.
    FifoWatch fifo((root_ / "pipe").string());
    ASSERT_TRUE(fifo.Made());
    try {
      SaveCopyAs(*record, (root_ / "pipe").string());
      ADD_FAILURE() << "saved onto a FIFO";
    } catch (const SExceptionIO& error) {
      EXPECT_EQ(error.Code(), kErrorFileCreate);
      EXPECT_NE(Utf16ToUtf8(error.ErrorText()).find("not a regular file"), std::string::npos);
    }
    EXPECT_FALSE(fifo.ReaderWaited());
  }
  EXPECT_THROW(SaveCopyAs(*record, root_.string()), SExceptionNotRegularFile);
  EXPECT_THROW(SaveCopyAs(*record, "/dev/null"), SExceptionNotRegularFile);
  const std::string shared = (root_ / "shared.txt").string();
  WriteFile(shared, "old");
  // Unlike the 0600 of the attachment itself, so a mode taken from the source would be noticed.
  fs::permissions(shared, fs::perms(0644));
  SaveCopyAs(*record, shared);
  EXPECT_EQ(ReadFile(shared), "abc");
  EXPECT_EQ(fs::status(shared).permissions(), fs::perms(0644));
}

// Saving over a file on a disk that runs full keeps the old file whole (a
// small tmpfs, where the system allows mounting one).
TEST_F(AttachmentsTest, ASaveThatDoesNotFitKeepsTheOldFile) {
  const fs::path small = root_ / "small";
  fs::create_directories(small);
  if (::mount("tmpfs", small.c_str(), "tmpfs", 0, "size=256k,mode=0700") != 0)
    GTEST_SKIP() << "no tmpfs can be mounted here";
  // Unmounts however the test is left, and before TearDown, which could not remove a directory
  // that is still a mount point. MNT_DETACH lets this work even while a file there is open.
  struct Unmount {
    std::string path;
    ~Unmount() { ::umount2(path.c_str(), MNT_DETACH); }
  } unmount{small.string()};
  // The sizes matter: the disk holds 262144 bytes, so the 200000 new ones would fit if the old
  // file were emptied first. Beside the 150000 old ones they do not (350000), so the save must
  // fail, and the old file survives only if it is left alone until the copy is complete.
  const std::string old(150000, 'o');
  const std::string target = (small / "kept.bin").string();
  WriteFile(target, old);
  AttachmentList list;
  const std::string big(200000, 'n');
  // The attachment lies outside the small disk, so adding it does not run out of space; only the
  // save does.
  Attachment* record = AddAttachmentData(list, dir_, u"big.bin", big.data(), big.size());
  try {
    SaveCopyAs(*record, target);
    ADD_FAILURE() << "the copy fitted";
  } catch (const SExceptionIO& error) {
    EXPECT_EQ(error.Code(), kErrorFileWrite);
  }
  EXPECT_EQ(ReadFile(target), old);
  EXPECT_EQ(Names(small), std::vector<std::string>{"kept.bin"});
}

// The file a user attaches keeps its name without control characters.
TEST_F(AttachmentsTest, AttachCopyOfCleansTheName) {
  // The source really has the tab and U+202E in its name and must be opened under it. Only the
  // name of the copy is cleaned, by the same rules as added data: "_" for the tab, nothing for
  // U+202E.
  const std::string source = (root_ / "re\tport\u202E.txt").string();
  WriteFile(source, "text");
  Attachment record(dir_ + "old");
  AttachCopyOf(record, source, dir_);
  EXPECT_EQ(FileNamePart(record.Path()), "re_port.txt");
  EXPECT_EQ(ReadFile(record.Path()), "text");
}

// A FIFO in place of a file is refused at once, both as the file to attach and
// as an attachment's own file, instead of waiting for a writer that never comes.
TEST_F(AttachmentsTest, FifoIsRefusedWithoutWaiting) {
  {
    FifoWatch fifo((root_ / "pipe").string());
    ASSERT_TRUE(fifo.Made());
    Attachment record(dir_ + "old");
    EXPECT_THROW(AttachCopyOf(record, (root_ / "pipe").string(), dir_), SExceptionIO);
    EXPECT_EQ(record.Path(), dir_ + "old");
    // The refusal comes without an empty directory being left behind, as with a source that does
    // not exist.
    EXPECT_FALSE(fs::exists(dir_));
    EXPECT_FALSE(fifo.ReaderWaited());
  }
  fs::create_directories(dir_);
  // This one stands where the attachment's own file should be, so it is loading that must refuse
  // it.
  FifoWatch fifo(dir_ + "pipe");
  ASSERT_TRUE(fifo.Made());
  Attachment record(dir_ + "pipe");
  EXPECT_THROW(LoadContents(record), SExceptionIO);
  EXPECT_FALSE(fifo.ReaderWaited());
}

struct NameRow {
  const char* name;
  std::string path;
  std::string part;
};

class FileNamePartTest : public ::testing::TestWithParam<NameRow> {};

TEST_P(FileNamePartTest, AfterLastSeparator) { EXPECT_EQ(FileNamePart(GetParam().path), GetParam().part); }

// The later of the two kinds of separator decides, so "a\b/c" gives "c". A path ending in a
// separator has an empty part; AddAttachmentData is what turns that into "attachment".
INSTANTIATE_TEST_SUITE_P(Rows, FileNamePartTest,
                         ::testing::Values(NameRow{"NoSeparator", "name.txt", "name.txt"},
                                           NameRow{"Slash", "/a/b/c.txt", "c.txt"},
                                           NameRow{"Backslash", "c:\\x\\y.doc", "y.doc"},
                                           NameRow{"Mixed", "a\\b/c", "c"},
                                           NameRow{"TrailingSlash", "a/", ""}, NameRow{"Empty", "", ""}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AttachmentsTest, NarrowPathInTheEightBitSet) {
  Attachment record(Utf16ToUtf8(u"/m/7/Gr\u00FC\u00DFe \u20AC \u4E2D.txt"));
  // The characters become single bytes: 0xFC, 0xDF and 0x80 for the euro sign. The Chinese one has
  // no place in the set and becomes "?". The literal is split because the "e" after \xDF would be
  // read as another hex digit of the escape.
  EXPECT_EQ(NarrowPath(record),
            "/m/7/Gr\xFC\xDF"
            "e \x80 ?.txt");
  EXPECT_EQ(NarrowFileName(record),
            "Gr\xFC\xDF"
            "e \x80 ?.txt");
}

}  // namespace
}  // namespace vellumite
