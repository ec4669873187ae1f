// A folder of 100,000 messages: opening it (the store's folder list and the
// folder's index), marking one message read (its flags unit written in
// place and synced), and moving one message to another folder with both
// indexes written by the safe write.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "store/names.h"
#include "store/store.h"
#include "store/stored_file.h"
#include "text/utf.h"

namespace vellumite {
namespace {

constexpr uint32_t kMessages = 100000;

// A store "main" in a directory of its own, its inbox holding kMessages
// entries with texts of the lengths a real list shows.
class BigStore {
 public:
  explicit BigStore(const std::filesystem::path& base) {
    root_ = base / ("vellumite-store-bench-" + std::to_string(::getpid()));
    std::filesystem::remove_all(root_);
    std::filesystem::create_directories(root_ / "main");
    const std::string store = (root_ / "main").string() + "/";

    UnitWriter list;
    list.Header();
    list.Unit(5);
    list.Unit(1);
    list.Number32(kMessages + 1);
    list.Number32(0);
    list.Text(u"<Untitled>");
    for (std::u16string_view name : kStandardFolderNames) list.Text(name);
    for (size_t i = 0; i < kStandardFolderCount; ++i) list.Text(u"");
    SafeWrite(store + "main.fdb", list.Units());

    for (std::u16string_view name : kStandardFolderNames) {
      UnitWriter index;
      index.Header();
      bool inbox = name == u"inbox";
      index.Number32(inbox ? kMessages : 0);
      index.Text(u"");
      index.Text(std::u16string(name));
      for (uint32_t i = 1; inbox && i <= kMessages; ++i) {
        std::u16string number = DecimalName(i);
        index.Unit(i % 3 == 0 ? 1000 : 0);
        index.Text(u"05.03.2004 09:07");
        index.Text(u"correspondent" + number + u"@example.org");
        index.Text(u"Subject of the message number " + number);
        index.Text(number);
      }
      SafeWrite(store + Utf16ToUtf8(name) + ".fpf", index.Units());
    }
  }
  ~BigStore() { std::filesystem::remove_all(root_); }

  std::string Directory() const { return root_.string() + "/"; }

