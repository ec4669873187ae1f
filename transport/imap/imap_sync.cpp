/*
 * Keeps an account's store and its IMAP server in step by means of a state file that records what
 * both sides last agreed on. Sync loads the state, pairs the folders in MapFolders, lets
 * SyncFolder compare server, store and record for each pair, and fetches bodies at the end if
 * asked. Headers thus come first and bodies later, through Sync, FetchBodies or FetchBody. The
 * public calls that talk to the server run inside Guarded, which after a failure drops the session
 * and rereads the file, so Save marks the points a broken run can resume from.
 */
#include "transport/imap/imap_sync.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <future>
#include <map>
#include <set>
#include <unordered_map>

#include "attach/attachments.h"
#include "store/account.h"
#include "store/entry.h"
#include "store/folder.h"
#include "store/message.h"
#include "store/store.h"
#include "text/errors.h"
#include "text/safe_file.h"
#include "text/utf.h"
#include "transport/imap/imap_names.h"
#include "transport/imap/imap_session.h"
#include "transport/mime_compose.h"
#include "transport/mime_receive.h"
#include "transport/received_ids.h"
#include "transport/transport_error.h"

namespace vellumite {
namespace {

using NameIndex = std::unordered_map<std::u16string, Entry*>;

// The live entries of the store (or of one folder) by message name.
NameIndex LiveEntries(Store& store, Folder* only = nullptr) {
  // The map points at the folders' own entries, and each index is loaded first because the entries
  // come from it. When a name occurs twice, the first entry found stays, since emplace does not
  // replace.
  NameIndex index;
  for (size_t f = 0; f < store.FolderCount(); ++f) {
    Folder& folder = store.FolderAt(f);
    if (folder.Deleted() || (only != nullptr && &folder != only)) continue;
    folder.LoadFolderIndex();
    for (size_t i = 0; i < folder.EntryCount(); ++i) {
      Entry& entry = folder.EntryAt(i);
      if (!entry.deleted) index.emplace(entry.name, &entry);
    }
  }
  return index;
}

// `bytes` in a new file of the work directory.
std::string WriteWorkFile(const std::string& work, const std::string& bytes) {
  // mkstemp fills in the six X in place, so path names the real file afterwards. The directory is
  // joined as it is and must end in a slash.
  std::string path = work + "imapXXXXXX";
  const int fd = ::mkstemp(path.data());
  if (fd < 0) RaiseFileError(kErrorFileCreate, path);
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    // A write may take only part of the bytes, hence the loop; a result of 0 counts as failure so
    // that it cannot run forever.
    if (n <= 0) {
      ::close(fd);
      ::unlink(path.c_str());
      RaiseFileError(kErrorFileWrite, path);
    }
    done += static_cast<size_t>(n);
  }
  ::close(fd);
  return path;
}

// Acts only on a difference. ToggleMarked flips the mark, so calling it for an entry that is
// already right would turn it wrong.
void SetMarks(Folder& folder, Entry& entry, bool seen, bool flagged) {
  if (seen && entry.unread) folder.SetRead(entry);
  if (!seen && !entry.unread) folder.SetUnread(entry);
  if (flagged != entry.marked) folder.ToggleMarked(entry);
}

// A null special stands for the inbox, found by the name INBOX. The others are looked for by their
// special use first, then by the same text as a folder name.
struct StandardFolder {
  size_t index;
  const char* special;
};
constexpr StandardFolder kStandard[] = {
    {Store::kInbox, nullptr}, {Store::kSent, "Sent"}, {Store::kDrafts, "Drafts"}, {Store::kTrash, "Trash"}};

// Setting bit 0x20 makes ASCII letters lower case: 'S' is 0x53 and becomes 0x73, the same as 's'.
bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if ((a[i] | 0x20) != (b[i] | 0x20)) return false;
  return true;
}

}  // namespace

ImapSync::ImapSync(Account& account, ServerAccess access, ConnectionSettings settings,
                   const std::atomic<bool>& cancel, CodePageConverter& converter)
    : account_(account),
      access_(std::move(access)),
      settings_(std::move(settings)),
      cancel_(cancel),
      converter_(converter),
      statePath_(StatePath(account)) {}

ImapSync::~ImapSync() = default;

std::string ImapSync::StatePath(const Account& account) {
  return account.Directory() + Utf16ToUtf8(account.Name()) + ".ims";
}

std::string ImapSync::Dialogue() const { return session_ ? session_->Dialogue() : lastDialogue_; }

