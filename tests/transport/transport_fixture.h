#pragma once
// What the transport tests share: a program directory with the language and
// error files, the real font for the formula pictures, the iconv code pages,
// and a host that runs the owner's work on the calling thread.

#include <gtest/gtest.h>

#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/freetype/freetype_font_source.h"
#include "platform/posix/code_pages_iconv.h"
#include "render/metrics.h"
#include "store/account.h"
#include "tests/store/store_test_support.h"
#include "text/utf.h"
#include "transport/transport_error.h"
#include "transport/transport_run.h"

namespace vellumite::test {

class RecordingHost : public TransportHost {
 public:
  void RunOnOwner(const std::function<void()>& work) override {
    std::lock_guard<std::mutex> lock(mutex);
    work();
  }
  std::optional<std::u16string> AskPassword(bool outgoing, std::u16string&) override {
    ++asked;
    askedOutgoing = outgoing;
    return answer;
  }
  void Progress(const TransportProgress& progress) override {
    std::lock_guard<std::mutex> lock(progressMutex);
    stages.push_back(progress.stage);
    if (onProgress) onProgress(progress);
  }

  std::mutex mutex, progressMutex;
  std::optional<std::u16string> answer;
  int asked = 0;
  bool askedOutgoing = false;
  std::vector<TransportProgress::Stage> stages;
  std::function<void(const TransportProgress&)> onProgress;
};

// "SECTION/ErrorNN detail" of a run's failure, or what else it raised; empty
// when the run went well.
inline std::string ErrorOf(const TransportResult& result) {
  if (!result.error) return "";
  try {
    std::rethrow_exception(result.error);
  } catch (const TransportError& error) {
    return Utf16ToUtf8(error.SectionName() + u"/" + error.Key()) + " " + error.Detail();
  } catch (const std::exception& error) {
    return error.what();
  }
}

// The run's TransportError; nothing when it ended well or failed otherwise.
inline std::optional<TransportError> TransportErrorOf(const TransportResult& result) {
  if (!result.error) return std::nullopt;
  try {
    std::rethrow_exception(result.error);
  } catch (const TransportError& error) {
    return error;
  } catch (...) {
  }
  return std::nullopt;
}

// The server a run's failure names; empty for any other end.
inline std::string ServerOf(const TransportResult& result) {
  if (!result.error) return "";
  try {
    std::rethrow_exception(result.error);
  } catch (const TransportError& error) {
    return error.Server();
  } catch (...) {
    return "";
  }
}

class TransportFixture : public ::testing::Test {
 protected:
  TransportFixture() : scopedFont(font) {
    std::filesystem::copy_file(VELLUMITE_RUNTIME_DIR "errors.lng", program.dir.File("errors.lng"),
                               std::filesystem::copy_options::overwrite_existing);
  }

  std::unique_ptr<Account> NewAccount(std::u16string_view name) {
    auto account = Account::CreateAccount(name, program.dir.Dir());
    account->LoadAccount();
    return account;
  }

  ProgramDirectoryFixture program;
  FreeTypeFontSource font;
  ScopedFontSource scopedFont;
  IconvCodePages converter;
};

}  // namespace vellumite::test
