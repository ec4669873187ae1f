/*
 * Stands in for the mail servers in tests: links that open no connection and work on one shared
 * state instead. ScriptedLinks notes each access and hands out an SMTP or POP3 link holding that
 * state, so a test can set hooks and a mailbox beforehand and read the results after the links are
 * gone. The state is read and changed under its mutex, but hooks are copied out and called without
 * it, so a hook may lock the state itself. Cancelling is noticed only at the start of a call.
 */
#include "tests/transport/scripted_links.h"

#include <fstream>

namespace vellumite::test {
namespace {

class ScriptedSmtp : public SmtpLink {
 public:
  ScriptedSmtp(std::shared_ptr<ScriptedLinks::State> state, std::string server,
               const std::atomic<bool>& cancel)
      : state_(std::move(state)), server_(std::move(server)), cancel_(cancel) {}
  std::string ServerName() const override { return server_; }
  // The hook decides the outcome. Throwing with `accept` set to false refuses the mail; throwing
  // with `accept` left true records it as accepted and raises the error afterwards, like a server
  // that took the mail but whose reply was lost. Without a throw, `accept` has no effect.
  void Send(const OutgoingMail& mail, const ByteProgress& progress) override {
    if (cancel_.load()) throw TransportCancelled();
    std::function<void(const OutgoingMail&, size_t, bool&)> hook;
    size_t call = 0;
    {
      std::lock_guard<std::mutex> lock(state_->mutex);
      hook = state_->onSend;
      // Counts from 0 over all links of the same state, so the number goes on when a new link is
      // opened.
      call = state_->sendCalls++;
      state_->dialogue.push_back("MAIL FROM:<" + mail.envelopeFrom + ">");
    }
    bool accept = true;
    std::exception_ptr raised;
    try {
      if (hook) hook(mail, call, accept);
    } catch (...) {
      raised = std::current_exception();
      if (accept) std::rethrow_exception(raised);
    }
    if (progress) progress(mail.bytes.size(), mail.bytes.size());
    {
      std::lock_guard<std::mutex> lock(state_->mutex);
      state_->accepted.push_back(mail);
    }
    if (raised) std::rethrow_exception(raised);
  }
  // Returns the lines of every link that shares the state, not just those of this one.
  std::string Dialogue() const override {
    std::lock_guard<std::mutex> lock(state_->mutex);
    std::string text;
    for (const std::string& line : state_->dialogue) text += "C: " + line + "\n";
    return text;
  }

 private:
  std::shared_ptr<ScriptedLinks::State> state_;
  std::string server_;
  // Only a reference: the flag must outlive the link.
  const std::atomic<bool>& cancel_;
};

class ScriptedPop3 : public Pop3Link {
 public:
  ScriptedPop3(std::shared_ptr<ScriptedLinks::State> state, std::string server,
               const std::atomic<bool>& cancel)
      : state_(std::move(state)), server_(std::move(server)), cancel_(cancel) {}
  // Runs on every end of the session, also after an error or a cancel.
  ~ScriptedPop3() override {
    // QUIT: what was marked deleted goes.
    std::lock_guard<std::mutex> lock(state_->mutex);
    auto& messages = state_->mailbox.messages;
    std::erase_if(messages, [](const ScriptedMailbox::Message& message) { return message.deleted; });
  }
  std::string ServerName() const override { return server_; }
  // Numbers are positions counted from 1, and deleted messages leave a gap: with the second of
  // three marked, the result holds 1 and 3. Sizes numbers them the same way.
  std::vector<std::pair<uint32_t, std::string>> UniqueIds() override {
    Check();
    std::lock_guard<std::mutex> lock(state_->mutex);
    std::vector<std::pair<uint32_t, std::string>> ids;
    for (size_t i = 0; i < state_->mailbox.messages.size(); ++i)
      if (!state_->mailbox.messages[i].deleted)
        ids.emplace_back(static_cast<uint32_t>(i + 1), state_->mailbox.messages[i].id);
    return ids;
  }
  std::vector<std::pair<uint32_t, uint64_t>> Sizes() override {
    Check();
    std::lock_guard<std::mutex> lock(state_->mutex);
    std::vector<std::pair<uint32_t, uint64_t>> sizes;
    for (size_t i = 0; i < state_->mailbox.messages.size(); ++i)
      if (!state_->mailbox.messages[i].deleted)
        sizes.emplace_back(static_cast<uint32_t>(i + 1), state_->mailbox.messages[i].bytes.size());
    return sizes;
  }
  uint64_t Retrieve(uint32_t number, const std::string& path, const ByteProgress& progress) override {
    Check();
    std::function<void(uint32_t)> hook;
    std::string bytes;
    {
      std::lock_guard<std::mutex> lock(state_->mutex);
      hook = state_->onRetrieve;
      if (number == 0 || number > state_->mailbox.messages.size())
        throw TransportError(TransportSection::Pop3, pop3_error::kRetrieve, server_, "no such message");
      // Copied before the hook runs, so a hook that changes the mailbox does not alter what this
      // call writes.
      bytes = state_->mailbox.messages[number - 1].bytes;
    }
    if (hook) hook(number);
    std::ofstream(path, std::ios::binary) << bytes;
    if (progress) progress(bytes.size(), bytes.size());
    return bytes.size();
  }
  // Only marks the message, so the numbers of the others stay valid until the link is destroyed.
  void Delete(uint32_t number) override {
    Check();
    std::lock_guard<std::mutex> lock(state_->mutex);
    if (number == 0 || number > state_->mailbox.messages.size())
      throw TransportError(TransportSection::Pop3, pop3_error::kDelete, server_, "no such message");
    state_->mailbox.messages[number - 1].deleted = true;
  }
  std::string Dialogue() const override { return {}; }

 private:
  void Check() const {
    if (cancel_.load()) throw TransportCancelled();
  }
  std::shared_ptr<ScriptedLinks::State> state_;
  std::string server_;
  const std::atomic<bool>& cancel_;
};

}  // namespace

std::unique_ptr<SmtpLink> ScriptedLinks::OpenSmtp(const ServerAccess& access, const ConnectionSettings&,
                                                  const std::atomic<bool>& cancel) const {
  {
    std::lock_guard<std::mutex> lock(state->mutex);
    state->opened.push_back(access);
  }
  return std::make_unique<ScriptedSmtp>(state, access.host + ":" + std::to_string(access.port), cancel);
}

std::unique_ptr<Pop3Link> ScriptedLinks::OpenPop3(const ServerAccess& access, const ConnectionSettings&,
                                                  const std::atomic<bool>& cancel) const {
  {
    std::lock_guard<std::mutex> lock(state->mutex);
    state->opened.push_back(access);
  }
  return std::make_unique<ScriptedPop3>(state, access.host + ":" + std::to_string(access.port), cancel);
}

}  // namespace vellumite::test
