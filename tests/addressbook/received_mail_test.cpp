/*
 * Checks the rule that tells mail someone sent from the user's own letters and drafts. Each row
 * becomes one inbox message with the row's composed mark and sender, judged against the row's own
 * address. In these rows a message not marked composed is received whatever its sender, and a
 * composed one only when it names a sender other than the own address.
 */
#include "addressbook/received_mail.h"

#include <gtest/gtest.h>

#include "store/folder.h"
#include "store/message.h"
#include "tests/store/store_fixture.h"

namespace vellumite {
namespace {

struct ReceivedRow {
  const char* name;
  bool composed;
  OptionalText from;
  std::u16string own;
  bool received;
};

class ReceivedMailTest : public StoreTest, public ::testing::WithParamInterface<ReceivedRow> {};

TEST_P(ReceivedMailTest, MailSomeoneSentIsTold) {
  const ReceivedRow& row = GetParam();
  auto store = NewStore();
  Message& message = store->FolderAt(Store::kInbox).NewMessage();
  message.SetComposed(row.composed);
  message.SetFrom(row.from);
  EXPECT_EQ(IsReceivedMail(message, row.own), row.received);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, ReceivedMailTest,
    ::testing::Values(
        ReceivedRow{"Received", false, u"ann@example.org", u"me@example.org", true},
        ReceivedRow{"ReceivedFromOneself", false, u"me@example.org", u"me@example.org", true},
        ReceivedRow{"ReceivedWithoutSender", false, std::nullopt, u"me@example.org", true},
        ReceivedRow{"DraftWithoutSender", true, std::nullopt, u"me@example.org", false},
        ReceivedRow{"DraftWithEmptySender", true, u"", u"me@example.org", false},
        ReceivedRow{"OwnSender", true, u"me@example.org", u"me@example.org", false},
        ReceivedRow{"OwnSenderWithNameAndCase", true, u"\"Me\" <ME@Example.ORG>", u"me@example.org", false},
        ReceivedRow{"OwnAddressWithName", true, u"me@example.org", u"Me <me@example.org>", false},
        ReceivedRow{"OldCopyOfSomeonesMail", true, u"Ann <ann@example.org>", u"me@example.org", true},
        ReceivedRow{"NoOwnAddressYet", true, u"ann@example.org", u"", true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vellumite
