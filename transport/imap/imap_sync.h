#pragma once
// The store of an IMAP account as a cache of the mailbox on the server.
//
// A sync maps the server's folders to the store's (INBOX to the inbox, the
// special-use or like-named Sent, Drafts and Trash to the standard folders,
// every other folder to a store folder of the same place in the tree, and a
// folder made in the store is made on the server), then brings each folder
// up to date both ways against the state both last agreed on
// (transport/imap/imap_state.h):
//  - marks (read, flagged) changed on one side are set on the other; where
//    both changed, the server's state wins;
//  - a message moved or deleted in the store is moved on the server (to its
//    Trash for a delete, expunged for a removal from the trash); one that left
//    a folder on the server leaves it in the store;
//  - new messages on the server come as headers first (listed at once), their
//    bodies after (FetchBodies, or one at once by FetchBody when shown); both
//    go through the same reading of mail as POP3 mail;
//  - a message in a mapped folder that the server does not have (a letter
//    sent, a draft, a message moved in from elsewhere) is appended to the
//    server's folder;
//  - a changed UIDVALIDITY drops the folder's UIDs: the server's messages are
//    matched again by Message-ID, what the server lost is kept when the user
//    wrote it (a draft, a sent letter) and appended again.
// Every step is written store first, state after (new messages: their names
// first, marked pending), so a connection cut at any point leaves the store
// and the state consistent, and the next sync goes on from there.
//
// The store and the account are touched on the calling thread only.

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "platform/api/code_pages.h"
#include "transport/imap/imap_state.h"
#include "transport/mail_servers.h"

namespace vellumite {

class Account;
class Folder;
class ImapSession;
class Message;

struct ImapSyncReport {
  size_t headers = 0;      // new messages listed from the server
  size_t bodies = 0;       // bodies fetched
  size_t pulledMarks = 0;  // marks taken from the server
  size_t pushedMarks = 0;  // marks set on the server
  size_t moved = 0;        // messages moved on the server
  size_t expunged = 0;     // removed on the server
  size_t removed = 0;      // removed from the store (gone from the server)
  size_t appended = 0;     // put on the server
  size_t adopted = 0;      // matched again by Message-ID
  size_t foldersMade = 0;  // on either side
  bool uidValidityChanged = false;
};

class ImapSync {
 public:
  // `cancel` must outlive the object; raising it ends any wait within 100 ms.
  ImapSync(Account& account, ServerAccess access, ConnectionSettings settings,
           const std::atomic<bool>& cancel, CodePageConverter& converter);
  ~ImapSync();
  ImapSync(const ImapSync&) = delete;
  ImapSync& operator=(const ImapSync&) = delete;

  // The whole account; `bodies` false leaves the bodies to FetchBodies.
  // Raises TransportError (the session is then closed; the next call opens
  // a new one) or a store error.
  ImapSyncReport Sync(bool bodies = true);
  // The bodies not yet fetched, of every folder.
  size_t FetchBodies();
  // The body of one message now, when it has none yet (a message shown or
  // opened before its body came); false when it had one or is not the
  // server's.
  bool FetchBody(Message& message);
  // IDLE on the server folder of `folder` until the server tells of a change
  // (true), `milliseconds` pass or `wake` turns true.
  bool WaitForChange(Folder& folder, int milliseconds, const std::atomic<bool>* wake = nullptr);
  void Disconnect();

  const ImapSyncState& State() const { return state_; }
  // The last session's dialogue, without the password.
  std::string Dialogue() const;

  // Account name + ".ims" beside the account file.
  static std::string StatePath(const Account& account);

 private:
  ImapSession& Session();
  template <typename Work>
  auto Guarded(Work&& work) -> decltype(work());
  void Load();
  void Save();
  void MapFolders(ImapSyncReport& report);
  void SyncFolder(SyncedFolder& synced, ImapSyncReport& report);
  size_t FetchBodiesOf(SyncedFolder& synced);
  // `message` given the body `raw` (nothing for none); the files to sync
  // are added to `unsynced`.
  void StoreBody(Message* message, const std::string& raw, std::vector<std::string>& unsynced);

  Account& account_;
  ServerAccess access_;
  ConnectionSettings settings_;
  const std::atomic<bool>& cancel_;
  CodePageConverter& converter_;
  std::string statePath_;
  ImapSyncState state_;
  std::unique_ptr<ImapSession> session_;
  std::string lastDialogue_;
};

}  // namespace vellumite
