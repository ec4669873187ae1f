#include "transport/mail_servers.h"

#include <arpa/inet.h>
#include <curl/curl.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>

#include "text/errors.h"
#include "transport/transport_error.h"

namespace vellumite {
namespace {

void InitCurl() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct Upload {
  const std::string* bytes;
  size_t offset = 0;
};

size_t ReadUpload(char* buffer, size_t size, size_t count, void* user) {
  Upload& upload = *static_cast<Upload*>(user);
  const size_t n = std::min(size * count, upload.bytes->size() - upload.offset);
  std::memcpy(buffer, upload.bytes->data() + upload.offset, n);
  upload.offset += n;
  return n;
}

size_t AppendText(char* data, size_t size, size_t count, void* user) {
  static_cast<std::string*>(user)->append(data, size * count);
  return size * count;
}

size_t WriteFile(char* data, size_t size, size_t count, void* user) {
  return std::fwrite(data, 1, size * count, static_cast<FILE*>(user));
}

}  // namespace

struct Connection::Handle {
  CURLM* multi = nullptr;  // its cache keeps the connection between transfers
  CURL* curl = nullptr;
  char error[CURL_ERROR_SIZE] = {};
  const std::atomic<bool>* cancel = nullptr;
  const ByteProgress* progress = nullptr;
  ~Handle() {
    if (curl != nullptr) curl_easy_cleanup(curl);
    if (multi != nullptr) curl_multi_cleanup(multi);
  }
};

namespace {

int Progress(void* user, curl_off_t downTotal, curl_off_t downNow, curl_off_t upTotal, curl_off_t upNow) {
  auto& handle = *static_cast<Connection::Handle*>(user);
  if (handle.cancel->load()) return 1;
  if (handle.progress != nullptr && *handle.progress) {
    if (upTotal > 0)
      (*handle.progress)(static_cast<uint64_t>(upNow), static_cast<uint64_t>(upTotal));
    else
      (*handle.progress)(static_cast<uint64_t>(downNow), static_cast<uint64_t>(downTotal));
  }
  return 0;
}

}  // namespace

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

Connection::Connection(const ServerAccess& access, const ConnectionSettings& settings,
                       const std::atomic<bool>& cancel, bool smtp)
    : access_(access),
      settings_(settings),
      cancel_(cancel),
      smtp_(smtp),
      handle_(std::make_unique<Handle>()) {
  InitCurl();
  handle_->cancel = &cancel_;
  const TransportSection section = smtp_ ? TransportSection::Smtp : TransportSection::Pop3;
  if (!IsPlainHostName(access_.host))
    throw TransportError(TransportSection::Socket, socket_error::kHostNotFound, ServerName(),
                         "bad host name");
  handle_->curl = curl_easy_init();
  handle_->multi = curl_multi_init();
  if (handle_->curl == nullptr || handle_->multi == nullptr)
    throw TransportError(TransportSection::Socket, socket_error::kStart, ServerName());
  (void)section;
}

Connection::~Connection() = default;

std::string Connection::ServerName() const { return access_.host + ":" + std::to_string(access_.port); }

void Connection::Prepare(const std::string& path) {
  CURL* curl = handle_->curl;
  const bool implicitTls = access_.port == (smtp_ ? 465 : 995);
  std::string host = access_.host;
  if (host.find(':') != std::string::npos && host.front() != '[') host = "[" + host + "]";
  const std::string url =
      std::string(smtp_ ? (implicitTls ? "smtps" : "smtp") : (implicitTls ? "pop3s" : "pop3")) + "://" +
      host + ":" + std::to_string(access_.port) + "/" + path;
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, smtp_ ? "smtp,smtps" : "pop3,pop3s");
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, handle_->error);
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, settings_.connectTimeoutSeconds);
  curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, settings_.stallSeconds);
  curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &Progress);
  curl_easy_setopt(curl, CURLOPT_XFERINFODATA, handle_.get());
  // The certificate is always verified; only the store it is verified
  // against can be chosen.
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
  if (!settings_.caFile.empty()) curl_easy_setopt(curl, CURLOPT_CAINFO, settings_.caFile.c_str());
  if (!implicitTls)
    curl_easy_setopt(curl, CURLOPT_USE_SSL, IsLoopbackHost(access_.host) ? CURLUSESSL_TRY : CURLUSESSL_ALL);
  if (access_.logIn) {
    curl_easy_setopt(curl, CURLOPT_USERNAME, access_.user.c_str());
    curl_easy_setopt(curl, CURLOPT_PASSWORD, access_.password.c_str());
  }
}