void ImapSync::Disconnect() {
  // Copied before the session goes, so that Dialogue can still show the exchange after a failure.
  if (session_) lastDialogue_ = session_->Dialogue();
  session_.reset();
}

// Connects on first use, and again after Disconnect. The reference is good only until the next
// Disconnect.
ImapSession& ImapSync::Session() {
  if (!session_) session_ = std::make_unique<ImapSession>(access_, settings_, cancel_);
  return *session_;
}

// Runs one public operation and passes its result through. The work must call Session() itself,
// since a dead session is dropped here before it starts.
template <typename Work>
auto ImapSync::Guarded(Work&& work) -> decltype(work()) {
  // A session kept from an earlier call may have died with its server.
  if (session_ && !session_->Alive()) Disconnect();
  try {
    return work();
  } catch (...) {
    // A failed command may leave the session anywhere: the next call starts
    // a new one, and takes the state from the file again.
    Disconnect();
    state_ = ReadImapState(statePath_);
    throw;
  }
}

void ImapSync::Load() { state_ = ReadImapState(statePath_); }
void ImapSync::Save() { WriteImapState(statePath_, state_); }

ImapSyncReport ImapSync::Sync(bool bodies) {
  return Guarded([&] {
    Load();
    ImapSyncReport report;
    Store& store = account_.AccountStore();
    const std::string work = ReceivedWorkDirectory(store.Directory());
    if (::mkdir(work.c_str(), 0700) != 0 && errno != EEXIST) RaiseFileError(kErrorFileCreate, work);
    // An interrupted run may have left files in the directory, which is why an existing one is
    // accepted above and emptied here.
    ClearReceivedWork(work);
    MapFolders(report);
    // state_.folders must not grow or shrink during this loop, because SyncFolder keeps pointers
    // to other records of the vector while it moves messages.
    for (size_t i = 0; i < state_.folders.size(); ++i) SyncFolder(state_.folders[i], report);
    if (bodies)
      for (SyncedFolder& synced : state_.folders) report.bodies += FetchBodiesOf(synced);
    store.SaveFolderList();
    return report;
  });
}

size_t ImapSync::FetchBodies() {
  return Guarded([&] {
    // An empty state is taken as one not loaded yet; a later call goes on with the state in
    // memory.
    if (state_.folders.empty()) Load();
    size_t count = 0;
    for (SyncedFolder& synced : state_.folders) count += FetchBodiesOf(synced);
    return count;
  });
}

