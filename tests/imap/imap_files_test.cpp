// The folder names of IMAP servers and the file of the synced state, with
// damaged and cut-short input.

#include <gtest/gtest.h>

#include "platform/posix/code_pages_iconv.h"
#include "tests/store/store_test_support.h"
#include "transport/imap/imap_names.h"
#include "transport/imap/imap_state.h"
#include "transport/mime_receive.h"

namespace vellumite {
namespace {

TEST(FolderNames, RoundTripAndServerSpellings) {
  struct Case {
    const char* name;
    std::string server;
    std::u16string text;
  };
  // Each spelling must be the one the encoder itself would choose, since the loop goes both ways.
  // For ü, U+00FC, the 16 bits 00000000 11111100 are split into 000000 001111 11(0000), which are
  // the letters A, P and w. In the mixed case two letters share one run of 32 bits, and "&-"
  // stands for a plain ampersand.
  const Case cases[] = {
      {"plain", "Projects", u"Projects"},      {"ampersand", "Tom &- Jerry", u"Tom & Jerry"},
      {"german", "Entw&APw-rfe", u"Entwürfe"}, {"japanese", "&ZeVnLIqe-", u"日本語"},
      {"mixed", "a&AOkA6Q-b&-c", u"aééb&c"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DecodeFolderName(c.server), c.text) << c.name;
    EXPECT_EQ(EncodeFolderName(c.text), c.server) << c.name;
  }
  // Only the last part after the delimiter is shown, and it is decoded as well.
  EXPECT_EQ(FolderCaptionOf("INBOX.Work.Entw&APw-rfe", '.'), u"Entwürfe");
}

TEST(FolderNames, BrokenSpellingsKeepTheirBytes) {
  // Never empty, never a crash: what is not modified UTF-7 stays as it came.
  EXPECT_EQ(DecodeFolderName("a&b"), u"a&b");
  // One base64 letter holds six bits, too few for a 16-bit unit.
  EXPECT_EQ(DecodeFolderName("&A-"), u"&A-");
  // The exclamation mark is outside the base64 alphabet, so the run is kept as text, closing
  // hyphen included.
  EXPECT_EQ(DecodeFolderName("&!!-x"), u"&!!-x");
}

ImapSyncState Sample() {
  ImapSyncState state;
  SyncedFolder inbox;
  inbox.storeFolder = u"inbox";
  inbox.server = "INBOX";
  inbox.delimiter = '.';
  inbox.uidValidity = 1700000000;
  inbox.uidNext = 12;
  inbox.modSeq = 99;
  // The flags alternate, and the next record has them reversed, so that two neighbouring fields
  // swapped in writing or reading would show.
  inbox.messages[3] = {u"17", true, false, true, false};
  inbox.messages[11] = {u"18", false, true, false, true};
  // Delimiter and numbers are left at their defaults here, so the round trip covers a folder with
  // nothing more than names and a message.
  SyncedFolder work;
  work.storeFolder = u"4";
  work.server = "Work";
  work.messages[1] = {u"20", false, false, false, false};
  state.folders = {inbox, work};
  return state;
}

TEST(SyncState, RoundTrip) {
  const ImapSyncState state = Sample();
  EXPECT_EQ(ParseImapState(ImapStateText(state)), state);
}

TEST(SyncState, CutShortKeepsTheWholeLines) {
  ImapSyncState sample = Sample();
  const std::string text = ImapStateText(sample);
  for (size_t length = 0; length < text.size(); ++length) {
    const ImapSyncState read = ParseImapState(text.substr(0, length));
    // Every message read is one the full file has, with the same record.
    for (const SyncedFolder& folder : read.folders) {
      // A name cut in the middle, such as "inb" for "inbox", would find no folder here. That is
      // how a half-read line is caught.
      const SyncedFolder* full = sample.ByStoreFolder(folder.storeFolder);
      ASSERT_NE(full, nullptr) << length;
      // at() throws for a uid the full state lacks, so a cut number fails the test too, and the
      // comparison catches a shortened message name.
      for (const auto& [uid, record] : folder.messages) EXPECT_EQ(full->messages.at(uid), record) << length;
    }
  }
}

TEST(SyncState, DamagedLinesArePassedOver) {
  const std::string head = std::string(kImapStateSignature) + "\n";
  struct Case {
    const char* name;
    std::string text;
    size_t folders, messages;
  };
  // A bad message line costs only itself, but a refused folder line takes the messages below it
  // along: in "missing field" both counts are 0. The delimiter is written in hex, 2e being the
  // full stop. 99999999999 is beyond 32 bits. The last case gives its length, 22, because a string
  // built from the bare literal would stop at the NUL.
  const Case cases[] = {
      {"foreign file", "hello\nF\tinbox\tINBOX\t2e\t1\t1\t1\n", 0, 0},
      {"message before any folder", head + "M\t1\t5\ts\t1\n", 0, 0},
      {"folder name that is a path", head + "F\t../x\tINBOX\t2e\t1\t1\t1\nM\t1\t5\ts\t1\n", 0, 0},
      {"message name that is a path", head + "F\tinbox\tINBOX\t2e\t1\t1\t1\nM\t1\t../5\ts\t1\n", 1, 0},
      {"uid zero", head + "F\tinbox\tINBOX\t2e\t1\t1\t1\nM\t0\t5\ts\t1\n", 1, 0},
      {"number too large", head + "F\tinbox\tINBOX\t2e\t99999999999\t1\t1\n", 0, 0},
      {"bad body field", head + "F\tinbox\tINBOX\t2e\t1\t1\t1\nM\t1\t5\ts\tx\n", 1, 0},
      {"missing field", head + "F\tinbox\tINBOX\t2e\t1\t1\nM\t1\t5\ts\t1\n", 0, 0},
      {"same folder twice", head + "F\tinbox\tINBOX\t2e\t1\t1\t1\nF\tinbox\tOther\t2e\t1\t1\t1\n", 1, 0},
      {"NUL in a server name", head + std::string("F\tinbox\tIN\0X\t2e\t1\t1\t1\n", 22), 0, 0},
  };
  for (const Case& c : cases) {
    const ImapSyncState state = ParseImapState(c.text);
    size_t messages = 0;
    for (const SyncedFolder& folder : state.folders) messages += folder.messages.size();
    EXPECT_EQ(state.folders.size(), c.folders) << c.name;
    EXPECT_EQ(messages, c.messages) << c.name;
  }
}

// A file that isn't there reads as a state without folders, not as an error, so a first run needs
// no special case.
TEST(SyncState, MissingFileIsEmptyAndWrittenFileReadsBack) {
  test::TempDirectory dir;
  EXPECT_TRUE(ReadImapState(dir.File("none.ims")).folders.empty());
  WriteImapState(dir.File("a.ims"), Sample());
  EXPECT_EQ(ReadImapState(dir.File("a.ims")), Sample());
}

TEST(ListedHeader, FieldsAsTheMailReaderGivesThemAndNoCrashOnDamage) {
  IconvCodePages converter;
  // The subject is folded over two lines; the line break is dropped and the space that begins the
  // second line joins the parts as "Dear Bob".
  const std::string header =
      "From: =?utf-8?q?=C3=85sa?= <asa@example.org>\r\nTo: bob@example.org\r\nSubject: Dear\r\n"
      " Bob\r\nMessage-ID: <m1@example.org>\r\nDate: Mon, 4 Jan 2027 10:00:00 +0000\r\n\r\n";
  const ReceivedMail mail = ParseReceivedHeader(header, converter);
  EXPECT_EQ(mail.from, std::optional<std::u16string>(u"Åsa <asa@example.org>"));
  EXPECT_EQ(mail.subject, std::optional<std::u16string>(u"Dear Bob"));
  EXPECT_EQ(mail.messageId, std::optional<std::u16string>(u"<m1@example.org>"));
  EXPECT_TRUE(mail.codes.empty());
  EXPECT_TRUE(mail.files.empty());
  // Cut anywhere, or garbage: a field is absent or the start of what the whole header says.
  for (size_t length = 0; length < header.size(); ++length) {
    // The date must be filled even when the cut falls before the Date line, or when nothing is
    // left at all.
    const ReceivedMail cut = ParseReceivedHeader(header.substr(0, length), converter);
    EXPECT_FALSE(cut.date.empty()) << length;
    if (cut.messageId) {
      // rfind from position 0 gives 0 only if the cut value is a prefix of the whole one.
      EXPECT_EQ(mail.messageId->rfind(*cut.messageId, 0), 0u) << length;
    }
  }
  // The length is given because the text begins with a NUL, at which a plain literal would end.
  const ReceivedMail garbage = ParseReceivedHeader(std::string("\0\xff\r\n:\x80 x\n\n", 10), converter);
  EXPECT_FALSE(garbage.date.empty());
}

}  // namespace
}  // namespace vellumite
