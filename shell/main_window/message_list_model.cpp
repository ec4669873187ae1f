#include "shell/main_window/message_list_model.h"

#include <algorithm>

#include "shell/main_window/message_presentation.h"
#include "store/entry.h"
#include "store/folder.h"

namespace vellumite {

MessageListModel::MessageListModel(QStringList headers, QObject* parent)
    : QAbstractTableModel(parent), headers_(std::move(headers)) {
  while (headers_.size() < kMessageColumns) headers_.append(QString());
}

void MessageListModel::ShowFolder(Folder* folder) {
  std::vector<size_t> rowMap;
  std::vector<Entry*> entries;
  if (folder != nullptr) {
    folder->LoadFolderIndex();
    const size_t count = folder->EntryCount();
    rowMap.reserve(count);
    entries.reserve(count);
    for (size_t i = 0; i < count; ++i) {
      Entry& entry = folder->EntryAt(i);
      if (entry.deleted) continue;
      rowMap.push_back(i);
      entries.push_back(&entry);
    }
  }
  beginResetModel();
  folder_ = folder;
  rowMap_ = std::move(rowMap);
  entries_ = std::move(entries);
  endResetModel();
}

Entry* MessageListModel::EntryOfRow(int row) const {
  if (row < 0 || static_cast<size_t>(row) >= entries_.size()) return nullptr;
  return entries_[static_cast<size_t>(row)];
}

size_t MessageListModel::EntryIndexOfRow(int row) const {
  return row < 0 || static_cast<size_t>(row) >= rowMap_.size() ? SIZE_MAX : rowMap_[static_cast<size_t>(row)];
}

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
  const auto at = std::lower_bound(rowMap_.begin(), rowMap_.end(), entryIndex);
  if (at != rowMap_.end() && *at == entryIndex) return static_cast<int>(at - rowMap_.begin());
  Entry& entry = folder_->EntryAt(entryIndex);
  if (entry.deleted) return -1;
  // Entries are only ever appended, so a new one comes after every row.
  const int row = static_cast<int>(entries_.size());
  beginInsertRows({}, row, row);
  rowMap_.push_back(entryIndex);
  entries_.push_back(&entry);
  endInsertRows();
  return row;
}

void MessageListModel::EntriesInserted(size_t first, size_t count) {
  for (size_t i = first; i < first + count; ++i) AppendEntry(i);
}

MessageListModel::Removal MessageListModel::EntriesRemoved(size_t first, size_t count, int row) {
  Removal removal;
  // Rows are in entry order: the range's rows are one run of the row map.
  const auto begin = std::lower_bound(rowMap_.begin(), rowMap_.end(), first);
  const auto end = std::lower_bound(begin, rowMap_.end(), first + count);
  if (begin == end) return removal;
  const int firstRow = static_cast<int>(begin - rowMap_.begin());
  const int lastRow = static_cast<int>(end - rowMap_.begin()) - 1;
  if (row > lastRow) removal.before = lastRow - firstRow + 1;
  if (row > firstRow && row <= lastRow) removal.before = row - firstRow;
  removal.hit = row >= firstRow && row <= lastRow;
  beginRemoveRows({}, firstRow, lastRow);
  rowMap_.erase(rowMap_.begin() + firstRow, rowMap_.begin() + lastRow + 1);
  entries_.erase(entries_.begin() + firstRow, entries_.begin() + lastRow + 1);
  endRemoveRows();
  return removal;
}

void MessageListModel::EntriesChanged(size_t first, size_t count) {
  const auto begin = std::lower_bound(rowMap_.begin(), rowMap_.end(), first);
  const auto end = std::lower_bound(begin, rowMap_.end(), first + count);
  if (begin == end) return;
  const int firstRow = static_cast<int>(begin - rowMap_.begin());
  const int lastRow = static_cast<int>(end - rowMap_.begin()) - 1;
  emit dataChanged(index(firstRow, 0), index(lastRow, kMessageColumns - 1));
}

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
  return {};
}

Qt::ItemFlags MessageListModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
}

}  // namespace vellumite
