#include "transport/transport_run.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <map>
#include <set>
#include <vector>

#include "store/account.h"
#include "store/entry.h"
#include "store/folder.h"
#include "store/message.h"
#include "store/message_id.h"
#include "store/safe_write.h"
#include "store/store.h"
#include "text/errors.h"
#include "text/file_bytes.h"
#include "text/profile_reader.h"
#include "text/program_directory.h"
#include "text/utf.h"
#include "transport/mail_link.h"
#include "transport/mailbox_sync.h"
#include "transport/mime_receive.h"
#include "transport/received_ids.h"
#include "transport/transport_error.h"

namespace vellumite {
namespace {

// An empty text gives the fallback; a non-digit or a value above 65535 gives 0, which Access
// refuses as a bad port. Checking the limit after each digit also keeps the sum from overflowing:
// "70000" is given up at its last digit.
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

}  // namespace

ServerAccess StoredAccess(const Account& account, bool outgoing, bool imap, bool& remembered) {
  ServerAccess access;
  const ServerSecurity& security =
      outgoing ? account.ServerSettings().outgoing : account.ServerSettings().incoming;
  access.security = security.security;
  access.certificateFile = Utf16ToUtf8(security.certificateFile);
  access.host = Utf16ToUtf8(outgoing ? account.OutgoingServer() : account.IncomingServer());
  // Without a port: the protocol's port for the chosen security.
  const bool implicit = access.security == ConnectionSecurity::ImplicitTls;
  access.port =
      PortOf(outgoing ? account.OutgoingPort() : account.IncomingPort(), outgoing ? (implicit ? 465 : 587)
                                                                         : imap   ? (implicit ? 993 : 143)
                                                                                  : (implicit ? 995 : 110));
  access.user = Utf16ToUtf8(outgoing ? account.OutgoingUser() : account.IncomingUser());
  remembered = outgoing ? account.OutgoingOption() : account.IncomingOption();
  access.logIn = outgoing ? account.OutgoingAuthentication() : true;
  if (access.logIn && remembered)
    access.password = Utf16ToUtf8(outgoing ? account.OutgoingPassword() : account.IncomingPassword());
  return access;
}

namespace {

// Letters moved to the sent folder are taken off the outbox's index on disk
// every this many letters (and at the end of the run).
constexpr size_t kOutboxWriteEvery = 64;

// Writes the outbox's index when letters left it (on the owner's thread).
struct OutboxWriter {
  Folder& folder;
  bool pending = false;
  void Write() {
    if (!pending) return;
    if (!folder.SaveFolderIndex()) RaiseFileError(kErrorFileWrite, folder.IndexPath());
    pending = false;
  }
};

// Keeps the dialogue of a connection in the result when the run fails while
// the connection is open (made after the connection, so it goes first).
struct DialogueKeeper {
  TransportResult& result;
  std::function<std::string()> dialogue;
  const int exceptions = std::uncaught_exceptions();
  ~DialogueKeeper() {
    if (std::uncaught_exceptions() > exceptions) result.dialogue = dialogue();
  }
};

struct Run {
  TransportTask task;
  Account& account;
  TransportHost& host;
  const ConnectionSettings& settings;
  const std::atomic<bool>& cancel;
  CodePageConverter& converter;
  TransportResult result;
  std::exception_ptr firstRefusal = nullptr;

  // Cancel is noticed here before a step starts, never in the middle of one. Steps that must
  // happen once the server has done its part call host.RunOnOwner directly instead.
  void Owner(const std::function<void()>& work) {
    if (cancel.load()) throw TransportCancelled();
    host.RunOnOwner(work);
  }

