/*
 * Runs SMTP or POP3 transfers through one libcurl easy handle driven by a multi handle, both owned
 * by State. The constructor checks the host and the TLS choice before it makes the handles. After
 * that a transfer goes Prepare, then the caller's own options through Easy(), then Perform, and a
 * failing code goes to Raise, which turns it into an exception. While Perform runs, libcurl calls
 * Progress and Debug with the State. Debug hands commands and replies to Take, which cuts them
 * into lines, and Line blots them, adds them to the dialogue and tells the listener.
 */
#include "transport/curl_transfer.h"

#include <cctype>
#include <cerrno>
#include <mutex>

#include "encoding/base64.h"
#include "transport/transport_error.h"

namespace vellumite {
namespace {

// call_once makes other threads wait until the global init has finished, so curl_easy_init does
// not start it by itself in two threads at once.
void InitCurl() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Setting bit 0x20 folds ASCII letter case. The word must end at a space or at the line's end:
// "pass x" matches "PASS", "PASSWORD" does not.
bool StartsWithWord(std::string_view line, std::string_view word) {
  if (line.size() < word.size()) return false;
  for (size_t i = 0; i < word.size(); ++i)
    if ((line[i] | 0x20) != (word[i] | 0x20)) return false;
  return line.size() == word.size() || line[word.size()] == ' ';
}

// True when `line` is base64 whose bytes hold `password` (a SASL answer
// sent without a challenge before it).
bool EncodesPassword(std::string_view line, const std::string& password) {
  // An empty password would be found in whatever the line decodes to, and every base64-looking
  // line would be blotted.
  if (password.empty() || line.size() < 4 || line.size() > 4096) return false;
  // A space or colon ends the test here, so a command with arguments is not decoded. "QUIT" gets
  // through, as four base64 letters, and is kept unless its three bytes hold the password.
  for (char c : line)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '/' && c != '=') return false;
  std::string bytes(DecodeBase64Length(line.size()), '\0');
  // A PLAIN answer separates its fields by NUL bytes; the std::string search goes past them.
  bytes.resize(DecodeBase64(line, bytes));
  return bytes.find(password) != std::string::npos;
}

}  // namespace

std::string BlottedCommand(std::string_view line, bool afterChallenge, const std::string& password) {
  // This test comes first because the answer to a challenge carries no verb to know it by. It is
  // blotted whole, a user name as well.
  if (afterChallenge || EncodesPassword(line, password)) return "***";
  if (StartsWithWord(line, "PASS")) return "PASS ***";
  if (StartsWithWord(line, "AUTH") || StartsWithWord(line, "APOP")) {
    // The verb and its first word (the mechanism, or the APOP user) stay.
    const size_t first = line.find(' ', 5);
    // The search starts at 5, just after the verb and its space. In "AUTH PLAIN AGE=" it finds the
    // space at 10 and gives "AUTH PLAIN ***"; "AUTH LOGIN" has no second space and is kept whole.
    if (first == std::string_view::npos) return std::string(line);
    return std::string(line.substr(0, first)) + " ***";
  }
  std::string kept(line);
  if (!password.empty())
    for (size_t at; (at = kept.find(password)) != std::string::npos;)
      kept.replace(at, password.size(), "***");
  return kept;
}

// What the libcurl callbacks work on. libcurl holds raw pointers to this object and to its error
// buffer, so it lives on the heap and stays at one address as long as the handles do.
struct CurlTransfer::State {
  CURLM* multi = nullptr;  // its cache keeps the connection between transfers
  CURL* curl = nullptr;
  char error[CURL_ERROR_SIZE] = {};
  const std::atomic<bool>* cancel = nullptr;
  // Set for the length of one Perform, null between transfers.
  const ByteProgress* progress = nullptr;
  std::string password;
  std::string dialogue;
  // The unfinished last line of each direction, kept until its LF arrives.
  std::string pendingIn, pendingOut;
  bool challenged = false;  // the last reply was a 334 challenge
  std::function<void(bool, std::string_view)> listener;

