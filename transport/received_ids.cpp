/*
 * Keeps the record of which messages a store has received and repairs it after an interrupted run.
 * Lines are turned into UTF-16LE bytes and back; the ids file grows by synced appends and is
 * rewritten whole only when its end is torn. The journal pairs each message name with the line it
 * will add, and the reconcile step compares those names with the folder indexes: a name found
 * there gets its line, another loses its files. The journal goes last, so a reconcile cut short
 * can be repeated from it.
 */
#include "transport/received_ids.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

#include "store/folder.h"
#include "store/names.h"
#include "store/safe_write.h"
#include "store/store.h"
#include "store/stored_file.h"
#include "text/errors.h"
#include "text/file_bytes.h"
#include "text/file_descriptor.h"
#include "text/utf.h"

namespace vellumite {
namespace {

// A line is a key and an id of at most 70 characters: a file this large is
// no record of received mail.
constexpr size_t kMaxIdsBytes = size_t{256} << 20;
constexpr size_t kMaxJournalUnits = size_t{4} << 20;

// lstat looks at the name itself, so a dangling link counts as existing.
bool PathExists(const std::string& path) {
  struct stat status;
  return ::lstat(path.c_str(), &status) == 0;
}

// The files a message name owns in the store directory: its file, the
// copies of an interrupted safe write, and its attachment directory with the
// plain files in it (links and anything else are left alone).
void RemoveMessageFiles(const std::string& directory, const std::u16string& name) {
  // The name comes from the journal and becomes part of paths that are unlinked, so anything that
  // is not a message name is refused before a path is built.
  if (!IsMessageName(name)) return;
  const std::string base = directory + PathName(name);
  const std::string file = base + ".fpm";
  for (const std::string& path : {file, TemporaryName(file), BackupName(file)}) ::unlink(path.c_str());
  const std::string attachments = base + "/";
  if (DIR* listing = ::opendir(attachments.c_str())) {
    while (const dirent* entry = ::readdir(listing)) {
      const std::string path = attachments + entry->d_name;
      struct stat info;
      // The regular-file test also passes over "." and "..". The rmdir after the loop removes only
      // an empty directory, so one that still holds a link or a subdirectory stays.
      if (::lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode)) ::unlink(path.c_str());
    }
    ::closedir(listing);
  }
  ::rmdir(base.c_str());
}

// True when the file is empty or its last unit is LF: only its end is read.
bool EndsWithWholeLine(const std::string& path) {
  // O_NONBLOCK keeps the open from hanging on a FIFO with this name, and O_NOFOLLOW makes it fail
  // on a link; the fstat below then turns away whatever else is not a regular file.
  const FileDescriptor in = FileDescriptor::Open(path, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0);
  struct stat info;
  if (!in.IsOpen() || ::fstat(in.Get(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
  if (info.st_size == 0) return true;
  if (info.st_size % 2 != 0) return false;
  unsigned char last[2] = {0, 0};
  // LF is stored as 0A 00. Both bytes are tested because a unit such as U+010A is stored as 0A 01
  // and ends no line.
  return ::pread(in.Get(), last, 2, info.st_size - 2) == 2 && last[0] == '\n' && last[1] == 0;
}

}  // namespace

ReceivedIds ParseReceivedIds(std::string_view bytes) {
  ReceivedIds ids;
  ids.torn = bytes.size() % 2 != 0;
  const std::u16string text = DecodeUtf16Le(bytes);
  size_t start = 0;
  for (size_t end = text.find(u'\n'); end != std::u16string::npos; end = text.find(u'\n', start)) {
    ids.lines.emplace_back(text, start, end - start);
    start = end + 1;
  }
  // For "a LF b" the loop keeps "a" and moves start to 2, below the size of 3: "b" is left out of
  // the lines and torn is set.
  if (start < text.size()) ids.torn = true;
  return ids;
}

bool SplitReceivedLine(std::u16string_view line, std::u16string& user, std::u16string& id) {
  const size_t tab = line.find(u'\t');
  if (tab == std::u16string_view::npos) return false;
  const std::u16string_view key = line.substr(0, tab);
  // The last "@" divides the key because a user name may hold one itself: "a@b@host" gives the
  // user "a@b". A key without "@" is the user as a whole.
  const size_t at = key.rfind(u'@');
  user.assign(at == std::u16string_view::npos ? key : key.substr(0, at));
  id.assign(line.substr(tab + 1));
  return true;
}

// Nothing is escaped: a TAB in the user or host, or an LF in any part, would make the line read
// back as something else. Ids from ParseUidlListing contain neither.
std::u16string ReceivedLine(std::u16string_view user, std::u16string_view host, std::u16string_view id) {
  std::u16string line(user);
  line += u'@';
  line += host;
  line += u'\t';
  line += id;
  return line;
}

std::string ReceivedLinesBytes(const std::vector<std::u16string>& lines) {
  std::string bytes;
  for (const std::u16string& line : lines) {
    for (const char16_t unit : line) {
      bytes.push_back(static_cast<char>(unit & 0xFF));
      bytes.push_back(static_cast<char>(unit >> 8));
    }
    // The explicit length keeps the zero byte of the unit 0A 00, which an append of a plain C
    // string would drop.
    bytes.append("\n\0", 2);
  }
  return bytes;
}

std::string ReceivedIdsPath(const std::string& storeDirectory) { return storeDirectory + "received.uid"; }
std::string ReceivedDatesPath(const std::string& storeDirectory) { return storeDirectory + "received.dates"; }

std::u16string ReceivedDateLine(std::u16string_view idLine, int64_t when) {
  std::u16string line(idLine);
  line += u'\t';
  for (const char c : std::to_string(when)) line += static_cast<char16_t>(c);
  return line;
}

std::map<std::u16string, int64_t> ReceivedDates(const std::vector<std::u16string>& lines,
                                                std::u16string_view user) {
  std::map<std::u16string, int64_t> dates;
  for (const std::u16string& line : lines) {
    // The time follows the last TAB, and what precedes it is read as an ids line. A line with a
    // single TAB therefore fails in SplitReceivedLine and is skipped.
    const size_t last = line.rfind(u'\t');
    std::u16string lineUser, id;
    if (last == std::u16string::npos || !SplitReceivedLine(line.substr(0, last), lineUser, id) ||
        lineUser != user)
      continue;
    int64_t when = 0;
    bool digits = last + 1 < line.size();
    for (size_t i = last + 1; i < line.size() && digits; ++i) {
      // The bound is tested before multiplying, so when * 10 + 9 still fits in int64_t. A sign,
      // another character or too large a number clears digits, and the line is dropped.
      digits = line[i] >= u'0' && line[i] <= u'9' && when < (INT64_MAX - 9) / 10;
      if (digits) when = when * 10 + (line[i] - u'0');
    }
    // A later line for the same id replaces the earlier time.
    if (digits) dates[id] = when;
  }
  return dates;
}

std::string ReceivedJournalPath(const std::string& storeDirectory) { return storeDirectory + "received.jnl"; }

std::u16string JournalUnits(const std::vector<JournalEntry>& entries) {
  UnitWriter writer;
  writer.Header();
  writer.Number32(static_cast<uint32_t>(entries.size()));
  for (const JournalEntry& entry : entries) {
    writer.Text(entry.name);
    writer.Text(entry.line);
  }
  return writer.Take();
}

// Reads in the order JournalUnits writes: header, count, then name and line for each entry. A
// change to one must be made in the other.
std::vector<JournalEntry> ParseJournal(std::u16string_view units, const std::string& path) {
  CheckHeader(units, path);
  UnitReader reader(units, path);
  const uint32_t count = reader.Number32();
  std::vector<JournalEntry> entries;
  for (uint32_t i = 0; i < count; ++i) {
    JournalEntry entry;
    entry.name = reader.Text();
    entry.line = reader.Text();
    entries.push_back(std::move(entry));
  }
  return entries;
}

ReceivedIds ReadReceivedIds(const std::string& path) {
  if (!PathExists(path)) return {};
  return ParseReceivedIds(ReadFileBytes(path, kMaxIdsBytes));
}

void AppendReceivedLines(const std::string& idsPath, const std::vector<std::u16string>& lines) {
  if (lines.empty()) return;
  const bool existed = PathExists(idsPath);
  if (existed && !EndsWithWholeLine(idsPath)) {
    // A line cut short by an earlier crash would swallow the first new one:
    // the file is written whole, without it.
    ReceivedIds ids = ReadReceivedIds(idsPath);
    // EndsWithWholeLine also answers false when it cannot open or read the file, so the full read
    // decides: only a torn file is rewritten, otherwise the append below goes ahead.
    if (ids.torn) {
      ids.lines.insert(ids.lines.end(), lines.begin(), lines.end());
      SafeWriteFile(idsPath, ReceivedLinesBytes(ids.lines));
      return;
    }
  }
  const std::string bytes = ReceivedLinesBytes(lines);
  FileDescriptor out =
      FileDescriptor::Open(idsPath, O_WRONLY | O_CREAT | O_APPEND | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, 0600);
  if (!out.IsOpen()) RaiseFileError(kErrorFileWrite, idsPath);
  const bool written = WriteAll(out.Get(), bytes.data(), bytes.size()) && ::fdatasync(out.Get()) == 0;
  // Close stands first so that the descriptor is closed even when the write has failed.
  if (!out.Close() || !written) RaiseFileError(kErrorFileWrite, idsPath);
  // A new file also needs its directory entry synced, or a crash could lose the name although the
  // data was written.
  if (!existed && !SyncDirectoryOf(idsPath)) RaiseFileError(kErrorFileWrite, idsPath);
}

std::string ReceivedWorkDirectory(const std::string& storeDirectory) {
  return storeDirectory + "incoming.tmp/";
}

void ClearReceivedWork(const std::string& work) {
  DIR* directory = ::opendir(work.c_str());
  if (directory == nullptr) return;
  while (const dirent* entry = ::readdir(directory)) {
    // The entry name is joined without a separator, so `work` must end with a slash, as
    // ReceivedWorkDirectory returns it.
    const std::string path = work + entry->d_name;
    struct stat info;
    if (::lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode)) ::unlink(path.c_str());
  }
  ::closedir(directory);
}

void ReconcileReceived(Store& store) {
  const std::string work = ReceivedWorkDirectory(store.Directory());
  ClearReceivedWork(work);
  ::rmdir(work.c_str());
  const std::string journal = ReceivedJournalPath(store.Directory());
  if (!StoredFileExists(journal)) return;
  std::vector<JournalEntry> entries;
  try {
    entries = ParseJournal(ReadStoredFile(journal, kMaxJournalUnits), journal);
  } catch (const SExceptionIO&) {
    // The journal is written by the safe write: a damaged one is no batch
    // of this system's, and nothing can be finished from it.
  }
  // After a damaged journal there are no entries: no folder index is loaded, nothing is due, and
  // the journal is still removed below.
  std::set<std::u16string> names;
  for (const JournalEntry& entry : entries) names.insert(entry.name);
  std::set<std::u16string> held;
  for (size_t f = 0; f < store.FolderCount() && !names.empty(); ++f) {
    Folder& folder = store.FolderAt(f);
    if (folder.Deleted()) continue;
    folder.LoadFolderIndex();
    for (size_t i = 0; i < folder.EntryCount(); ++i) {
      const Entry& entry = folder.EntryAt(i);
      // Only an undeleted entry in an undeleted folder makes a name held; otherwise the message
      // counts as never stored.
      if (!entry.deleted && names.count(entry.name)) held.insert(entry.name);
    }
  }
  const std::string idsPath = ReceivedIdsPath(store.Directory());
  std::set<std::u16string> recorded;
  for (std::u16string& line : ReadReceivedIds(idsPath).lines) recorded.insert(std::move(line));
  std::vector<std::u16string> due;
  for (const JournalEntry& entry : entries) {
    if (held.count(entry.name)) {
      // The insert fails for a line already in the file or repeated in the journal, so a second
      // reconcile after a crash adds no duplicates.
      if (recorded.insert(entry.line).second) due.push_back(entry.line);
    } else {
      RemoveMessageFiles(store.Directory(), entry.name);
    }
  }
  // The lines must be on disk before the journal goes. In the other order, a crash in between
  // would leave a stored message without its line, and nothing to restore it from.
  AppendReceivedLines(idsPath, due);
  for (const std::string& path : {journal, TemporaryName(journal), BackupName(journal)})
    ::unlink(path.c_str());
  SyncDirectoryOf(journal);
}

}  // namespace vellumite