  // The server's access, asking for the password when it is not remembered.
  ServerAccess Access(bool outgoing, bool imap = false) {
    ServerAccess access;
    bool remembered = false;
    Owner([&] { access = StoredAccess(account, outgoing, imap, remembered); });
    const bool logIn = access.logIn;
    // An international server name is reached by its A-labels.
    if (std::optional<std::string> ascii = AsciiDomain(access.host)) access.host = *ascii;
    const std::string server = access.host + ":" + std::to_string(access.port);
    // A server that is not set or cannot be named is refused before any
    // password is asked for.
    if (!IsPlainHostName(access.host))
      throw TransportError(TransportSection::Socket, socket_error::kHostNotFound, server,
                           "no usable host name");
    if (access.port == 0)
      throw TransportError(TransportSection::Socket, socket_error::kConnect, server, "bad port");
    if (TlsUseOf(access, outgoing) == TlsUse::None && !IsLoopbackHost(access.host))
      throw TransportError(TransportSection::Tls, tls_error::kPlainRefused, server,
                           "no TLS chosen for a server that is not on the loopback address");
    // A remembered password that is empty was lost (its protected form could
    // not be opened any more): it is asked for as if it were not remembered.
    if (logIn && (!remembered || access.password.empty())) {
      std::optional<std::u16string> answer;
      std::u16string user = Utf8ToUtf16(access.user);
      Owner([&] { answer = host.AskPassword(outgoing, user); });
      if (!answer) throw TransportCancelled();
      access.user = Utf16ToUtf8(user);
      access.password = Utf16ToUtf8(*answer);
    }
    return access;
  }

  // Lists the outbox's letters to send. A move to the sent folder that a
  // kill cut short between the writes of the two indexes leaves a letter
  // listed in both (the sent folder's index is written first): it was sent,
  // so only its outbox entry goes, and it is neither sent nor moved again.
  std::vector<std::u16string> OutboxLetters() {
    std::vector<std::u16string> names;
    Owner([&] {
      Store& store = account.AccountStore();
      Folder& outbox = store.Outbox();
      Folder& sent = store.FolderAt(Store::kSent);
      std::set<std::u16string> inSent;
      for (size_t i = 0; i < sent.EntryCount(); ++i)
        if (!sent.EntryAt(i).deleted) inSent.insert(sent.EntryAt(i).name);
      bool finished = false;
      for (size_t i = 0; i < outbox.EntryCount(); ++i) {
        Entry& entry = outbox.EntryAt(i);
        if (entry.deleted) continue;
        if (inSent.count(entry.name)) {
          outbox.MarkEntryDeleted(entry);
          finished = true;
        } else {
          names.push_back(entry.name);
        }
      }
      if (finished && !outbox.SaveFolderIndex()) RaiseFileError(kErrorFileWrite, outbox.IndexPath());
    });
    return names;
  }

  // The letter as mail, with the Message-ID it keeps: made and stored
  // before it first goes out when the letter came to the outbox without one.
  std::optional<OutgoingMail> Compose(const std::u16string& name, std::u16string& subject) {
    std::optional<OutgoingMail> mail;
    Owner([&] {
      Message* message = account.AccountStore().Outbox().FindMessage(name);
      if (message == nullptr) return;  // moved away meanwhile
      subject = message->Subject().value_or(u"");
      if (!message->MessageId()) {
        message->SetMessageId(NewMessageId(account.OwnAddress()));
        if (!message->SaveMessage()) RaiseFileError(kErrorFileWrite, message->Path());
      }
      mail = ComposeMail(DraftOfMessage(account, *message, std::time(nullptr)));
    });
    return mail;
  }

  // A refusal that concerns this letter alone: it stays in the outbox with
  // the reason and the run goes on with the next one.
  static bool RefusesLetterOnly(const TransportError& error) {
    if (error.Section() != TransportSection::Smtp) return false;
    const int n = error.Number();
    return n == smtp_error::kRecipientRefused || n == smtp_error::kTooLarge ||
           n == smtp_error::kLetterRefused || n == smtp_error::kUnusableAddress;
  }

