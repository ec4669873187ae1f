/*
 * Turns the sync state into text and back, and loads or saves that text at a path. Reading goes
 * from the open file through ParseImapState, which splits the bytes into lines and fields and
 * checks each value before keeping it. Writing builds the whole text in ImapStateText first, then
 * hands it to SafeWriteFile. The two directions share one line layout, so a change to a field in
 * one needs the same change in the other.
 */
#include "transport/imap/imap_state.h"

#include <charconv>

#include "text/errors.h"
#include "text/file_bytes.h"
#include "text/safe_file.h"
#include "text/utf.h"

namespace vellumite {
namespace {

constexpr size_t kMaxStateBytes = size_t{1} << 30;

// Empty fields are kept, so the count stays fixed: "M\t7\t12\t\t0" gives five fields with the
// marks empty. An empty line gives one empty field, which is why the parser may read f[0]
// unchecked.
std::vector<std::string_view> Fields(std::string_view line) {
  std::vector<std::string_view> fields;
  for (size_t start = 0;;) {
    const size_t tab = line.find('\t', start);
    fields.push_back(
        line.substr(start, tab == std::string_view::npos ? std::string_view::npos : tab - start));
    if (tab == std::string_view::npos) return fields;
    start = tab + 1;
  }
}

// The whole text must be the number: "12x" fails because parsing stops before the end, and a value
// too large for Number fails through the error code.
template <typename Number>
bool ReadNumber(std::string_view text, Number& value, int base = 10) {
  if (text.empty()) return false;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
  return error == std::errc() && end == text.data() + text.size();
}

bool DigitsOnly(std::u16string_view name) {
  if (name.empty() || name.size() > 10) return false;
  for (char16_t c : name)
    if (c < u'0' || c > u'9') return false;
  return true;
}

// Store folder names are digits or one of the standard names; anything else
// would become a path.
bool UsableFolderName(std::u16string_view name) {
  for (std::u16string_view standard : {u"outbox", u"inbox", u"sent", u"drafts", u"trash"})
    if (name == standard) return true;
  return DigitsOnly(name);
}

// A server folder name as a field: no control characters (the file's
// separators among them), which no server name holds.
bool PlainField(std::string_view text) {
  for (char c : text)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return false;
  return true;
}

}  // namespace

// The pointer leads into the folders vector, so adding or removing folders can invalidate it.
SyncedFolder* ImapSyncState::ByStoreFolder(std::u16string_view name) {
  for (SyncedFolder& folder : folders)
    if (folder.storeFolder == name) return &folder;
  return nullptr;
}

SyncedFolder* ImapSyncState::ByServer(std::string_view server) {
  for (SyncedFolder& folder : folders)
    if (folder.server == server) return &folder;
  return nullptr;
}

ImapSyncState ParseImapState(std::string_view bytes) {
  ImapSyncState state;
  const size_t first = bytes.find('\n');
  // Without a complete first line equal to the signature, nothing is read and the state stays
  // empty.
  if (first == std::string_view::npos || bytes.substr(0, first) != kImapStateSignature) return state;
  SyncedFolder* current = nullptr;
  for (size_t start = first + 1; start < bytes.size();) {
    const size_t end = bytes.find('\n', start);
    if (end == std::string_view::npos) break;  // cut short
    const std::string_view line = bytes.substr(start, end - start);
    start = end + 1;
    const std::vector<std::string_view> f = Fields(line);
    if (f[0] == "F" && f.size() == 7) {
      SyncedFolder folder;
      folder.storeFolder = Utf8ToUtf16(f[1]);
      folder.server = std::string(f[2]);
      unsigned delimiter = 0;
      // Cleared before the checks, so that the M lines under a folder they reject are dropped and
      // not added to the folder before it.
      current = nullptr;
      if (!UsableFolderName(folder.storeFolder) || folder.server.empty() || !PlainField(folder.server) ||
          !ReadNumber(f[3], delimiter, 16) || delimiter > 0x7F || !ReadNumber(f[4], folder.uidValidity) ||
          !ReadNumber(f[5], folder.uidNext) || !ReadNumber(f[6], folder.modSeq) ||
          state.ByStoreFolder(folder.storeFolder) != nullptr || state.ByServer(folder.server) != nullptr)
        continue;
      folder.delimiter = static_cast<char>(delimiter);
      state.folders.push_back(std::move(folder));
      // push_back may move the earlier folders, so the pointer is taken anew after each one.
      current = &state.folders.back();
    } else if (f[0] == "M" && f.size() == 5 && current != nullptr) {
      uint32_t uid = 0;
      SyncedMessage message;
      message.name = Utf8ToUtf16(f[2]);
      if (!ReadNumber(f[1], uid) || uid == 0 || !DigitsOnly(message.name) ||
          (f[4] != "0" && f[4] != "1" && f[4] != "p"))
        continue;
      for (char c : f[3]) {
        message.seen = message.seen || c == 's';
        message.flagged = message.flagged || c == 'f';
      }
      message.body = f[4] == "1";
      message.pending = f[4] == "p";
      // A UID repeated within a folder replaces the earlier entry.
      current->messages[uid] = std::move(message);
    }
  }
  return state;
}

std::string ImapStateText(const ImapSyncState& state) {
  std::string text(kImapStateSignature);
  text += '\n';
  char hex[8];
  for (const SyncedFolder& folder : state.folders) {
    // A tab or line feed in the name would break the line layout, so such a folder is left out
    // together with its messages.
    if (!PlainField(folder.server)) continue;
    // to_chars writes no terminating zero, hence the end pointer; '/' becomes "2f" and a flat
    // name's 0 becomes "0".
    const auto end = std::to_chars(hex, hex + sizeof hex,
                                   static_cast<unsigned>(static_cast<unsigned char>(folder.delimiter)), 16)
                         .ptr;
    text += "F\t" + Utf16ToUtf8(folder.storeFolder) + "\t" + folder.server + "\t" + std::string(hex, end) +
            "\t" + std::to_string(folder.uidValidity) + "\t" + std::to_string(folder.uidNext) + "\t" +
            std::to_string(folder.modSeq) + "\n";
    for (const auto& [uid, message] : folder.messages) {
      text += "M\t" + std::to_string(uid) + "\t" + Utf16ToUtf8(message.name) + "\t";
      if (message.seen) text += 's';
      if (message.flagged) text += 'f';
      // One field holds both facts and pending wins, so a message with both set reads back with
      // body false.
      text += message.pending ? "\tp\n" : message.body ? "\t1\n" : "\t0\n";
    }
  }
  return text;
}

ImapSyncState ReadImapState(const std::string& path) {
  const FileDescriptor file = OpenRegularFileIfPresent(path);
  if (!file.IsOpen()) return {};
  return ParseImapState(ReadOpenFile(file, path, kMaxStateBytes));
}

void WriteImapState(const std::string& path, const ImapSyncState& state) {
  SafeWriteFile(path, ImapStateText(state));
}

}  // namespace vellumite
