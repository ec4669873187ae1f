#pragma once
// Real mail servers for the transport tests, on the loopback address and
// free ports of 22000..22999: Dovecot for POP3 with STARTTLS on a certificate
// of a test authority made here, and the SMTP server of smtp_server.py that
// delivers into the Dovecot users' Maildirs. Each runs in the foreground as
// a child of the test, from a private directory (no global configuration is
// read or written); a test run as root starts them as "nobody".

#include <sys/types.h>

#include <string>
#include <vector>

namespace vellumite::test {

// A child process in a process group of its own.
class ChildProcess {
 public:
  ChildProcess() = default;
  ~ChildProcess() { Stop(); }
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;
  // Starts `argv` with standard output and error going to `logFile`; as
  // `uid`/`gid` when they are not -1.
  void Start(const std::vector<std::string>& argv, const std::string& logFile, uid_t uid, gid_t gid);
  // SIGTERM, then SIGKILL after a while, to the whole group; waits for it.
  void Stop();
  // SIGKILL to the whole group at once (a server that dies).
  void Kill();
  // Waits for the end; its exit status (128 + signal when killed).
  int Wait();
  bool Running() const { return pid_ > 0; }
  pid_t Pid() const { return pid_; }

 private:
  pid_t pid_ = -1;
};

// A server on 127.0.0.1 that takes connections and never says a word.
class SilentServer {
 public:
  SilentServer();
  ~SilentServer();
  SilentServer(const SilentServer&) = delete;
  SilentServer& operator=(const SilentServer&) = delete;
  // 0 when no port could be had.
  int Port() const { return port_; }

 private:
  int listener_ = -1;
  int port_ = 0;
};

// True once something accepts connections on 127.0.0.1:port.
bool WaitForPort(int port, double seconds);
// A port of 22000..22999 nothing listens on (tried by binding it).
int FreePort();
// Runs a command to its end; its exit status.
int RunCommand(const std::vector<std::string>& argv, const std::string& logFile);
std::string ReadText(const std::string& path);

struct PopUser {
  std::string name;
  std::string password;
};

class MailServers {
 public:
  // Makes the directory, the test authority and the server certificate.
  MailServers();
  ~MailServers();
  MailServers(const MailServers&) = delete;
  MailServers& operator=(const MailServers&) = delete;

  const std::string& Dir() const { return dir_; }
  // The test authority's certificate, as the client's certificate file.
  std::string CaFile() const { return dir_ + "ca.pem"; }
  // A certificate for 127.0.0.1 signed by an authority the client does not know.
  std::string ForeignCaFile() const { return dir_ + "foreign-ca.pem"; }
  std::string Maildir(const std::string& user) const { return dir_ + "home/" + user + "/Maildir/"; }
  // Files in new/ and cur/ of the user's Maildir.
  std::vector<std::string> MaildirFiles(const std::string& user) const;

  // Puts a message into the user's Maildir (new/), owned by the servers' user.
  void PutMessage(const std::string& user, const std::string& name, const std::string& bytes);

  // `tls` false: no STARTTLS at all.
  void StartPop3(const std::vector<PopUser>& users, bool tls = true);
  void StopPop3() { pop3_.Stop(); }
  void KillPop3() { pop3_.Kill(); }
  int Pop3Port() const { return pop3Port_; }

  // Dovecot for IMAP (STARTTLS on the test certificate unless `tls` is
  // false), with the special-use folders Sent, Drafts and Trash; on the port
  // it had before when it is started again.
  // `capabilities`, when given, is all the server offers after login.
  void StartImap(const std::vector<PopUser>& users, bool tls = true, const std::string& capabilities = "");
  void StopImap() { imap_.Stop(); }
  int ImapPort() const { return imapPort_; }

  // `auth` "user:password" to require a login; `dieAt` > 0 ends the server
  // when that message's data has come; `extra` are more options of
  // smtp_server.py.
  void StartSmtp(bool tls = true, const std::string& auth = "", int dieAt = 0,
                 const std::vector<std::string>& extra = {});
  void StopSmtp() { smtp_.Stop(); }
  bool SmtpRunning();
  int SmtpPort() const { return smtpPort_; }
  std::string SmtpLog() const { return ReadText(dir_ + "smtp.log"); }

 private:
  std::string dir_;
  uid_t uid_ = static_cast<uid_t>(-1);
  gid_t gid_ = static_cast<gid_t>(-1);
  std::string userName_, groupName_;
  // The configuration of a Dovecot serving `protocol` on `port`, from its
  // own run directory "run-" + protocol.
  std::string DovecotConfig(const std::vector<PopUser>& users, bool tls, const std::string& protocol,
                            int port, const std::string& extra = "");
  ChildProcess pop3_, smtp_, imap_;
  int pop3Port_ = 0, smtpPort_ = 0, imapPort_ = 0;
};

}  // namespace vellumite::test
