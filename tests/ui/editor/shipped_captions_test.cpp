// The letter window with the shipped captions, being written and received:
// no header caption, legend caption or button shows its text cut off.

#include <gtest/gtest.h>

#include <QDir>
#include <cstdlib>

#include "editor/letter_window.h"
#include "store/message.h"
#include "store/store.h"
#include "tests/support/cut_labels.h"
#include "tests/ui/editor/letter_fixture.h"
#include "text/language_file.h"

namespace vellumite::test {
namespace {

using LetterCaptionsTest = LetterWindowTest;

TEST_F(LetterCaptionsTest, BothFormsShowEveryCaptionWhole) {
  ASSERT_FALSE(LangCaption(u"EditorWnd", u"TextSubj").empty());
  Message& draft = NewMessage("ab‸", u"Draft");
  Message& received = account->AccountStore().FolderAt(Store::kInbox).NewMessage();
  received.SetComposed(false);
  received.SetDate(u"03.01.2027 09:15");
  received.SetFrom(u"Ann Smith <ann@example.org>");
  received.SetSubject(u"Results");
  received.SaveMessage();
  for (Message* message : {&draft, &received}) {
    LetterWindow& window = Open(*message);
    // A picture of the window in the folder VELLUMITE_KEEP_SCREENSHOTS names.
    if (const char* folder = std::getenv("VELLUMITE_KEEP_SCREENSHOTS")) {
      QDir().mkpath(folder);
      window.Frame()->grab().save(QString::fromUtf8(folder) +
                                  (message->Composed() ? "/letter_written.png" : "/letter_received.png"));
    }
    EXPECT_EQ(CutLabels(*window.Frame()).join(" | ").toStdString(), "")
        << (message->Composed() ? "being written" : "received");
  }
}

}  // namespace
}  // namespace vellumite::test
