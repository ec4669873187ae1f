#pragma once
// The exclusive hold of one program on one mail store. Two programs writing
// one store would hand out message numbers twice and overwrite each other's
// indexes, so the store directory is locked while a store is open. The lock
// is the kernel's (flock on the directory): it goes with the process, at its
// end or its crash, and never needs cleaning up. Store objects of one process
// share the process's lock of a store (the program opens each store once; its
// tests look at what a store wrote through a second object).

#include <memory>
#include <string>

#include "text/errors.h"
#include "text/file_descriptor.h"

namespace vellumite {

// Raised when another process holds the store. Code 3001 with the store directory as the file name; its text
// says that the store is in use.
class SExceptionStoreInUse : public SExceptionIO {
 public:
  explicit SExceptionStoreInUse(std::string directory) : SExceptionIO(kErrorFileOpen, std::move(directory)) {}

 protected:
  std::u16string MakeText() const override;
};

class StoreLock {
 public:
  // Locks `directory` (an existing directory) or raises: SExceptionStoreInUse
  // when another process holds it, 3001 naming it when it cannot be opened.
  void Take(const std::string& directory);
  void Release();
  bool Held() const { return lock_ != nullptr; }
  const std::string& Directory() const { return directory_; }

 private:
  std::shared_ptr<const FileDescriptor> lock_;
  std::string directory_;
};

}  // namespace vellumite
