/*
 * Answers the view from two parallel vectors: rowMap_ holds each row's entry index and entries_ a
 * pointer to that same entry. ShowFolder fills both, Sort reorders both, and AppendEntry and
 * EntriesRemoved change both between Qt's begin and end calls, so they keep the same length and
 * order. While sortColumn_ is -1 the code relies on rowMap_ ascending and searches it by halves;
 * with a column set it scans. The pointers outlive the calls that take them, so the folder must
 * keep its entries at their addresses while they have rows.
 */
#include "shell/main_window/message_list_model.h"

#include <QMimeData>
#include <algorithm>

#include "shell/main_window/drag_types.h"
#include "shell/main_window/message_presentation.h"
#include "store/entry.h"
#include "store/folder.h"
#include "store/store.h"

namespace vellumite {

// Missing titles are filled with empty ones, because headerData() indexes headers_ by section
// after checking only against kMessageColumns.
MessageListModel::MessageListModel(QStringList headers, QObject* parent)
    : QAbstractTableModel(parent), headers_(std::move(headers)) {
  while (headers_.size() < kMessageColumns) headers_.append(QString());
}

void MessageListModel::ShowFolder(Folder* folder) {
  // The new map is built before beginResetModel(): when loading the index throws, the folder shown
  // before stays whole and no reset is left open.
  std::vector<size_t> rowMap;
  if (folder != nullptr) {
    folder->LoadFolderIndex();
    const size_t count = folder->EntryCount();
    rowMap.reserve(count);
    for (size_t i = 0; i < count; ++i) {
      if (!folder->EntryAt(i).deleted) rowMap.push_back(i);
    }
  }
  beginResetModel();
  folder_ = folder;
  rowMap_ = std::move(rowMap);
  entries_.clear();
  entries_.reserve(rowMap_.size());
  for (const size_t i : rowMap_) entries_.push_back(&folder->EntryAt(i));
  // The old-to-new row list is dropped here, since a model reset invalidates the persistent
  // indexes anyway.
  if (sortColumn_ >= 0) SortRows();
  endResetModel();
}

// The order of AppendEntry's search; it must agree with the comparison in SortRows. Equal keys
// fall back to the entry index, ascending in both sort orders: entries 3 and 7 with one subject
// stay 3, 7 when sorted downwards too.
bool MessageListModel::Before(const Entry& a, size_t ia, const Entry& b, size_t ib) const {
  if (sortColumn_ >= 0) {
    const std::u16string ka = MessageSortKey(a, sortColumn_), kb = MessageSortKey(b, sortColumn_);
    if (ka != kb) return order_ == Qt::AscendingOrder ? ka < kb : kb < ka;
  }
  return ia < ib;
}

void MessageListModel::Sort(int column, Qt::SortOrder order) {
  if (column < -1 || column >= kMessageColumns) column = -1;
  emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
  sortColumn_ = column;
  order_ = order;
  const std::vector<int> newRow = SortRows();
  // The persistent indexes still carry their old rows here, although the vectors are already
  // reordered. Each old row is looked up in newRow: with {1, 2, 0} an index on row 0 moves to row
  // 1. One without a row becomes invalid.
  const QModelIndexList before = persistentIndexList();
  QModelIndexList after;
  after.reserve(before.size());
  for (const QModelIndex& index : before)
    after.append(index.row() >= 0 && static_cast<size_t>(index.row()) < newRow.size()
                     ? this->index(newRow[static_cast<size_t>(index.row())], index.column())
                     : QModelIndex());
  changePersistentIndexList(before, after);
  emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

std::vector<int> MessageListModel::SortRows() {
  const int column = sortColumn_;
  const Qt::SortOrder order = order_;
  // The keys once per row, then the rows ordered by them.
  std::vector<std::u16string> keys(entries_.size());
  if (column >= 0)
    for (size_t i = 0; i < entries_.size(); ++i) keys[i] = MessageSortKey(*entries_[i], column);
  std::vector<int> order_rows(entries_.size());
  for (size_t i = 0; i < order_rows.size(); ++i) order_rows[i] = static_cast<int>(i);
  // Two rows never compare equal, as their entry indexes differ, so the result is fixed although
  // std::sort is not stable.
  std::sort(order_rows.begin(), order_rows.end(), [&](int a, int b) {
    const size_t ua = static_cast<size_t>(a), ub = static_cast<size_t>(b);
    if (column >= 0 && keys[ua] != keys[ub])
      return order == Qt::AscendingOrder ? keys[ua] < keys[ub] : keys[ub] < keys[ua];
    return rowMap_[ua] < rowMap_[ub];
  });
  std::vector<size_t> rowMap(entries_.size());
  std::vector<Entry*> entries(entries_.size());
  std::vector<int> newRow(entries_.size());
  // order_rows tells which old row each new row takes; newRow is its inverse. For {2, 0, 1} new
  // row 0 takes old row 2, and newRow becomes {1, 2, 0}.
  for (size_t i = 0; i < order_rows.size(); ++i) {
    const size_t from = static_cast<size_t>(order_rows[i]);
    rowMap[i] = rowMap_[from];
    entries[i] = entries_[from];
    newRow[from] = static_cast<int>(i);
  }
  rowMap_ = std::move(rowMap);
  entries_ = std::move(entries);
  return newRow;
}

std::vector<int> MessageListModel::RowsOfRange(size_t first, size_t count) const {
  std::vector<int> rows;
  if (sortColumn_ < 0) {
    // In entry order the range's rows are one run of the row map.
    const auto begin = std::lower_bound(rowMap_.begin(), rowMap_.end(), first);
    const auto end = std::lower_bound(begin, rowMap_.end(), first + count);
    for (auto at = begin; at != end; ++at) rows.push_back(static_cast<int>(at - rowMap_.begin()));
    return rows;
  }
  for (size_t r = 0; r < rowMap_.size(); ++r) {
    // The first test keeps the unsigned subtraction from wrapping, and subtracting avoids the sum
    // first + count.
    if (rowMap_[r] >= first && rowMap_[r] - first < count) rows.push_back(static_cast<int>(r));
  }
  return rows;
}

Entry* MessageListModel::EntryOfRow(int row) const {
  if (row < 0 || static_cast<size_t>(row) >= entries_.size()) return nullptr;
  return entries_[static_cast<size_t>(row)];
}

// SIZE_MAX stands for no such row.
size_t MessageListModel::EntryIndexOfRow(int row) const {
  return row < 0 || static_cast<size_t>(row) >= rowMap_.size() ? SIZE_MAX : rowMap_[static_cast<size_t>(row)];
}

// Compares addresses, so another Message object with the same content is not found.
int MessageListModel::RowOfMessage(const Message& message) const {
  for (size_t i = 0; i < entries_.size(); ++i)
    if (entries_[i]->message.get() == &message) return static_cast<int>(i);
  return -1;
}

int MessageListModel::RowOfName(std::u16string_view name) const {
  for (size_t i = 0; i < entries_.size(); ++i)
    if (entries_[i]->name == name) return static_cast<int>(i);
  return -1;
}

int MessageListModel::AppendEntry(size_t entryIndex) {
  if (folder_ == nullptr || entryIndex >= folder_->EntryCount()) return -1;
  // An entry that already has a row is answered with it and not inserted twice; EntriesInserted
  // tells the two cases apart by rowCount().
  const auto had = sortColumn_ < 0 ? std::lower_bound(rowMap_.begin(), rowMap_.end(), entryIndex)
                                   : std::find(rowMap_.begin(), rowMap_.end(), entryIndex);
  if (had != rowMap_.end() && *had == entryIndex) return static_cast<int>(had - rowMap_.begin());
  Entry& entry = folder_->EntryAt(entryIndex);
  if (entry.deleted) return -1;
  // Entries are only ever appended: in entry order a new one comes after
  // every row; sorted, it goes where its key puts it.
  int row = static_cast<int>(entries_.size());
  if (sortColumn_ >= 0) {
    // Finds the first row that does not come before the new entry. Rows changed since the last
    // sort may stand out of order; the search still ends between 0 and the row count, perhaps not
    // at the exact place.
    size_t low = 0, high = entries_.size();
    while (low < high) {
      const size_t mid = (low + high) / 2;
      if (Before(*entries_[mid], rowMap_[mid], entry, entryIndex))
        low = mid + 1;
      else
        high = mid;
    }
    row = static_cast<int>(low);
  }
  beginInsertRows({}, row, row);
  rowMap_.insert(rowMap_.begin() + row, entryIndex);
  entries_.insert(entries_.begin() + row, &entry);
  endInsertRows();
  return row;
}

int MessageListModel::EntriesInserted(size_t first, size_t count, int row) {
  int before = 0;
  for (size_t i = first; i < first + count; ++i) {
    const int previous = rowCount();
    const int at = AppendEntry(i);
    // `row` is the number before the call, so it is compared shifted by the rows already counted.
    // With row 2 and insertions at 1 and then 3, both count (1 <= 2, 3 <= 3) and the old row 2 is
    // now row 4.
    if (at >= 0 && rowCount() > previous && row >= 0 && at <= row + before) ++before;
  }
  return before;
}

// Both answers are counted against the row numbers before anything is removed. Later entries'
// indexes in rowMap_ are not lowered, so a removed entry must keep its slot in the folder.
MessageListModel::Removal MessageListModel::EntriesRemoved(size_t first, size_t count, int row) {
  Removal removal;
  const std::vector<int> rows = RowsOfRange(first, count);
  if (rows.empty()) return removal;
  for (const int r : rows) {
    if (r < row) ++removal.before;
    if (r == row) removal.hit = true;
  }
  // Runs of neighbouring rows go in one step each, the last run first.
  size_t end = rows.size();
  // Going from the back keeps the smaller row numbers valid: rows {1, 2, 5} go as 5 to 5, then 1
  // to 2.
  while (end > 0) {
    size_t begin = end - 1;
    while (begin > 0 && rows[begin - 1] == rows[begin] - 1) --begin;
    const int firstRow = rows[begin], lastRow = rows[end - 1];
    beginRemoveRows({}, firstRow, lastRow);
    rowMap_.erase(rowMap_.begin() + firstRow, rowMap_.begin() + lastRow + 1);
    entries_.erase(entries_.begin() + firstRow, entries_.begin() + lastRow + 1);
    endRemoveRows();
    end = begin;
  }
  return removal;
}

void MessageListModel::EntriesChanged(size_t first, size_t count) {
  const std::vector<int> rows = RowsOfRange(first, count);
  if (rows.empty()) return;
  // One signal spans the first to the last row found; in a sorted list it can also cover unchanged
  // rows between them.
  emit dataChanged(index(rows.front(), 0), index(rows.back(), kMessageColumns - 1));
}

// A valid parent has no rows, which makes this a flat table and not a tree.
int MessageListModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(entries_.size());
}

int MessageListModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : kMessageColumns;
}