void Connection::Raise(int codeValue, const std::string& stage) {
  const CURLcode code = static_cast<CURLcode>(codeValue);
  if (code == CURLE_ABORTED_BY_CALLBACK || cancel_.load()) throw TransportCancelled();
  long response = 0;
  curl_easy_getinfo(handle_->curl, CURLINFO_RESPONSE_CODE, &response);
  long osError = 0;
  curl_easy_getinfo(handle_->curl, CURLINFO_OS_ERRNO, &osError);
  const std::string said = handle_->error[0] != 0 ? handle_->error : curl_easy_strerror(code);
  const std::string detail = stage + ": " + said + " (curl " + std::to_string(codeValue) + ", reply " +
                             std::to_string(response) + ")";
  const std::string server = ServerName();
  using S = TransportSection;
  const S own = smtp_ ? S::Smtp : S::Pop3;
  switch (code) {
    case CURLE_COULDNT_RESOLVE_HOST:
      throw TransportError(S::Socket, socket_error::kHostNotFound, server, detail);
    case CURLE_COULDNT_CONNECT:
      throw TransportError(S::Socket,
                           osError == ECONNREFUSED ? socket_error::kRefused : socket_error::kConnect, server,
                           detail);
    case CURLE_OPERATION_TIMEDOUT:
      throw TransportError(S::Socket, socket_error::kTimeout, server, detail);
    case CURLE_USE_SSL_FAILED:
      throw TransportError(S::Tls, tls_error::kNotOffered, server, detail);
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
      throw TransportError(S::Tls, tls_error::kCertificate, server, detail);
    case CURLE_SSL_CONNECT_ERROR:
      throw TransportError(S::Tls, tls_error::kHandshake, server, detail);
    case CURLE_LOGIN_DENIED:
      throw TransportError(own, smtp_ ? smtp_error::kLoginRefused : pop3_error::kPasswordRefused, server,
                           detail);
    case CURLE_WEIRD_SERVER_REPLY:
      throw TransportError(own, smtp_ ? smtp_error::kNoGreeting : pop3_error::kNoGreeting, server, detail);
    case CURLE_GOT_NOTHING:
    case CURLE_PARTIAL_FILE:
    case CURLE_RECV_ERROR:
      if (smtp_ && response >= 400) throw TransportError(S::Smtp, smtp_error::kLetterRefused, server, detail);
      if (!smtp_ && response == 0 && stage == "retrieve")
        throw TransportError(S::Pop3, pop3_error::kClosed, server, detail);
      throw TransportError(own, smtp_ ? smtp_error::kClosed : pop3_error::kClosed, server, detail);
    case CURLE_SEND_ERROR:
      if (smtp_) {
        if (response == 530) throw TransportError(S::Smtp, smtp_error::kAuthRequired, server, detail);
        if (said.find("MAIL failed") != std::string::npos)
          throw TransportError(S::Smtp, smtp_error::kSenderRefused, server, detail);
        if (said.find("RCPT failed") != std::string::npos)
          throw TransportError(S::Smtp, smtp_error::kRecipientRefused, server, detail);
        if (response >= 400) throw TransportError(S::Smtp, smtp_error::kLetterRefused, server, detail);
      }
      throw TransportError(S::Socket, socket_error::kSend, server, detail);
    default:
      break;
  }
  if (smtp_ && response == 530) throw TransportError(S::Smtp, smtp_error::kAuthRequired, server, detail);
  if (code >= CURLE_SSL_ENGINE_NOTFOUND && code <= CURLE_SSL_CRL_BADFILE)
    throw TransportError(S::Tls, tls_error::kOther, server, detail);
  if (!smtp_ && stage == "list") throw TransportError(S::Pop3, pop3_error::kList, server, detail);
  if (!smtp_ && stage == "retrieve") throw TransportError(S::Pop3, pop3_error::kRetrieve, server, detail);
  throw TransportError(own, smtp_ ? smtp_error::kOther : pop3_error::kOther, server, detail);
}

void Connection::Perform(const std::string& stage) {
  if (cancel_.load()) throw TransportCancelled();
  handle_->error[0] = 0;
  // Driven in steps of at most 100 ms, so that a cancel is seen at once
  // even while the server says nothing at all.
  CURLM* multi = handle_->multi;
  CURL* curl = handle_->curl;
  curl_multi_add_handle(multi, curl);
  CURLcode code = CURLE_OK;
  int running = 1;
  for (;;) {
    if (curl_multi_perform(multi, &running) != CURLM_OK) {
      code = CURLE_OUT_OF_MEMORY;
      break;
    }
    if (running == 0) {
      int queued = 0;
      while (CURLMsg* message = curl_multi_info_read(multi, &queued))
        if (message->msg == CURLMSG_DONE && message->easy_handle == curl) code = message->data.result;
      break;
    }
    if (cancel_.load()) {
      code = CURLE_ABORTED_BY_CALLBACK;
      break;
    }
    curl_multi_poll(multi, nullptr, 0, 100, nullptr);
  }
  curl_multi_remove_handle(multi, curl);
  handle_->progress = nullptr;
  if (code != CURLE_OK) Raise(code, stage);
}

