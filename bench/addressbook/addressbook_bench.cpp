// Opening and saving an address book, and parsing the address lists of a
// large header, as the address book dialog and reply-to-all do.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>

#include "addressbook/address_book.h"
#include "addressbook/address_list.h"
#include "text/utf.h"

namespace vellumite {
namespace {

// Built once per process. The process id in the name keeps two runs at the same time apart, and
// the closing slash is needed because MakeBook appends the file name directly.
std::string BenchDirectory() {
  static const std::string dir = [] {
    auto path =
        std::filesystem::temp_directory_path() / ("vellumite-book-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(path);
    return path.string() + "/";
  }();
  return dir;
}

// Leaves a saved book of exactly this many contacts on disk for the benchmarks to open by name.
// The old file goes first, because the library may call a benchmark several times while it looks
// for an iteration count.
void MakeBook(size_t contacts) {
  std::filesystem::remove(BenchDirectory() + "bench.fab");
  AddressBook book(BenchDirectory());
  book.Create("bench");
  for (size_t i = 0; i < contacts; ++i) {
    AddressRecord& record = book.NewRecord();
    record.SetField(FieldGroup::User, 0, Utf8ToUtf16("Lastname" + std::to_string(i)));
    record.SetField(FieldGroup::User, 1, u"Firstname");
    record.SetDisplayName(Utf8ToUtf16("Contact number " + std::to_string(i)));
    record.SetEmail(Utf8ToUtf16("contact" + std::to_string(i) + "@example.org"));
    record.SetField(FieldGroup::Person, 1, u"Springfield");
    record.SetField(FieldGroup::Work, 5, u"Example Company Ltd.");
  }
  book.Save();
}

// A new AddressBook in each iteration means that every Open starts from the file; making the book
// stays outside the timed loop.
void BM_OpenBook(benchmark::State& state) {
  MakeBook(static_cast<size_t>(state.range(0)));
  for (auto _ : state) {
    AddressBook book(BenchDirectory());
    book.Open("bench");
    benchmark::DoNotOptimize(book.Records().size());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_OpenBook)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// One contact changed and the whole book written through the safe write.
void BM_SaveBookAfterOneChange(benchmark::State& state) {
  MakeBook(static_cast<size_t>(state.range(0)));
  AddressBook book(BenchDirectory());
  book.Open("bench");
  size_t n = 0;
  for (auto _ : state) {
    // Walks through the records and starts again at the end. As n has already grown when it
    // becomes the field's text, a record never gets its old value back: with 1000 contacts, record
    // 0 gets "1" and, 1000 iterations later, "1001", so SaveIfChanged has a change to write.
    AddressRecord& record = *book.Records()[n++ % book.Records().size()];
    record.SetField(FieldGroup::Person, 5, Utf8ToUtf16(std::to_string(n)));
    record.SaveIfChanged();
  }
}
BENCHMARK(BM_SaveBookAfterOneChange)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_FindByPrefix(benchmark::State& state) {
  MakeBook(10000);
  AddressBook book(BenchDirectory());
  book.Open("bench");
  // Differs in case from the name MakeBook gave the last contact, "Contact number 9999".
  for (auto _ : state) benchmark::DoNotOptimize(book.FindByPrefix(u"contact NUMBER 9999"));
}
BENCHMARK(BM_FindByPrefix)->Unit(benchmark::kMicrosecond);

void BM_ReplyToAllOfALargeHeader(benchmark::State& state) {
  std::u16string to;
  // Addresses repeat after 700 entries: of 1000, the last 300 share theirs with the first 300
  // under other names.
  for (int i = 0; i < state.range(0); ++i)
    to += Utf8ToUtf16("\"Person " + std::to_string(i) + "\" <person" + std::to_string(i % 700) +
                      "@example.org>, ");
  for (auto _ : state) {
    AddressList list;
    AppendAddressList(list, to);
    AppendAddressList(list, to);
    // The header was appended twice, so this address occurs twice for 100 entries and four times
    // for 1000 (entries 1 and 701).
    RemoveByKey(list, u"person1@example.org");
    DeduplicateByKey(list);
    benchmark::DoNotOptimize(AddressListText(list).size());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0) * 2);
}
BENCHMARK(BM_ReplyToAllOfALargeHeader)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vellumite

BENCHMARK_MAIN();