  void KeepRefused(const std::u16string& name, const std::u16string& subject, const TransportError& error) {
    std::u16string reason = Utf8ToUtf16(error.Reply());
    if (!error.Refused().empty()) reason = Utf8ToUtf16(error.Refused()) + u": " + reason;
    if (reason.empty()) reason = error.ErrorText();
    host.RunOnOwner([&] {
      if (Message* message = account.AccountStore().Outbox().FindMessage(name)) {
        message->SetSendFailure(reason);
        if (!message->SaveMessage()) RaiseFileError(kErrorFileWrite, message->Path());
      }
    });
    result.refused.push_back({name, subject, reason, error.Number()});
    if (!firstRefusal) firstRefusal = std::make_exception_ptr(error);
  }

  // The first refusal, naming every refused letter and why.
  void RaiseRefusals(const std::string& server) {
    if (result.refused.empty()) return;
    const std::u16string format =
        ReadProfileString(ProgramDirectory() + "errors.lng", u"SMTP", u"RefusedEng", u"\"%1\": %2");
    std::u16string about;
    for (const RefusedLetter& letter : result.refused) {
      // %1 and %2 of the format are put in once each, never looked for in
      // what was put in.
      std::u16string line;
      for (size_t i = 0; i < format.size(); ++i) {
        if (format[i] == u'%' && i + 1 < format.size() && (format[i + 1] == u'1' || format[i + 1] == u'2')) {
          line += format[++i] == u'1' ? letter.subject : letter.reason;
        } else {
          line += format[i];
        }
      }
      if (!about.empty()) about += u"\n";
      about += line;
    }
    try {
      std::rethrow_exception(firstRefusal);
    } catch (TransportError& error) {
      TransportError named(error.Section(), error.Number(), server, error.Detail());
      named.SetRefusal(error.Refused(), error.Reply());
      named.SetAbout(about);
      throw named;
    }
  }

  void Send() {
    const std::vector<std::u16string> names = OutboxLetters();
    if (names.empty()) return;
    Folder* outboxFolder = nullptr;
    Owner([&] { outboxFolder = &account.AccountStore().Outbox(); });
    OutboxWriter outbox{*outboxFolder};
    ServerAccess access = Access(true);
    host.Progress({TransportProgress::Stage::Connecting, 0, names.size(), 0, 0});
    const std::unique_ptr<SmtpLink> connection = LinksOf(settings).OpenSmtp(access, settings, cancel);
    const DialogueKeeper keeper{result, [&connection] { return connection->Dialogue(); }};
    try {
      for (size_t i = 0; i < names.size(); ++i) {
        std::u16string subject;
        std::optional<OutgoingMail> mail;
        try {
          try {
            mail = Compose(names[i], subject);
          } catch (const DraftError& error) {
            // Refused here, before the server could.
            TransportError refusal(TransportSection::Smtp, smtp_error::kUnusableAddress,
                                   connection->ServerName(), "unusable address " + error.Address());
            refusal.SetRefusal(error.Address(), "unusable address");
            throw refusal;
          }
          if (!mail) continue;
          const size_t index = i + 1, count = names.size();
          connection->Send(*mail, [&](uint64_t done, uint64_t total) {
            host.Progress({TransportProgress::Stage::Sending, index, count, done, total});
          });
        } catch (const TransportError& error) {
          if (!RefusesLetterOnly(error)) throw;
          KeepRefused(names[i], subject, error);
          continue;
        }
        // Accepted: from now on it must not be sent again. The move is not
        // cancelled even when Cancel came meanwhile. The sent folder's index
        // takes the letter at once (appended in place); the outbox's is
        // written every few letters and at the end, since a letter it still
        // lists that the sent folder lists too is known as sent (see
        // OutboxLetters).
        host.RunOnOwner([&] {
          Store& store = account.AccountStore();
          if (Message* message = store.Outbox().FindMessage(names[i])) {
            if (message->SendFailure()) {
              message->SetSendFailure(std::nullopt);
              message->SaveMessage();
            }
            message->MoveMessage(store.FolderAt(Store::kSent), false);
            if (!store.FolderAt(Store::kSent).SaveFolderIndex())
              RaiseFileError(kErrorFileWrite, store.FolderAt(Store::kSent).IndexPath());
            outbox.pending = true;
          }
        });
        ++result.sent;
        if (result.sent % kOutboxWriteEvery == 0) host.RunOnOwner([&] { outbox.Write(); });
      }
    } catch (...) {
      // The run ends here: letters already in the sent folder leave the
      // outbox's index too (when this write fails, the next run's check
      // finds them in both).
      try {
        host.RunOnOwner([&] { outbox.Write(); });
      } catch (...) {
      }
      throw;
    }
    host.RunOnOwner([&] { outbox.Write(); });
    RaiseRefusals(connection->ServerName());
  }

