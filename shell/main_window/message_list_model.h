#pragma once
// The message list as a Qt item model over the live entries of one folder.
// Rows are the entries not deleted, in entry order or sorted by a column (the
// row map holds each row's entry index). A sorted list puts a new entry at
// its place; a changed one keeps its row until the list is sorted or shown
// again. The model reads the folder only when a folder is shown
// or a row is added; data() and rowCount() read the entries in memory, never
// a file, and never throw.

#include <QAbstractTableModel>
#include <QFont>
#include <QStringList>
#include <string_view>
#include <vector>

namespace vellumite {

class Folder;
class Message;
struct Entry;

// Everything the model answers beyond the display roles.
enum MessageListRole : int {
  kStateImageRole = Qt::UserRole + 1,  // int 0..7 (message_presentation.h)
  kUnreadRole,                         // bool
  kDateRole,                           // QString, also column 1's display text
  kCorrespondentRole,                  // QString, column 2
  kSubjectRole,                        // QString, column 3
  kEntryIndexRole,                     // qulonglong: the entry's index in the folder
  kMessageNameRole,                    // QString: the message file's name
};

class MessageListModel : public QAbstractTableModel {
 public:
  // `headers`: the four column titles (the first is empty).
  explicit MessageListModel(QStringList headers, QObject* parent = nullptr);

  // Shows the live entries of `folder` (none: no rows). Loads its index, so
  // the store's errors pass out of here.
  void ShowFolder(Folder* folder);
  Folder* ShownFolder() const { return folder_; }

  // The font of unread rows.
  void SetBoldFont(const QFont& bold) { bold_ = bold; }

  Entry* EntryOfRow(int row) const;
  size_t EntryIndexOfRow(int row) const;
  // The row of the entry whose message is `message`, or -1.
  int RowOfMessage(const Message& message) const;
  // The row of the first entry named `name`, or -1.
  int RowOfName(std::u16string_view name) const;

  // The row of the folder's entry `entryIndex`, added when it has none and
  // the entry is live (at the end, or at its place when sorted); -1
  // otherwise.
  int AppendEntry(size_t entryIndex);

  // Sorts the rows by `column` (MessageSortKey; -1: entry order). Rows keep
  // their persistent indexes, so the view's selection follows its rows.
  void Sort(int column, Qt::SortOrder order);
  int SortColumn() const { return sortColumn_; }
  Qt::SortOrder SortOrder() const { return order_; }

  // What the store tells about the shown folder's entries [first, first +
  // count): appended (live ones get rows; answers how many came at or before
  // `row`), left the folder (their rows go; answers how many rows went before
  // `row`, and whether `row` itself went), changed (their rows are shown
  // again).
  int EntriesInserted(size_t first, size_t count, int row = -1);
  struct Removal {
    int before = 0;
    bool hit = false;
  };
  Removal EntriesRemoved(size_t first, size_t count, int row);
  void EntriesChanged(size_t first, size_t count);

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  // Rows are dragged as kMessagesDragType holding the shown folder's name;
  // the drop takes the list's selected messages.
  QStringList mimeTypes() const override;
  QMimeData* mimeData(const QModelIndexList& indexes) const override;
  Qt::DropActions supportedDragActions() const override;

 private:
  // True when the row of entry `a` (index `ia`) comes before that of `b`.
  bool Before(const Entry& a, size_t ia, const Entry& b, size_t ib) const;
  // Orders the rows by the sort column; answers each old row's new row.
  std::vector<int> SortRows();
  // The rows holding entries of [first, first + count), ascending.
  std::vector<int> RowsOfRange(size_t first, size_t count) const;

  QStringList headers_;
  int sortColumn_ = -1;
  Qt::SortOrder order_ = Qt::AscendingOrder;
  QFont bold_;
  Folder* folder_ = nullptr;
  std::vector<size_t> rowMap_;
  std::vector<Entry*> entries_;  // the entry of each row
};

}  // namespace vellumite
