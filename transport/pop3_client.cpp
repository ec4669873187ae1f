/*
 * Runs POP3 commands over a single curl transfer: a listing is gathered in a string and passed to
 * the reply parsers, while a message is streamed straight to a file. Each command calls Prepare
 * first, sets its own options on the curl handle, then calls Perform, and a result other than
 * CURLE_OK goes to Raise with a word naming the step.
 */
#include "transport/pop3_client.h"

#include <cstdio>

#include "text/errors.h"
#include "transport/server_replies.h"

namespace vellumite {
namespace {

size_t AppendText(char* data, size_t size, size_t count, void* user) {
  static_cast<std::string*>(user)->append(data, size * count);
  return size * count;
}

struct FileSink {
  FILE* file;
  uint64_t written = 0;
};

// A short fwrite returns fewer bytes than curl offered, which makes curl stop the transfer with an
// error, so a full disk ends the retrieval.
size_t WriteFile(char* data, size_t size, size_t count, void* user) {
  auto& sink = *static_cast<FileSink*>(user);
  const size_t n = std::fwrite(data, 1, size * count, sink.file);
  sink.written += n;
  return n;
}

}  // namespace

Pop3Client::Pop3Client(const ServerAccess& access, const ConnectionSettings& settings,
                       const std::atomic<bool>& cancel)
    : transfer_(access, settings, cancel, CurlTransfer::Protocol::Pop3) {}

std::string Pop3Client::Listing(const char* command) {
  transfer_.Prepare("");
  CURL* curl = transfer_.Easy();
  std::string listing;
  curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, command);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &AppendText);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &listing);
  const CURLcode code = transfer_.Perform(nullptr);
  if (code != CURLE_OK) transfer_.Raise(code, "list");
  return listing;
}

std::vector<std::pair<uint32_t, std::string>> Pop3Client::UniqueIds() {
  return ParseUidlListing(Listing("UIDL"));
}

std::vector<std::pair<uint32_t, uint64_t>> Pop3Client::Sizes() { return ParseListListing(Listing("LIST")); }

uint64_t Pop3Client::Retrieve(uint32_t number, const std::string& path, const ByteProgress& progress) {
  transfer_.Prepare(std::to_string(number));
  CURL* curl = transfer_.Easy();
  FileSink sink{std::fopen(path.c_str(), "wb")};
  if (sink.file == nullptr) RaiseFileError(kErrorFileCreate, path);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &WriteFile);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &sink);
  const CURLcode code = transfer_.Perform(&progress);
  if (code != CURLE_OK) {
    std::fclose(sink.file);
    transfer_.Raise(code, "retrieve");
  }
  // fclose writes out what stdio still buffers, so a disk error may show up only here; it is
  // checked before the byte count is returned.
  if (std::fclose(sink.file) != 0) RaiseFileError(kErrorFileWrite, path);
  return sink.written;
}

void Pop3Client::Delete(uint32_t number) {
  transfer_.Prepare(std::to_string(number));
  CURL* curl = transfer_.Easy();
  curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, "DELE");
  // DELE is answered by a single status line; without this option curl would wait for a multi-line
  // body.
  curl_easy_setopt(curl, CURLOPT_NOBODY, 1L);
  const CURLcode code = transfer_.Perform(nullptr);
  if (code != CURLE_OK) transfer_.Raise(code, "delete");
}

}  // namespace vellumite