// The steps depend on their order: vanished server folders, standard folders, new server folders,
// deletions and renames of the store, and last the store's new folders. infos is updated along
// with the commands that create or rename, because `listed` answers from it without asking the
// server again.
void ImapSync::MapFolders(ImapSyncReport& report) {
  Store& store = account_.AccountStore();
  std::vector<ImapFolderInfo> infos = Session().List();
  // The delimiter of INBOX is used for folders made here, and '/' when the server gives none.
  char delimiter = '/';
  for (const ImapFolderInfo& info : infos)
    if (info.name == "INBOX" && info.delimiter != 0) delimiter = info.delimiter;
  auto listed = [&](std::string_view name) {
    return std::any_of(infos.begin(), infos.end(), [&](const ImapFolderInfo& i) { return i.name == name; });
  };
  // Mapped folders the server no longer has: a standard one is made again,
  // another goes from the store with what it held of the server's (what
  // only the store holds is kept in the inbox... and so appended there).
  for (size_t i = 0; i < state_.folders.size();) {
    SyncedFolder& synced = state_.folders[i];
    Folder* folder = store.FindFolder(synced.storeFolder);
    if (listed(synced.server) || folder == nullptr) {
      ++i;
      continue;
    }
    bool standard = false;
    for (const StandardFolder& s : kStandard) standard = standard || &store.FolderAt(s.index) == folder;
    if (standard) {
      Session().Create(synced.server);
      infos.push_back({synced.server, delimiter, {}, true});
      // With no messages on record, SyncFolder takes those in the store for unknown to the server
      // and uploads them to the new folder.
      synced.messages.clear();
      synced.uidValidity = synced.uidNext = 0;
      synced.modSeq = 0;
      ++report.foldersMade;
      ++i;
      continue;
    }
    folder->LoadFolderIndex();
    // A name in the record was on the server and went away with the folder, so it goes here too.
    // An entry without a record exists in the store alone and must be kept.
    std::set<std::u16string> synced_names;
    for (const auto& [uid, record] : synced.messages) synced_names.insert(record.name);
    bool keeps = false;
    store.Batch([&] {
      for (size_t e = 0; e < folder->EntryCount(); ++e) {
        Entry& entry = folder->EntryAt(e);
        if (entry.deleted) continue;
        if (synced_names.count(entry.name) != 0) {
          folder->MessageAt(e)->RemoveMessage(false);
          ++report.removed;
        } else {
          keeps = true;
        }
      }
    });
    if (keeps) {
      // The user's own messages stay: the folder is made again on the server.
      Session().Create(synced.server);
      infos.push_back({synced.server, synced.delimiter, {}, true});
      synced.messages.clear();
      synced.uidValidity = synced.uidNext = 0;
      synced.modSeq = 0;
      folder->SaveFolderIndex();
      ++i;
      continue;
    }
    folder->SaveFolderIndex();
    folder->DeleteFolder();
    // Deletion may take two steps: if the first call leaves the folder not yet Deleted(), the
    // second one finishes it.
    if (!folder->Deleted()) folder->DeleteFolder();
    // The next record slides into place i, so i is not advanced.
    state_.folders.erase(state_.folders.begin() + static_cast<std::ptrdiff_t>(i));
  }
  // The standard folders.
  for (const StandardFolder& s : kStandard) {
    const std::u16string& name = store.FolderAt(s.index).Name();
    if (state_.ByStoreFolder(name) != nullptr) continue;
    const ImapFolderInfo* found = nullptr;
    for (const ImapFolderInfo& info : infos) {
      // A server folder that already has a partner is passed over, so two store folders cannot
      // share one.
      if (state_.ByServer(info.name) != nullptr || !info.selectable) continue;
      if (s.special == nullptr ? info.name == "INBOX" : info.special == s.special) found = &info;
    }
    // A server without special-use marks is matched by name, where "SENT" serves for "Sent".
    if (found == nullptr && s.special != nullptr)
      for (const ImapFolderInfo& info : infos)
        if (state_.ByServer(info.name) == nullptr && info.selectable && SameName(info.name, s.special))
          found = &info;
    std::string server;
    char folderDelimiter = delimiter;
    if (found != nullptr) {
      server = found->name;
      folderDelimiter = found->delimiter;
    } else {
      server = s.special == nullptr ? "INBOX" : s.special;
      Session().Create(server);
      infos.push_back({server, delimiter, s.special == nullptr ? "" : s.special, true});
      ++report.foldersMade;
    }
    SyncedFolder synced;
    synced.storeFolder = name;
    synced.server = server;
    synced.delimiter = folderDelimiter;
    state_.folders.push_back(std::move(synced));
  }
  // The server's other folders, parents before their children.
  std::sort(infos.begin(), infos.end(),
            [](const ImapFolderInfo& a, const ImapFolderInfo& b) { return a.name < b.name; });
  // A parent's name is the beginning of its children's names, so sorting puts Work before
  // Work/Plans, and the parent's record exists when the child looks for it.
  for (const ImapFolderInfo& info : infos) {
    if (!info.selectable || state_.ByServer(info.name) != nullptr) continue;
    Folder* parent = nullptr;
    if (info.delimiter != 0) {
      // For Work/Plans/May the last '/' is at 10, which gives the parent Work/Plans. If that one
      // has no record, for instance because it cannot be selected, the folder is made without a
      // parent.
      const size_t cut = info.name.rfind(info.delimiter);
      if (cut != std::string::npos)
        if (SyncedFolder* above = state_.ByServer(info.name.substr(0, cut)))
          parent = store.FindFolder(above->storeFolder);
    }
    Folder& made = store.NewFolder(FolderCaptionOf(info.name, info.delimiter), parent);
    SyncedFolder synced;
    synced.storeFolder = made.Name();
    synced.server = info.name;
    synced.delimiter = info.delimiter;
    state_.folders.push_back(std::move(synced));
    ++report.foldersMade;
  }
  // Where a store folder belongs on the server: below its parent's server
  // folder, under its caption.
  auto serverNameOf = [&](const Folder& folder) {
    // The caption May below a parent paired with Work/Plans gives Work/Plans/May. Without a paired
    // parent the encoded caption stands alone, at the top level.
    std::string server = EncodeFolderName(folder.Caption());
    if (const SyncedFolder* parent = state_.ByStoreFolder(folder.ParentName());
        parent != nullptr && folder.ParentName() != store.Outbox().Name())
      server =
          parent->server + std::string(1, parent->delimiter != 0 ? parent->delimiter : delimiter) + server;
    return server;
  };
  // Folders deleted, renamed or moved in the store, parents first: so on the
  // server (a server folder's RENAME takes its subfolders along).
  for (size_t f = Store::kTrash + 1; f < store.FolderCount(); ++f) {
    Folder& folder = store.FolderAt(f);
    const auto at = std::find_if(state_.folders.begin(), state_.folders.end(),
                                 [&](const SyncedFolder& s) { return s.storeFolder == folder.Name(); });
    if (at == state_.folders.end()) continue;
    if (folder.Deleted()) {
      // If the server has lost the folder as well, only the record is left to remove.
      if (listed(at->server)) Session().Delete(at->server);
      state_.folders.erase(at);
      continue;
    }
    const std::string wanted = serverNameOf(folder);
    // A rename needs the old name on the server and the new one free; otherwise the pair stays as
    // it is.
    if (wanted == at->server || !listed(at->server) || listed(wanted)) continue;
    const std::string old = at->server;
    Session().Rename(old, wanted);
    // The delimiter at the end of the prefix keeps Workshop out when Work is renamed. From Work to
    // Jobs, Work/May keeps its tail "/May" and becomes Jobs/May. State and infos must both change,
    // or the children would look unlisted below.
    const std::string below = old + std::string(1, at->delimiter != 0 ? at->delimiter : delimiter);
    for (SyncedFolder& other : state_.folders)
      if (other.server.rfind(below, 0) == 0) other.server = wanted + other.server.substr(old.size());
    at->server = wanted;
    for (ImapFolderInfo& info : infos)
      if (info.name == old || info.name.rfind(below, 0) == 0)
        info.name = wanted + info.name.substr(old.size());
  }
  // The store's folders the server does not have yet, parents first (a
  // folder always comes after its parent in the list).
  for (size_t f = 0; f < store.FolderCount(); ++f) {
    Folder& folder = store.FolderAt(f);
    // The outbox has no partner on the server.
    if (f == Store::kOutbox || folder.Deleted() || state_.ByStoreFolder(folder.Name()) != nullptr) continue;
    const std::string server = serverNameOf(folder);
    if (!listed(server)) {
      Session().Create(server);
      infos.push_back({server, delimiter, {}, true});
      ++report.foldersMade;
    }
    SyncedFolder synced;
    synced.storeFolder = folder.Name();
    synced.server = server;
    synced.delimiter = delimiter;
    state_.folders.push_back(std::move(synced));
  }
  // Saved before any message is handled, so that a later failure does not lose the pairs just
  // made.
  Save();
}

