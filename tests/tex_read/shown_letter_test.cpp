// A received mail's text shows its TeX formulas as structures; every other
// letter shows as it is stored, and showing never changes what is stored.

#include "export/shown_letter.h"

#include <gtest/gtest.h>

#include "document/model/codes.h"
#include "document/model/letter_limits.h"
#include "store/folder.h"
#include "store/message.h"
#include "store/store.h"
#include "tests/store/store_test_support.h"
#include "tests/support/notation.h"
#include "text/utf.h"

namespace vellumite {
namespace {

using namespace test;

// A mail's text as the letter it is stored as: each line feed a LineEnd.
std::u16string Text(std::string_view utf8) {
  std::u16string codes = Utf8ToUtf16(utf8);
  for (char16_t& unit : codes)
    if (unit == u'\n') unit = static_cast<char16_t>(LineEnd);
  return codes;
}

class ShownLetterTest : public ::testing::Test {
 protected:
  ShownLetterTest() { store.CreateStore(program.dir.Dir(), u"main", u"<Untitled>"); }
  Message& Received(const std::u16string& body, BodyOrigin origin) {
    Message& message = store.FolderAt(Store::kInbox).NewMessage();
    message.SetComposed(false);
    message.SetBody(body);
    message.SetOrigin(origin);
    return message;
  }

  ProgramDirectoryFixture program;
  Store store;
};

TEST_F(ShownLetterTest, OnlyTheMailsTextIsReadAndOnlyWhenAsked) {
  const struct {
    const char* name;
    std::u16string body;
    BodyOrigin origin;
    MailTeX tex;
    std::string shown;  // in the test notation
  } cases[] = {
      {"the mail's text", Text("sum $\\sum_{k=1}^n k$ done\n"), BodyOrigin::MailText, MailTeX::Read,
       "sum $({60177}S(n|k=1)k) done\n"},
      {"prices stay text", Text("costs $5 and $10\n"), BodyOrigin::MailText, MailTeX::Read,
       "costs $5 and $10\n"},
      {"a line of its own", Text("see\n\\frac{a}{b}\n"), BodyOrigin::MailText, MailTeX::Read,
       "see\n\\\\frac\\{a}\\{b}\n"},
      {"turned off", Text("$x^2$\n"), BodyOrigin::MailText, MailTeX::AsText, "$x^2$\n"},
      {"our exact letter", Text("$x^2$\n"), BodyOrigin::LetterPart, MailTeX::Read, "$x^2$\n"},
      {"an earlier version's message", Text("$x^2$\n"), BodyOrigin::Unrecorded, MailTeX::Read, "$x^2$\n"},
      {"edited into structures", Text("$x^2$ and ") + Codes("$(F(a|b))\n"), BodyOrigin::MailText,
       MailTeX::Read, "$x^2$ and $(F(a|b))\n"},
      {"broken TeX", Text("$\\frac{a$ and $b}$\n"), BodyOrigin::MailText, MailTeX::Read,
       "$(F(a|?)) and $(b})\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Message& message = Received(c.body, c.origin);
    const std::u16string shown = ShownLetterCodes(message, c.tex);
    EXPECT_EQ(Notation(shown), c.shown);
    EXPECT_EQ(message.Body(), c.body) << "showing changed the stored letter";
  }
}

// A text whose formulas would take more than a letter holds shows as it
// came, not cut and not refused.
TEST_F(ShownLetterTest, FormulasBeyondTheLettersLimitsShowTheTextAsItCame) {
  std::u16string body;
  while (body.size() + 8 < kMaxLetterCodes) body += u"$\\sqrt{x}$ ";
  body += static_cast<char16_t>(LineEnd);
  ASSERT_TRUE(LetterFits(body));
  const Message& message = Received(body, BodyOrigin::MailText);
  EXPECT_EQ(ShownLetterCodes(message, MailTeX::Read), body);
}

}  // namespace
}  // namespace vellumite