  // One received message waiting in the work directory to be stored.
  struct Fetched {
    ReceivedMail mail;
    std::u16string line;  // its line of "received.uid"
    std::string raw;
  };

  void Receive() {
    bool imap = false;
    Owner([&] { imap = account.ServerSettings().incomingKind == IncomingKind::Imap; });
    if (imap) {
      ServerAccess access = Access(false, true);
      if (settings.mailbox == nullptr)
        throw TransportError(TransportSection::Imap, imap_error::kOther,
                             access.host + ":" + std::to_string(access.port),
                             "this program has no IMAP client");
      host.Progress({TransportProgress::Stage::Receiving, 0, 0, 0, 0});
      result.received += settings.mailbox->Sync(account, access, host, settings, cancel, converter);
      return;
    }
    ServerAccess access = Access(false);
    std::string storeDirectory;
    uint32_t deleteAfterDays = 0;
    Owner([&] {
      storeDirectory = account.AccountStore().Directory();
      deleteAfterDays = account.ServerSettings().deleteAfterDays;
      // What a run cut short left is finished or undone first.
      ReconcileReceived(account.AccountStore());
    });
    const std::string idsPath = ReceivedIdsPath(storeDirectory);
    const std::string work = ReceivedWorkDirectory(storeDirectory);
    if (::mkdir(work.c_str(), 0700) != 0 && errno != EEXIST) RaiseFileError(kErrorFileCreate, work);
    // What a run cut short left here was never stored: it is fetched again.
    ClearReceivedWork(work);

    // The mailbox is known by its user and the ids its server gives; the
    // host name as typed is only written, for older readers.
    const std::u16string user = Utf8ToUtf16(access.user), hostName = Utf8ToUtf16(access.host);
    const ReceivedIds record = ReadReceivedIds(idsPath);
    std::set<std::u16string> seen;
    for (const std::u16string& line : record.lines) {
      std::u16string lineUser, id;
      if (SplitReceivedLine(line, lineUser, id) && lineUser == user) seen.insert(id);
    }

    host.Progress({TransportProgress::Stage::Connecting, 0, 0, 0, 0});
    const std::unique_ptr<Pop3Link> connection = LinksOf(settings).OpenPop3(access, settings, cancel);
    const DialogueKeeper keeper{result, [&connection] { return connection->Dialogue(); }};
    const std::vector<std::pair<uint32_t, std::string>> ids = connection->UniqueIds();
    std::map<uint32_t, uint64_t> sizes;
    for (const auto& [number, size] : connection->Sizes()) sizes[number] = size;
    std::set<std::u16string> onServer;
    std::vector<std::pair<uint32_t, std::u16string>> fresh;
    for (const auto& [number, id] : ids) {
      const std::u16string id16 = Utf8ToUtf16(id);
      onServer.insert(id16);
      if (!seen.count(id16)) fresh.emplace_back(number, id16);
    }

    // Ids of messages gone from the server are forgotten, and a line cut
    // short by a crash is dropped: the record is written whole once, here.
    std::vector<std::u16string> kept;
    for (const std::u16string& line : record.lines) {
      std::u16string lineUser, id;
      if (!SplitReceivedLine(line, lineUser, id) || lineUser != user || onServer.count(id))
        kept.push_back(line);
    }
    if (kept.size() != record.lines.size() || record.torn)
      Owner([&] { SafeWriteFile(idsPath, ReceivedLinesBytes(kept)); });
    // The same for the dates the messages came.
    const std::string datesPath = ReceivedDatesPath(storeDirectory);
    const ReceivedIds dates = ReadReceivedIds(datesPath);
    std::vector<std::u16string> keptDates;
    for (const std::u16string& line : dates.lines) {
      const size_t last = line.rfind(u'\t');
      std::u16string lineUser, id;
      if (last == std::u16string::npos || !SplitReceivedLine(line.substr(0, last), lineUser, id) ||
          lineUser != user || onServer.count(id))
        keptDates.push_back(line);
    }
    if (keptDates.size() != dates.lines.size() || dates.torn)
      Owner([&] { SafeWriteFile(datesPath, ReceivedLinesBytes(keptDates)); });

    std::vector<Fetched> batch;
    uint64_t batchBytes = 0;
    for (size_t i = 0; i < fresh.size(); ++i) {
      const auto& [number, id] = fresh[i];
      const std::string raw = work + "message" + std::to_string(i + 1);
      const size_t index = i + 1, count = fresh.size();
      host.Progress({TransportProgress::Stage::Receiving, index, count, 0, 0});
      const auto size = sizes.find(number);
      try {
        const uint64_t got = connection->Retrieve(number, raw, [&](uint64_t done, uint64_t total) {
          host.Progress({TransportProgress::Stage::Receiving, index, count, done, total});
        });
        // The library ends a transfer that the server closed cleanly in the
        // middle of a message as if all had come: the size LIST gave tells.
        if (size != sizes.end() && got < size->second)
          throw TransportError(TransportSection::Pop3, pop3_error::kClosed, connection->ServerName(),
                               "message " + std::to_string(number) + " cut short: " + std::to_string(got) +
                                   " of " + std::to_string(size->second) + " octets");
        batch.push_back({ParseReceivedMail(raw, work, converter), ReceivedLine(user, hostName, id), raw});
      } catch (...) {
        // The messages that came whole before are stored all the same; what
        // went wrong is the run's error.
        if (!batch.empty()) {
          try {
            StoreBatch(batch, idsPath);
          } catch (...) {
          }
        }
        throw;
      }
      batchBytes += size != sizes.end() ? size->second : 0;
      if (batch.size() >= kBatchMessages || batchBytes >= kBatchBytes || i + 1 == fresh.size()) {
        StoreBatch(batch, idsPath);
        batch.clear();
        batchBytes = 0;
      }
    }
    if (deleteAfterDays > 0)
      DeleteOldMail(*connection, ids, seen, ReceivedDates(keptDates, user), deleteAfterDays, user, hostName,
                    datesPath);
    ClearReceivedWork(work);
    ::rmdir(work.c_str());
    Owner([&] {
      const std::string journal = ReceivedJournalPath(storeDirectory);
      ::unlink(journal.c_str());
    });
  }