// Settles the known messages first (marks, moves, deletions), then takes in new headers, and
// uploads last what only the store has. The folder's uidValidity, uidNext and modSeq take the
// server's new values only at the end, so a broken run does not skip what it had not finished.
void ImapSync::SyncFolder(SyncedFolder& synced, ImapSyncReport& report) {
  Store& store = account_.AccountStore();
  Folder* folder = store.FindFolder(synced.storeFolder);
  if (folder == nullptr || folder->Deleted()) return;
  folder->LoadFolderIndex();
  ImapSession& session = Session();
  const ImapSelected selected = session.Select(synced.server);
  // A stored value of 0 means that the folder was not synced before, which is no change of
  // UIDVALIDITY.
  const bool reset = synced.uidValidity != 0 && selected.uidValidity != synced.uidValidity;
  if (reset) {
    // The server's UIDs of this folder mean nothing any more: its messages
    // are matched again below, by Message-ID, as the store's own are.
    report.uidValidityChanged = true;
    synced.messages.clear();
    synced.uidNext = 0;
    synced.modSeq = 0;
  }
  // Both maps are needed to tell a move from a deletion: a message missing here may be live in
  // another folder.
  const NameIndex everywhere = LiveEntries(store);
  NameIndex here = LiveEntries(store, folder);

  std::map<uint32_t, ImapFlags> changed;
  std::vector<ImapMessage> fresh;
  std::set<uint32_t> vanished;
  // A changed mark raises HIGHESTMODSEQ, a new message UIDNEXT, and a removal changes the count,
  // so four equal figures spare the fetches. A server that reports no HIGHESTMODSEQ gives 0 and is
  // not taken as quiet, since a changed mark would go unseen.
  const bool quiet = !reset && synced.uidValidity != 0 && selected.highestModSeq != 0 &&
                     selected.highestModSeq == synced.modSeq && selected.uidNext == synced.uidNext &&
                     selected.exists == synced.messages.size();
  if (!quiet && selected.exists > 0) {
    if (!synced.messages.empty())
      for (ImapMessage& m : session.FetchFlags(synced.uidValidity == 0 ? 0 : synced.modSeq))
        if (synced.messages.count(m.uid) != 0) changed[m.uid] = m.flags;
    // UIDs begin at 1, hence the lower bound on a first run. Known ones are dropped, because an
    // IMAP range such as 50:* also names the last message when its UID is 49.
    for (ImapMessage& m : session.FetchHeaders(std::max<uint32_t>(synced.uidNext, 1)))
      if (synced.messages.count(m.uid) == 0) fresh.push_back(std::move(m));
    // The full UID list is asked for only when the count does not add up: with 10 on record and 2
    // new, a server count of 11 shows that one is gone.
    if (selected.exists != synced.messages.size() + fresh.size()) {
      std::set<uint32_t> all;
      for (uint32_t uid : session.AllUids()) all.insert(uid);
      for (const auto& [uid, record] : synced.messages)
        if (all.count(uid) == 0) vanished.insert(uid);
    }
  } else if (selected.exists == 0) {
    for (const auto& [uid, record] : synced.messages) vanished.insert(uid);
  }

  // What the state knows, against both sides.
  std::vector<uint32_t> addSeen, removeSeen, addFlagged, removeFlagged, expunge;
  // Commands for the server are collected during the batch and sent after it, so the store's batch
  // does not wait on the network.
  std::map<SyncedFolder*, std::vector<uint32_t>> moves;
  store.Batch([&] {
    for (auto it = synced.messages.begin(); it != synced.messages.end();) {
      const uint32_t uid = it->first;
      SyncedMessage& record = it->second;
      const auto atHere = here.find(record.name);
      Entry* entry = atHere == here.end() ? nullptr : atHere->second;
      // A removal on the server goes before any change of marks in the store.
      if (vanished.count(uid) != 0) {
        if (entry != nullptr) {
          folder->MessageAt(folder->IndexOf(*entry))->RemoveMessage(false);
          here.erase(atHere);
          ++report.removed;
        }
        it = synced.messages.erase(it);
        continue;
      }
      if (entry == nullptr) {
        const auto there = everywhere.find(record.name);
        SyncedFolder* target =
            there == everywhere.end() ? nullptr : state_.ByStoreFolder(there->second->folder->Name());
        // Live in another paired folder means moved, live nowhere means deleted by the user. A
        // message in a folder without a partner, such as the outbox, is neither, and its record
        // stays.
        if (target != nullptr && target != &synced) {
          moves[target].push_back(uid);
        } else if (there == everywhere.end()) {
          // A pending record was saved before its entry reached the index, so a missing entry is
          // no sign that the user deleted it, and the server's copy must not be expunged.
          if (!record.pending) expunge.push_back(uid);
          if (record.pending) {
            it = synced.messages.erase(it);
            continue;
          }
        }
        ++it;
        continue;
      }
      // The entry is there, so the arrival was finished even if the run broke off before the state
      // said so.
      record.pending = false;
      const auto server = changed.find(uid);
      // The record holds the last agreed value, and the side that differs from it has changed.
      // With the record unseen, a seen server message marks the entry read; if the server is still
      // unseen but the entry is read, the UID goes to addSeen.
      const bool serverSeen = server == changed.end() ? record.seen : server->second.seen;
      const bool serverFlagged = server == changed.end() ? record.flagged : server->second.flagged;
      bool seen = !entry->unread, flagged = entry->marked;
      // The server's change wins; the store's goes to the server.
      if (serverSeen != record.seen) {
        seen = serverSeen;
        // True just when the entry still has to change, so a mark set alike on both sides is not
        // counted.
        report.pulledMarks += seen == entry->unread;
      } else if (seen != record.seen) {
        (seen ? addSeen : removeSeen).push_back(uid);
        ++report.pushedMarks;
      }
      if (serverFlagged != record.flagged) {
        flagged = serverFlagged;
        report.pulledMarks += flagged != entry->marked;
      } else if (flagged != record.flagged) {
        (flagged ? addFlagged : removeFlagged).push_back(uid);
        ++report.pushedMarks;
      }
      SetMarks(*folder, *entry, seen, flagged);
      // The record runs ahead of the commands sent below. If one of them fails, Guarded rereads
      // the file and the old values return.
      record.seen = seen;
      record.flagged = flagged;
      ++it;
    }
  });
  ImapFlags seenFlag, flaggedFlag;
  seenFlag.seen = true;
  flaggedFlag.flagged = true;
  session.StoreFlags(addSeen, seenFlag, true);
  session.StoreFlags(removeSeen, seenFlag, false);
  session.StoreFlags(addFlagged, flaggedFlag, true);
  session.StoreFlags(removeFlagged, flaggedFlag, false);
  for (auto& [target, uids] : moves) {
    const ImapUidMap map = session.Move(uids, target->server);
    // Where the server tells the new UIDs, the records move along, so the target folder knows
    // these messages and keeps what it has of their bodies.
    for (const auto& [from, to] : map) {
      const auto record = synced.messages.find(from);
      if (record == synced.messages.end()) continue;
      target->messages[to] = record->second;
    }
    // Without the new UIDs the target folder finds the messages again by
    // their Message-ID.
    for (uint32_t uid : uids) synced.messages.erase(uid);
    report.moved += uids.size();
    // The server has already carried out this move; without a save, a later failure would bring
    // back records under the old UIDs.
    Save();
  }
  if (!expunge.empty()) {
    session.Expunge(expunge);
    for (uint32_t uid : expunge) synced.messages.erase(uid);
    report.expunged += expunge.size();
  }

  // The store's messages the server does not have, by Message-ID, so that
  // the server's copy of one (after a lost answer, or a new UIDVALIDITY) is
  // taken for it instead of coming twice.
  // A message another folder's state names was moved here in the store: that
  // folder moves it on the server, so it is not put here a second time.
  std::set<std::u16string> known;
  for (const SyncedFolder& other : state_.folders)
    for (const auto& [uid, record] : other.messages) known.insert(record.name);
  std::vector<Entry*> ownOnly;
  for (size_t e = 0; e < folder->EntryCount(); ++e) {
    Entry& entry = folder->EntryAt(e);
    if (!entry.deleted && known.count(entry.name) == 0) ownOnly.push_back(&entry);
  }
  // Message-IDs matter only when there are new server messages to compare, so without those the
  // message files are not loaded.
  std::unordered_map<std::u16string, Entry*> ownByMessageId;
  if (!fresh.empty())
    for (Entry* entry : ownOnly) {
      Message* message = folder->MessageAt(folder->IndexOf(*entry));
      message->LoadMessage();
      if (message->MessageId().has_value() && !message->MessageId()->empty())
        ownByMessageId.emplace(*message->MessageId(), entry);
    }

  struct Arrival {
    uint32_t uid;
    ImapFlags flags;
    ReceivedMail mail;
  };
  std::vector<Arrival> arrivals;
  uint32_t highest = 0;
  for (ImapMessage& m : fresh) {
    highest = std::max(highest, m.uid);
    // The header alone: its letter and parts come with the body.
    ReceivedMail mail = ParseReceivedHeader(m.bytes, converter_);
    if (mail.messageId.has_value() && !mail.messageId->empty()) {
      const auto own = ownByMessageId.find(*mail.messageId);
      if (own != ownByMessageId.end()) {
        Entry& entry = *own->second;
        // The body counts as present, because the store's own message is complete. The server's
        // marks are taken over.
        SyncedMessage record{entry.name, m.flags.seen, m.flags.flagged, true, false};
        store.Batch([&] { SetMarks(*folder, entry, m.flags.seen, m.flags.flagged); });
        synced.messages[m.uid] = record;
        // Leaving it in the list would upload it again below. The entry also leaves the Message-ID
        // map, so a second server copy with the same ID comes in as a message of its own.
        std::erase(ownOnly, &entry);
        ownByMessageId.erase(own);
        ++report.adopted;
        continue;
      }
    }
    arrivals.push_back({m.uid, m.flags, std::move(mail)});
  }
  if (!arrivals.empty()) {
    std::vector<std::u16string> names = store.TakeMessageNames(arrivals.size());
    for (size_t i = 0; i < arrivals.size(); ++i)
      synced.messages[arrivals[i].uid] = {names[i], arrivals[i].flags.seen, arrivals[i].flags.flagged, false,
                                          true};
    // The names are on record as pending before the index knows them. If the run stops in between,
    // the state shows that these entries may be absent.
    Save();
    std::vector<std::string> unsynced;
    try {
      // Only the index is written now: its entries list the messages, and
      // each message file is written once, when its body has come (until
      // then a missing file reads as an empty letter).
      // The views hear of them a few hundred at a time.
      constexpr size_t kTold = 500;
      // With 1200 arrivals the batches hold 500, 500 and 200.
      for (size_t first = 0; first < arrivals.size(); first += kTold)
        store.Batch([&] {
          for (size_t i = first; i < std::min(arrivals.size(), first + kTold); ++i) {
            Message& message = folder->AddNewMessage(names[i]);
            FillReceivedMail(arrivals[i].mail, message, unsynced);
            SetMarks(*folder, *message.GetEntry(), arrivals[i].flags.seen, arrivals[i].flags.flagged);
          }
        });
      if (!folder->SaveFolderIndex()) RaiseFileError(kErrorFileWrite, folder->IndexPath());
    } catch (...) {
      folder->DiscardUnwrittenEntries();
      throw;
    }
    // Cleared only once the index is written, since from then on a missing entry means a deletion.
    for (size_t i = 0; i < arrivals.size(); ++i) synced.messages[arrivals[i].uid].pending = false;
    report.headers += arrivals.size();
  }

  // What only the store holds goes to the server.
  for (Entry* entry : ownOnly) {
    Message* message = folder->MessageAt(folder->IndexOf(*entry));
    message->LoadMessage();
    MailDraft draft = DraftOfMessage(account_, *message, std::time(nullptr));
    draft.filed = true;
    const OutgoingMail mail = ComposeMail(draft);
    // The ID is stored before the upload, so that if the server's answer is lost, the next run
    // recognises the server's copy and does not upload a second one.
    if (!message->MessageId().has_value()) {
      // The Message-ID it now has on the server, so it is known again.
      message->SetMessageId(Utf8ToUtf16("<" + mail.messageId + ">"));
      message->SaveMessage();
    }
    ImapFlags flags;
    flags.seen = !entry->unread;
    flags.flagged = entry->marked;
    flags.draft = folder == &store.Drafts();
    const uint32_t uid = session.Append(synced.server, mail.bytes, flags);
    // Without a UID from the server no record is made; the next run sees the message as new and
    // adopts it by its Message-ID.
    if (uid != 0) synced.messages[uid] = {entry->name, flags.seen, flags.flagged, true, false};
    ++report.appended;
  }

  synced.uidValidity = selected.uidValidity;
  // A message may arrive after the SELECT: with uidNext 120 and a fetched UID 120, the next run
  // starts at 121. Uploads made above usually lie beyond this value, so their headers are read
  // once more and matched by UID or Message-ID.
  synced.uidNext = std::max(selected.uidNext, highest + 1);
  synced.modSeq = selected.highestModSeq;
  // The index is written before the state, so that a record saved as settled has its entry in the
  // index file.
  if (!folder->SaveFolderIndex()) RaiseFileError(kErrorFileWrite, folder->IndexPath());
  Save();
}

