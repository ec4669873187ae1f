#pragma once
// The connection settings of an account's two servers that its account file
// has no place for: the kind of the incoming server (how it is spoken to),
// the connection security of each server, a certificate
// file to trust for it, and after how many days received mail is deleted
// from the incoming server. They are kept in a file of their own beside the
// account file (account name + ".acs"), so that the account file keeps its
// format. A missing file gives the defaults, which are what the program did
// before the file existed.
//
// The file is UTF-8 text: a signature line, then "key=value" lines, each
// ended by LF. A line cut short by the end of the file, an unknown key or a
// value that cannot be read is passed over (its setting keeps its default),
// so a truncated or damaged file never gives a setting a value it was not
// given.

#include <cstdint>
#include <string>
#include <string_view>

namespace vellumite {

enum class ConnectionSecurity : uint8_t {
  Automatic,    // implicit TLS on the ports 465 and 995, STARTTLS elsewhere (plain allowed on loopback only)
  StartTls,     // STARTTLS required
  ImplicitTls,  // TLS from the first byte
  None,         // no TLS: allowed for a server on the loopback address only
};

// How the incoming server is spoken to; each kind of account receives its
// own way (transport/transport_run.h).
enum class IncomingKind : uint8_t {
  Pop3,
  Imap,  // the mailbox stays on the server; the store is a synced cache of it
};

struct ServerSecurity {
  ConnectionSecurity security = ConnectionSecurity::Automatic;
  std::u16string certificateFile;  // empty: the system's certificate store
  bool operator==(const ServerSecurity&) const = default;
};

// The most days "delete after" takes (100 years).
inline constexpr uint32_t kMaxDeleteAfterDays = 36500;

struct AccountServerSettings {
  IncomingKind incomingKind = IncomingKind::Pop3;
  ServerSecurity incoming, outgoing;
  // Received mail is deleted from the incoming server this many days after
  // it was received; 0: never.
  uint32_t deleteAfterDays = 0;
  bool operator==(const AccountServerSettings&) const = default;
};

// The first line of the file.
inline constexpr std::string_view kServerSettingsSignature = "# Vellumite server settings 1";
// The largest file read; a larger one gives the defaults.
inline constexpr size_t kMaxServerSettingsBytes = 64 * 1024;

AccountServerSettings ParseServerSettings(std::string_view bytes);
std::string ServerSettingsText(const AccountServerSettings& settings);

// The file's settings; the defaults when there is none or it cannot be read.
AccountServerSettings ReadServerSettings(const std::string& path);
// By the safe write; false when the new file could not be put in place.
bool WriteServerSettings(const std::string& path, const AccountServerSettings& settings);

}  // namespace vellumite
