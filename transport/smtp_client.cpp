#include "transport/smtp_client.h"

#include <cstring>

namespace vellumite {
namespace {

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

}  // namespace

SmtpClient::SmtpClient(const ServerAccess& access, const ConnectionSettings& settings,
                       const std::atomic<bool>& cancel)
    : transfer_(access, settings, cancel, CurlTransfer::Protocol::Smtp) {}

void SmtpClient::Send(const OutgoingMail& mail, const ByteProgress& progress) {
  transfer_.Prepare("");
  CURL* curl = transfer_.Easy();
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
  const CURLcode code = transfer_.Perform(&progress);
  curl_easy_setopt(curl, CURLOPT_MAIL_RCPT, nullptr);
  if (code != CURLE_OK) transfer_.Raise(code, "send");
}

}  // namespace vellumite
