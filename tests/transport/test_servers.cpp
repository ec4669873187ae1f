#include "tests/transport/test_servers.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <grp.h>
#include <netinet/in.h>
#include <pwd.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace vellumite::test {
namespace fs = std::filesystem;

// Stops any earlier child first, so one object never holds two. Failures in the child show up only
// as its exit status: 126 when the user or group cannot be changed, 127 when the program cannot be
// executed.
void ChildProcess::Start(const std::vector<std::string>& argv, const std::string& logFile, uid_t uid,
                         gid_t gid) {
  Stop();
  const pid_t pid = ::fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    ::setpgid(0, 0);
    // Opened before the change of user, so the log can be created in a directory the target user
    // may not write to. Appending keeps the output of earlier starts with the same log file.
    const int log = ::open(logFile.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    if (log >= 0) {
      ::dup2(log, 1);
      ::dup2(log, 2);
    }
    // Standard input reads as empty, so a program that asks something gets end of file instead of
    // blocking on the terminal.
    const int null = ::open("/dev/null", O_RDONLY);
    if (null >= 0) ::dup2(null, 0);
    // The groups must go before the user: after setuid to an ordinary user the process may no
    // longer call setgroups or setgid.
    if (gid != static_cast<gid_t>(-1)) {
      ::setgroups(0, nullptr);
      if (::setgid(gid) != 0) ::_exit(126);
    }
    if (uid != static_cast<uid_t>(-1) && ::setuid(uid) != 0) ::_exit(126);
    // execvp wants a mutable, null-terminated array. The pointers refer to the strings in argv,
    // which live until the exec replaces the process.
    std::vector<char*> args;
    for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    ::execvp(args[0], args.data());
    ::_exit(127);
  }
  ::setpgid(pid, pid);
  // Parent and child both call setpgid, so the group exists whichever of them runs first, and a
  // Stop right after Start can already signal -pid_.
  pid_ = pid;
}