 private:
  std::filesystem::path root_;
};

BigStore& Fixture() {
  static BigStore store(std::filesystem::temp_directory_path());
  return store;
}

// The same store in memory (tmpfs, where a sync costs nothing): what the
// store itself costs, without the disk.
BigStore& MemoryFixture() {
  static BigStore store(std::filesystem::is_directory("/dev/shm") ? "/dev/shm"
                                                                  : std::filesystem::temp_directory_path());
  return store;
}

void BM_OpenFolderOf100000(benchmark::State& state) {
  const std::string directory = Fixture().Directory();
  for (auto _ : state) {
    auto store = std::make_unique<Store>();
    store->OpenStore(directory, u"main");
    benchmark::DoNotOptimize(store->FolderAt(Store::kInbox).EntryCount());
    // Releasing the records belongs to the program's exit, not to opening.
    state.PauseTiming();
    store.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_OpenFolderOf100000)->Unit(benchmark::kMillisecond);

void MarkOneRead(benchmark::State& state, BigStore& fixture) {
  Store store;
  store.OpenStore(fixture.Directory(), u"main");
  Folder& inbox = store.FolderAt(Store::kInbox);
  Entry& entry = inbox.EntryAt(kMessages / 2);
  for (auto _ : state) {
    // Alternating, so that every round is a real change that is written.
    if (entry.unread) {
      inbox.SetRead(entry);
    } else {
      inbox.SetUnread(entry);
    }
    if (!inbox.SaveFolderIndex()) state.SkipWithError("index not written");
  }
}
void BM_MarkOneReadIn100000(benchmark::State& state) { MarkOneRead(state, Fixture()); }
BENCHMARK(BM_MarkOneReadIn100000)->Unit(benchmark::kMillisecond);
void BM_MarkOneReadIn100000InMemory(benchmark::State& state) { MarkOneRead(state, MemoryFixture()); }
BENCHMARK(BM_MarkOneReadIn100000InMemory)->Unit(benchmark::kMillisecond);

void BM_MoveOneOutOf100000(benchmark::State& state) {
  Store store;
  store.OpenStore(Fixture().Directory(), u"main");
  Folder& inbox = store.FolderAt(Store::kInbox);
  Folder& sent = store.FolderAt(Store::kSent);
  size_t next = 0;
  for (auto _ : state) {
    Message* message = inbox.MessageAt(next++);
    message->MoveMessage(sent, true);
  }
}
BENCHMARK(BM_MoveOneOutOf100000)->Unit(benchmark::kMillisecond);

// The folder tree asks for every folder whether it lies in the trash: with a
// chain of nested folders, each answer walks the chain up.
void BM_InTrashOfEveryFolderIn4000Nested(benchmark::State& state) {
  constexpr int kNested = 4000;
  const std::filesystem::path root =
      std::filesystem::temp_directory_path() / ("vellumite-bench-nested-" + std::to_string(::getpid()));
  std::filesystem::create_directories(root / "main");
  // The folder list alone: folder 1 lies in the trash, each next one in the one before.
  UnitWriter list;
  list.Header();
  list.Unit(kStandardFolderCount + kNested);
  list.Unit(kNested + 1);
  list.Number32(1);
  list.Number32(0);
  list.Text(u"<Untitled>");
  for (std::u16string_view name : kStandardFolderNames) list.Text(name);
  for (int i = 1; i <= kNested; ++i) list.Text(DecimalName(i));
  for (size_t i = 0; i < kStandardFolderCount; ++i) list.Text(u"");
  list.Text(u"trash");
  for (int i = 1; i < kNested; ++i) list.Text(DecimalName(i));
  SafeWrite((root / "main" / "main.fdb").string(), list.Units());
  {
    Store store;
    store.OpenStore(root.string() + "/", u"main");
    for (auto _ : state) {
      size_t inTrash = 0;
      for (size_t i = 0; i < store.FolderCount(); ++i) inTrash += store.InTrash(store.FolderAt(i));
      if (inTrash != kNested + 1) state.SkipWithError("wrong answer");
    }
  }
  std::filesystem::remove_all(root);
}
BENCHMARK(BM_InTrashOfEveryFolderIn4000Nested)->Unit(benchmark::kMillisecond);

// Empty Trash of 100,000 messages: half in the trash itself, half in a tree
// of 100 folders below it (ten chains of ten), as the command runs it: the
// count for its question, then the removal, the trash's index and the folder
// list written. The files go at the end of the run and are not timed.
void BM_EmptyTrashOf100000InNestedFolders(benchmark::State& state) {
  constexpr uint32_t kFolders = 100, kPerFolder = 500, kInTrash = kMessages - kFolders * kPerFolder;
  const std::filesystem::path root =
      std::filesystem::temp_directory_path() / ("vellumite-bench-trash-" + std::to_string(::getpid()));
  const std::string store = (root / "main").string() + "/";
  uint32_t number = 1;
  auto writeIndex = [&](const std::u16string& name, uint32_t count) {
    UnitWriter index;
    index.Header();
    index.Number32(count);
    index.Text(u"");
    index.Text(name);
    for (uint32_t i = 0; i < count; ++i, ++number) {
      const std::u16string text = DecimalName(number);
      index.Unit(0);
      index.Text(u"05.03.2004 09:07");
      index.Text(u"correspondent" + text + u"@example.org");
      index.Text(u"Subject of the message number " + text);
      index.Text(text);
    }
    SafeWrite(store + Utf16ToUtf8(name) + ".fpf", index.Units());
  };
  auto build = [&] {
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root / "main");
    number = 1;
    UnitWriter list;
    list.Header();
    list.Unit(static_cast<uint16_t>(kStandardFolderCount + kFolders));
    list.Unit(static_cast<uint16_t>(kFolders + 1));
    list.Number32(kMessages + 1);
    list.Number32(0);
    list.Text(u"<Untitled>");
    for (std::u16string_view name : kStandardFolderNames) list.Text(name);
    for (uint32_t i = 1; i <= kFolders; ++i) list.Text(DecimalName(i));
    for (size_t i = 0; i < kStandardFolderCount; ++i) list.Text(u"");
    // Folder i starts a chain below the trash every tenth, else lies in i - 1.
    for (uint32_t i = 1; i <= kFolders; ++i) list.Text(i % 10 == 1 ? u"trash" : DecimalName(i - 1));
    SafeWrite(store + "main.fdb", list.Units());
    for (std::u16string_view name : kStandardFolderNames)
      writeIndex(std::u16string(name), name == u"trash" ? kInTrash : 0);
    for (uint32_t i = 1; i <= kFolders; ++i) writeIndex(DecimalName(i), kPerFolder);
  };
  for (auto _ : state) {
    state.PauseTiming();
    build();
    auto opened = std::make_unique<Store>();
    opened->OpenStore(root.string() + "/", u"main");
    state.ResumeTiming();
    const Store::TrashContents contents = opened->ContentsOfTrash();
    if (contents.folders.size() != kFolders || contents.messages != kMessages)
      state.SkipWithError("wrong count");
    opened->EmptyTrash();
    state.PauseTiming();
    opened.reset();
    state.ResumeTiming();
  }
  std::filesystem::remove_all(root);
}
BENCHMARK(BM_EmptyTrashOf100000InNestedFolders)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
}  // namespace vellumite

BENCHMARK_MAIN();
