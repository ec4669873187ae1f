/*
 * Holds one IMAP session through libetpan. The constructor connects, settles TLS and logs in; the
 * command methods then run libetpan calls and pass the result to Check, which returns on success
 * and throws otherwise. The capabilities read from the server decide between extension commands
 * and plain ones. Methods that take or return UIDs of messages work on the folder last opened by
 * Select, so Select has to come first. Answers are copied into the program's own types and
 * libetpan's lists freed, while Logger keeps the dialogue from the traffic.
 */
#include "transport/imap/imap_session.h"

#include <libetpan/libetpan.h>

#include <algorithm>
#include <cctype>
#include <cstring>

#include "transport/curl_transfer.h"
#include "transport/imap/imap_stream.h"
#include "transport/transport_error.h"

namespace vellumite {
namespace {

// A security setting chosen by the user goes to TlsUseOf. Automatic goes by port and host: 993
// starts with TLS, and another port, such as 143, needs STARTTLS unless the host is a loopback
// one, where it is used when offered.
TlsUse ImapTlsUse(const ServerAccess& access) {
  if (access.security != ConnectionSecurity::Automatic) return TlsUseOf(access, false);
  if (access.port == 993) return TlsUse::Implicit;
  return IsLoopbackHost(access.host) ? TlsUse::WhenOffered : TlsUse::Required;
}

std::string Upper(std::string text) {
  // The cast keeps bytes above 127 from reaching toupper as negative numbers, which is undefined.
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

// Owners of what the library allocates.
struct SetOwner {
  // May be null: PairedUids gets null sets when the server names no UIDs.
  mailimap_set* set;
  ~SetOwner() {
    if (set != nullptr) mailimap_set_free(set);
  }
};

// Packs the UIDs into ranges to keep the command short: 7, 3, 4, 5, 3 becomes 3:5,7. The caller
// owns the set. An empty list would give an empty set, which no command can carry, so callers
// return before that.
mailimap_set* SetOf(const std::vector<uint32_t>& uids) {
  std::vector<uint32_t> sorted(uids);
  std::sort(sorted.begin(), sorted.end());
  sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
  mailimap_set* set = mailimap_set_new_empty();
  for (size_t i = 0; i < sorted.size();) {
    size_t j = i;
    while (j + 1 < sorted.size() && sorted[j + 1] == sorted[j] + 1) ++j;
    mailimap_set_add_interval(set, sorted[i], sorted[j]);
    i = j + 1;
  }
  return set;
}

std::vector<uint32_t> UidsOf(const mailimap_set* set) {
  std::vector<uint32_t> uids;
  // A null set counts as no UIDs, which is how a COPY without COPYUID in its answer ends up with
  // no pairs.
  if (set == nullptr) return uids;
  for (clistiter* i = clist_begin(set->set_list); i != nullptr; i = clist_next(i)) {
    const auto* item = static_cast<const mailimap_set_item*>(clist_content(i));
    // A range is never larger than what a folder can hold.
    if (item->set_last < item->set_first || item->set_last - item->set_first > 10'000'000) continue;
    // The counter has 64 bits so that a range ending at 4294967295 comes to an end instead of
    // wrapping to 0.
    for (uint64_t uid = item->set_first; uid <= item->set_last; ++uid)
      uids.push_back(static_cast<uint32_t>(uid));
  }
  return uids;
}

// Builds a new list that the caller has to free or hand on to a libetpan object that frees it.
mailimap_flag_list* FlagListOf(const ImapFlags& flags) {
  mailimap_flag_list* list = mailimap_flag_list_new_empty();
  if (flags.seen) mailimap_flag_list_add(list, mailimap_flag_new_seen());
  if (flags.flagged) mailimap_flag_list_add(list, mailimap_flag_new_flagged());
  if (flags.deleted) mailimap_flag_list_add(list, mailimap_flag_new_deleted());
  if (flags.answered) mailimap_flag_list_add(list, mailimap_flag_new_answered());
  if (flags.draft) mailimap_flag_list_add(list, mailimap_flag_new_draft());
  // The list frees its keywords with free(), so it gets a strdup copy and not the string's own
  // buffer.
  for (const std::string& keyword : flags.keywords)
    mailimap_flag_list_add(list, mailimap_flag_new_flag_keyword(::strdup(keyword.c_str())));
  return list;
}

void ReadFlag(const mailimap_flag* flag, ImapFlags& flags) {
  switch (flag->fl_type) {
    case MAILIMAP_FLAG_SEEN:
      flags.seen = true;
      break;
    case MAILIMAP_FLAG_FLAGGED:
      flags.flagged = true;
      break;
    case MAILIMAP_FLAG_DELETED:
      flags.deleted = true;
      break;
    case MAILIMAP_FLAG_ANSWERED:
      flags.answered = true;
      break;
    case MAILIMAP_FLAG_DRAFT:
      flags.draft = true;
      break;
    case MAILIMAP_FLAG_KEYWORD:
      if (flag->fl_data.fl_keyword != nullptr) flags.keywords.insert(flag->fl_data.fl_keyword);
      break;
    // Flags without a field in ImapFlags, such as system flags of an extension, are passed over.
    default:
      break;
  }
}

// Reads one FETCH answer. Its items may come in any order and in three kinds: flags are dynamic,
// UID, size and body are static, and the mod-sequence comes from an extension. What the server did
// not send keeps its default.
ImapMessage MessageOf(const mailimap_msg_att* att) {
  ImapMessage message;
  for (clistiter* i = clist_begin(att->att_list); i != nullptr; i = clist_next(i)) {
    const auto* item = static_cast<const mailimap_msg_att_item*>(clist_content(i));
    if (item->att_type == MAILIMAP_MSG_ATT_ITEM_DYNAMIC && item->att_data.att_dyn != nullptr &&
        item->att_data.att_dyn->att_list != nullptr) {
      for (clistiter* f = clist_begin(item->att_data.att_dyn->att_list); f != nullptr; f = clist_next(f)) {
        const auto* fetched = static_cast<const mailimap_flag_fetch*>(clist_content(f));
        // FETCH_OTHER marks an ordinary flag; the other type is \Recent, which is not kept.
        if (fetched->fl_type == MAILIMAP_FLAG_FETCH_OTHER && fetched->fl_flag != nullptr)
          ReadFlag(fetched->fl_flag, message.flags);
      }
    } else if (item->att_type == MAILIMAP_MSG_ATT_ITEM_STATIC && item->att_data.att_static != nullptr) {
      const mailimap_msg_att_static* s = item->att_data.att_static;
      if (s->att_type == MAILIMAP_MSG_ATT_UID) message.uid = s->att_data.att_uid;
      if (s->att_type == MAILIMAP_MSG_ATT_RFC822_SIZE) message.size = s->att_data.att_rfc822_size;
      // The body is copied by its length, not up to a NUL, so that binary bytes survive.
      if (s->att_type == MAILIMAP_MSG_ATT_BODY_SECTION && s->att_data.att_body_section != nullptr &&
          s->att_data.att_body_section->sec_body_part != nullptr)
        message.bytes.assign(s->att_data.att_body_section->sec_body_part,
                             s->att_data.att_body_section->sec_length);
    } else if (item->att_type == MAILIMAP_MSG_ATT_ITEM_EXTENSION &&
               item->att_data.att_extension_data != nullptr) {
      const mailimap_extension_data* data = item->att_data.att_extension_data;
      // ext_data has no type of its own, so the extension and the kind of answer are both checked
      // before the cast.
      if (data->ext_extension == &mailimap_extension_condstore &&
          data->ext_type == MAILIMAP_CONDSTORE_TYPE_FETCH_DATA && data->ext_data != nullptr)
        message.modSeq =
            static_cast<const mailimap_condstore_fetch_mod_resp*>(data->ext_data)->cs_modseq_value;
    }
  }
  return message;
}

// Takes over the list and frees it once the messages are copied; callers must not touch it
// afterwards.
std::vector<ImapMessage> MessagesOf(clist* result) {
  std::vector<ImapMessage> messages;
  if (result == nullptr) return messages;
  messages.reserve(clist_count(result));
  for (clistiter* i = clist_begin(result); i != nullptr; i = clist_next(i)) {
    ImapMessage message = MessageOf(static_cast<const mailimap_msg_att*>(clist_content(i)));
    // Servers may send FETCH answers nobody asked for, such as a flag change without its UID. 0 is
    // not a valid UID, so these are dropped.
    if (message.uid != 0) messages.push_back(std::move(message));
  }
  mailimap_fetch_list_free(result);
  return messages;
}

}  // namespace

// libetpan calls this with pieces of traffic that need not end at a line end, so each direction
// has its own buffer for the unfinished line, as in CurlTransfer's State.
void ImapSession::Logger(mailimap*, int type, const char* data, size_t size, void* context) {
  auto& session = *static_cast<ImapSession*>(context);
  const bool out = type == MAILSTREAM_LOG_TYPE_DATA_SENT || type == MAILSTREAM_LOG_TYPE_DATA_SENT_PRIVATE;
  if (!out && type != MAILSTREAM_LOG_TYPE_DATA_RECEIVED) return;
  std::string& pending = out ? session.pendingOut_ : session.pendingIn_;
  // Data that libetpan itself marks as private is replaced before it reaches the buffer.
  if (type == MAILSTREAM_LOG_TYPE_DATA_SENT_PRIVATE) {
    pending += "***";
  } else {
    // Message bodies are not kept: a line longer than this is cut.
    pending.append(data, std::min<size_t>(size, 4096));
  }
  size_t start = 0;
  for (size_t end; (end = pending.find('\n', start)) != std::string::npos; start = end + 1) {
    std::string_view line = std::string_view(pending).substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    std::string kept(line);
    if (out) {
      const std::string upper = Upper(kept);
      // " LOGIN " is looked for close to the start, where only the tag comes before it. For "12
      // LOGIN ann pw" it is found at 2, and the 2 + 7 characters kept give "12 LOGIN ***". Other
      // commands go through BlottedCommand.
      const size_t login = upper.find(" LOGIN ");
      if (login != std::string::npos && login < 16)
        kept = kept.substr(0, login + 7) + "***";
      else
        kept = BlottedCommand(kept, false, session.password_);
    }
    std::string& dialogue = session.dialogue_;
    if (dialogue.size() > kMaxDialogueBytes) dialogue.erase(0, dialogue.size() - kMaxDialogueBytes / 2);
    // A line is kept to 512 characters, so one long answer cannot push out the rest of the
    // dialogue.
    dialogue.append(out ? "C: " : "S: ").append(kept.substr(0, 512)).push_back('\n');
  }
  pending.erase(0, start);
  // Literal data may go on for long without a LF; the buffer is then cut to its newest 4096 bytes.
  if (pending.size() > 8192) pending.erase(0, pending.size() - 4096);
}

ImapSession::ImapSession(const ServerAccess& access, const ConnectionSettings& settings,
                         const std::atomic<bool>& cancel)
    : password_(access.password), cancel_(cancel) {
  // Decided before the connection is made, so that a plain connection to a remote host is refused
  // without contacting it.
  const TlsUse tls = ImapTlsUse(access);
  const std::string server = access.host + ":" + std::to_string(access.port);
  // No byte goes to a server off this machine without TLS.
  if (tls == TlsUse::None && !IsLoopbackHost(access.host))
    throw TransportError(TransportSection::Tls, tls_error::kPlainRefused, server,
                         "no TLS chosen for a server that is not on the loopback address");
  connection_ = std::make_unique<ImapConnection>(access, settings, cancel);
  // With implicit TLS even the greeting is encrypted, so the handshake has to come before libetpan
  // reads anything.
  if (tls == TlsUse::Implicit) connection_->StartTls();
  imap_ = mailimap_new(0, nullptr);
  if (imap_ == nullptr) throw TransportError(TransportSection::Socket, socket_error::kStart, server);
  // A constructor that throws runs no destructor: the handle is freed here.
  try {
    Open(access, settings, tls, server);
  } catch (...) {
    mailimap_free(imap_);
    imap_ = nullptr;
    throw;
  }
}

void ImapSession::Open(const ServerAccess& access, const ConnectionSettings& settings, TlsUse tls,
                       const std::string& server) {
  // Set before the connect so that the greeting is in the dialogue too. libetpan keeps `this`, so
  // the session must stay at its address.
  mailimap_set_logger(imap_, &ImapSession::Logger, this);
  mailimap_set_timeout(imap_, settings.stallSeconds);
  mailstream* stream = mailstream_new(connection_->NewLowStream(), 8192);
  const int greeting = mailimap_connect(imap_, stream);
  // The authenticated greeting (PREAUTH) means that the server already knows the user; the login
  // below is skipped then.
  if (greeting != MAILIMAP_NO_ERROR_AUTHENTICATED && greeting != MAILIMAP_NO_ERROR_NON_AUTHENTICATED) {
    if (cancel_.load()) throw TransportCancelled();
    throw TransportError(TransportSection::Imap, imap_error::kNoGreeting, server,
                         "greeting: " + connection_->Failure());
  }
  // Needed at this point because the next test asks for STARTTLS.
  ReadCapabilities();
  if (tls == TlsUse::Required || (tls == TlsUse::WhenOffered && Has("STARTTLS"))) {
    if (!Has("STARTTLS"))
      throw TransportError(TransportSection::Tls, tls_error::kNotOffered, server, "no STARTTLS offered");
    // The handshake may start only after the server has agreed to the command; before that it
    // still reads plain text.
    if (mailimap_starttls(imap_) != MAILIMAP_NO_ERROR)
      throw TransportError(TransportSection::Tls, tls_error::kNotOffered, server, "STARTTLS refused");
    connection_->StartTls();
    // What was said before TLS does not count any more, and a server may offer other things on the
    // encrypted connection.
    ReadCapabilities();
  }
  // The password goes in the clear only to this machine.
  if (!connection_->Secure() && !IsLoopbackHost(access.host))
    throw TransportError(TransportSection::Tls, tls_error::kPlainRefused, server, "no TLS");
  if (greeting != MAILIMAP_NO_ERROR_AUTHENTICATED) {
    const int code = mailimap_login(imap_, access.user.c_str(), access.password.c_str());
    if (code != MAILIMAP_NO_ERROR) {
      // A lost connection is not a refused login: for this code Check throws a cancel, a timeout
      // or a closed session.
      if (code == MAILIMAP_ERROR_STREAM) Check(code, "login");
      throw TransportError(
          TransportSection::Imap, imap_error::kLoginRefused, server,
          std::string("login refused: ") + (imap_->imap_response ? imap_->imap_response : ""));
    }
  }
  // From here on the destructor says LOGOUT.
  loggedIn_ = true;
  // Many servers name extensions such as MOVE or CONDSTORE only after the login.
  ReadCapabilities();
}

ImapSession::~ImapSession() {
  if (imap_ != nullptr) {
    // LOGOUT waits for an answer, so it is left out after a cancel or a failed connection.
    // connection_ is still alive here, as members are destroyed after this body, so libetpan can
    // close its stream over it.
    if (loggedIn_ && !connection_->Cancelled() && connection_->Failure().empty()) mailimap_logout(imap_);
    mailimap_free(imap_);
  }
}

std::string ImapSession::ServerName() const { return connection_->ServerName(); }
bool ImapSession::Has(const std::string& capability) const {
  // Names are stored in upper case, so the question may be asked in any case.
  return capabilities_.count(Upper(capability)) != 0;
}
bool ImapSession::Secure() const { return connection_->Secure(); }
const std::string& ImapSession::Dialogue() const { return dialogue_; }

bool ImapSession::Alive() {
  // A failure already known answers without a command. Otherwise a NOOP asks the server, and its
  // error becomes false here instead of an exception.
  if (!connection_->Failure().empty()) return false;
  return mailimap_noop(imap_) == MAILIMAP_NO_ERROR;
}

void ImapSession::ReadCapabilities() {
  mailimap_capability_data* data = nullptr;
  // Check throws before the set is cleared, so a failed command leaves the old capabilities in
  // place.
  Check(mailimap_capability(imap_, &data), "capability");
  capabilities_.clear();
  if (data == nullptr) return;
  for (clistiter* i = clist_begin(data->cap_list); i != nullptr; i = clist_next(i)) {
    const auto* cap = static_cast<const struct mailimap_capability*>(clist_content(i));
    if (cap->cap_type == MAILIMAP_CAPABILITY_NAME && cap->cap_data.cap_name != nullptr)
      capabilities_.insert(Upper(cap->cap_data.cap_name));
    // Login methods are stored the way the server writes them, for example "AUTH=PLAIN".
    if (cap->cap_type == MAILIMAP_CAPABILITY_AUTH_TYPE && cap->cap_data.cap_auth_type != nullptr)
      capabilities_.insert("AUTH=" + Upper(cap->cap_data.cap_auth_type));
  }
  mailimap_capability_data_free(data);
}

// Returns for libetpan's three success codes and throws for the rest. Callers free their request
// objects before they call it, since nothing after a failing Check runs.
void ImapSession::Check(int code, const char* what) {
  if (code == MAILIMAP_NO_ERROR || code == MAILIMAP_NO_ERROR_AUTHENTICATED ||
      code == MAILIMAP_NO_ERROR_NON_AUTHENTICATED)
    return;
  // A cancel shows up as a stream error too, so it is looked at before the code.
  if (cancel_.load() || connection_->Cancelled()) throw TransportCancelled();
  const std::string server = ServerName();
  const std::string said = imap_ != nullptr && imap_->imap_response != nullptr ? imap_->imap_response : "";
  // The server's own words are preferred; without them the connection's failure text explains more
  // than the number.
  const std::string detail = std::string(what) + ": " + (said.empty() ? connection_->Failure() : said) +
                             " (libetpan " + std::to_string(code) + ")";
  if (code == MAILIMAP_ERROR_STREAM || code == MAILIMAP_ERROR_PARSE) {
    // A timeout is told from a closed connection by these words in Failure(), so the two places
    // have to change together.
    if (connection_->Failure().find("said nothing") != std::string::npos)
      throw TransportError(TransportSection::Socket, socket_error::kTimeout, server, detail);
    throw TransportError(TransportSection::Imap, imap_error::kClosed, server, detail);
  }
  // The remaining codes are grouped by the kind of command that failed; one that fits no group
  // stays kOther.
  int number = imap_error::kOther;
  switch (code) {
    case MAILIMAP_ERROR_LIST:
    case MAILIMAP_ERROR_SELECT:
    case MAILIMAP_ERROR_EXAMINE:
    case MAILIMAP_ERROR_CREATE:
    case MAILIMAP_ERROR_RENAME:
    case MAILIMAP_ERROR_DELETE:
      number = imap_error::kFolder;
      break;
    case MAILIMAP_ERROR_FETCH:
    case MAILIMAP_ERROR_UID_FETCH:
    case MAILIMAP_ERROR_SEARCH:
    case MAILIMAP_ERROR_UID_SEARCH:
      number = imap_error::kFetch;
      break;
    case MAILIMAP_ERROR_STORE:
    case MAILIMAP_ERROR_UID_STORE:
    case MAILIMAP_ERROR_EXPUNGE:
      number = imap_error::kStore;
      break;
    case MAILIMAP_ERROR_APPEND:
      number = imap_error::kAppend;
      break;
    case MAILIMAP_ERROR_COPY:
    case MAILIMAP_ERROR_UID_COPY:
    case MAILIMAP_ERROR_MOVE:
    case MAILIMAP_ERROR_UID_MOVE:
      number = imap_error::kMove;
      break;
    default:
      break;
  }
  throw TransportError(TransportSection::Imap, number, server, detail);
}

std::vector<ImapFolderInfo> ImapSession::List() {
  clist* result = nullptr;
  // The empty reference with "*" asks for the folders of all levels.
  Check(mailimap_list(imap_, "", "*", &result), "list");
  std::vector<ImapFolderInfo> folders;
  if (result == nullptr) return folders;
  for (clistiter* i = clist_begin(result); i != nullptr; i = clist_next(i)) {
    const auto* box = static_cast<const mailimap_mailbox_list*>(clist_content(i));
    if (box->mb_name == nullptr) continue;
    ImapFolderInfo info;
    info.name = box->mb_name;
    // IMAP takes INBOX in any letter case; one spelling makes it comparable with names kept
    // elsewhere, such as selected_.
    if (Upper(info.name) == "INBOX") info.name = "INBOX";
    info.delimiter = box->mb_delimiter;
    if (const mailimap_mbx_list_flags* flags = box->mb_flag) {
      // A folder that cannot be opened may be marked by the standard flag or by an extension flag,
      // so both places are read.
      if (flags->mbf_type == MAILIMAP_MBX_LIST_FLAGS_SFLAG &&
          flags->mbf_sflag == MAILIMAP_MBX_LIST_SFLAG_NOSELECT)
        info.selectable = false;
      for (clistiter* f = clist_begin(flags->mbf_oflags); f != nullptr; f = clist_next(f)) {
        const auto* oflag = static_cast<const mailimap_mbx_list_oflag*>(clist_content(f));
        if (oflag->of_type != MAILIMAP_MBX_LIST_OFLAG_FLAG_EXT || oflag->of_flag_ext == nullptr) continue;
        const std::string flag = Upper(oflag->of_flag_ext);
        if (flag == "NONEXISTENT" || flag == "NOSELECT") info.selectable = false;
        // Compared in upper case but stored in the spelling of this table, whatever the server
        // wrote.
        for (const char* use : {"Sent", "Drafts", "Trash", "Junk", "Archive", "All", "Flagged"})
          if (flag == Upper(use)) info.special = use;
      }
    }
    folders.push_back(std::move(info));
  }
  mailimap_list_result_free(result);
  return folders;
}

void ImapSession::Create(const std::string& folder) {
  Check(mailimap_create(imap_, folder.c_str()), "create");
}

void ImapSession::Rename(const std::string& from, const std::string& to) {
  Check(mailimap_rename(imap_, from.c_str(), to.c_str()), "rename");
}

// When the deleted folder was the selected one, INBOX is selected afterwards, read-only, so a
// caller has to Select again before it changes messages.
void ImapSession::Delete(const std::string& folder) {
  // A server may end the session when the folder it has selected goes.
  if (selected_ == folder) Select("INBOX", true);
  Check(mailimap_delete(imap_, folder.c_str()), "delete");
}

ImapSelected ImapSession::Select(const std::string& folder, bool readOnly) {
  // A failed SELECT leaves the server with no folder open, so the old name must be gone before the
  // command is tried.
  selected_.clear();
  // Stays 0 without CONDSTORE, and FetchFlags takes 0 to mean that all flags are to be fetched.
  uint64_t modSeq = 0;
  if (Has("CONDSTORE"))
    Check(readOnly ? mailimap_examine_condstore(imap_, folder.c_str(), &modSeq)
                   : mailimap_select_condstore(imap_, folder.c_str(), &modSeq),
          "select");
  else
    Check(readOnly ? mailimap_examine(imap_, folder.c_str()) : mailimap_select(imap_, folder.c_str()),
          "select");
  selected_ = folder;
  ImapSelected state;
  if (const mailimap_selection_info* info = imap_->imap_selection_info) {
    state.uidValidity = info->sel_uidvalidity;
    state.uidNext = info->sel_uidnext;
    state.exists = info->sel_exists;
  }
  state.highestModSeq = modSeq;
  return state;
}

std::vector<ImapMessage> ImapSession::FetchHeaders(uint32_t firstUid) {
  // The 0 as the end stands for "*", the last message. UIDs start at 1, so a firstUid of 0 asks
  // for 1:*.
  SetOwner set{mailimap_set_new_interval(std::max<uint32_t>(firstUid, 1), 0)};
  mailimap_fetch_type* type = mailimap_fetch_type_new_fetch_att_list_empty();
  mailimap_fetch_type_new_fetch_att_list_add(type, mailimap_fetch_att_new_uid());
  mailimap_fetch_type_new_fetch_att_list_add(type, mailimap_fetch_att_new_flags());
  mailimap_fetch_type_new_fetch_att_list_add(type, mailimap_fetch_att_new_rfc822_size());
  if (Has("CONDSTORE")) mailimap_fetch_type_new_fetch_att_list_add(type, mailimap_fetch_att_new_modseq());
  // PEEK reads the header without setting \Seen on the server.
  mailimap_fetch_type_new_fetch_att_list_add(
      type, mailimap_fetch_att_new_body_peek_section(mailimap_section_new_header()));
  clist* result = nullptr;
  const int code = mailimap_uid_fetch(imap_, set.set, type, &result);
  // Freed before Check, which may throw; the set is freed by its owner either way.
  mailimap_fetch_type_free(type);
  Check(code, "fetch headers");
  std::vector<ImapMessage> messages = MessagesOf(result);
  // "n:*" names the last message even when its UID is below n.
  std::erase_if(messages, [&](const ImapMessage& m) { return m.uid < firstUid; });
  return messages;
}

std::vector<ImapMessage> ImapSession::FetchFlags(uint64_t changedSince) {
  SetOwner set{mailimap_set_new_interval(1, 0)};
  mailimap_fetch_type* type = mailimap_fetch_type_new_fetch_att_list_empty();
  mailimap_fetch_type_new_fetch_att_list_add(type, mailimap_fetch_att_new_uid());
  mailimap_fetch_type_new_fetch_att_list_add(type, mailimap_fetch_att_new_flags());
  clist* result = nullptr;
  int code;
  // CHANGEDSINCE brings back just the messages whose mod-sequence is above the given one. Without
  // the extension, or with 0, the flags of the whole folder come.
  if (Has("CONDSTORE") && changedSince > 0)
    code = mailimap_uid_fetch_changedsince(imap_, set.set, type, changedSince, &result);
  else
    code = mailimap_uid_fetch(imap_, set.set, type, &result);
  mailimap_fetch_type_free(type);
  Check(code, "fetch flags");
  return MessagesOf(result);
}

std::vector<uint32_t> ImapSession::AllUids() {
  mailimap_search_key* key = mailimap_search_key_new_all();
  clist* result = nullptr;
  // The UIDs are returned in the order of the server's answer and are not sorted here.
  const int code = mailimap_uid_search(imap_, nullptr, key, &result);
  mailimap_search_key_free(key);
  Check(code, "search");
  std::vector<uint32_t> uids;
  if (result == nullptr) return uids;
  for (clistiter* i = clist_begin(result); i != nullptr; i = clist_next(i))
    uids.push_back(*static_cast<uint32_t*>(clist_content(i)));
  mailimap_search_result_free(result);
  return uids;
}

std::vector<ImapMessage> ImapSession::FetchMessages(const std::vector<uint32_t>& uids) {
  if (uids.empty()) return {};
  SetOwner set{SetOf(uids)};
  mailimap_fetch_type* type = mailimap_fetch_type_new_fetch_att_list_empty();
  mailimap_fetch_type_new_fetch_att_list_add(type, mailimap_fetch_att_new_uid());
  // A null section asks for the whole message, again without setting \Seen. A UID that no longer
  // exists is simply missing from the result.
  mailimap_fetch_type_new_fetch_att_list_add(
      type, mailimap_fetch_att_new_body_peek_section(mailimap_section_new(nullptr)));
  clist* result = nullptr;
  const int code = mailimap_uid_fetch(imap_, set.set, type, &result);
  mailimap_fetch_type_free(type);
  Check(code, "fetch message");
  return MessagesOf(result);
}

std::string ImapSession::FetchMessage(uint32_t uid) {
  // The UID is compared because the answer may hold other messages as well. An empty string means
  // that the server sent none with this UID.
  for (ImapMessage& message : FetchMessages({uid}))
    if (message.uid == uid) return std::move(message.bytes);
  return {};
}

// Adds or removes just the flags set in `flags`; other flags of the messages stay as they are.
void ImapSession::StoreFlags(const std::vector<uint32_t>& uids, const ImapFlags& flags, bool add) {
  if (uids.empty()) return;
  SetOwner set{SetOf(uids)};
  mailimap_flag_list* list = FlagListOf(flags);
  // SILENT spares the FETCH answers with the new flags. The store object takes over `list`, so
  // freeing it frees both.
  mailimap_store_att_flags* store = add ? mailimap_store_att_flags_new_add_flags_silent(list)
                                        : mailimap_store_att_flags_new_remove_flags_silent(list);
  const int code = mailimap_uid_store(imap_, set.set, store);
  mailimap_store_att_flags_free(store);
  Check(code, "store");
}

namespace {

// Runs a COPY or MOVE whose answer (UIDPLUS's COPYUID) names the source
// UIDs and the UIDs of their copies; the pairs.
template <typename Command>
ImapUidMap PairedUids(Command command) {
  uint32_t validity = 0;
  mailimap_set* source = nullptr;
  mailimap_set* dest = nullptr;
  command(&validity, &source, &dest);
  const SetOwner sourceOwner{source}, destOwner{dest};
  const std::vector<uint32_t> from = UidsOf(source), to = UidsOf(dest);
  ImapUidMap map;
  // The two sets are paired by position: 3:5 and 10:12 give (3,10), (4,11) and (5,12). If one is
  // shorter, the rest of the other is left out.
  for (size_t i = 0; i < from.size() && i < to.size(); ++i) map.emplace_back(from[i], to[i]);
  return map;
}

}  // namespace

ImapUidMap ImapSession::Copy(const std::vector<uint32_t>& uids, const std::string& target) {
  if (uids.empty()) return {};
  SetOwner set{SetOf(uids)};
  // Without UIDPLUS the messages are copied but the map is empty, so callers must not take an
  // empty map for a failure.
  if (!Has("UIDPLUS")) {
    Check(mailimap_uid_copy(imap_, set.set, target.c_str()), "copy");
    return {};
  }
  return PairedUids([&](uint32_t* validity, mailimap_set** source, mailimap_set** dest) {
    Check(mailimap_uidplus_uid_copy(imap_, set.set, target.c_str(), validity, source, dest), "copy");
  });
}

ImapUidMap ImapSession::Move(const std::vector<uint32_t>& uids, const std::string& target) {
  if (uids.empty()) return {};
  if (!Has("MOVE")) {
    // The copy comes first: if it fails, Check throws and the originals have not been marked as
    // deleted.
    ImapUidMap map = Copy(uids, target);
    Expunge(uids);
    return map;
  }
  SetOwner set{SetOf(uids)};
  return PairedUids([&](uint32_t* validity, mailimap_set** source, mailimap_set** dest) {
    Check(mailimap_uidplus_uid_move(imap_, set.set, target.c_str(), validity, source, dest), "move");
  });
}

uint32_t ImapSession::Append(const std::string& folder, const std::string& bytes, const ImapFlags& flags) {
  mailimap_flag_list* list = FlagListOf(flags);
  // uid stays 0 when the server does not tell the new UID, and callers get that 0.
  uint32_t validity = 0, uid = 0;
  int code;
  if (Has("UIDPLUS"))
    code = mailimap_uidplus_append(imap_, folder.c_str(), list, nullptr, bytes.data(), bytes.size(),
                                   &validity, &uid);
  else
    code = mailimap_append(imap_, folder.c_str(), list, nullptr, bytes.data(), bytes.size());
  mailimap_flag_list_free(list);
  Check(code, "append");
  return uid;
}

void ImapSession::Expunge(const std::vector<uint32_t>& uids) {
  if (uids.empty()) return;
  ImapFlags deleted;
  deleted.deleted = true;
  // EXPUNGE removes only messages marked \Deleted, so the mark has to be set first.
  StoreFlags(uids, deleted, true);
  if (Has("UIDPLUS")) {
    SetOwner set{SetOf(uids)};
    Check(mailimap_uid_expunge(imap_, set.set), "expunge");
  } else {
    Check(mailimap_expunge(imap_), "expunge");
  }
}

bool ImapSession::Idle(int milliseconds, const std::atomic<bool>* wake) {
  if (!Has("IDLE")) {
    // Without IDLE this waits as long, then lets a NOOP collect the news. It returns false
    // whatever came, so a true result is to be had only with IDLE.
    connection_->WaitReadable(milliseconds, wake);
    Check(mailimap_noop(imap_), "noop");
    return false;
  }
  Check(mailimap_idle(imap_), "idle");
  // Bytes that libetpan has already read do not make the socket readable again, so waiting on it
  // would miss them.
  const bool buffered = imap_->imap_stream != nullptr && imap_->imap_stream->read_buffer_len > 0;
  const bool told = buffered || connection_->WaitReadable(milliseconds, wake);
  // Sent after a timeout as well: the server takes no other command until DONE has ended the IDLE.
  Check(mailimap_idle_done(imap_), "idle");
  return told;
}

}  // namespace vellumite
