#include "transport/transport_run.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <set>
#include <vector>

#include "store/account.h"
#include "store/folder.h"
#include "store/message.h"
#include "store/safe_write.h"
#include "store/store.h"
#include "text/errors.h"
#include "text/file_bytes.h"
#include "text/utf.h"
#include "transport/mail_link.h"
#include "transport/mime_receive.h"
#include "transport/transport_error.h"

namespace vellumite {
namespace {

uint16_t PortOf(const std::u16string& text, uint16_t fallback) {
  if (text.empty()) return fallback;
  uint32_t port = 0;
  for (char16_t c : text) {
    if (c < u'0' || c > u'9') return 0;
    port = port * 10 + static_cast<uint32_t>(c - u'0');
    if (port > 65535) return 0;
  }
  return static_cast<uint16_t>(port);
}

// Removes the plain files of the work directory (nothing else is ever made
// there; links and directories are left alone).
void ClearWorkDirectory(const std::string& work) {
  DIR* directory = ::opendir(work.c_str());
  if (directory == nullptr) return;
  while (const dirent* entry = ::readdir(directory)) {
    const std::string path = work + entry->d_name;
    struct stat info;
    if (::lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode)) ::unlink(path.c_str());
  }
  ::closedir(directory);
}

struct Run {
  TransportTask task;
  Account& account;
  TransportHost& host;
  const ConnectionSettings& settings;
  const std::atomic<bool>& cancel;
  CodePageConverter& converter;
  TransportResult result;

  void Owner(const std::function<void()>& work) {
    if (cancel.load()) throw TransportCancelled();
    host.RunOnOwner(work);
  }

  // The server's access, asking for the password when it is not remembered.
  ServerAccess Access(bool outgoing) {
    ServerAccess access;
    bool remembered = false, logIn = true;
    Owner([&] {
      access.host = Utf16ToUtf8(outgoing ? account.OutgoingServer() : account.IncomingServer());
      access.port = PortOf(outgoing ? account.OutgoingPort() : account.IncomingPort(), outgoing ? 587 : 110);
      access.user = Utf16ToUtf8(outgoing ? account.OutgoingUser() : account.IncomingUser());
      remembered = outgoing ? account.OutgoingOption() : account.IncomingOption();
      logIn = outgoing ? account.OutgoingAuthentication() : true;
      if (logIn && remembered)
        access.password = Utf16ToUtf8(outgoing ? account.OutgoingPassword() : account.IncomingPassword());
    });
    access.logIn = logIn;
    const std::string server = access.host + ":" + std::to_string(access.port);
    // A server that is not set or cannot be named is refused before any
    // password is asked for.
    if (!IsPlainHostName(access.host))
      throw TransportError(TransportSection::Socket, socket_error::kHostNotFound, server,
                           "no usable host name");
    if (access.port == 0)
      throw TransportError(TransportSection::Socket, socket_error::kConnect, server, "bad port");
    if (logIn && !remembered) {
      std::optional<std::u16string> answer;
      std::u16string user = Utf8ToUtf16(access.user);
      Owner([&] { answer = host.AskPassword(outgoing, user); });
      if (!answer) throw TransportCancelled();
      access.user = Utf16ToUtf8(user);
      access.password = Utf16ToUtf8(*answer);
    }
    return access;
  }

  void Send() {
    std::vector<std::u16string> names;
    Owner([&] {
      Folder& outbox = account.AccountStore().Outbox();
      for (size_t i = 0; i < outbox.EntryCount(); ++i)
        if (!outbox.EntryAt(i).deleted) names.push_back(outbox.EntryAt(i).name);
    });
    if (names.empty()) return;
    ServerAccess access = Access(true);
    host.Progress({TransportProgress::Stage::Connecting, 0, names.size(), 0, 0});
    const std::unique_ptr<SmtpLink> connection = LinksOf(settings).OpenSmtp(access, settings, cancel);
    for (size_t i = 0; i < names.size(); ++i) {
      std::optional<OutgoingMail> mail;
      Owner([&] {
        Message* message = account.AccountStore().Outbox().FindMessage(names[i]);
        if (message == nullptr) return;
        try {
          mail = ComposeMail(DraftOfMessage(account, *message, std::time(nullptr)));
        } catch (const DraftError& error) {
          // Refused here, before the server could: shown as the server's refusal.
          throw TransportError(TransportSection::Smtp,
                               error.GetKind() == DraftError::Kind::Sender ? smtp_error::kSenderRefused
                                                                           : smtp_error::kRecipientRefused,
                               connection->ServerName(), "unusable address " + error.Address());
        }
      });
      if (!mail) continue;  // moved away meanwhile
      const size_t index = i + 1, count = names.size();
      connection->Send(*mail, [&](uint64_t done, uint64_t total) {
        host.Progress({TransportProgress::Stage::Sending, index, count, done, total});
      });
      // Accepted: from now on it must not be sent again. The move is not
      // cancelled even when Cancel came meanwhile.
      host.RunOnOwner([&] {
        Store& store = account.AccountStore();
        if (Message* message = store.Outbox().FindMessage(names[i])) {
          message->MoveMessage(store.FolderAt(Store::kSent), true);
          if (!store.FolderAt(Store::kSent).SaveFolderIndex() || !store.Outbox().SaveFolderIndex())
            RaiseFileError(kErrorFileWrite, store.Outbox().IndexPath());
        }
      });
      ++result.sent;
    }
  }

