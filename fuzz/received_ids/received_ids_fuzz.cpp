// The record of received mail ("received.uid") and the journal of a batch
// ("received.jnl") as a damaged or hostile disk may hold them: every input is
// read without a crash, a line read is whole, what is written back reads the
// same, and a journal that cannot be read is refused with 3005 only.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "text/errors.h"
#include "transport/received_ids.h"

using namespace vellumite;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const ReceivedIds ids = ParseReceivedIds(bytes);
  for (const std::u16string& line : ids.lines) {
    if (line.find(u'\n') != std::u16string::npos) std::abort();
    std::u16string user, id;
    if (SplitReceivedLine(line, user, id) && (user.size() + id.size() >= line.size() + 1)) std::abort();
  }
  const ReceivedIds again = ParseReceivedIds(ReceivedLinesBytes(ids.lines));
  if (again.torn || again.lines != ids.lines) std::abort();

  std::u16string units;
  for (size_t i = 0; i + 1 < size; i += 2)
    units.push_back(static_cast<char16_t>(data[i] | (data[i + 1] << 8)));
  try {
    const std::vector<JournalEntry> entries = ParseJournal(units, "received.jnl");
    const std::vector<JournalEntry> back = ParseJournal(JournalUnits(entries), "received.jnl");
    if (back.size() != entries.size()) std::abort();
    for (size_t i = 0; i < back.size(); ++i)
      if (back[i].name != entries[i].name || back[i].line != entries[i].line) std::abort();
  } catch (const SExceptionIO& error) {
    if (error.Code() != kErrorFileFormat) std::abort();
  }
  return 0;
}