  // Also runs when the constructor throws, so either handle may still be null. The easy handle
  // goes before the multi handle, whose cleanup closes the cached connection.
  ~State() {
    if (curl != nullptr) curl_easy_cleanup(curl);
    if (multi != nullptr) curl_multi_cleanup(multi);
  }

  void Line(bool out, std::string_view line) {
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    // `challenged` still tells of the reply before this line here, so it must be read before the
    // update below.
    std::string kept = out ? BlottedCommand(line, challenged, password) : std::string(line);
    if (!out)
      challenged = line.substr(0, 4) == "334 " || line == "334";
    else
      challenged = false;
    // Above 65536 bytes the text is cut to its newest 32768, so the erase is needed once in many
    // lines instead of at every one. The first line left may be a partial one.
    if (dialogue.size() > kMaxDialogueBytes) dialogue.erase(0, dialogue.size() - kMaxDialogueBytes / 2);
    dialogue.append(out ? "C: " : "S: ").append(kept).push_back('\n');
    if (listener) listener(out, kept);
  }

  void Take(bool out, const char* data, size_t size) {
    // libcurl may hand over a piece that ends inside a line: "+OK he" followed by "llo\r\n"
    // reaches Line once, as "+OK hello".
    std::string& pending = out ? pendingOut : pendingIn;
    pending.append(data, size);
    size_t start = 0;
    for (size_t end; (end = pending.find('\n', start)) != std::string::npos; start = end + 1)
      Line(out, std::string_view(pending).substr(start, end - start));
    // Erased after the loop, since the views given to Line point into this buffer.
    pending.erase(0, start);
  }
};

namespace {

int Progress(void* user, curl_off_t downTotal, curl_off_t downNow, curl_off_t upTotal, curl_off_t upNow) {
  auto& state = *static_cast<CurlTransfer::State*>(user);
  // A nonzero return makes libcurl stop with CURLE_ABORTED_BY_CALLBACK, which Raise turns into
  // TransportCancelled.
  if (state.cancel->load()) return 1;
  if (state.progress != nullptr && *state.progress) {
    // A known upload size means a letter is being sent. Otherwise the download counts are
    // reported, and their total may be 0 when the size is not known.
    if (upTotal > 0)
      (*state.progress)(static_cast<uint64_t>(upNow), static_cast<uint64_t>(upTotal));
    else
      (*state.progress)(static_cast<uint64_t>(downNow), static_cast<uint64_t>(downTotal));
  }
  return 0;
}

int Debug(CURL*, curl_infotype type, char* data, size_t size, void* user) {
  auto& state = *static_cast<CurlTransfer::State*>(user);
  // Commands and replies of these protocols come as header data. Message bodies, TLS records and
  // libcurl's own remarks have other types and stay out of the dialogue.
  if (type == CURLINFO_HEADER_OUT) state.Take(true, data, size);
  if (type == CURLINFO_HEADER_IN) state.Take(false, data, size);
  return 0;
}

}  // namespace

CurlTransfer::CurlTransfer(const ServerAccess& access, const ConnectionSettings& settings,
                           const std::atomic<bool>& cancel, Protocol protocol)
    : access_(access),
      settings_(settings),
      cancel_(cancel),
      protocol_(protocol),
      state_(std::make_unique<State>()) {
  InitCurl();
  // cancel_ is a reference, so this is the address of the caller's flag, which has to outlive this
  // object.
  state_->cancel = &cancel_;
  state_->password = access_.password;
  if (!IsPlainHostName(access_.host))
    throw TransportError(TransportSection::Socket, socket_error::kHostNotFound, ServerName(),
                         "bad host name");
  // No byte goes to a server off this machine without TLS.
  if (TlsUseOf(access_, protocol_ == Protocol::Smtp) == TlsUse::None && !IsLoopbackHost(access_.host))
    throw TransportError(TransportSection::Tls, tls_error::kPlainRefused, ServerName(),
                         "no TLS chosen for a server that is not on the loopback address");
  state_->curl = curl_easy_init();
  state_->multi = curl_multi_init();
  if (state_->curl == nullptr || state_->multi == nullptr)
    throw TransportError(TransportSection::Socket, socket_error::kStart, ServerName());
}

