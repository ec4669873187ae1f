#include "store/store.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <unordered_set>

#include "store/leftover_copies.h"
#include "store/names.h"
#include "store/standard_captions.h"
#include "store/stored_file.h"
#include "text/errors.h"

namespace vellumite {
namespace {

// The folder count is one unit on disk.
constexpr size_t kMaxFolders = 0xFFFF;

bool PathExists(const std::string& path) {
  struct stat status;
  return ::lstat(path.c_str(), &status) == 0;
}

}  // namespace

Store::Store() { folders_.reserve(10); }

Store::~Store() { RemoveDeletedFiles(); }

void Store::SetPaths(const std::string& directory, std::u16string_view name) {
  // The store name comes from the account file: it must stay one path element.
  if (!IsPlainName(name)) RaiseFileError(kErrorFileFormat, directory + PathName(name));
  name_ = name;
  directory_ = directory + PathName(name) + "/";
  folderListPath_ = directory_ + PathName(name) + ".fdb";
  pathsSet_ = true;
}

void Store::CreateStore(const std::string& directory, std::u16string_view name, std::u16string_view caption) {
  SetPaths(directory, name);
  if (::mkdir(directory_.c_str(), 0700) != 0 && errno != EEXIST) RaiseFileError(kErrorFileCreate, directory_);
  lock_.Take(directory_);
  // A store already on disk holds mail: it is opened, never written over.
  if (StoredFileExists(folderListPath_)) {
    OpenStore(directory, name);
    return;
  }
  folders_.clear();
  byName_.clear();
  indexedFolders_ = 0;
  for (size_t i = 0; i < kStandardFolderCount; ++i) {
    auto folder = std::make_unique<Folder>(*this, std::u16string(kStandardFolderNames[i]));
    // An index left by an interrupted creation may already hold entries.
    if (!StoredFileExists(folder->IndexPath())) {
      folder->InitialiseNew(StandardFolderCaption(i));
      if (!folder->WriteIndex()) RaiseFileError(kErrorFileWrite, folder->IndexPath());
    }
    folders_.push_back(std::move(folder));
  }
  caption_ = caption;
  loaded_ = true;
  dirty_ = true;
  WriteFolderListOrRaise();
}

void Store::OpenStore(const std::string& directory, std::u16string_view name) {
  SetPaths(directory, name);
  lock_.Take(directory_);
  ReadFolderList(ReadStoredFile(folderListPath_, kMaxFolderListUnits));
  // Only this run uses the store now (the lock): what interrupted writes of
  // earlier runs left goes, after any file they held is recovered.
  RemoveLeftoverCopies(directory_, name_);
}

void Store::ReadFolderList(std::u16string_view units) {
  UnitReader reader(units, folderListPath_);
  size_t count = reader.Unit();
  uint32_t folderCounter = reader.Unit();
  uint32_t messageCounter = reader.Number32();
  reader.Skip(2);  // the offset of the parent names: the texts are walked instead
  std::u16string caption = reader.Text();

  std::vector<std::unique_ptr<Folder>> folders;
  folders.reserve(std::min(count, reader.Remaining()) + 10);
  std::vector<bool> kept;
  kept.reserve(std::min(count, reader.Remaining()));
  std::unordered_set<std::u16string> names;
  for (size_t i = 0; i < count; ++i) {
    std::u16string folderName = reader.Text();
    // A name that is not one the store hands out would become a path outside
    // the store; a second folder of one name would share its index.
    bool keep = IsFolderName(folderName) && names.insert(folderName).second;
    kept.push_back(keep);
    if (keep) folders.push_back(std::make_unique<Folder>(*this, std::move(folderName)));
  }
  size_t next = 0;
  for (size_t i = 0; i < count; ++i) {
    std::u16string parent = reader.Text();
    if (kept[i]) folders[next++]->SetParentName(std::move(parent));
  }
  // Every other part of the system finds the drafts and the trash by their
  // place in the list.
  if (folders.size() < kStandardFolderCount) reader.Fail();
  for (size_t i = 0; i < kStandardFolderCount; ++i) {
    if (folders[i]->Name() != kStandardFolderNames[i]) reader.Fail();
  }
  folders_ = std::move(folders);
  byName_.clear();
  indexedFolders_ = 0;
  caption_ = std::move(caption);
  nextFolder_ = folderCounter;
  nextMessage_ = messageCounter;
  loaded_ = true;
  dirty_ = false;
}

std::u16string Store::BuildFolderList() {
  std::vector<const Folder*> live;
  size_t length = 10 + caption_.size() + 1;
  for (const std::unique_ptr<Folder>& folder : folders_) {
    if (folder->Deleted()) continue;
    live.push_back(folder.get());
    length += folder->Name().size() + folder->ParentName().size() + 2;
  }
  if (live.size() > kMaxFolders) RaiseFileError(kErrorFileWrite, folderListPath_);
  UnitWriter writer(length);
  writer.Header();
  writer.Unit(static_cast<char16_t>(live.size()));
  writer.Unit(static_cast<char16_t>(nextFolder_ & 0xFFFF));
  writer.Number32(nextMessage_);
  writer.Number32(0);  // the parent-name offset, filled in below
  writer.Text(std::u16string_view(caption_));
  for (const Folder* folder : live) writer.Text(std::u16string_view(folder->Name()));
  uint32_t parentsAt = static_cast<uint32_t>(writer.Size());
  for (const Folder* folder : live) writer.Text(std::u16string_view(folder->ParentName()));
  writer.SetUnit(8, static_cast<char16_t>(parentsAt >> 16));
  writer.SetUnit(9, static_cast<char16_t>(parentsAt & 0xFFFF));
  return writer.Take();
}

bool Store::SaveFolderList() {
  if (!dirty_) return true;
  bool indexesWritten = true;
  for (const std::unique_ptr<Folder>& folder : folders_) {
    if (!folder->Deleted() && !folder->WriteIndex()) indexesWritten = false;
  }
  if (!SafeWrite(folderListPath_, BuildFolderList())) return false;
  for (const std::unique_ptr<Folder>& folder : folders_) {
    if (folder->Deleted()) folder->SetDeletionWritten();
  }
  dirty_ = false;
  return indexesWritten;
}

void Store::WriteFolderListOrRaise() {
  // The counters must be on disk before the object they name: otherwise a
  // later run could hand the same number out again.
  if (!SaveFolderList()) RaiseFileError(kErrorFileWrite, folderListPath_);
}

Folder* Store::FindFolder(std::u16string_view name) {
  // A name looked up from each folder of a deep chain would make the walks
  // up the chain (InTrash) quadratic in the folders, and the whole tree cubic.
  if (indexedFolders_ > folders_.size()) {
    byName_.clear();
    indexedFolders_ = 0;
  }
  for (; indexedFolders_ < folders_.size(); ++indexedFolders_) {
    Folder* folder = folders_[indexedFolders_].get();
    byName_.emplace(folder->Name(), folder);  // the first of a name wins, as the scan did
  }
  const auto found = byName_.find(name);
  return found == byName_.end() ? nullptr : found->second;
}

void Store::SetCaption(std::u16string caption) {
  std::erase(caption, u'\0');
  if (caption == caption_) return;
  caption_ = std::move(caption);
  dirty_ = true;
}

bool Store::FolderNameInUse(std::u16string_view name) {
  if (FindFolder(name) != nullptr) return true;
  const std::string path = directory_ + PathName(name) + ".fpf";
  return PathExists(path) || PathExists(TemporaryName(path)) || PathExists(BackupName(path));
}

void Store::AddListener(StoreListener& listener) {
  if (std::find(listeners_.begin(), listeners_.end(), &listener) == listeners_.end())
    listeners_.push_back(&listener);
}

void Store::RemoveListener(StoreListener& listener) { std::erase(listeners_, &listener); }

void Store::TellEntriesInserted(Folder& folder, size_t first, size_t count) {
  if (batchDepth_ > 0) return batch_.EntriesInserted(folder, first, count);
  Tell([&](StoreListener& l) { l.EntriesInserted(folder, first, count); });
}

void Store::TellEntriesRemoved(Folder& folder, size_t first, size_t count) {
  if (batchDepth_ > 0) return batch_.EntriesRemoved(folder, first, count);
  Tell([&](StoreListener& l) { l.EntriesRemoved(folder, first, count); });
}

void Store::TellEntriesChanged(Folder& folder, size_t first, size_t count) {
  if (batchDepth_ > 0) return batch_.EntriesChanged(folder, first, count);
  Tell([&](StoreListener& l) { l.EntriesChanged(folder, first, count); });
}

void Store::TellMessageChanged(Message& message) {
  if (batchDepth_ > 0) return batch_.MessageChanged(message);
  Tell([&](StoreListener& l) { l.MessageChanged(message); });
}

void Store::TellFolderListChanged() {
  if (batchDepth_ > 0) return batch_.FolderListChanged();
  Tell([](StoreListener& l) { l.FolderListChanged(); });
}

void Store::EndBatch() {
  if (--batchDepth_ > 0) return;
  batch_.Flush([this](auto call) { Tell(call); });
}

void Store::EmptyTrash() {
  Folder& trash = Trash();
  trash.LoadFolderIndex();
  // The trash's entries that leave are told in runs.
  size_t runStart = 0, runLength = 0;
  auto flush = [&] {
    if (runLength > 0) TellEntriesRemoved(trash, runStart, runLength);
    runLength = 0;
  };
  for (size_t i = 0; i < trash.EntryCount(); ++i) {
    Entry& entry = trash.EntryAt(i);
    if (entry.deleted) {
      flush();
      continue;
    }
    trash.MarkEntryDeleted(entry, false);
    trash.MessageAt(i)->RemoveMessage(false);
    if (runLength == 0) runStart = i;
    ++runLength;
  }
  flush();
  trash.SaveFolderIndex();
  // The folders that go, at every depth, are told as one change of the
  // folder list and written by one folder list: no folder is left whose
  // parent is gone.
  const std::vector<Folder*> going = ContentsOfTrash().folders;
  if (going.empty()) return;
  Batch([&] {
    for (Folder* folder : going) folder->MarkDeleted();
    TellFolderListChanged();
  });
  SaveFolderList();
}

std::vector<Folder*> Store::FoldersBelow(const Folder& top) {
  std::unordered_map<std::u16string, std::vector<Folder*>> children;
  for (const std::unique_ptr<Folder>& folder : folders_)
    if (!folder->Deleted() && !folder->ParentName().empty())
      children[folder->ParentName()].push_back(folder.get());
  std::vector<Folder*> below;
  std::unordered_set<const Folder*> seen{&top};
  std::vector<const Folder*> pending{&top};
  while (!pending.empty()) {
    const Folder* parent = pending.back();
    pending.pop_back();
    const auto found = children.find(parent->Name());
    if (found == children.end()) continue;
    for (Folder* child : found->second) {
      if (!seen.insert(child).second) continue;
      below.push_back(child);
      pending.push_back(child);
    }
  }
  return below;
}

Store::TrashContents Store::ContentsOfTrash() {
  TrashContents contents;
  Folder& trash = Trash();
  auto countMessages = [&contents](Folder& folder) {
    try {
      folder.LoadFolderIndex();
    } catch (const SExceptionIO&) {
      return;
    }
    for (size_t i = 0; i < folder.EntryCount(); ++i) contents.messages += !folder.EntryAt(i).deleted;
  };
  countMessages(trash);
  for (size_t i = kStandardFolderCount; i < folders_.size(); ++i) {
    Folder& folder = *folders_[i];
    if (folder.Deleted() || !InTrash(folder)) continue;
    contents.folders.push_back(&folder);
    countMessages(folder);
  }
  return contents;
}

Folder& Store::NewFolder(const std::u16string& caption, Folder* parent) {
  size_t live = 0;
  for (const std::unique_ptr<Folder>& folder : folders_) live += !folder->Deleted();
  if (live >= kMaxFolders) RaiseFileError(kErrorFileWrite, folderListPath_);
  // The stored counter keeps only 16 bits, so after a wrap it may point at a
  // name in use; such names are skipped.
  std::u16string name = DecimalName(nextFolder_++);
  while (FolderNameInUse(name)) name = DecimalName(nextFolder_++);
  dirty_ = true;
  WriteFolderListOrRaise();
  return AddFolder(std::move(name), caption, parent);
}

Folder& Store::AddFolder(std::u16string name, const std::u16string& caption, Folder* parent) {
  auto folder = std::make_unique<Folder>(*this, std::move(name));
  std::u16string clean = caption;
  std::erase(clean, u'\0');
  folder->InitialiseNew(std::move(clean));
  if (parent != nullptr) folder->SetParentName(parent->Name());
  if (!folder->WriteIndex()) RaiseFileError(kErrorFileWrite, folder->IndexPath());
  folders_.push_back(std::move(folder));
  dirty_ = true;
  TellFolderListChanged();
  WriteFolderListOrRaise();
  return *folders_.back();
}

std::u16string Store::TakeMessageName() { return TakeMessageNames(1).front(); }

std::vector<std::u16string> Store::TakeMessageNames(size_t count) {
  auto inUse = [this](const std::u16string& name) {
    const std::string base = directory_ + PathName(name);
    const std::string file = base + ".fpm";
    return PathExists(file) || PathExists(TemporaryName(file)) || PathExists(BackupName(file)) ||
           PathExists(base);
  };
  std::vector<std::u16string> names;
  names.reserve(count);
  uint32_t next = nextMessage_;
  while (names.size() < count) {
    // A number whose files exist was handed out by a run that stopped before
    // its folder list reached the disk.
    uint32_t number = next == 0 ? 1 : next;
    while (inUse(DecimalName(number))) number = number == UINT32_MAX ? 1 : number + 1;
    next = number == UINT32_MAX ? 1 : number + 1;
    names.push_back(DecimalName(number));
  }
  nextMessage_ = next;
  dirty_ = true;
  WriteFolderListOrRaise();
  return names;
}

bool Store::InTrash(const Folder& folder) {
  // A folder whose parent is gone (left by an older run that emptied the
  // trash) stands where its parent went.
  return WalkParents(folder, Trash()) != ChainEnd::Top;
}

}  // namespace vellumite
