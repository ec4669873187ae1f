#pragma once
// What the store last agreed with the server on, per mapped folder: the
// server folder, its UIDVALIDITY, the next UID and mod-sequence seen, and
// for each message its UID, the store's message name, the marks both sides
// had then and whether its body is stored. A sync compares the store and the
// server with it: a side that differs from it changed, so a change made
// while the server was away (or the program closed) is found and replayed,
// and where both sides changed the server's state wins.
//
// The file (account name + ".ims" beside the account file) is UTF-8 text: a
// signature line, then lines of TAB-separated fields, each ended by LF:
//   F  store folder  server folder  delimiter (hex)  UIDVALIDITY  next UID  mod-sequence
//   M  UID  message name  marks ("s" seen, "f" flagged)  body (0, 1, or "p": pending)
// each M line belonging to the F line above it. A line cut short by the end
// of the file, or one that cannot be read, is passed over: its message is
// then simply fetched again, never lost or doubled.

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace vellumite {

struct SyncedMessage {
  std::u16string name;
  bool seen = false;
  bool flagged = false;
  bool body = false;
  // Named here before the store holds it: a pending message the store does
  // not hold was never stored (and is fetched again), not deleted.
  bool pending = false;
  bool operator==(const SyncedMessage&) const = default;
};

struct SyncedFolder {
  std::u16string storeFolder;
  std::string server;
  char delimiter = 0;
  uint32_t uidValidity = 0;
  uint32_t uidNext = 0;
  uint64_t modSeq = 0;
  std::map<uint32_t, SyncedMessage> messages;
  bool operator==(const SyncedFolder&) const = default;
};

struct ImapSyncState {
  std::vector<SyncedFolder> folders;
  SyncedFolder* ByStoreFolder(std::u16string_view name);
  SyncedFolder* ByServer(std::string_view server);
  bool operator==(const ImapSyncState&) const = default;
};

inline constexpr std::string_view kImapStateSignature = "# Vellumite IMAP state 1";

ImapSyncState ParseImapState(std::string_view bytes);
std::string ImapStateText(const ImapSyncState& state);

// The file's state; an empty one when there is none. Raises 3005 naming the
// file for one larger than any state (a folder of millions of messages).
ImapSyncState ReadImapState(const std::string& path);
// By the safe write (3003/3004 naming the file when it fails).
void WriteImapState(const std::string& path, const ImapSyncState& state);

}  // namespace vellumite