size_t ImapSync::FetchBodiesOf(SyncedFolder& synced) {
  Folder* folder = account_.AccountStore().FindFolder(synced.storeFolder);
  if (folder == nullptr || folder->Deleted()) return 0;
  std::vector<uint32_t> wanted;
  // A pending message may have no entry to store a body in, so it waits.
  for (const auto& [uid, record] : synced.messages)
    if (!record.body && !record.pending) wanted.push_back(uid);
  if (wanted.empty()) return 0;
  const NameIndex here = LiveEntries(account_.AccountStore(), folder);
  ImapSession& session = Session();
  // UIDs hold only within the selected folder, so another folder's selection must be replaced
  // first.
  if (session.SelectedFolder() != synced.server) session.Select(synced.server);
  // In runs of one command each, the next run coming from the server while
  // this one is read and stored; a run's files are made durable together.
  constexpr size_t kRun = 100;
  // With 250 bodies wanted, the runs cover 0 to 99, 100 to 199 and 200 to 249.
  auto runAt = [&](size_t start) {
    return std::vector<uint32_t>(
        wanted.begin() + static_cast<std::ptrdiff_t>(start),
        wanted.begin() + static_cast<std::ptrdiff_t>(std::min(wanted.size(), start + kRun)));
  };
  // The session is used by one thread at a time: while a fetch runs, the loop below touches only
  // the store, and it starts the next one after get() has returned.
  auto fetch = [&session](std::vector<uint32_t> run) {
    return std::async(std::launch::async,
                      [&session, run = std::move(run)] { return session.FetchMessages(run); });
  };
  size_t count = 0, unsaved = 0;
  std::future<std::vector<ImapMessage>> next = fetch(runAt(0));
  for (size_t start = 0; start < wanted.size(); start += kRun) {
    const std::vector<uint32_t> run = runAt(start);
    std::vector<ImapMessage> messages = next.get();
    // A future from std::async waits in its destructor. If storing this run throws, the fetch in
    // progress therefore ends before Guarded drops the session it uses.
    if (start + kRun < wanted.size()) next = fetch(runAt(start + kRun));
    std::vector<std::string> unsynced;
    for (ImapMessage& message : messages) {
      const auto record = synced.messages.find(message.uid);
      if (record == synced.messages.end()) continue;
      const auto entry = here.find(record->second.name);
      if (entry != here.end())
        StoreBody(folder->MessageAt(folder->IndexOf(*entry->second)), message.bytes, unsynced);
    }
    // The directory is synced as well, since a new file's name is durable only with it.
    unsynced.push_back(account_.AccountStore().Directory());
    // Files first, then the index, then the body mark: a stop in between leaves the bodies marked
    // as missing, and they are fetched and replaced next time.
    if (!SyncFiles(unsynced)) RaiseFileError(kErrorFileWrite, account_.AccountStore().Directory());
    if (!folder->SaveFolderIndex()) RaiseFileError(kErrorFileWrite, folder->IndexPath());
    // What the server no longer has is not asked for again either.
    for (uint32_t uid : run) synced.messages[uid].body = true;
    count += run.size();
    unsaved += run.size();
    // Twenty full runs make 2000 bodies, which bounds how many a failure causes to be fetched
    // again.
    if (unsaved >= 2000) {
      Save();
      unsaved = 0;
    }
  }
  Save();
  return count;
}

