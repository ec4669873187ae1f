// The converter reads message files as the store writes them.

#include <gtest/gtest.h>

#include "document/model/codes.h"
#include "export/letter_files.h"
#include "store/folder.h"
#include "store/message.h"
#include "store/store.h"
#include "store/stored_file.h"
#include "tests/store/store_test_support.h"

namespace vellumite {
namespace {

using namespace test;

TEST(MessageFileTest, BodySavedByTheStoreIsTheBodyTheConverterReads) {
  ProgramDirectoryFixture program;
  Store store;
  store.CreateStore(program.dir.Dir(), u"main", u"<Untitled>");
  Message& message = store.Drafts().NewMessage();
  // Fields that hold the key and a 0-free letter text of their own.
  message.SetSubject(u"Body: not yet");
  message.SetTo(u"a@b.example");
  std::u16string body = u"x";
  body += static_cast<char16_t>(LineEnd);
  body += u"y";
  body += static_cast<char16_t>(LineEnd);
  message.SetBody(body);
  ASSERT_TRUE(message.SaveMessage());
  EXPECT_EQ(ParseMessageBody(ReadWholeFile(message.Path())), body);
  EXPECT_EQ(ParseMessageBody(ReadWholeFile(message.Path())), std::u16string(message.Body()));
}

}  // namespace
}  // namespace vellumite
