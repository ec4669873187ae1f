/*
 * Settles how a server is named and secured before connecting: host names are tested or converted
 * to ASCII, and TlsUseOf turns the account's choice, or under Automatic the port and host, into a
 * TLS mode.
 */
#include "transport/mail_servers.h"

#include <arpa/inet.h>
#include <idn2.h>

#include <cstdlib>

namespace vellumite {

bool IsLoopbackHost(const std::string& host) {
  if (host == "localhost" || host == "::1" || host == "[::1]") return true;
  in_addr address{};
  if (inet_pton(AF_INET, host.c_str(), &address) == 1) return (ntohl(address.s_addr) >> 24) == 127;
  return false;
}

bool IsPlainHostName(const std::string& host) {
  if (host.empty() || host.size() > 253) return false;
  for (unsigned char c : host) {
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
                    c == '-' || c == '_' || c == ':' || c == '[' || c == ']';
    if (!ok) return false;
  }
  return true;
}

std::optional<std::string> AsciiDomain(const std::string& name) {
  bool ascii = true;
  for (unsigned char c : name) ascii = ascii && c < 0x80;
  if (ascii) return name;
  char* converted = nullptr;
  if (idn2_to_ascii_8z(name.c_str(), &converted, IDN2_NFC_INPUT | IDN2_NONTRANSITIONAL) != IDN2_OK)
    return std::nullopt;
  std::string result(converted);
  idn2_free(converted);
  return result;
}

TlsUse TlsUseOf(const ServerAccess& access, bool smtp) {
  switch (access.security) {
    case ConnectionSecurity::ImplicitTls:
      return TlsUse::Implicit;
    case ConnectionSecurity::StartTls:
      return TlsUse::Required;
    case ConnectionSecurity::None:
      return TlsUse::None;
    case ConnectionSecurity::Automatic:
      break;
  }
  // The port must fit the protocol: 995 with `smtp` true is not implicit and falls through to the
  // host test.
  if (access.port == (smtp ? 465 : 995)) return TlsUse::Implicit;
  return IsLoopbackHost(access.host) ? TlsUse::WhenOffered : TlsUse::Required;
}

}  // namespace vellumite