QVariant MessageListModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.model() != this) return {};
  const Entry* entry = EntryOfRow(index.row());
  if (entry == nullptr || index.column() < 0 || index.column() >= kMessageColumns) return {};
  switch (role) {
    case Qt::DisplayRole:
      return index.column() == 0 ? QVariant() : QVariant(MessageCellText(*entry, index.column()));
    case Qt::DecorationRole:
      return index.column() == 0 ? QVariant(StateIcons()[static_cast<size_t>(StateImage(*entry))])
                                 : QVariant();
    case Qt::FontRole:
      return entry->unread ? QVariant(bold_) : QVariant();
    case kStateImageRole:
      return StateImage(*entry);
    case kUnreadRole:
      return entry->unread;
    case kDateRole:
      return MessageCellText(*entry, 1);
    case kCorrespondentRole:
      return MessageCellText(*entry, 2);
    case kSubjectRole:
      return MessageCellText(*entry, 3);
    case kEntryIndexRole:
      // EntryOfRow has already checked the row, and rowMap_ is as long as entries_.
      return static_cast<qulonglong>(rowMap_[static_cast<size_t>(index.row())]);
    case kMessageNameRole:
      return QString::fromStdU16String(entry->name);
    default:
      return {};
  }
}

QVariant MessageListModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || section < 0 || section >= kMessageColumns) return {};
  if (role == Qt::DisplayRole) return headers_[section];
  if (role == Qt::TextAlignmentRole) return QVariant::fromValue(Qt::AlignLeft | Qt::AlignVCenter);
  if (role == Qt::InitialSortOrderRole) return QVariant::fromValue(Qt::AscendingOrder);
  return {};
}

Qt::ItemFlags MessageListModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren | Qt::ItemIsDragEnabled;
}

QStringList MessageListModel::mimeTypes() const { return {QString::fromLatin1(kMessagesDragType)}; }

// The indexes matter only for being empty or not. The caller takes ownership of the returned
// object.
QMimeData* MessageListModel::mimeData(const QModelIndexList& indexes) const {
  if (folder_ == nullptr || indexes.isEmpty()) return nullptr;
  auto* data = new QMimeData;
  data->setData(QString::fromLatin1(kMessagesDragType), DragNames(folder_->GetStore(), folder_->Name()));
  return data;
}

Qt::DropActions MessageListModel::supportedDragActions() const { return Qt::MoveAction | Qt::CopyAction; }

}  // namespace vellumite
