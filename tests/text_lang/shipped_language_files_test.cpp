// The language files shipped in data/: every caption, error text and warning
// the program asks for is there.

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "text/errors.h"
#include "text/file_bytes.h"
#include "text/language_file.h"
#include "text/profile_reader.h"
#include "text/program_directory.h"
#include "text/utf.h"

namespace vellumite {
namespace {

// Ends in a slash supplied by the build's macro, since "data/" and "data-src/" are appended to it
// with nothing in between.
const std::string kSourceRoot = VELLUMITE_SOURCE_DIR;
// Built from kSourceRoot, so it must stay below it: within one source file, globals are
// initialised in the order they are defined. It keeps its own trailing slash because the tests
// append bare file names.
const std::string kDataDirectory = kSourceRoot + "data/";

// One section of the language file and the keys that must be found in it. The section is only a
// pointer, which is enough here because the table fills it from string literals that live as long
// as the program.
struct SectionKeys {
  const char16_t* section;
  std::vector<std::u16string> keys;
};

// The captions the windows and dialogs look up, by section.
const std::vector<SectionKeys>& RequiredCaptions() {
  // Built on the first call and then shared, so the reference handed out stays valid for the whole
  // run.
  static const std::vector<SectionKeys> table = {
      {u"ShellWnd",
       {u"Button01", u"Button02", u"Button03", u"Button04", u"Button05", u"Button06", u"HeaderDate",
        u"HeaderFrom", u"HeaderSubj", u"FolderOutbox", u"FolderInbox", u"FolderSend", u"FolderDrafts",
        u"FolderTrash"}},
      {u"ShellMenu",
       {u"File",
        u"FileEmptyTrash",
        u"FileExit",
        u"Edit",
        u"EditSelectAll",
        u"EditSelectAllRead",
        u"EditSelectAllReadNon",
        u"EditDeselectAll",
        u"EditRemove",
        u"Mail",
        u"MailDelivery",
        u"MailReceive",
        u"MailSend",
        u"MailSetupUser",
        u"Mess",
        u"MessCopy",
        u"MessMoveTo",
        u"MessCopyTo",
        u"MessMarkAsRead",
        u"MessMarkAsReadNon",
        u"MessMark",
        u"Help",
        u"HelpContents",
        u"HelpAbout"}},
      {u"EditorWnd",
       {u"TextTo", u"TextCopy", u"TextBcc", u"TextSubj", u"TextMenu", u"TextGreece", u"TextSymbols",
        u"TextProperty", u"TextHelp"}},
      {u"EditorMenu",
       {u"EditAddress", u"EditSubject", u"EditAttach", u"Undo",  u"Redo",   u"ScrollUp", u"ScrollDown",
        u"ScrollRight", u"ScrollLeft",  u"Cut",        u"Copy",  u"Paste",  u"Delete",   u"SelectAll",
        u"Send",        u"SaveAs",      u"Remove",     u"Close", u"ZoomIn", u"ZoomOut",  u"ZoomReset"}},
      {u"BracketMenu", {u"InsertLeftElement", u"InsertRightElement", u"RemoveElement"}},
      {u"MatrixMenu",
       {u"InsertLeftCol", u"InsertRightCol", u"InsertUpRow", u"InsertDownRow", u"RemoveCol", u"RemoveRow"}},
      {u"AddressBookDlg",
       {u"Title", u"HeaderName", u"HeaderEmail", u"ButtonTo", u"ButtonCc", u"ButtonBcc", u"ButtonRemove",
        u"ButtonCreate", u"ButtonEdit"}},
      {u"ContactDlg",
       {u"Title",         u"HeaderUser",     u"HeaderPerson", u"HeaderWork",    u"UserLastName",
        u"UserFirstName", u"UserMiddleName", u"UserView",     u"UserEmail",     u"PersonAddress",
        u"PersonCity",    u"PersonState",    u"PersonZip",    u"PersonCountry", u"PersonPhone",
        u"PersonMobile",  u"PersonIcq",      u"PersonWeb",    u"PersonSex",     u"PersonBirthday",
        u"PersonHobbies", u"WorkCompany",    u"WorkPost",     u"WorkDep",       u"WorkRoom",
        u"WorkFax",       u"WorkPager",      u"WorkDuties"}},
      {u"AttachDlg", {u"Title", u"ButtonAdd", u"ButtonRemove", u"ButtonRun", u"ButtonDetach"}},
      {u"FolderDlg", {u"Title01", u"Title02", u"ButtonCreateFolder", u"ButtonCopy", u"ButtonMove"}},
      {u"AccountDlg",
       {u"Title", u"Text01", u"Text03", u"Text04", u"Text05", u"Text06", u"Text07", u"Text08", u"Text09",
        u"Text10", u"Text11", u"Text12", u"Text13"}},
      {u"PasswordDlg", {u"Title", u"Text01", u"Text02"}},
      {u"AboutDlg", {u"Title", u"Text01"}},
      {u"Button", {u"OK", u"Cancel", u"Help", u"Close"}},
  };
  return table;
}

// The panels show a key label beside each item of their lists.
const std::vector<const char16_t*> kSectionsWithKeyLabels = {u"EditorMenu", u"BracketMenu", u"MatrixMenu"};

// Loads the file once and looks up each key of the table. A failed lookup is reported with its
// section and key and the loop goes on, so one run lists all the captions that are lacking.
TEST(ShippedLanguageFile, HoldsEveryCaptionAskedFor) {
  LanguageFile file;
  file.Load(kDataDirectory + "vellumite.lng");
  for (const SectionKeys& entry : RequiredCaptions()) {
    // The search is given a view and not the bare pointer, so that sections are compared by their
    // text. Two pointers would be compared by address, and equal literals in different places need
    // not share one.
    const bool withKeyLabels = std::find(kSectionsWithKeyLabels.begin(), kSectionsWithKeyLabels.end(),
                                         std::u16string_view(entry.section)) != kSectionsWithKeyLabels.end();
    for (const std::u16string& key : entry.keys) {
      // A key that is not there gives no value and a key with nothing after it gives an empty one;
      // both fail. The test for a value has to come first, as the view may not be read without it.
      const std::optional<std::u16string_view> text = file.Text(entry.section, key);
      EXPECT_TRUE(text && !text->empty()) << Utf16ToUtf8(entry.section) << " / " << Utf16ToUtf8(key);
      if (withKeyLabels) {
        // The label is stored beside the caption under the same name with "Key" added: for "Undo"
        // in EditorMenu the file must also hold "UndoKey".
        const std::optional<std::u16string_view> label = file.Text(entry.section, key + u"Key");
        EXPECT_TRUE(label && !label->empty())
            << Utf16ToUtf8(entry.section) << " / " << Utf16ToUtf8(key) << "Key";
      }
    }
  }
}

// Looks at the raw bytes, before any decoding: the little-endian mark at the front, a whole number
// of two-byte units, and a line end as the last thing in the file.
TEST(ShippedLanguageFile, IsUtf16WithMarkAndCrLf) {
  const std::string bytes = ReadFileBytes(kDataDirectory + "vellumite.lng");
  // Six bytes are the mark (2) and one CR LF in UTF-16 (4). The test stops here on a shorter file,
  // because with fewer than four bytes the subtraction below would wrap round and substr would
  // throw.
  ASSERT_GE(bytes.size(), 6u);
  EXPECT_EQ(bytes.substr(0, 2), "\xFF\xFE");
  EXPECT_EQ(bytes.size() % 2, 0u);
  // The length is given because the literal holds zero bytes; without it the string would end at
  // the first of them and be just "\r".
  EXPECT_EQ(bytes.substr(bytes.size() - 4), std::string("\r\0\n\0", 4));
}

// The shipped files are the generated form of their sources in data-src/
// (scripts/make_language_files.py); a source edited without regenerating
// shows here.
TEST(ShippedLanguageFile, MatchSources) {
  // Builds from each source the text its shipped file should decode to, and compares the two as
  // UTF-16 units. The comparison is exact, so a changed space or an added blank line in the source
  // counts as a difference.
  for (const char* name : {"vellumite.lng", "errors.lng", "warnings.lng"}) {
    std::string source = ReadFileBytes(kSourceRoot + "data-src/" + name + ".txt");
    std::u16string expected;
    std::u16string text = Utf8ToUtf16(source);
    std::u16string line;
    for (char16_t c : text) {
      // Dropping each CR makes a source with LF ends and one with CR LF ends give the same result:
      // "a\nb" and "a\r\nb\r\n" both become "a\r\nb\r\n".
      if (c == u'\r') continue;
      if (c == u'\n') {
        expected += line + u"\r\n";
        line.clear();
      } else {
        line.push_back(c);
      }
    }
    // A last line without a line end still gets one. When the source does end in LF, the line is
    // empty by now and nothing is added.
    if (!line.empty()) expected += line + u"\r\n";
    const std::string shipped = ReadFileBytes(kDataDirectory + name);
    EXPECT_EQ(shipped.substr(0, 2), "\xFF\xFE") << name;  // the mark, dropped by the decoder
    EXPECT_EQ(DecodeProfileBytes(shipped), expected) << name;
  }
}

// Points the program directory at the shipped files for the length of one test, since an exception
// is asked for its text without being told where the file is. The setting outlives the fixture
// object, so it is emptied again for the tests that follow.
class ShippedErrorFiles : public ::testing::Test {
 protected:
  void SetUp() override { SetProgramDirectory(kDataDirectory); }
  void TearDown() override { SetProgramDirectory(""); }
};

TEST_F(ShippedErrorFiles, EveryCodeHasItsText) {
  // The list ends in 12345, far from the other numbers, so that a code picked at random must also
  // come out with a usable text.
  const int32_t codes[] = {999,  1000, 1001, 2000, 2001, 2002, 2003, 3001,         3002,
                           3003, 3004, 3005, 3006, 4016, 4017, 4018, kErrorMemory, 12345};
  for (int32_t code : codes) {
    const std::u16string text = SException(code).ErrorText();
    // An empty text and the program's built-in fallback both mean that the file gave nothing for
    // the code, so the two are ruled out separately.
    EXPECT_FALSE(text.empty()) << code;
    EXPECT_NE(text, u"Undefined Application Error") << code;
  }
}

TEST_F(ShippedErrorFiles, FileErrorsNameTheFile) {
  // The path must appear whole and between double quotes. No % may be left either, which would
  // show a placeholder that was not filled in.
  for (int32_t code : {3001, 3002, 3003, 3004, 3005}) {
    const std::u16string text = SExceptionIO(code, "/home/ann/main.fab").ErrorText();
    EXPECT_NE(text.find(u"\"/home/ann/main.fab\""), std::u16string::npos)
        << code << ": " << Utf16ToUtf8(text);
    EXPECT_EQ(text.find(u'%'), std::u16string::npos) << code;
  }
}

// Reads errors.lng directly, without going through an exception. The default passed is empty, so
// an absent section, an absent key and an empty value all fail alike.
TEST_F(ShippedErrorFiles, TransportSectionsArePresent) {
  const std::string path = kDataDirectory + "errors.lng";
  for (const char16_t* section : {u"Socket", u"SMTP", u"POP3"})
    for (const char16_t* key : {u"Error01Eng", u"Error99Eng"})
      EXPECT_NE(ReadProfileString(path, section, key, u""), u"")
          << Utf16ToUtf8(section) << " " << Utf16ToUtf8(key);
}

// The numbers are those WarningKey can return, 01 to 08 and 99 for the rest, with "Eng" added as
// in the file. The warnings need only have some text, while the titles are compared word for word,
// so rewording a title means changing it here too.
TEST_F(ShippedErrorFiles, EveryWarningAndTitle) {
  const std::string path = kDataDirectory + "warnings.lng";
  for (const char16_t* key :
       {u"Warning01Eng", u"Warning02Eng", u"Warning03Eng", u"Warning04Eng", u"Warning05Eng", u"Warning06Eng",
        u"Warning07Eng", u"Warning08Eng", u"Warning99Eng"})
    EXPECT_NE(ReadProfileString(path, u"Warnings", key, u""), u"") << Utf16ToUtf8(key);
  EXPECT_EQ(ReadProfileString(path, u"Titles", u"AddressBookEng", u""), u"Address Book");
  EXPECT_EQ(ReadProfileString(path, u"Titles", u"DeliveryMailEng", u""), u"Send Letter");
  EXPECT_EQ(ReadProfileString(path, u"Titles", u"SaveLetterEng", u""), u"Save Letter");
  EXPECT_EQ(ReadProfileString(path, u"Titles", u"EditLetterEng", u""), u"Edit Letter");
  EXPECT_EQ(ReadProfileString(path, u"Titles", u"HelpEng", u""), u"Help");
}

}  // namespace
}  // namespace vellumite
