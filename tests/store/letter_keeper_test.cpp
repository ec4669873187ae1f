// The letter is saved by the editing that changes it: with no paint at all,
// each completed action is in the message file on disk.

#include "store/letter_keeper.h"

#include <gtest/gtest.h>

#include <string>

#include "document/edit/action.h"
#include "document/edit/line_break.h"
#include "document/edit/movement.h"
#include "document/edit/new_letter.h"
#include "document/edit/templates.h"
#include "document/edit/typing.h"
#include "document/edit/undo_commands.h"
#include "document/model/code_string.h"
#include "platform/fake/fixed_font_source.h"
#include "render/metrics.h"
#include "tests/store/store_fixture.h"

namespace vellumite {
namespace {

using namespace test;

class LetterKeeperTest : public StoreTest {
 protected:
  void SetUp() override {
    store = NewStore();
    Message& message = store->Drafts().NewMessage();
    name = message.Name();
    message.SetSubject(u"Letter");  // lists the message in the index on disk
    ASSERT_TRUE(message.SaveMessage());
    ShowCodeString(ctx, message.Body(), 400, 200);
  }

  Message& Draft() { return *store->Drafts().FindMessage(name); }

  // The letter as the message file on disk holds it, read by another store.
  std::u16string BodyOnDisk() {
    auto reader = ReopenStore();
    Message* message = reader->Drafts().FindMessage(name);
    if (message == nullptr) return u"(no message)";
    return std::u16string(message->Body());
  }
  // The letter in the editor, as its body is stored.
  std::u16string Letter() {
    std::u16string codes = CodeString(ctx.Doc());
    codes.pop_back();  // the terminating 0
    return codes;
  }

  FixedFontSource font;
  ScopedFontSource fontScope{font};
  std::unique_ptr<Store> store;
  std::u16string name;
  EditContext ctx;
};

TEST_F(LetterKeeperTest, EveryActionIsOnDiskWithoutAPaint) {
  LetterKeeper keeper(ctx, Draft());
  const struct {
    const char* name;
    void (*run)(EditContext&);
  } actions[] = {
      {"type a", [](EditContext& c) { RunAction(c, [&] { TypeCode(c, u'a'); }); }},
      {"type b", [](EditContext& c) { RunAction(c, [&] { TypeCode(c, u'b'); }); }},
      {"break the line", [](EditContext& c) { RunAction(c, [&] { BreakLine(c); }); }},
      {"insert a fraction", [](EditContext& c) { RunAction(c, [&] { InsertFraction(c); }); }},
      {"type into it", [](EditContext& c) { RunAction(c, [&] { TypeCode(c, u'7'); }); }},
      {"undo", Undo},
      {"undo again", Undo},
      {"redo", Redo},
  };
  std::u16string previous = BodyOnDisk();
  for (const auto& action : actions) {
    SCOPED_TRACE(action.name);
    action.run(ctx);
    EXPECT_FALSE(ctx.modified);
    const std::u16string onDisk = BodyOnDisk();
    EXPECT_EQ(onDisk, Letter());
    EXPECT_NE(onDisk, previous);
    previous = onDisk;
  }
  // A movement changes nothing to save.
  RunMovement(ctx, [&] { MoveLeft(ctx); });
  EXPECT_FALSE(Draft().Dirty());
  EXPECT_EQ(BodyOnDisk(), previous);
}

TEST_F(LetterKeeperTest, ActionThatChangesNothingWritesNothing) {
  LetterKeeper keeper(ctx, Draft());
  RunAction(ctx, [&] { TypeCode(ctx, u'x'); });
  ASSERT_FALSE(Draft().Dirty());
  Undo(ctx);
  Undo(ctx);  // nothing left to undo
  Redo(ctx);
  Redo(ctx);  // nothing left to redo
  EXPECT_EQ(BodyOnDisk(), Letter());
  EXPECT_FALSE(Draft().Dirty());
}

TEST_F(LetterKeeperTest, SaveBeforeCloseWritesWhatIsStillPending) {
  {
    LetterKeeper keeper(ctx, Draft());
    // An edit made while nobody kept the letter, and a field changed.
    ctx.RemoveListener(keeper);
    RunAction(ctx, [&] { TypeCode(ctx, u'q'); });
    Draft().SetSubject(u"Draft subject");
    ASSERT_TRUE(ctx.modified);
    EXPECT_TRUE(keeper.SaveBeforeClose());
    EXPECT_FALSE(ctx.modified);
  }
  EXPECT_EQ(BodyOnDisk(), Letter());
  auto reader = ReopenStore();
  EXPECT_EQ(reader->Drafts().FindMessage(name)->Subject(), u"Draft subject");
  // Gone with the keeper: later edits are not saved by it.
  RunAction(ctx, [&] { TypeCode(ctx, u'r'); });
  EXPECT_TRUE(ctx.modified);
  EXPECT_NE(BodyOnDisk(), Letter());
}

// While saves are held the edits of a burst stay pending; one SavePending
// writes them all and finds nothing more to write after it.
TEST_F(LetterKeeperTest, HeldSavesWaitForSavePending) {
  LetterKeeper keeper(ctx, Draft());
  const std::u16string before = BodyOnDisk();
  keeper.HoldSaves(true);
  RunAction(ctx, [&] { TypeCode(ctx, u'a'); });
  RunAction(ctx, [&] { TypeCode(ctx, u'b'); });
  EXPECT_TRUE(keeper.Pending());
  EXPECT_EQ(BodyOnDisk(), before);
  EXPECT_TRUE(keeper.SavePending());
  EXPECT_EQ(BodyOnDisk(), Letter());
  EXPECT_FALSE(keeper.SavePending());
  // Released: every edit is written at once again.
  keeper.HoldSaves(false);
  RunAction(ctx, [&] { TypeCode(ctx, u'c'); });
  EXPECT_FALSE(keeper.Pending());
  EXPECT_EQ(BodyOnDisk(), Letter());
}

TEST_F(LetterKeeperTest, MessageRemovedUnderTheLetterIsNotWrittenBack) {
  LetterKeeper keeper(ctx, Draft());
  Message& message = Draft();
  message.DeleteMessage(true);  // into the trash: still kept there
  RunAction(ctx, [&] { TypeCode(ctx, u'a'); });
  EXPECT_NE(ReadUnits(message.Path()).find(u"Body:a"), std::u16string::npos);
  message.DeleteMessage(true);  // removed: its file goes at exit
  RunAction(ctx, [&] { TypeCode(ctx, u'b'); });
  EXPECT_TRUE(keeper.LastSaveWritten());
  const std::u16string units = ReadUnits(message.Path());
  EXPECT_NE(units.find(u"Body:a"), std::u16string::npos);
  EXPECT_EQ(units.find(u"Body:ab"), std::u16string::npos);
}

}  // namespace
}  // namespace vellumite