// Parses the raw message through a work file and fills the existing entry with it. Empty input
// leaves the message as it is. Paths to be made durable are added to unsynced, and the caller must
// sync them.
void ImapSync::StoreBody(Message* message, const std::string& raw, std::vector<std::string>& unsynced) {
  if (message == nullptr || raw.empty()) return;
  Store& store = account_.AccountStore();
  const std::string work = ReceivedWorkDirectory(store.Directory());
  const std::string path = WriteWorkFile(work, raw);
  ReceivedMail mail = ParseReceivedMail(path, work, converter_);
  ::unlink(path.c_str());
  // A body stored before (whose record did not reach the state) is replaced
  // whole, its parts with it.
  AttachmentList& parts = message->Attachments();
  // The files go before the list is cleared, because their paths are known only from its items.
  for (const std::unique_ptr<Attachment>& part : parts) ::unlink(part->Path().c_str());
  parts.clear();
  store.Batch([&] { FillReceivedMail(mail, *message, unsynced); });
  struct stat info;
  // At arrival only the index was written, so a missing file is the usual case and is created
  // here; an existing one is saved over.
  if (::lstat(message->Path().c_str(), &info) != 0) {
    message->WriteNewMessageFile();
    unsynced.push_back(message->Path());
  } else if (!message->SaveMessage()) {
    RaiseFileError(kErrorFileWrite, message->Path());
  }
}

