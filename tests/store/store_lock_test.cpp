// One store, two processes: the second opener is refused while the first
// holds the store, and nothing the first writes is lost.

#include "store/store_lock.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <set>
#include <string>

#include "store/store.h"
#include "tests/store/store_fixture.h"
#include "text/utf.h"

namespace vellumite {
namespace {

class StoreLockTest : public StoreTest {
 protected:
  // Runs `work` in a child process; answers its exit status (-1 when killed).
  template <class Work>
  static int InChild(Work work) {
    const pid_t pid = ::fork();
    if (pid == 0) {
      int status = 1;
      try {
        status = work();
      } catch (...) {
        status = 99;
      }
      ::_exit(status);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  // 0 when opening the store from this process is refused as in use, naming
  // the store directory; 2 for another error, 3 when it opened.
  int RefusedHere(bool create) {
    try {
      Store second;
      if (create)
        second.CreateStore(program.dir.Dir(), u"main", u"<Untitled>");
      else
        second.OpenStore(program.dir.Dir(), u"main");
      return 3;
    } catch (const SExceptionStoreInUse& e) {
      const bool named = e.FileName() == StoreDir() &&
                         Utf16ToUtf8(e.ErrorText()).find(StoreDir() + " is in use") != std::string::npos;
      return named ? 0 : 4;
    } catch (const SException&) {
      return 2;
    }
  }
};

TEST_F(StoreLockTest, SecondProcessIsRefusedWithTheStoreNamed) {
  auto first = NewStore();
  EXPECT_EQ(InChild([&] { return RefusedHere(false); }), 0);
  EXPECT_EQ(InChild([&] { return RefusedHere(true); }), 0);
  // Objects of this process share its hold.
  EXPECT_EQ(RefusedHere(false), 3);
  first.reset();
  EXPECT_EQ(InChild([&] { return RefusedHere(false); }), 3);
}

// Two programs each adding 50 messages: one holds the store, the other is
// refused and adds nothing; every message of the holder is listed once, with
// its own number and its own body.
TEST_F(StoreLockTest, WhatTheHolderWritesIsKept) {
  NewStore();
  int ready[2], go[2];
  ASSERT_EQ(::pipe(ready), 0);
  ASSERT_EQ(::pipe(go), 0);
  const pid_t holder = ::fork();
  if (holder == 0) {
    int status = 0;
    try {
      Store store;
      store.OpenStore(program.dir.Dir(), u"main");
      char byte = 'r';
      if (::write(ready[1], &byte, 1) != 1 || ::read(go[0], &byte, 1) != 1) ::_exit(5);
      for (int i = 0; i < 50; ++i) {
        Message& message = store.Drafts().NewMessage();
        message.SetSubject(u"holder " + Utf8ToUtf16(std::to_string(i)));
        message.SetBody(u"holder " + Utf8ToUtf16(std::to_string(i)));
        if (!message.SaveMessage()) status = 6;
      }
      if (!store.Drafts().SaveFolderIndex() || !store.SaveFolderList()) status = 7;
    } catch (...) {
      status = 8;
    }
    ::_exit(status);
  }
  char byte = 0;
  ASSERT_EQ(::read(ready[0], &byte, 1), 1);
  // The other writer, while the holder writes.
  ASSERT_EQ(::write(go[1], "g", 1), 1);
  EXPECT_EQ(InChild([&] { return RefusedHere(false); }), 0);
  int status = 0;
  ::waitpid(holder, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  ASSERT_EQ(WEXITSTATUS(status), 0);

  auto store = ReopenStore();
  Folder& drafts = store->Drafts();
  ASSERT_EQ(drafts.EntryCount(), 50u);
  std::set<std::u16string> names, bodies;
  for (size_t i = 0; i < drafts.EntryCount(); ++i) {
    names.insert(drafts.EntryAt(i).name);
    bodies.insert(std::u16string(drafts.MessageAt(i)->Body()));
  }
  EXPECT_EQ(names.size(), 50u);
  EXPECT_EQ(bodies.size(), 50u);
  for (const std::u16string& body : bodies) EXPECT_TRUE(body.starts_with(u"holder ")) << Utf16ToUtf8(body);
}

TEST_F(StoreLockTest, AHolderThatCrashesLetsTheStoreGo) {
  NewStore().reset();
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t holder = ::fork();
  if (holder == 0) {
    Store store;
    store.OpenStore(program.dir.Dir(), u"main");
    char byte = 'r';
    if (::write(ready[1], &byte, 1) != 1) ::_exit(5);
    ::pause();
    ::_exit(0);
  }
  char byte = 0;
  ASSERT_EQ(::read(ready[0], &byte, 1), 1);
  EXPECT_EQ(RefusedHere(false), 0);
  ::kill(holder, SIGKILL);
  ::waitpid(holder, nullptr, 0);
  EXPECT_EQ(RefusedHere(false), 3);
}

}  // namespace
}  // namespace vellumite