void Connection::Send(const OutgoingMail& mail, const ByteProgress& progress) {
  CURL* curl = handle_->curl;
  Prepare("");
  const std::string from = "<" + mail.envelopeFrom + ">";
  curl_easy_setopt(curl, CURLOPT_MAIL_FROM, from.c_str());
  curl_slist* recipients = nullptr;
  for (const std::string& to : mail.recipients)
    recipients = curl_slist_append(recipients, ("<" + to + ">").c_str());
  struct ListGuard {
    curl_slist* list;
    ~ListGuard() { curl_slist_free_all(list); }
  } guard{recipients};
  curl_easy_setopt(curl, CURLOPT_MAIL_RCPT, recipients);
  Upload upload{&mail.bytes};
  curl_easy_setopt(curl, CURLOPT_UPLOAD, 1L);
  curl_easy_setopt(curl, CURLOPT_READFUNCTION, &ReadUpload);
  curl_easy_setopt(curl, CURLOPT_READDATA, &upload);
  curl_easy_setopt(curl, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(mail.bytes.size()));
  handle_->progress = &progress;
  Perform("send");
  curl_easy_setopt(curl, CURLOPT_MAIL_RCPT, nullptr);
}

std::vector<std::string> Connection::Listing(const char* command) {
  CURL* curl = handle_->curl;
  Prepare("");
  std::string listing;
  curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, command);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &AppendText);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &listing);
  Perform("list");
  curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, nullptr);
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < listing.size()) {
    size_t end = listing.find('\n', start);
    if (end == std::string::npos) end = listing.size();
    std::string& line = lines.emplace_back(listing.substr(start, end - start));
    start = end + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
  }
  return lines;
}

std::vector<std::pair<uint32_t, uint64_t>> Connection::Sizes() {
  std::vector<std::pair<uint32_t, uint64_t>> sizes;
  for (const std::string& line : Listing("LIST")) {
    uint64_t number = 0, size = 0;
    size_t i = 0;
    bool ok = i < line.size() && line[i] >= '0' && line[i] <= '9';
    for (; i < line.size() && line[i] >= '0' && line[i] <= '9' && number <= UINT32_MAX; ++i)
      number = number * 10 + static_cast<uint64_t>(line[i] - '0');
    ok = ok && i < line.size() && line[i] == ' ' && i + 1 < line.size();
    for (++i; ok && i < line.size() && line[i] != ' '; ++i) {
      if (line[i] < '0' || line[i] > '9' || size > (UINT64_MAX - 9) / 10) ok = false;
      size = size * 10 + static_cast<uint64_t>(line[i] - '0');
    }
    if (ok && number > 0 && number <= UINT32_MAX) sizes.emplace_back(static_cast<uint32_t>(number), size);
  }
  return sizes;
}

std::vector<std::pair<uint32_t, std::string>> Connection::UniqueIds() {
  std::vector<std::pair<uint32_t, std::string>> ids;
  for (const std::string& line : Listing("UIDL")) {
    const size_t space = line.find(' ');
    if (space == std::string::npos || space == 0) continue;
    uint32_t number = 0;
    bool digits = true;
    for (size_t i = 0; i < space; ++i) {
      if (line[i] < '0' || line[i] > '9' || number > 100000000u)
        digits = false;
      else
        number = number * 10 + static_cast<uint32_t>(line[i] - '0');
    }
    const std::string id = line.substr(space + 1);
    // RFC 1939: 1 to 70 characters from 0x21 to 0x7E.
    bool idOk = !id.empty() && id.size() <= 70;
    for (unsigned char c : id) idOk = idOk && c >= 0x21 && c <= 0x7E;
    if (digits && number > 0 && idOk) ids.emplace_back(number, id);
  }
  return ids;
}

void Connection::Retrieve(uint32_t number, uint64_t expectedSize, const std::string& path,
                          const ByteProgress& progress) {
  CURL* curl = handle_->curl;
  Prepare(std::to_string(number));
  FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) RaiseFileError(kErrorFileCreate, path);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &WriteFile);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, file);
  handle_->progress = &progress;
  try {
    Perform("retrieve");
  } catch (...) {
    std::fclose(file);
    throw;
  }
  const long got = std::ftell(file);
  if (std::fclose(file) != 0 || got < 0) RaiseFileError(kErrorFileWrite, path);
  // The server ends a message with a line of one dot; a connection closed
  // before it makes the library end the transfer as if all had come.
  if (static_cast<uint64_t>(got) < expectedSize)
    throw TransportError(TransportSection::Pop3, pop3_error::kClosed, ServerName(),
                         "message " + std::to_string(number) + " cut short: " + std::to_string(got) + " of " +
                             std::to_string(expectedSize) + " octets");
}

}  // namespace vellumite
