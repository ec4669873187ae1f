#pragma once
// One libcurl transfer to one mail server, kept for the whole run so that
// every command of the run goes over the same connection: the URL and the
// TLS rules of mail_servers.h, a cancel that is seen within 100 ms, the
// dialogue of commands and replies (the password left out), and the library's
// failures turned into TransportError.

#include <curl/curl.h>

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "transport/mail_servers.h"

namespace vellumite {

// A dialogue kept to the last this many bytes.
inline constexpr size_t kMaxDialogueBytes = 64 * 1024;

class CurlTransfer {
 public:
  enum class Protocol { Smtp, Pop3 };
  CurlTransfer(const ServerAccess& access, const ConnectionSettings& settings,
               const std::atomic<bool>& cancel, Protocol protocol);
  ~CurlTransfer();
  CurlTransfer(const CurlTransfer&) = delete;
  CurlTransfer& operator=(const CurlTransfer&) = delete;

  std::string ServerName() const;
  CURL* Easy() const;
  // Sets the URL (`path` after the server) and the options every transfer has.
  void Prepare(const std::string& path);
  // Runs the prepared transfer to its end: CURLE_OK, or what failed.
  CURLcode Perform(const ByteProgress* progress);
  // The TransportError (or TransportCancelled) for a failed transfer.
  [[noreturn]] void Raise(CURLcode code, const std::string& stage);

  // "C: " and "S: " lines, each ended by LF.
  const std::string& Dialogue() const;
  // Called with each line as it goes out (true) or comes in (false), without
  // its line end and after the password is blotted out.
  void OnLine(std::function<void(bool out, std::string_view line)> listener);

  struct State;

 private:
  ServerAccess access_;
  ConnectionSettings settings_;
  const std::atomic<bool>& cancel_;
  Protocol protocol_;
  std::unique_ptr<State> state_;
};

// A command line as the dialogue keeps it: what would give the password (or
// its encoded form) away is replaced by "***". `afterChallenge` is true for
// the line that answers a "334" challenge of SMTP authentication.
std::string BlottedCommand(std::string_view line, bool afterChallenge, const std::string& password);

}  // namespace vellumite
