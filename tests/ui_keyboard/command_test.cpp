// The letter's window commands: Send with its two warnings, Save As in both
// formats, Remove.

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <fstream>
#include <iterator>

#include "document/edit/new_letter.h"
#include "editor/letter_commands.h"
#include "store/message.h"
#include "store/store.h"
#include "text/errors.h"
#include "text/warnings.h"

namespace vellumite {
namespace {

// Drives the send, remove and save commands on letters in a throwaway store and checks the folder,
// the warnings and the file bytes that result. The fixture makes the store in a temporary
// directory and swaps the warning presenter for one that fills a list. The send and remove tests
// get a saved letter from the draft helper; the save tests build a document in an edit context and
// need no stored message. The reader gives an empty string for a file that can't be opened.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

class LetterCommandTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    store_.CreateStore(dir_.path().toStdString() + "/", u"main", u"Main");
    // Kept as title, colon, text, so one comparison checks both parts. The lambda points at this
    // fixture, which is why TearDown has to put the old presenter back.
    previous_ = SetWarningPresenter([this](const std::u16string& title, const std::u16string& text) {
      warnings_.push_back(title + u": " + text);
    });
  }
  void TearDown() override { SetWarningPresenter(previous_); }

  Message& Draft(std::u16string to, std::u16string cc = u"", std::u16string bcc = u"") {
    Message& message = store_.Drafts().NewMessage();
    if (!to.empty()) message.SetTo(to);
    if (!cc.empty()) message.SetCc(cc);
    if (!bcc.empty()) message.SetBcc(bcc);
    message.SetBody(u"Hello\xF234");
    // EXPECT rather than ASSERT: a fatal assertion returns without a value, which this function
    // can't do.
    EXPECT_TRUE(message.SaveMessage());
    return message;
  }

  QTemporaryDir dir_;
  Store store_;
  std::vector<std::u16string> warnings_;
  WarningPresenter previous_;
};

TEST_F(LetterCommandTest, SendWithoutAnyRecipientWarnsAndLeavesTheLetter) {
  Message& message = Draft(u"");
  EXPECT_FALSE(SendLetter(message));
  ASSERT_EQ(warnings_.size(), 1u);
  EXPECT_EQ(warnings_[0], WarningTitle(kTitleDeliveryMail) + u": " + WarningText(kWarningNoRecipient));
  EXPECT_EQ(message.GetFolder(), &store_.Drafts());
}

TEST_F(LetterCommandTest, SendWithAnInvalidRecipientWarnsAndLeavesTheLetter) {
  Message& message = Draft(u"ann@example.org", u"", u"not an address");
  EXPECT_FALSE(SendLetter(message));
  ASSERT_EQ(warnings_.size(), 1u);
  EXPECT_EQ(warnings_[0], WarningTitle(kTitleDeliveryMail) + u": " + WarningText(kWarningBadRecipient));
  EXPECT_EQ(message.GetFolder(), &store_.Drafts());
}

TEST_F(LetterCommandTest, SendWithValidRecipientsMovesTheLetterToTheOutbox) {
  // Each round fills just one of the three fields, so To, Cc or Bcc alone must do.
  for (const auto& [to, cc, bcc] :
       {std::tuple<std::u16string, std::u16string, std::u16string>{u"ann@example.org", u"", u""},
        {u"", u"Bob <bob@example.org>", u""},
        {u"", u"", u"carl@example.org; dora@example.org"}}) {
    Message& message = Draft(to, cc, bcc);
    EXPECT_TRUE(SendLetter(message));
    EXPECT_EQ(message.GetFolder(), &store_.Outbox());
  }
  EXPECT_TRUE(warnings_.empty());
  EXPECT_EQ(store_.Outbox().EntryCount(), 3u);
}

TEST_F(LetterCommandTest, RemoveMovesToTheTrashAndFromThereRemoves) {
  Message& message = Draft(u"ann@example.org");
  RemoveLetter(message);
  EXPECT_EQ(message.GetFolder(), &store_.Trash());
  // The reference is still good after the move; this call finds the letter in the trash and marks
  // it removed.
  RemoveLetter(message);
  EXPECT_TRUE(message.Removed());
}

TEST_F(LetterCommandTest, SaveAsWritesTheLetterFileOrTheTeXDocumentByTheName) {
  EditContext ctx;
  ShowCodeString(ctx,
                 u"Hi \xEC56"
                 u"x\xF03E",
                 400, 200);  // some text and a formula zone
  const std::string base = dir_.path().toStdString();
  std::optional<std::string> answer = base + "/letter.fp";
  // Captures answer by reference, so each later assignment names the next save's target.
  SetSaveFileQuestion([&](QWidget*) { return answer; });

  SaveLetterAs(nullptr, ctx.Doc());
  const std::string fp = ReadFile(base + "/letter.fp");
  // Keeps size() - 4 below from wrapping round on a short file.
  ASSERT_GE(fp.size(), 6u);
  // The length is given because the literal holds zero bytes. They are 16-bit units, low byte
  // first: 'F', 'P', 1.
  EXPECT_EQ(fp.substr(0, 6), std::string("F\0P\0\x01\0", 6));
  EXPECT_EQ(fp.substr(fp.size() - 4), std::string("\x34\xF2\0\0", 4)) << "LineEnd and the terminating 0";

  answer = base + "/letter.tex";
  SaveLetterAs(nullptr, ctx.Doc());
  const std::string tex = ReadFile(base + "/letter.tex");
  EXPECT_NE(tex.find("\\documentclass"), std::string::npos);
  EXPECT_NE(tex.find("Hi"), std::string::npos);
  EXPECT_NE(tex.find("\\end{document}"), std::string::npos);

  // A name of another extension is TeX too; "FP" is not "fp".
  answer = base + "/letter.FP";
  SaveLetterAs(nullptr, ctx.Doc());
  EXPECT_NE(ReadFile(base + "/letter.FP").find("\\documentclass"), std::string::npos);

  // Cancelled: nothing written.
  answer = std::nullopt;
  SaveLetterAs(nullptr, ctx.Doc());
  // The question refers to the local answer, so it must go before the test returns.
  SetSaveFileQuestion(nullptr);
}

TEST_F(LetterCommandTest, ASaveAsThatCannotWriteRaises) {
  EditContext ctx;
  ShowCodeString(ctx, u"new", 400, 200);
  // The parent directories don't exist, so the file can't be opened. WriteLetterAs takes the path
  // itself and needs no question.
  const std::string missing = dir_.path().toStdString() + "/no/such/dir/letter.tex";
  EXPECT_THROW(WriteLetterAs(missing, ctx.Doc()), SException);
}

}  // namespace
}  // namespace vellumite