// Defaulted here and not in the header, because unique_ptr needs the complete State to delete it.
CurlTransfer::~CurlTransfer() = default;

std::string CurlTransfer::ServerName() const { return access_.host + ":" + std::to_string(access_.port); }

CURL* CurlTransfer::Easy() const { return state_->curl; }

const std::string& CurlTransfer::Dialogue() const { return state_->dialogue; }

void CurlTransfer::OnLine(std::function<void(bool out, std::string_view line)> listener) {
  state_->listener = std::move(listener);
}

void CurlTransfer::Prepare(const std::string& path) {
  CURL* curl = state_->curl;
  const bool smtp = protocol_ == Protocol::Smtp;
  // The reset drops the options of the last transfer, those set through Easy() included, so
  // callers set theirs after Prepare. The connection is not lost: it sits in the multi handle's
  // cache.
  curl_easy_reset(curl);
  const TlsUse tls = TlsUseOf(access_, smtp);
  const bool implicitTls = tls == TlsUse::Implicit;
  std::string host = access_.host;
  // An IPv6 address needs brackets in a URL, or its colons would run into the port: "::1" with
  // port 110 becomes "[::1]:110".
  if (host.find(':') != std::string::npos && host.front() != '[') host = "[" + host + "]";
  const std::string url =
      std::string(smtp ? (implicitTls ? "smtps" : "smtp") : (implicitTls ? "pop3s" : "pop3")) + "://" + host +
      ":" + std::to_string(access_.port) + "/" + path;
  // libcurl copies string options, so `url` may go out of scope. The error buffer below is not
  // copied.
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, smtp ? "smtp,smtps" : "pop3,pop3s");
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, state_->error);
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, settings_.connectTimeoutSeconds);
  // Less than one byte a second for stallSeconds ends the transfer as timed out. No limit is set
  // on the whole time, so a large letter may take long as long as it moves.
  curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, settings_.stallSeconds);
  // Without this libcurl does not call Progress.
  curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &Progress);
  curl_easy_setopt(curl, CURLOPT_XFERINFODATA, state_.get());
  curl_easy_setopt(curl, CURLOPT_DEBUGFUNCTION, &Debug);
  curl_easy_setopt(curl, CURLOPT_DEBUGDATA, state_.get());
  // Debug is called only in verbose mode; without it the dialogue would stay empty.
  curl_easy_setopt(curl, CURLOPT_VERBOSE, 1L);
  // The certificate is always verified; only the store it is verified
  // against can be chosen.
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
  // The account's own certificate file goes before the general one. With both empty libcurl keeps
  // its default store.
  const std::string& trusted = access_.certificateFile.empty() ? settings_.caFile : access_.certificateFile;
  if (!trusted.empty()) curl_easy_setopt(curl, CURLOPT_CAINFO, trusted.c_str());
  // CURLUSESSL_ALL fails with CURLE_USE_SSL_FAILED when TLS cannot be had, which Raise reports as
  // kNotOffered. Implicit needs none of these three lines, since the URL scheme already starts
  // TLS.
  if (tls == TlsUse::Required) curl_easy_setopt(curl, CURLOPT_USE_SSL, CURLUSESSL_ALL);
  if (tls == TlsUse::WhenOffered) curl_easy_setopt(curl, CURLOPT_USE_SSL, CURLUSESSL_TRY);
  if (tls == TlsUse::None) curl_easy_setopt(curl, CURLOPT_USE_SSL, CURLUSESSL_NONE);
  if (access_.logIn) {
    curl_easy_setopt(curl, CURLOPT_USERNAME, access_.user.c_str());
    curl_easy_setopt(curl, CURLOPT_PASSWORD, access_.password.c_str());
  }
}

