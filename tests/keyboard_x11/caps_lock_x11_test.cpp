// The Caps Lock lock of a real X server, and the keyboard putting it back
// after Caps Lock served as a held modifier.

#include "platform/x11/caps_lock_x11.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <cstdlib>
#include <string>

#include "editor/keyboard/keyboard.h"

namespace vellumite {
namespace {

bool XdotoolKey(const char* key) {
  const std::string command = std::string("xdotool key ") + key;
  return std::system(command.c_str()) == 0;
}

TEST(CapsLockX11, ReadsAndSetsTheLock) {
  auto lock = CreateCapsLockState();
  ASSERT_EQ(dynamic_cast<MemoryCapsLock*>(lock.get()), nullptr) << "no X display";
  lock->SetLocked(true);
  EXPECT_TRUE(lock->Locked());
  lock->SetLocked(false);
  EXPECT_FALSE(lock->Locked());
}

TEST(CapsLockX11, SeesTheToggleOfARealKeyPress) {
  auto lock = CreateCapsLockState();
  lock->SetLocked(false);
  ASSERT_TRUE(XdotoolKey("Caps_Lock"));
  EXPECT_TRUE(lock->Locked());
  ASSERT_TRUE(XdotoolKey("Caps_Lock"));
  EXPECT_FALSE(lock->Locked());
}

}  // namespace
}  // namespace vellumite

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
