#pragma once
// What a store remembers of the mail it has received, so that every message
// of a mailbox is stored exactly once.
//
// "received.uid" in the store directory: UTF-16LE text, one line a message,
// "user@host TAB id LF", where id is the server's unique id (UIDL) of the
// message. A mailbox is known by its user and the ids its server gives, not
// by how the host name was typed: the host is written for older readers and
// is not compared. New lines are appended in place and synced; a last line
// without its LF (an append cut short) is not taken.
//
// "received.jnl" beside it, a stored file (store/stored_file.h) written before
// the files of a batch of received messages are made: the names the batch
// takes and the line each one adds to "received.uid". Once the folder index
// names a message, its line is due; a name no index holds was never stored.
// ReconcileReceived at the start of the next run finishes what a run cut
// short left, either way, and removes the journal.

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace vellumite {

class Store;

struct ReceivedIds {
  std::vector<std::u16string> lines;  // the whole lines, without their LF
  bool torn = false;                  // the file ended inside a line (or an odd byte)
};

// Reads the bytes of "received.uid". Never raises; what is not a whole line
// of two fields is kept as a line (for other readers) but names no message.
ReceivedIds ParseReceivedIds(std::string_view bytes);

// The lines of the file at `path` ("received.uid" or "received.dates"): none
// when it is missing. Raises 3005 for a file larger than any such record, as
// the file readers do for what is not a regular file.
ReceivedIds ReadReceivedIds(const std::string& path);

// The user of a line's key "user@host" (everything before its last "@"),
// and the id after the TAB; false for a line without a TAB.
bool SplitReceivedLine(std::u16string_view line, std::u16string& user, std::u16string& id);

// The line that records `id` of `user` on `host`.
std::u16string ReceivedLine(std::u16string_view user, std::u16string_view host, std::u16string_view id);

// Bytes of lines, each ended by LF, as the file holds them.
std::string ReceivedLinesBytes(const std::vector<std::u16string>& lines);

std::string ReceivedIdsPath(const std::string& storeDirectory);

// "received.dates" beside it, in the same text form: when each message was
// received, "user@host TAB id TAB seconds since 1970" a line. Only deleting
// mail from the server some days after it came reads it; a message without
// a line counts from the run that finds it missing.
std::string ReceivedDatesPath(const std::string& storeDirectory);
std::u16string ReceivedDateLine(std::u16string_view idLine, int64_t when);
// The times of `user`'s ids among the lines.
std::map<std::u16string, int64_t> ReceivedDates(const std::vector<std::u16string>& lines,
                                                std::u16string_view user);
std::string ReceivedJournalPath(const std::string& storeDirectory);

struct JournalEntry {
  std::u16string name;  // the message name taken for it
  std::u16string line;  // its line of "received.uid"
};

// The journal's units and back. ParseJournal raises 3005 (naming `path`)
// for a damaged journal.
std::u16string JournalUnits(const std::vector<JournalEntry>& entries);
std::vector<JournalEntry> ParseJournal(std::u16string_view units, const std::string& path);

// Appends the lines to "received.uid" in place and syncs them; a file that is
// missing is created. Raises 3004 naming the file when that fails.
void AppendReceivedLines(const std::string& idsPath, const std::vector<std::u16string>& lines);

// The directory a run fetches into (store directory + "incoming.tmp/"), and
// the removal of the plain files in it (nothing else is ever made there;
// links and directories are left alone).
std::string ReceivedWorkDirectory(const std::string& storeDirectory);
void ClearReceivedWork(const std::string& work);

// Removes what a run cut short left in the work directory, then finishes or
// undoes the batch a run cut short left in `store`'s journal:
// the line of each message an index holds is recorded, the files of the
// others removed; then the journal goes. Nothing happens without a journal.
void ReconcileReceived(Store& store);

}  // namespace vellumite
