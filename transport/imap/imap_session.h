#pragma once
// One IMAP session with the account's incoming server: connected and logged
// in by the constructor, ended by LOGOUT in the destructor. Every command
// raises TransportError naming the server (the IMAP section for what the
// server refused, the Socket section for a lost connection) or
// TransportCancelled once the cancel flag is raised.
//
// The rules of the POP3 client hold: TLS is implicit on port 993, STARTTLS on
// any other port (required; only a server on the loopback address may go
// without it), the certificate is always verified, and no password leaves
// the machine in the clear. Folder names are the server's own (modified
// UTF-7, transport/imap/imap_names.h).

#include <atomic>
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "transport/mail_servers.h"

struct mailimap;

namespace vellumite {

class ImapConnection;

struct ImapFolderInfo {
  std::string name;     // as the server spells it
  char delimiter = 0;   // of its hierarchy; 0 for a flat name
  std::string special;  // the special use without its "\": "Sent", "Drafts", "Trash", "Junk", ...; or empty
  bool selectable = true;
};

struct ImapSelected {
  uint32_t uidValidity = 0;
  uint32_t uidNext = 0;
  uint32_t exists = 0;
  uint64_t highestModSeq = 0;  // 0 when the server keeps none
};

struct ImapFlags {
  bool seen = false, flagged = false, deleted = false, answered = false, draft = false;
  std::set<std::string> keywords;
  bool operator==(const ImapFlags&) const = default;
};

struct ImapMessage {
  uint32_t uid = 0;
  ImapFlags flags;
  uint64_t modSeq = 0;
  uint32_t size = 0;
  std::string bytes;  // the header, or the whole message, as fetched
};

// Source UID to the UID the server gave the copy.
using ImapUidMap = std::vector<std::pair<uint32_t, uint32_t>>;

class ImapSession {
 public:
  ImapSession(const ServerAccess& access, const ConnectionSettings& settings,
              const std::atomic<bool>& cancel);
  ~ImapSession();
  ImapSession(const ImapSession&) = delete;
  ImapSession& operator=(const ImapSession&) = delete;

  std::string ServerName() const;
  // A capability the server announced after login ("IDLE", "MOVE", ...).
  bool Has(const std::string& capability) const;
  bool Secure() const;
  // True when the server still answers (NOOP); false when the connection
  // is gone, after which the session is of no more use.
  bool Alive();

  std::vector<ImapFolderInfo> List();
  void Create(const std::string& folder);
  void Rename(const std::string& from, const std::string& to);
  void Delete(const std::string& folder);

  // SELECT (EXAMINE when `readOnly`), with CONDSTORE where offered.
  ImapSelected Select(const std::string& folder, bool readOnly = false);
  const std::string& SelectedFolder() const { return selected_; }

  // UID, flags, size, mod-sequence and the header of every message whose
  // UID is at least `firstUid`.
  std::vector<ImapMessage> FetchHeaders(uint32_t firstUid);
  // UID and flags of the messages whose flags changed after `modSeq` (all
  // messages for 0 or a server without CONDSTORE).
  std::vector<ImapMessage> FetchFlags(uint64_t changedSince);
  // The UIDs of every message of the folder.
  std::vector<uint32_t> AllUids();
  // The whole message (BODY.PEEK[]: the \Seen flag stays as it was); empty
  // when the server no longer has it.
  std::string FetchMessage(uint32_t uid);
  // The same for several in one command: UID and bytes of those the server
  // still has.
  std::vector<ImapMessage> FetchMessages(const std::vector<uint32_t>& uids);

  // Adds or removes the flags of the UIDs (the keywords with them).
  void StoreFlags(const std::vector<uint32_t>& uids, const ImapFlags& flags, bool add);
  // Copies into `target`; the UIDs of the copies where the server tells them.
  ImapUidMap Copy(const std::vector<uint32_t>& uids, const std::string& target);
  // MOVE where offered, else COPY, STORE \Deleted and (UID) EXPUNGE.
  ImapUidMap Move(const std::vector<uint32_t>& uids, const std::string& target);
  // The new message's UID in `folder`, or 0 when the server does not tell it.
  uint32_t Append(const std::string& folder, const std::string& bytes, const ImapFlags& flags);
  // Marks the UIDs deleted and expunges them (only them where UIDPLUS is
  // offered).
  void Expunge(const std::vector<uint32_t>& uids);

  // IDLE on the selected folder until the server tells of a change (true),
  // `milliseconds` pass or `wake` turns true (false); the session is ready
  // for commands again afterwards. Without IDLE it waits and polls (NOOP).
  bool Idle(int milliseconds, const std::atomic<bool>* wake);

  // The commands and replies so far, the password left out; kept to the last
  // 64 KiB.
  const std::string& Dialogue() const;

 private:
  void Check(int code, const char* what);
  // The rest of the constructor: greeting, TLS and login on the handle made.
  void Open(const ServerAccess& access, const ConnectionSettings& settings, TlsUse tls,
            const std::string& server);
  void ReadCapabilities();

  std::unique_ptr<ImapConnection> connection_;
  mailimap* imap_ = nullptr;
  std::set<std::string> capabilities_;
  std::string selected_;
  std::string password_;
  std::string dialogue_;
  std::string pendingOut_, pendingIn_;
  bool loggedIn_ = false;
  const std::atomic<bool>& cancel_;
  static void Logger(mailimap*, int type, const char* data, size_t size, void* context);
};

}  // namespace vellumite