  // Marks for deletion the messages stored before this run that came at
  // least `days` days ago; the server removes them when the session ends
  // without a failure. A stored message without a date counts from now.
  void DeleteOldMail(Pop3Link& connection, const std::vector<std::pair<uint32_t, std::string>>& ids,
                     const std::set<std::u16string>& stored, const std::map<std::u16string, int64_t>& dates,
                     uint32_t days, const std::u16string& user, const std::u16string& hostName,
                     const std::string& datesPath) {
    const int64_t now = std::time(nullptr), age = int64_t{days} * 86400;
    std::vector<std::u16string> undated;
    for (const auto& [number, id] : ids) {
      const std::u16string id16 = Utf8ToUtf16(id);
      if (!stored.count(id16)) continue;
      const auto when = dates.find(id16);
      if (when == dates.end())
        undated.push_back(ReceivedDateLine(ReceivedLine(user, hostName, id16), now));
      else if (now - when->second >= age)
        connection.Delete(number);
    }
    Owner([&] { AppendReceivedLines(datesPath, undated); });
  }

  // Messages are stored in batches, so that the syncs that order their
  // writes are shared: each message is synced whole before the index names
  // it, and its id is recorded only after that.
  static constexpr size_t kBatchMessages = 32;
  static constexpr uint64_t kBatchBytes = uint64_t{32} << 20;

