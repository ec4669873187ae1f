/*
 * Turns an account's server settings into "key=value" text and back, and keeps that text in a
 * file. Reading starts from a default settings object and overwrites one field per line that can
 * be read, so bad input costs a single setting and raises no error. Writing builds the whole text
 * in memory and hands it to the safe write. Both directions share the two name tables, and the
 * file functions turn SException into defaults or false.
 */
#include "store/server_settings.h"

#include "store/safe_write.h"
#include "text/errors.h"
#include "text/file_bytes.h"
#include "text/utf.h"

namespace vellumite {
namespace {

// These names are the file format: after renaming one, files that hold the old name would read as
// the default. The first row is also what NameOf writes for a value without a row, so it should
// stay the default.
constexpr std::pair<ConnectionSecurity, std::string_view> kSecurityNames[] = {
    {ConnectionSecurity::Automatic, "automatic"},
    {ConnectionSecurity::StartTls, "starttls"},
    {ConnectionSecurity::ImplicitTls, "tls"},
    {ConnectionSecurity::None, "none"},
};

constexpr std::pair<IncomingKind, std::string_view> kKindNames[] = {
    {IncomingKind::Pop3, "pop3"},
    {IncomingKind::Imap, "imap"},
};

// The name of a value in its table of names; the first name for a value the
// table lacks.
template <typename Value, size_t N>
std::string_view NameOf(const std::pair<Value, std::string_view> (&names)[N], Value value) {
  for (const auto& [known, name] : names)
    if (known == value) return name;
  return names[0].second;
}

// The value named by `text`; false, `value` unchanged, for a name not in the
// table.
template <typename Value, size_t N>
bool ReadNamed(const std::pair<Value, std::string_view> (&names)[N], std::string_view text, Value& value) {
  for (const auto& [known, name] : names) {
    if (name == text) {
      value = known;
      return true;
    }
  }
  return false;
}

// A file name: valid UTF-8 without control characters, up to 4,096 bytes.
bool ReadPath(std::string_view text, std::u16string& path) {
  if (text.size() > 4096) return false;
  // Unsigned, because where char is signed the bytes of non-ASCII letters would be negative and
  // fail the test against 0x20.
  for (unsigned char c : text)
    if (c < 0x20 || c == 0x7F) return false;
  const std::u16string units = Utf8ToUtf16(text);
  if (Utf16ToUtf8(units) != text) return false;  // not valid UTF-8
  path = units;
  return true;
}

bool ReadDays(std::string_view text, uint32_t& days) {
  // Six digits reach at most 999999, so the sum below can't overflow. Leading zeros pass: "036500"
  // gives 36500, while "36501" is refused by the limit and leaves `days` as it was.
  if (text.empty() || text.size() > 6) return false;
  uint32_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + static_cast<uint32_t>(c - '0');
  }
  if (value > kMaxDeleteAfterDays) return false;
  days = value;
  return true;
}

}  // namespace

AccountServerSettings ParseServerSettings(std::string_view bytes) {
  AccountServerSettings settings;
  bool signed_ = false;
  size_t start = 0;
  // Only lines ended by LF count: the end of a file cut short is passed over.
  for (size_t end; (end = bytes.find('\n', start)) != std::string_view::npos; start = end + 1) {
    std::string_view line = bytes.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (!signed_) {
      if (line != kServerSettingsSignature) return settings;  // not this file
      signed_ = true;
      continue;
    }
    const size_t equals = line.find('=');
    if (equals == std::string_view::npos) continue;
    // The split is at the first "=", so a certificate path may itself contain that character.
    const std::string_view key = line.substr(0, equals), value = line.substr(equals + 1);
    // The readers leave the field alone when they fail. Of two lines with one key the last
    // readable one wins.
    if (key == "incoming-kind") ReadNamed(kKindNames, value, settings.incomingKind);
    if (key == "incoming-security") ReadNamed(kSecurityNames, value, settings.incoming.security);
    if (key == "outgoing-security") ReadNamed(kSecurityNames, value, settings.outgoing.security);
    if (key == "incoming-certificate") ReadPath(value, settings.incoming.certificateFile);
    if (key == "outgoing-certificate") ReadPath(value, settings.outgoing.certificateFile);
    if (key == "delete-after-days") ReadDays(value, settings.deleteAfterDays);
  }
  return settings;
}

// The keys must match those ParseServerSettings compares, which skips an unknown key silently. The
// last line needs its LF too, or it would be passed over on reading.
std::string ServerSettingsText(const AccountServerSettings& settings) {
  std::string text(kServerSettingsSignature);
  text += "\n";
  text += "incoming-kind=" + std::string(NameOf(kKindNames, settings.incomingKind)) + "\n";
  text += "incoming-security=" + std::string(NameOf(kSecurityNames, settings.incoming.security)) + "\n";
  text += "incoming-certificate=" + Utf16ToUtf8(settings.incoming.certificateFile) + "\n";
  text += "outgoing-security=" + std::string(NameOf(kSecurityNames, settings.outgoing.security)) + "\n";
  text += "outgoing-certificate=" + Utf16ToUtf8(settings.outgoing.certificateFile) + "\n";
  text += "delete-after-days=" + std::to_string(settings.deleteAfterDays) + "\n";
  return text;
}

AccountServerSettings ReadServerSettings(const std::string& path) {
  const FileDescriptor file = OpenRegularFileIfPresent(path);
  if (!file.IsOpen()) return {};
  try {
    return ParseServerSettings(ReadOpenFile(file, path, kMaxServerSettingsBytes));
  } catch (const SException&) {
    return {};
  }
}

bool WriteServerSettings(const std::string& path, const AccountServerSettings& settings) {
  try {
    SafeWriteFile(path, ServerSettingsText(settings));
    return true;
  } catch (const SException&) {
    return false;
  }
}

}  // namespace vellumite