// True means that the server was asked for the body just now. False covers a body already marked
// as fetched, a pending message, and a folder or message without a record.
bool ImapSync::FetchBody(Message& message) {
  return Guarded([&] {
    if (state_.folders.empty()) Load();
    Folder* folder = message.GetFolder();
    if (folder == nullptr) return false;
    SyncedFolder* synced = state_.ByStoreFolder(folder->Name());
    if (synced == nullptr) return false;
    // The records are keyed by UID, so the message's name has to be searched for.
    for (auto& [uid, record] : synced->messages) {
      if (record.name != message.Name()) continue;
      if (record.body || record.pending) return false;
      ImapSession& session = Session();
      if (session.SelectedFolder() != synced->server) session.Select(synced->server);
      std::vector<std::string> unsynced;
      StoreBody(&message, session.FetchMessage(uid), unsynced);
      unsynced.push_back(account_.AccountStore().Directory());
      if (!SyncFiles(unsynced)) RaiseFileError(kErrorFileWrite, message.Path());
      folder->SaveFolderIndex();
      // Set only after the file and the index were written, so a failure before this leaves the
      // body to be fetched again.
      record.body = true;
      Save();
      return true;
    }
    return false;
  });
}

// Only reports and changes nothing in the store. IDLE watches the selected folder, so the right
// one is selected first; a folder without a partner on the server gives false at once.
bool ImapSync::WaitForChange(Folder& folder, int milliseconds, const std::atomic<bool>* wake) {
  return Guarded([&] {
    if (state_.folders.empty()) Load();
    SyncedFolder* synced = state_.ByStoreFolder(folder.Name());
    if (synced == nullptr) return false;
    ImapSession& session = Session();
    if (session.SelectedFolder() != synced->server) session.Select(synced->server);
    return session.Idle(milliseconds, wake);
  });
}

}  // namespace vellumite