CURLcode CurlTransfer::Perform(const ByteProgress* progress) {
  if (cancel_.load()) throw TransportCancelled();
  // Cleared so that Raise cannot quote the text of an earlier failure.
  state_->error[0] = 0;
  state_->progress = progress;
  // Driven in steps of at most 100 ms, so that a cancel is seen at once
  // even while the server says nothing at all.
  CURLM* multi = state_->multi;
  CURL* curl = state_->curl;
  curl_multi_add_handle(multi, curl);
  CURLcode code = CURLE_OK;
  int running = 1;
  for (;;) {
    // A failure of the multi handle has no CURLcode of its own; it is passed on as
    // CURLE_OUT_OF_MEMORY.
    if (curl_multi_perform(multi, &running) != CURLM_OK) {
      code = CURLE_OUT_OF_MEMORY;
      break;
    }
    if (running == 0) {
      int queued = 0;
      // The transfer's result comes only through this queue, and it must be read before the handle
      // is removed.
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
  // Reached by every way out of the loop; the handle has to be out of the multi handle before the
  // next Perform can add it again.
  curl_multi_remove_handle(multi, curl);
  state_->progress = nullptr;
  return code;
}

void CurlTransfer::Raise(CURLcode code, const std::string& stage) {
  // A cancel goes first, because the transfer may have ended with some other code at the same
  // moment.
  if (code == CURLE_ABORTED_BY_CALLBACK || cancel_.load()) throw TransportCancelled();
  const bool smtp = protocol_ == Protocol::Smtp;
  long response = 0;
  curl_easy_getinfo(state_->curl, CURLINFO_RESPONSE_CODE, &response);
  long osError = 0;
  curl_easy_getinfo(state_->curl, CURLINFO_OS_ERRNO, &osError);
  const std::string said = state_->error[0] != 0 ? state_->error : curl_easy_strerror(code);
  const std::string detail = stage + ": " + said + " (curl " + std::to_string(static_cast<int>(code)) +
                             ", reply " + std::to_string(response) + ")";
  const std::string server = ServerName();
  using S = TransportSection;
  const S own = smtp ? S::Smtp : S::Pop3;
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
      throw TransportError(own, smtp ? smtp_error::kLoginRefused : pop3_error::kPasswordRefused, server,
                           detail);
    case CURLE_WEIRD_SERVER_REPLY:
      throw TransportError(own, smtp ? smtp_error::kNoGreeting : pop3_error::kNoGreeting, server, detail);
    case CURLE_GOT_NOTHING:
    case CURLE_PARTIAL_FILE:
    case CURLE_RECV_ERROR:
      // A server that refuses a letter may close the connection right after its reply. A last
      // reply of 400 or more is therefore reported as the refusal, not as a lost connection.
      if (smtp && response >= 400) throw TransportError(S::Smtp, smtp_error::kLetterRefused, server, detail);
      throw TransportError(own, smtp ? smtp_error::kClosed : pop3_error::kClosed, server, detail);
    case CURLE_SEND_ERROR:
      if (smtp) {
        // Tested before the "MAIL failed" text: a server that wants a login may answer MAIL with
        // 530, which would otherwise read as a refused sender.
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
  if (smtp && response == 530) throw TransportError(S::Smtp, smtp_error::kAuthRequired, server, detail);
  if (code >= CURLE_SSL_ENGINE_NOTFOUND && code <= CURLE_SSL_CRL_BADFILE)
    throw TransportError(S::Tls, tls_error::kOther, server, detail);
  // The stage names are compared as text, so callers have to pass exactly these words to get the
  // number that fits; another stage ends in kOther.
  if (!smtp && stage == "list") throw TransportError(S::Pop3, pop3_error::kList, server, detail);
  if (!smtp && stage == "retrieve") throw TransportError(S::Pop3, pop3_error::kRetrieve, server, detail);
  if (!smtp && stage == "delete") throw TransportError(S::Pop3, pop3_error::kDelete, server, detail);
  throw TransportError(own, smtp ? smtp_error::kOther : pop3_error::kOther, server, detail);
}

}  // namespace vellumite