  // Stores the batch as one step that a crash at any moment leaves done or
  // undone (transport/received_ids.h): the journal names the messages before
  // their files exist; the index append is the step that stores them; their
  // ids are recorded last.
  void StoreBatch(std::vector<Fetched>& batch, const std::string& idsPath) {
    host.RunOnOwner([&] {
      Store& store = account.AccountStore();
      Folder& inbox = store.FolderAt(Store::kInbox);
      const std::vector<std::u16string> names = store.TakeMessageNames(batch.size());
      std::vector<JournalEntry> journal;
      std::vector<std::u16string> lines;
      for (size_t k = 0; k < batch.size(); ++k) {
        journal.push_back({names[k], batch[k].line});
        lines.push_back(batch[k].line);
      }
      const std::string journalPath = ReceivedJournalPath(store.Directory());
      if (!SafeWrite(journalPath, JournalUnits(journal))) RaiseFileError(kErrorFileWrite, journalPath);
      try {
        std::vector<std::string> unsynced;
        // The views hear of the batch once.
        store.Batch([&] {
          for (size_t k = 0; k < batch.size(); ++k) AddReceivedMail(batch[k].mail, inbox, names[k], unsynced);
        });
        unsynced.push_back(store.Directory());
        if (!SyncFiles(unsynced)) RaiseFileError(kErrorFileWrite, store.Directory());
        if (!inbox.SaveFolderIndex()) RaiseFileError(kErrorFileWrite, inbox.IndexPath());
      } catch (...) {
        // Not stored: nothing of the batch stays, and it is fetched again.
        inbox.DiscardUnwrittenEntries();
        ReconcileReceived(store);
        throw;
      }
      AppendReceivedLines(idsPath, lines);
      // When they came, for deleting them from the server later.
      const int64_t now = std::time(nullptr);
      for (std::u16string& line : lines) line = ReceivedDateLine(line, now);
      AppendReceivedLines(ReceivedDatesPath(store.Directory()), lines);
    });
    for (Fetched& fetched : batch) {
      for (const ReceivedFile& file : fetched.mail.files) ::unlink(file.path.c_str());
      ::unlink(fetched.raw.c_str());
    }
    result.received += batch.size();
  }
};

}  // namespace

TransportResult RunTransport(TransportTask task, Account& account, TransportHost& host,
                             const ConnectionSettings& settings, const std::atomic<bool>& cancel,
                             CodePageConverter& converter) {
  Run run{task, account, host, settings, cancel, converter, {}, nullptr};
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

// Destroying a thread that is still joinable would end the program, hence the wait; cancelling
// first keeps it short.
TransportWorker::~TransportWorker() {
  Cancel();
  Join();
}

void TransportWorker::Start(TransportTask task, Account& account, TransportHost& host,
                            const ConnectionSettings& settings, CodePageConverter& converter,
                            std::function<void(const TransportResult&)> finished) {
  // Waits for an earlier run without cancelling it. The flags are reset only afterwards, or that
  // run could miss its cancel.
  Join();
  cancel_.store(false);
  done_.store(false);
  // The settings are copied, but the account, host and converter are held by reference and must
  // outlive the run.
  thread_ = std::thread([this, task, &account, &host, settings, &converter, finished = std::move(finished)] {
    const TransportResult result = RunTransport(task, account, host, settings, cancel_, converter);
    // Set before the callback, so Running() is already false inside it. The callback must not call
    // Start or Join on this worker, as the thread would then join itself.
    done_.store(true);
    if (finished) finished(result);
  });
}

void TransportWorker::Join() {
  // Does nothing when no run was started or it was already joined.
  if (thread_.joinable()) thread_.join();
}

}  // namespace vellumite
