#pragma once
// The incoming server over one libcurl transfer: the listings, the messages
// and the deletions of a run go over the same POP3 session.

#include "transport/curl_transfer.h"
#include "transport/mail_link.h"

namespace vellumite {

class Pop3Client : public Pop3Link {
 public:
  Pop3Client(const ServerAccess& access, const ConnectionSettings& settings, const std::atomic<bool>& cancel);
  std::string ServerName() const override { return transfer_.ServerName(); }
  std::vector<std::pair<uint32_t, std::string>> UniqueIds() override;
  std::vector<std::pair<uint32_t, uint64_t>> Sizes() override;
  uint64_t Retrieve(uint32_t number, const std::string& path, const ByteProgress& progress) override;
  void Delete(uint32_t number) override;
  std::string Dialogue() const override { return transfer_.Dialogue(); }

 private:
  std::string Listing(const char* command);

  CurlTransfer transfer_;
};

}  // namespace vellumite