  void Receive() {
    ServerAccess access = Access(false);
    std::string storeDirectory;
    Owner([&] { storeDirectory = account.AccountStore().Directory(); });
    const std::string idsPath = ReceivedIdsPath(storeDirectory);
    const std::string work = storeDirectory + "incoming.tmp/";
    if (::mkdir(work.c_str(), 0700) != 0 && errno != EEXIST) RaiseFileError(kErrorFileCreate, work);
    // What a run cut short left here was never stored: it is fetched again.
    ClearWorkDirectory(work);
    // The port is left out: the same mailbox reached on another port is
    // still the same mailbox.
    const std::string key = access.user + "@" + access.host;

    // Lines of other servers are kept as they are.
    std::vector<std::u16string> otherLines;
    std::set<std::string> seen;
    {
      std::u16string text;
      if (::access(idsPath.c_str(), F_OK) == 0) {
        text = DecodeUtf16Le(ReadFileBytes(idsPath));
      }
      size_t start = 0;
      while (start < text.size()) {
        size_t end = text.find(u'\n', start);
        if (end == std::u16string::npos) end = text.size();
        const std::u16string line = text.substr(start, end - start);
        start = end + 1;
        const size_t tab = line.find(u'\t');
        if (tab == std::u16string::npos) continue;
        if (Utf16ToUtf8(line.substr(0, tab)) == key)
          seen.insert(Utf16ToUtf8(line.substr(tab + 1)));
        else
          otherLines.push_back(line);
      }
    }

    host.Progress({TransportProgress::Stage::Connecting, 0, 0, 0, 0});
    const std::unique_ptr<Pop3Link> connection = LinksOf(settings).OpenPop3(access, settings, cancel);
    const std::vector<std::pair<uint32_t, std::string>> ids = connection->UniqueIds();
    std::set<std::string> onServer;
    std::vector<std::pair<uint32_t, std::string>> fresh;
    for (const auto& [number, id] : ids) {
      onServer.insert(id);
      if (!seen.count(id)) fresh.emplace_back(number, id);
    }
    // Ids of messages gone from the server are forgotten.
    std::set<std::string> kept;
    for (const std::string& id : seen)
      if (onServer.count(id)) kept.insert(id);

    auto writeIds = [&] {
      std::u16string text;
      for (const std::u16string& line : otherLines) text += line + u"\n";
      for (const std::string& id : kept) text += Utf8ToUtf16(key + "\t" + id + "\n");
      const std::u16string& units = text;
      if (!SafeWrite(idsPath, units)) RaiseFileError(kErrorFileWrite, idsPath);
    };

    for (size_t i = 0; i < fresh.size(); ++i) {
      const auto& number = fresh[i].first;
      const std::string& id = fresh[i].second;
      const std::string raw = work + "message";
      const size_t index = i + 1, count = fresh.size();
      host.Progress({TransportProgress::Stage::Receiving, index, count, 0, 0});
      connection->Retrieve(number, raw, [&](uint64_t done, uint64_t total) {
        host.Progress({TransportProgress::Stage::Receiving, index, count, done, total});
      });
      ReceivedMail mail = ParseReceivedMail(raw, work, converter);
      host.RunOnOwner([&] {
        StoreReceivedMail(mail, account.AccountStore().FolderAt(Store::kInbox));
        kept.insert(id);
        writeIds();
      });
      for (const ReceivedFile& file : mail.files) ::unlink(file.path.c_str());
      ::unlink(raw.c_str());
      ++result.received;
    }
    if (kept.size() != seen.size() || fresh.empty()) host.RunOnOwner(writeIds);
    ClearWorkDirectory(work);
    ::rmdir(work.c_str());
  }
};

}  // namespace

std::string ReceivedIdsPath(const std::string& storeDirectory) { return storeDirectory + "received.uid"; }

TransportResult RunTransport(TransportTask task, Account& account, TransportHost& host,
                             const ConnectionSettings& settings, const std::atomic<bool>& cancel,
                             CodePageConverter& converter) {
  Run run{task, account, host, settings, cancel, converter, {}};
  try {
    if (task == TransportTask::Send || task == TransportTask::Deliver) run.Send();
    if (task == TransportTask::Receive || task == TransportTask::Deliver) run.Receive();
  } catch (const TransportCancelled&) {
    run.result.cancelled = true;
  } catch (...) {
    run.result.error = std::current_exception();
  }
  host.Progress({TransportProgress::Stage::Finished, 0, 0, 0, 0});
  return run.result;
}

TransportWorker::~TransportWorker() {
  Cancel();
  Join();
}

void TransportWorker::Start(TransportTask task, Account& account, TransportHost& host,
                            const ConnectionSettings& settings, CodePageConverter& converter,
                            std::function<void(const TransportResult&)> finished) {
  Join();
  cancel_.store(false);
  done_.store(false);
  thread_ = std::thread([this, task, &account, &host, settings, &converter, finished = std::move(finished)] {
    const TransportResult result = RunTransport(task, account, host, settings, cancel_, converter);
    done_.store(true);
    if (finished) finished(result);
  });
}

void TransportWorker::Join() {
  if (thread_.joinable()) thread_.join();
}

}  // namespace vellumite
