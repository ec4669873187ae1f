/*
 * Gathers folder and message changes so that a batch can report them later in fewer, larger
 * pieces. Ranges go through AddRange, which merges only with the latest change and so keeps the
 * order of events. Insertions are also kept separately, and later changes to those entries are
 * dropped by checking against them. Folders and messages are held by pointer, so they must outlive
 * the flush.
 */
#include "store/change_batch.h"

#include <algorithm>

#include "store/entry.h"
#include "store/folder.h"
#include "store/message.h"

namespace vellumite {

bool ChangeBatch::InsertedHere(const Folder& folder, size_t index) const {
  for (const Change& change : inserted_) {
    // The lower bound is tested first because the unsigned subtraction would wrap for a smaller
    // index.
    if (change.folder == &folder && index >= change.first && index - change.first < change.count) return true;
  }
  return false;
}

void ChangeBatch::AddRange(Kind kind, Folder& folder, size_t first, size_t count) {
  if (count == 0) return;
  if (!changes_.empty()) {
    Change& last = changes_.back();
    // Overlapping or touching the last range of the same kind: one range.
    if (last.kind == kind && last.folder == &folder && first <= last.first + last.count &&
        last.first <= first + count) {
      // Entries 3 to 4 followed by entry 5 touch: the end becomes 6, giving first 3 and count 3.
      const size_t end = std::max(last.first + last.count, first + count);
      last.first = std::min(last.first, first);
      last.count = end - last.first;
      return;
    }
  }
  changes_.push_back({kind, &folder, first, count, nullptr});
}

void ChangeBatch::EntriesInserted(Folder& folder, size_t first, size_t count) {
  AddRange(Kind::Inserted, folder, first, count);
  if (count > 0) inserted_.push_back({Kind::Inserted, &folder, first, count, nullptr});
}

void ChangeBatch::EntriesRemoved(Folder& folder, size_t first, size_t count) {
  AddRange(Kind::Removed, folder, first, count);
}

void ChangeBatch::EntriesChanged(Folder& folder, size_t first, size_t count) {
  // Entries added in this batch are told whole by their insertion; the rest
  // of the range is told as runs.
  size_t runStart = first, runLength = 0;
  // With 4 and 5 inserted in this batch, a change of 2 to 7 yields the runs 2 to 3 and 6 to 7. The
  // empty run passed at 5 is ignored by AddRange.
  for (size_t i = first; i < first + count; ++i) {
    if (InsertedHere(folder, i)) {
      AddRange(Kind::Changed, folder, runStart, runLength);
      runLength = 0;
      continue;
    }
    if (runLength == 0) runStart = i;
    ++runLength;
  }
  AddRange(Kind::Changed, folder, runStart, runLength);
}

void ChangeBatch::MessageChanged(Message& message) {
  const Entry* entry = message.GetEntry();
  if (entry != nullptr && entry->folder != nullptr && InsertedHere(*entry->folder, entry->position)) return;
  if (!messages_.insert(&message).second) return;
  changes_.push_back({Kind::Message, nullptr, 0, 0, &message});
}

}  // namespace vellumite
