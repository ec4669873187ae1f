// The deferred removal from disk: files of removed messages and deleted
// folders go when the store is destroyed at exit, and only once an index (or
// folder list) without them is on disk, so that an interrupted run never
// leaves an index naming a deleted file.

#include <unistd.h>

#include <unordered_set>

#include "store/names.h"
#include "store/safe_write.h"
#include "store/store.h"
#include "text/errors.h"

namespace vellumite {
namespace {

void RemoveFileAndSideCopies(const std::string& path) {
  ::unlink(path.c_str());
  ::unlink(TemporaryName(path).c_str());
  ::unlink(BackupName(path).c_str());
}

struct NameHash {
  size_t operator()(const std::u16string& name) const { return std::hash<std::u16string>()(name); }
};

}  // namespace

void Store::RemoveDeletedFiles() noexcept {
  // Runs from the destructor, where nothing may be raised: a file that cannot
  // be examined or deleted is kept, which loses nothing.
  try {
    RemoveFiles();
  } catch (const SException&) {
  } catch (const std::exception&) {
  }
}

// True when some removal is recorded on disk and waits for its files to go.
bool Store::RemovalsPending() {
  for (const std::unique_ptr<Folder>& folder : folders_) {
    if (folder->Deleted()) {
      if (folder->DeletionWritten()) return true;
      continue;
    }
    for (const std::unique_ptr<Entry>& entry : folder->entries_) {
      if (entry->deleted && entry->deletionWritten && entry->message && entry->message->Removed())
        return true;
    }
  }
  return false;
}

void Store::RemoveFiles() {
  if (!pathsSet_ || !RemovalsPending()) return;
  // Names listed by a live entry are never deleted, even when an index
  // lists one message twice (a move cut short by a crash leaves it in both
  // folders). Every live index is read for that; when one cannot be, no
  // message file is deleted at all.
  std::unordered_set<std::u16string, NameHash> live;
  bool allKnown = true;
  for (const std::unique_ptr<Folder>& folder : folders_) {
    if (folder->Deleted()) continue;
    try {
      folder->LoadFolderIndex();
    } catch (const SExceptionIO&) {
      allKnown = false;
      continue;
    }
    for (const std::unique_ptr<Entry>& entry : folder->entries_) {
      if (!entry->deleted) live.insert(entry->name);
    }
  }
  if (!allKnown) return;

  auto removeMessage = [&](const std::u16string& name) {
    if (live.count(name) != 0 || !IsMessageName(name)) return;
    const std::string base = directory_ + PathName(name);
    AttachmentList attachments = ListAttachments(base + "/");
    for (std::unique_ptr<Attachment>& attachment : attachments) MarkRemove(*attachment);
    attachments.clear();  // each record deletes its file, the last one the directory
    RemoveFileAndSideCopies(base + ".fpm");
  };

  for (const std::unique_ptr<Folder>& folder : folders_) {
    if (folder->Deleted()) {
      if (!folder->DeletionWritten()) continue;
      try {
        folder->LoadFolderIndex();
      } catch (const SExceptionIO&) {
        continue;  // entries unknown: the folder's files stay
      }
      for (const std::unique_ptr<Entry>& entry : folder->entries_) {
        if (!entry->deleted)
          removeMessage(entry->name);
        else if (entry->deletionWritten && entry->message && entry->message->Removed())
          removeMessage(entry->name);
      }
      RemoveFileAndSideCopies(folder->IndexPath());
      continue;
    }
    for (const std::unique_ptr<Entry>& entry : folder->entries_) {
      if (entry->deleted && entry->deletionWritten && entry->message && entry->message->Removed()) {
        removeMessage(entry->name);
      }
    }
  }
}

}  // namespace vellumite