void ChildProcess::Stop() {
  if (pid_ <= 0) return;
  ::kill(-pid_, SIGTERM);
  // 100 polls of 20 ms give the leader about 2 seconds to end by itself before Kill takes over.
  for (int i = 0; i < 100; ++i) {
    int status = 0;
    if (::waitpid(pid_, &status, WNOHANG) == pid_) {
      ::kill(-pid_, SIGKILL);  // anything of the group still left
      // The leader has been reaped, so its number may be reused by the system; -1 keeps later
      // calls from signalling a stranger.
      pid_ = -1;
      return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  Kill();
}

void ChildProcess::Kill() {
  if (pid_ <= 0) return;
  ::kill(-pid_, SIGKILL);
  // Reaps the leader, so no zombie stays behind. SIGKILL cannot be caught, so this wait needs no
  // time limit.
  int status = 0;
  ::waitpid(pid_, &status, 0);
  pid_ = -1;
}

// Tries a fresh connection about every 20 ms, because a refused socket cannot be relied on for
// another connect. Only a completed connection counts; with zero or negative seconds no attempt is
// made.
bool WaitForPort(int port, double seconds) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (std::chrono::steady_clock::now() < end) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    if (ok) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return false;
}

SilentServer::SilentServer() {
  listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  for (int attempt = 0; attempt < 50 && port_ == 0; ++attempt) {
    const int port = FreePort();
    address.sin_port = htons(static_cast<uint16_t>(port));
    if (::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) port_ = port;
  }
  if (port_ != 0 && ::listen(listener_, 4) != 0) port_ = 0;
}

SilentServer::~SilentServer() { ::close(listener_); }

int FreePort() {
  // Seeded from the process number and the clock, so test programs running side by side do not
  // walk through the same ports. Being static, the sequence continues from call to call.
  static std::mt19937 random(
      static_cast<unsigned>(::getpid()) * 7919u +
      static_cast<unsigned>(std::chrono::steady_clock::now().time_since_epoch().count()));
  for (int attempt = 0; attempt < 2000; ++attempt) {
    // The remainder 0..999 gives 22000..22999; a remainder of 345, for example, tries port 22345.
    // Draws may repeat, hence more attempts than there are ports.
    const int port = 22000 + static_cast<int>(random() % 1000);
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    int yes = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // A successful bind shows that the port is free; closing the socket gives it back for the
    // server to bind.
    const bool free = ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    if (free) return port;
  }
  throw std::runtime_error("no free port in 22000..22999");
}

int RunCommand(const std::vector<std::string>& argv, const std::string& logFile) {
  ChildProcess child;
  child.Start(argv, logFile, static_cast<uid_t>(-1), static_cast<gid_t>(-1));
  // Wait clears the child's pid_, so the destructor's Stop has nothing left to signal.
  return child.Wait();
}

// Blocks without a time limit and returns -1 when no child is held. An exit code is passed on as
// it is, and a child ended by SIGKILL (9) gives 128 + 9 = 137.
int ChildProcess::Wait() {
  if (pid_ <= 0) return -1;
  int status = 0;
  ::waitpid(pid_, &status, 0);
  pid_ = -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
}

// A file that cannot be opened gives an empty string, so the error messages can include logs that
// were never created.
std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

namespace {

void WriteText(const std::string& path, const std::string& text) {
  // The temporary stream is closed at the end of this statement, so the text is in the file before
  // a server is started on it.
  std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

void Openssl(const std::string& dir, const std::vector<std::string>& args) {
  std::vector<std::string> argv = {"openssl"};
  argv.insert(argv.end(), args.begin(), args.end());
  // The log collects the output of every openssl call for this directory, so the message also
  // shows the steps before the failing one.
  if (RunCommand(argv, dir + "openssl.log") != 0)
    throw std::runtime_error("openssl failed: " + ReadText(dir + "openssl.log"));
}

void ChownTree(const std::string& dir, uid_t uid, gid_t gid) {
  // -1 means the servers run as the test's own user, who already owns the files.
  if (uid == static_cast<uid_t>(-1)) return;
  ::chown(dir.c_str(), uid, gid);
  // The iterator does not yield the directory itself, hence the separate chown before it. lchown
  // changes a symbolic link and not its target.
  for (const auto& entry : fs::recursive_directory_iterator(dir)) ::lchown(entry.path().c_str(), uid, gid);
}

}  // namespace

MailServers::MailServers() {
  std::string pattern = (fs::temp_directory_path() / "vellumite-servers-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  // mkdtemp has filled in the X characters in place. Paths are built as dir_ + "name", so the
  // closing slash is required. mkdtemp leaves the directory to its owner alone; the chmod lets
  // other users enter and read.
  dir_ = pattern + "/";
  ::chmod(dir_.c_str(), 0755);
  if (::geteuid() == 0) {
    // Servers never run as root here.
    const passwd* nobody = ::getpwnam("nobody");
    if (nobody == nullptr) throw std::runtime_error("no user nobody");
    uid_ = nobody->pw_uid;
    gid_ = nobody->pw_gid;
  }
  // Without a change of user the names are those of the test's own user and group. StartPop3
  // writes them into the Dovecot configuration.
  const passwd* user = ::getpwuid(uid_ == static_cast<uid_t>(-1) ? ::geteuid() : uid_);
  const group* group = ::getgrgid(gid_ == static_cast<gid_t>(-1) ? ::getegid() : gid_);
  userName_ = user != nullptr ? user->pw_name : "nobody";
  groupName_ = group != nullptr ? group->gr_name : "nogroup";

  const std::string ec = "ec_paramgen_curve:prime256v1";
  Openssl(dir_, {"req", "-x509", "-newkey", "ec", "-pkeyopt", ec, "-nodes", "-keyout", dir_ + "ca.key",
                 "-out", dir_ + "ca.pem", "-days", "2", "-subj", "/CN=Vellumite Test Authority", "-addext",
                 "basicConstraints=critical,CA:TRUE", "-addext", "keyUsage=critical,keyCertSign,cRLSign"});
  Openssl(dir_, {"req", "-newkey", "ec", "-pkeyopt", ec, "-nodes", "-keyout", dir_ + "server.key", "-out",
                 dir_ + "server.csr", "-subj", "/CN=127.0.0.1"});
  WriteText(
      dir_ + "server.ext",
      "subjectAltName=IP:127.0.0.1,DNS:localhost\nbasicConstraints=CA:FALSE\nextendedKeyUsage=serverAuth\n");
  Openssl(dir_,
          {"x509", "-req", "-in", dir_ + "server.csr", "-CA", dir_ + "ca.pem", "-CAkey", dir_ + "ca.key",
           "-CAcreateserial", "-out", dir_ + "server.pem", "-days", "2", "-extfile", dir_ + "server.ext"});
  // A self-signed certificate that signed nothing else here, so server.pem does not verify against
  // it.
  Openssl(dir_, {"req", "-x509", "-newkey", "ec", "-pkeyopt", ec, "-nodes", "-keyout", dir_ + "foreign.key",
                 "-out", dir_ + "foreign-ca.pem", "-days", "2", "-subj", "/CN=Someone Else"});
  fs::create_directories(dir_ + "home");
  // Comes last, so the keys and certificates made above also go to the user the servers run as.
  ChownTree(dir_, uid_, gid_);
}

MailServers::~MailServers() {
  smtp_.Stop();
  pop3_.Stop();
  imap_.Stop();
  std::error_code ignored;
  fs::remove_all(dir_, ignored);
}

std::vector<std::string> MailServers::MaildirFiles(const std::string& user) const {
  std::vector<std::string> files;
  for (const char* sub : {"new", "cur"}) {
    const std::string path = Maildir(user) + sub;
    std::error_code error;
    // A missing directory gives an error and an empty range, so a user without mail yields no
    // files. The order within a directory is unspecified.
    for (const auto& entry : fs::directory_iterator(path, error))
      if (entry.is_regular_file()) files.push_back(entry.path().string());
  }
  return files;
}

void MailServers::PutMessage(const std::string& user, const std::string& name, const std::string& bytes) {
  fs::create_directories(Maildir(user) + "new");
  const std::string path = Maildir(user) + "new/" + name;
  WriteText(path, bytes);
  ChownTree(Maildir(user), uid_, gid_);
}

std::string MailServers::DovecotConfig(const std::vector<PopUser>& users, bool tls,
                                       const std::string& protocol, int port, const std::string& extra) {
  std::string passwords;
  for (const PopUser& user : users) {
    passwords += user.name + ":{PLAIN}" + user.password + "\n";
    fs::create_directories(Maildir(user.name) + "new");
    fs::create_directories(Maildir(user.name) + "cur");
    fs::create_directories(Maildir(user.name) + "tmp");
  }
  WriteText(dir_ + "users-" + protocol, passwords);
  fs::create_directories(dir_ + "run-" + protocol);
  fs::create_directories(dir_ + "state-" + protocol);
  std::ostringstream conf;
  conf << "base_dir = " << dir_ << "run-" << protocol << "\n"
       << "state_dir = " << dir_ << "state-" << protocol << "\n"
       << "log_path = " << dir_ << "dovecot-" << protocol << ".log\n"
       << "protocols = " << protocol << "\nlisten = 127.0.0.1\n"
       << "default_internal_user = " << userName_ << "\n"
       << "default_internal_group = " << groupName_ << "\n"
       << "default_login_user = " << userName_ << "\n"
       << "auth_mechanisms = plain\n"
       << "pop3_uidl_format = %08Xu%08Xv\n"
       << extra;
  if (tls)
    conf << "ssl = yes\nssl_cert = <" << dir_ << "server.pem\nssl_key = <" << dir_ << "server.key\n";
  else
    conf << "ssl = no\n";
  conf << "passdb {\n  driver = passwd-file\n  args = scheme=PLAIN username_format=%u " << dir_ << "users-"
       << protocol << "\n}\n"
       << "userdb {\n  driver = static\n  args = uid=" << userName_ << " gid=" << groupName_
       << " home=" << dir_ << "home/%u\n}\n"
       << "mail_location = maildir:~/Maildir\n"
       << "namespace inbox {\n  inbox = yes\n"
       << "  mailbox Sent {\n    special_use = \\Sent\n    auto = create\n  }\n"
       << "  mailbox Drafts {\n    special_use = \\Drafts\n    auto = create\n  }\n"
       << "  mailbox Trash {\n    special_use = \\Trash\n    auto = create\n  }\n}\n"
       << "service anvil {\n  chroot =\n}\n"
       << "service " << protocol << "-login {\n  chroot =\n  inet_listener " << protocol
       << " {\n    port = " << port << "\n  }\n  inet_listener " << protocol << "s {\n    port = 0\n  }\n}\n"
       << "service stats {\n  inet_listener http {\n    port = 0\n  }\n}\n";
  const std::string path = dir_ + "dovecot-" + protocol + ".conf";
  WriteText(path, conf.str());
  ChownTree(dir_, uid_, gid_);
  return path;
}

void MailServers::StartPop3(const std::vector<PopUser>& users, bool tls) {
  pop3_.Stop();
  pop3Port_ = FreePort();
  const std::string conf = DovecotConfig(users, tls, "pop3", pop3Port_);
  pop3_.Start({"/usr/sbin/dovecot", "-F", "-c", conf}, dir_ + "dovecot.out", uid_, gid_);
  if (!WaitForPort(pop3Port_, 10))
    throw std::runtime_error("dovecot did not start: " + ReadText(dir_ + "dovecot.out") +
                             ReadText(dir_ + "dovecot-pop3.log"));
}

void MailServers::StartImap(const std::vector<PopUser>& users, bool tls, const std::string& capabilities) {
  imap_.Stop();
  if (imapPort_ == 0) imapPort_ = FreePort();
  const std::string conf = DovecotConfig(
      users, tls, "imap", imapPort_, capabilities.empty() ? "" : "imap_capability = " + capabilities + "\n");
  imap_.Start({"/usr/sbin/dovecot", "-F", "-c", conf}, dir_ + "dovecot-imap.out", uid_, gid_);
  if (!WaitForPort(imapPort_, 10))
    throw std::runtime_error("dovecot did not start: " + ReadText(dir_ + "dovecot-imap.out") +
                             ReadText(dir_ + "dovecot-imap.log"));
}

void MailServers::StartSmtp(bool tls, const std::string& auth, int dieAt,
                            const std::vector<std::string>& extra) {
  smtp_.Stop();
  smtpPort_ = FreePort();
  std::vector<std::string> argv = {"/usr/bin/python3", VELLUMITE_TRANSPORT_TESTS "/smtp_server.py",
                                   "--port",           std::to_string(smtpPort_),
                                   "--homes",          dir_ + "home"};
  if (tls) argv.insert(argv.end(), {"--tls", dir_ + "server.pem", dir_ + "server.key"});
  if (!auth.empty()) argv.insert(argv.end(), {"--auth", auth});
  if (dieAt > 0) argv.insert(argv.end(), {"--die-at", std::to_string(dieAt)});
  argv.insert(argv.end(), extra.begin(), extra.end());
  smtp_.Start(argv, dir_ + "smtp.log", uid_, gid_);
  if (!WaitForPort(smtpPort_, 15)) throw std::runtime_error("smtp server did not start: " + SmtpLog());
}

bool MailServers::SmtpRunning() {
  if (!smtp_.Running()) return false;
  int status = 0;
  // Running() only knows whether a child was started and not reaped. This poll finds a server that
  // ended by itself.
  if (::waitpid(smtp_.Pid(), &status, WNOHANG) == smtp_.Pid()) {
    // The poll has already reaped the leader, so the wait inside Kill returns at once. Kill ends
    // what remains of the group and resets pid_.
    smtp_.Kill();
    return false;
  }
  return true;
}

}  // namespace vellumite::test
