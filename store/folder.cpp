#include "store/folder.h"

#include <algorithm>

#include "store/message.h"
#include "store/names.h"
#include "store/store.h"
#include "store/store_listener.h"
#include "store/stored_file.h"
#include "text/errors.h"

namespace vellumite {

Folder::Folder(Store& store, std::u16string name)
    : store_(store), name_(std::move(name)), indexPath_(store.Directory() + PathName(name_) + ".fpf") {}

Folder::~Folder() = default;

void Folder::InitialiseNew(std::u16string caption) {
  caption_ = std::move(caption);
  currentMessage_.clear();
  entries_.clear();
  entries_.reserve(10);
  unreadCount_ = 0;
  loaded_ = true;
  MarkDirty();
}

void Folder::LoadFolderIndex() {
  if (loaded_) return;
  ReadIndex(ReadStoredFile(indexPath_, kMaxFolderIndexUnits));
}

namespace {
// Above this many changed units one whole write is cheaper than the small
// writes, and it replaces the index in one step.
constexpr size_t kMaxUnitsInPlace = 512;
}  // namespace

void Folder::ReadIndex(std::u16string_view units) {
  UnitReader reader(units, indexPath_);
  uint32_t count = reader.Number32();
  std::u16string current = reader.Text();
  std::u16string caption = reader.Text();

  // Whether the file is exactly what writing these entries would give: then
  // flag changes can go into it in place from the first one on.
  bool exact = units[2] == kMajorVersion && units[3] == kMinorVersion;
  std::vector<std::unique_ptr<Entry>> entries;
  // Each record takes at least 5 units: the count cannot ask for more room
  // than the file can fill.
  entries.reserve(std::min<size_t>(count, reader.Remaining() / 5) + 10);
  size_t unread = 0;
  uint32_t records = 0;
  for (; records < count && !reader.AtEnd(); ++records) {
    auto entry = std::make_unique<Entry>();
    entry->flagsAt = reader.Position();
    const uint16_t flags = reader.Unit();
    entry->SetFlagsUnit(flags);
    // A record cut short by the end of the file ends the index there.
    if (!reader.TryText(entry->date) || !reader.TryText(entry->correspondent) ||
        !reader.TryText(entry->subject) || !reader.TryText(entry->name)) {
      break;
    }
    // A name the store never hands out would become a path outside the
    // store: the record is skipped.
    if (!IsMessageName(entry->name)) {
      exact = false;
      continue;
    }
    entry->folder = this;
    entry->writtenFlags = entry->FlagsUnit();
    if (entry->writtenFlags != flags) exact = false;
    if (entry->unread) ++unread;
    entry->position = entries.size();
    entries.push_back(std::move(entry));
  }
  exact = exact && records == count && reader.AtEnd();
  onDiskRecords_ = count;
  writtenEntries_ = entries.size();
  currentMessage_ = std::move(current);
  caption_ = std::move(caption);
  entries_ = std::move(entries);
  unreadCount_ = unread;
  loaded_ = true;
  dirty_ = false;
  onDiskExact_ = exact;
  onDiskUnits_ = units.size();
  structureChanged_ = !exact;
  flagChanges_.clear();
}

std::u16string Folder::BuildIndex(uint32_t& live) {
  size_t length = 11 + currentMessage_.size() + caption_.size();
  live = 0;
  for (const std::unique_ptr<Entry>& entry : entries_) {
    if (entry->deleted) continue;
    ++live;
    length +=
        5 + entry->date.size() + entry->correspondent.size() + entry->subject.size() + entry->name.size();
  }
  UnitWriter writer(length);
  writer.Header();
  writer.Number32(live);
  writer.Text(std::u16string_view(currentMessage_));
  writer.Text(std::u16string_view(caption_));
  for (const std::unique_ptr<Entry>& entry : entries_) {
    if (entry->deleted) continue;
    entry->flagsAt = writer.Size();
    writer.Unit(entry->FlagsUnit());
    writer.Text(std::u16string_view(entry->date));
    writer.Text(std::u16string_view(entry->correspondent));
    writer.Text(std::u16string_view(entry->subject));
    writer.Text(std::u16string_view(entry->name));
  }
  return writer.Take();
}

bool Folder::WriteInPlace() {
  // An entry changed twice is listed twice; one changed back needs nothing.
  std::sort(flagChanges_.begin(), flagChanges_.end());
  flagChanges_.erase(std::unique(flagChanges_.begin(), flagChanges_.end()), flagChanges_.end());
  std::vector<UnitPatch> patches;
  for (const Entry* entry : flagChanges_) {
    // An entry not yet on disk is written whole with the appended ones.
    if (entry->position >= writtenEntries_) continue;
    const uint16_t unit = entry->FlagsUnit();
    if (!entry->deleted && unit != entry->writtenFlags) patches.push_back({entry->flagsAt, unit});
  }
  if (patches.size() > kMaxUnitsInPlace) return false;

  UnitWriter appended;
  uint32_t records = onDiskRecords_;
  std::vector<size_t> flagsAt(entries_.size() - writtenEntries_, 0);
  for (size_t i = writtenEntries_; i < entries_.size(); ++i) {
    const Entry& entry = *entries_[i];
    if (entry.deleted) continue;
    if (records == UINT32_MAX) return false;
    ++records;
    flagsAt[i - writtenEntries_] = onDiskUnits_ + appended.Size();
    appended.Unit(entry.FlagsUnit());
    appended.Text(std::u16string_view(entry.date));
    appended.Text(std::u16string_view(entry.correspondent));
    appended.Text(std::u16string_view(entry.subject));
    appended.Text(std::u16string_view(entry.name));
  }
  if (records != onDiskRecords_) {
    // The count (units 4 and 5, high half first) is raised last, in one write.
    patches.push_back({4, static_cast<char16_t>(records >> 16)});
    patches.push_back({5, static_cast<char16_t>(records & 0xFFFF)});
  }
  if (!patches.empty() || appended.Size() > 0) {
    // Until the units are confirmed on disk the file may hold some of them.
    onDiskExact_ = false;
    if (!AppendUnitsInPlace(indexPath_, onDiskUnits_, appended.Units(), patches)) return false;
    onDiskExact_ = true;
    onDiskUnits_ += appended.Size();
    onDiskRecords_ = records;
  }
  for (Entry* entry : flagChanges_) {
    entry->writtenFlags = entry->FlagsUnit();
    entry->dirty = false;
  }
  for (size_t i = writtenEntries_; i < entries_.size(); ++i) {
    Entry& entry = *entries_[i];
    if (entry.deleted) {
      entry.deletionWritten = true;  // never on disk
    } else {
      entry.flagsAt = flagsAt[i - writtenEntries_];
      entry.writtenFlags = entry.FlagsUnit();
    }
    entry.dirty = false;
  }
  writtenEntries_ = entries_.size();
  flagChanges_.clear();
  dirty_ = false;
  return true;
}

bool Folder::WriteIndex() {
  // A deleted folder's index goes at exit; it is not written again.
  if (!dirty_ || deleted_) return true;
  if (!structureChanged_ && onDiskExact_ && WriteInPlace()) return true;
  // Any other change, and a write that could not be done in place, replaces
  // the whole index by the safe write.
  uint32_t live = 0;
  std::u16string built = BuildIndex(live);
  onDiskExact_ = false;
  if (!SafeWrite(indexPath_, built)) return false;
  onDiskExact_ = true;
  onDiskUnits_ = built.size();
  onDiskRecords_ = live;
  writtenEntries_ = entries_.size();
  structureChanged_ = false;
  for (std::unique_ptr<Entry>& entry : entries_) {
    if (entry->deleted) {
      entry->deletionWritten = true;
    } else {
      entry->writtenFlags = entry->FlagsUnit();
    }
    entry->dirty = false;
  }
  flagChanges_.clear();
  dirty_ = false;
  return true;
}

bool Folder::SaveFolderIndex() {
  // A folder list whose last write failed is retried here too (it does
  // nothing when the store is clean), so a pending change is not left behind.
  if (!dirty_) return store_.SaveFolderList();
  bool written = WriteIndex();
  return store_.SaveFolderList() && written;
}

const std::u16string& Folder::Caption() const {
  EnsureLoaded();
  return caption_;
}

const std::u16string& Folder::CurrentMessage() const {
  EnsureLoaded();
  return currentMessage_;
}

size_t Folder::UnreadCount() const {
  EnsureLoaded();
  return unreadCount_;
}

size_t Folder::EntryCount() const {
  EnsureLoaded();
  return entries_.size();
}

const Entry& Folder::EntryAt(size_t index) const {
  EnsureLoaded();
  return *entries_.at(index);
}

Entry& Folder::EntryAt(size_t index) {
  EnsureLoaded();
  return *entries_.at(index);
}

size_t Folder::IndexOf(const Entry& entry) const {
  EnsureLoaded();
  const size_t at = entry.position;
  return at < entries_.size() && entries_[at].get() == &entry ? at : entries_.size();
}

void Folder::TellChanged(Entry& entry) {
  const size_t index = IndexOf(entry);
  if (index < entries_.size()) store_.TellEntriesChanged(*this, index, 1);
}

Message* Folder::MessageAt(size_t index) {
  LoadFolderIndex();
  if (index >= entries_.size()) return nullptr;
  Entry& entry = *entries_[index];
  if (!entry.message) entry.message = std::make_unique<Message>(store_, &entry, entry.name);
  return entry.message.get();
}

Message* Folder::FindMessage(std::u16string_view name) {
  LoadFolderIndex();
  // A deleted entry stays in the list until exit, but its message has left
  // (moved to another folder or removed): only a live entry names one.
  for (size_t i = 0; i < entries_.size(); ++i) {
    if (!entries_[i]->deleted && entries_[i]->name == name) return MessageAt(i);
  }
  return nullptr;
}

Message& Folder::NewMessage() {
  LoadFolderIndex();
  Message& message = AddNewMessage(store_.TakeMessageName());
  message.SaveMessage();
  return message;
}

Message& Folder::AddNewMessage(std::u16string name) {
  LoadFolderIndex();
  auto entry = std::make_unique<Entry>();
  entry->name = name;
  Entry& added = AppendEntry(std::move(entry));
  added.message = std::make_unique<Message>(store_, &added, std::move(name));
  Message& message = *added.message;
  message.InitialiseNew();
  store_.TellEntriesInserted(*this, entries_.size() - 1, 1);
  return message;
}

void Folder::DiscardUnwrittenEntries() {
  if (!loaded_ || entries_.size() <= writtenEntries_) return;
  // Marked deleted like any entry that leaves: indexes never shift. They were
  // never on disk, so their removal is already written.
  const size_t first = writtenEntries_, count = entries_.size() - writtenEntries_;
  for (size_t i = first; i < entries_.size(); ++i) {
    Entry& entry = *entries_[i];
    if (!entry.deleted && entry.unread && unreadCount_ > 0) --unreadCount_;
    entry.deleted = true;
    entry.deletionWritten = true;
    entry.dirty = false;
  }
  writtenEntries_ = entries_.size();
  store_.TellEntriesRemoved(*this, first, count);
}

Entry& Folder::AppendEntry(std::unique_ptr<Entry> entry) {
  LoadFolderIndex();
  entry->folder = this;
  entry->position = entries_.size();
  if (entry->message) entry->message->SetEntry(entry.get());
  if (entry->unread && !entry->deleted) ++unreadCount_;
  // Written after the end of the index at the next write (WriteInPlace).
  entries_.push_back(std::move(entry));
  dirty_ = true;
  return *entries_.back();
}

void Folder::MarkEntryDirty(Entry& entry) {
  entry.dirty = true;
  // An entry whose record is not on disk yet is written whole when appended.
  if (entry.folder == this && entry.position >= writtenEntries_ && IndexOf(entry) < entries_.size()) {
    dirty_ = true;
    return;
  }
  MarkDirty();
}

void Folder::MarkFlagsDirty(Entry& entry) {
  if (!structureChanged_) flagChanges_.push_back(&entry);
  entry.dirty = true;
  dirty_ = true;
}

void Folder::MarkEntryDeleted(Entry& entry, bool tell) {
  if (entry.deleted) return;
  entry.deleted = true;
  if (entry.unread && unreadCount_ > 0) --unreadCount_;
  MarkEntryDirty(entry);
  if (tell) {
    const size_t index = IndexOf(entry);
    if (index < entries_.size()) store_.TellEntriesRemoved(*this, index, 1);
  }
}

void Folder::RenameFolder(const std::optional<std::u16string>& caption) {
  LoadFolderIndex();
  std::u16string text = caption.value_or(std::u16string());
  std::erase(text, u'\0');
  if (text == caption_ && caption.has_value()) return;
  caption_ = std::move(text);
  MarkDirty();
  store_.TellFolderListChanged();
}

void Folder::DeleteFolder() {
  if (store_.IsStandardFolder(*this) || deleted_) return;
  if (!store_.InTrash(*this)) {
    LoadFolderIndex();
    parentName_ = store_.Trash().Name();
    MarkDirty();
    store_.MarkDirty();
    store_.TellFolderListChanged();
    SaveFolderIndex();
  } else {
    // From the trash a folder goes for good with everything below it.
    for (Folder* below : store_.FoldersBelow(*this)) below->MarkDeleted();
    MarkDeleted();
    store_.TellFolderListChanged();
    store_.SaveFolderList();
  }
}

void Folder::MarkDeleted() {
  deleted_ = true;
  dirty_ = false;
  store_.MarkDirty();
}

void Folder::SetCurrentMessage(std::u16string_view name) {
  LoadFolderIndex();
  if (currentMessage_ == name) return;
  currentMessage_.assign(name.substr(0, name.find(u'\0')));
  MarkDirty();
}

void Folder::SetUnreadFlag(Entry& entry, bool unread) {
  if (entry.unread == unread) return;
  entry.unread = unread;
  if (!entry.deleted) {
    if (unread) {
      ++unreadCount_;
    } else if (unreadCount_ > 0) {
      --unreadCount_;
    }
  }
  MarkFlagsDirty(entry);
}

void Folder::SetUnread(Entry& entry) {
  LoadFolderIndex();
  if (entry.unread) return;
  SetUnreadFlag(entry, true);
  TellChanged(entry);
}

void Folder::SetRead(Entry& entry) {
  LoadFolderIndex();
  if (!entry.unread) return;
  SetUnreadFlag(entry, false);
  TellChanged(entry);
}

void Folder::ToggleMarked(Entry& entry) {
  LoadFolderIndex();
  entry.marked = !entry.marked;
  MarkFlagsDirty(entry);
  TellChanged(entry);
}

void Folder::MarkAll(bool unread) {
  LoadFolderIndex();
  // Each run of entries that changed is told as one range.
  size_t runStart = 0, runLength = 0;
  for (size_t i = 0; i < entries_.size(); ++i) {
    Entry& entry = *entries_[i];
    const bool changes = !entry.deleted && entry.unread != unread;
    if (changes) {
      SetUnreadFlag(entry, unread);
      if (runLength == 0) runStart = i;
      ++runLength;
    } else if (runLength > 0) {
      store_.TellEntriesChanged(*this, runStart, runLength);
      runLength = 0;
    }
  }
  if (runLength > 0) store_.TellEntriesChanged(*this, runStart, runLength);
}

void Folder::MarkAllRead() { MarkAll(false); }

void Folder::MarkAllUnread() { MarkAll(true); }

}  // namespace vellumite
