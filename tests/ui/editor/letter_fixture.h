#pragma once
// A program directory with an account and its store, messages in its drafts
// and letter windows open on them.

#include <gtest/gtest.h>

#include <QWidget>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "editor/letter_window.h"
#include "platform/fake/fake_secrets.h"
#include "store/account.h"
#include "store/message.h"
#include "store/store.h"
#include "store/store_listener.h"

namespace vellumite::test {

// The main window's part: what a letter window tells it, and what the store
// tells of the messages changed while letter windows are open.
class RecordingHost : public LetterWindowHost, public StoreListener {
 public:
  void MessageChanged(Message& message) override { changed.push_back(&message); }
  void LetterWindowClosed(LetterWindow& window) override { closed.push_back(&window); }
  void EditAsNew(Message& message) override { editedAsNew.push_back(&message); }
  std::vector<Message*> changed;
  std::vector<Message*> editedAsNew;
  std::vector<LetterWindow*> closed;
};

class LetterWindowTest : public ::testing::Test {
 protected:
  LetterWindowTest();
  ~LetterWindowTest() override;

  // A new message in the drafts holding the letter of the notation, saved.
  Message& NewMessage(std::string_view notation = "", std::u16string subject = u"");
  // A letter window open on the message with the frame's client size.
  LetterWindow& Open(Message& message, int width = 600, int height = 400);

  // The message file's body as it is on disk once the queued events are
  // handled (a key's save waits for them), without its last 0.
  std::u16string BodyOnDisk(const Message& message) const;
  // The same without letting the event loop run.
  std::u16string BodyOnDiskNow(const Message& message) const;
  // A field of the message file on disk ("To:", "Subject:", ...), once the
  // queued events are handled.
  std::u16string FieldOnDisk(const Message& message, std::u16string_view key) const;

  template <typename T>
  static T* Find(LetterWindow& window, const char* name) {
    return window.Frame()->findChild<T*>(QString::fromLatin1(name));
  }

  std::filesystem::path dir;
  FakeSecrets secrets;
  std::unique_ptr<Account> account;
  RecordingHost host;
  std::vector<std::unique_ptr<LetterWindow>> windows;
};

}  // namespace vellumite::test
