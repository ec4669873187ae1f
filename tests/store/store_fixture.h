#pragma once
// The fixture of the store tests: a program directory with its language
// file, and the store "main" in it.

#include <gtest/gtest.h>

#include <memory>

#include "store/store.h"
#include "tests/store/store_test_support.h"

namespace vellumite {

class StoreTest : public ::testing::Test {
 protected:
  std::string StoreDir() const { return program.dir.Dir() + "main/"; }
  std::string StoreFile(const std::string& name) const { return StoreDir() + name; }
  std::unique_ptr<Store> NewStore() {
    auto store = std::make_unique<Store>();
    store->CreateStore(program.dir.Dir(), u"main", u"<Untitled>");
    return store;
  }
  std::unique_ptr<Store> ReopenStore() {
    auto store = std::make_unique<Store>();
    store->OpenStore(program.dir.Dir(), u"main");
    return store;
  }

  test::ProgramDirectoryFixture program;
};

}  // namespace vellumite
