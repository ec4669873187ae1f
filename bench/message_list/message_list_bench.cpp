// Sorting the message list of a folder of 100,000 messages by each of its
// four columns, as a click on the column's header does (the rows' keys made,
// the rows ordered, the view's persistent rows moved along).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <QGuiApplication>
#include <filesystem>
#include <memory>
#include <string>

#include "shell/main_window/message_list_model.h"
#include "shell/startup.h"
#include "store/entry.h"
#include "store/folder.h"
#include "store/store.h"
#include "text/program_directory.h"
#include "text/utf.h"

namespace vellumite {
namespace {

constexpr int kMessages = 100000;

// A store in a directory of its own, its inbox holding kMessages entries in
// memory with dates, senders and subjects in no order.
class BigFolder {
 public:
  BigFolder() {
    // The standard folders' captions come from the language file beside the program.
    SetProgramDirectory(ExecutableDirectory());
    root_ = std::filesystem::temp_directory_path() / ("vellumite-list-bench-" + std::to_string(::getpid()));
    std::filesystem::remove_all(root_);
    std::filesystem::create_directories(root_);
    store_.CreateStore(root_.string() + "/", u"main", u"<Untitled>");
    Folder& inbox = store_.FolderAt(Store::kInbox);
    inbox.LoadFolderIndex();
    for (int i = 0; i < kMessages; ++i) {
      const int mixed = (i * 7919) % kMessages;
      auto entry = std::make_unique<Entry>();
      entry->name = Utf8ToUtf16(std::to_string(kMessages + i));
      char date[32];
      std::snprintf(date, sizeof date, "%02d.%02d.%04d %02d:%02d", 1 + mixed % 28, 1 + mixed % 12,
                    1990 + mixed % 30, mixed % 24, mixed % 60);
      entry->date = Utf8ToUtf16(date);
      entry->correspondent =
          Utf8ToUtf16((mixed % 2 ? "Sender " : "sender ") + std::to_string(mixed) + "@example.org");
      entry->subject = Utf8ToUtf16("Subject number " + std::to_string(mixed));
      entry->unread = mixed % 3 == 0;
      entry->marked = mixed % 5 == 0;
      inbox.AppendEntry(std::move(entry));
    }
  }
  ~BigFolder() { std::filesystem::remove_all(root_); }
  Folder& Inbox() { return store_.FolderAt(Store::kInbox); }

 private:
  std::filesystem::path root_;
  Store store_;
};

void BM_Sort100000(benchmark::State& state) {
  static BigFolder folder;
  MessageListModel model({});
  model.ShowFolder(&folder.Inbox());
  const int column = static_cast<int>(state.range(0));
  bool descending = false;
  for (auto _ : state) {
    // Each round the other way, so that every round reorders the rows.
    model.Sort(column, descending ? Qt::DescendingOrder : Qt::AscendingOrder);
    descending = !descending;
  }
  state.SetLabel(column == 0 ? "state" : column == 1 ? "date" : column == 2 ? "sender" : "subject");
}
BENCHMARK(BM_Sort100000)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vellumite

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
