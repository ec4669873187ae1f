/*
 * Builds the mail window and keeps its panes, settings and command states in step. The constructor
 * creates the children and menus, fills them and does the first layout. From then on moves,
 * resizes and column drags end in PlaceChildren, which lays the panes out again and saves the
 * settings. Buttons, keys and activated rows go through Dispatch, while the pane that takes the
 * focus picks the rule for what is enabled. ShutDown closes the letters before it saves anything.
 */
#include "shell/main_window/main_window.h"

#include <QAction>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QScreen>
#include <QTimer>
#include <QTreeView>

#include "editor/letter_window.h"
#include "shell/application.h"
#include "shell/commands/command_ids.h"
#include "shell/commands/command_table.h"
#include "shell/commands/letter_commands.h"
#include "shell/mail_watch.h"
#include "shell/main_window/folder_tree_model.h"
#include "shell/main_window/folder_tree_view.h"
#include "shell/main_window/main_layout.h"
#include "shell/main_window/message_list_model.h"
#include "shell/main_window/message_presentation.h"
#include "shell/main_window/preview_pane.h"
#include "store/account.h"
#include "store/message.h"
#include "widgets/dialog_host.h"
#include "widgets/error_boundary.h"

namespace vellumite {

namespace {

// The order matters: index i also picks the caption and the place in the layout, and ApplyEnabling
// counts on 2 to 5 being reply, reply all, forward and delete.
constexpr int kButtonIds[6] = {kCmdNewFolder, kCmdNewLetter, kCmdReply,
                               kCmdReplyAll,  kCmdForward,   kCmdDelete};

}  // namespace

MainWindow::MainWindow(Application& app) : app_(app) {
  setObjectName(QStringLiteral("VellumiteShell"));
  setWindowTitle(QStringLiteral(" Vellumite"));
  // Closing this window does not by itself end the event loop; ShutDown does, once the letters
  // have closed.
  setAttribute(Qt::WA_QuitOnClose, false);
  app_.mainWindow = this;
  const Settings& s = app_.settings;
  // The settings hold the frame's place and the inner size, as a window
  // manager places the frame and sizes the inside: given back unchanged,
  // they restore the window as it was, the title bar on a screen that
  // exists.
  std::vector<ScreenArea> screens;
  const QScreen* primary = QGuiApplication::primaryScreen();
  for (const QScreen* screen : QGuiApplication::screens()) {
    const QRect area = screen->availableGeometry();
    const ScreenArea shown{area.left(), area.top(), area.width(), area.height()};
    if (screen == primary)
      screens.insert(screens.begin(), shown);
    else
      screens.push_back(shown);
  }
  const Placement placed = PlaceOnScreens(s.left, s.top, s.width, screens);
  move(placed.left, placed.top);
  resize(s.width, s.height);
  // Read before CreateChildren, which takes the sort column, zoom and TeX setting from view_.
  // Without a data directory, later changes are not saved.
  if (!app_.dataDirectory.empty()) view_ = LoadViewSettings(app_.dataDirectory + kViewSettingsFileName);
  previewRead_ = new QTimer(this);
  previewRead_->setSingleShot(true);
  previewRead_->setInterval(kPreviewReadDelayMs);
  connect(previewRead_, &QTimer::timeout, this, [this] { Guarded([this] { MarkPreviewRead(); }); });
  CreateChildren();
  BuildMenuBar();
  filling_ = true;
  FillFolderTree();
  SetupMessageColumns();
  FillMessageList();
  RestoreSelection();
  filling_ = false;
  // PlaceChildren and OnColumnResized return at once until this is set, so early geometry events
  // cannot reach missing children or overwrite the stored place and widths. It has to precede the
  // first layout.
  created_ = true;
  PlaceChildren();
  list_->setFocus();
  UpdateEnablingForList();
  ListenToAccounts();
  mailWatch_ = std::make_unique<MailWatch>(*this);
}

// A store that outlived the window would go on calling it, so each one is told to forget it.
MainWindow::~MainWindow() {
  mailWatch_.reset();
  for (Store* store : listened_) store->RemoveListener(*this);
  if (app_.mainWindow == this) app_.mainWindow = nullptr;
}

// Stores are compared by pointer, and one already listened to is not registered again. A store
// that has left the accounts is still called here, so it must stay alive until this returns.
void MainWindow::ListenToAccounts() {
  std::vector<Store*> stores;
  for (const auto& account : app_.accounts) stores.push_back(&account->AccountStore());
  for (Store* store : listened_)
    if (std::find(stores.begin(), stores.end(), store) == stores.end()) store->RemoveListener(*this);
  for (Store* store : stores)
    if (std::find(listened_.begin(), listened_.end(), store) == listened_.end()) store->AddListener(*this);
  listened_ = std::move(stores);
}

void MainWindow::CreateChildren() {
  client_ = new QWidget(this);
  client_->setObjectName(QStringLiteral("client"));
  client_->setAutoFillBackground(true);
  QPalette palette = client_->palette();
  palette.setColor(QPalette::Window, QColor::fromRgb(kButtonFace));
  client_->setPalette(palette);
  setCentralWidget(client_);
  client_->installEventFilter(this);

  folders_ = new FolderTreeModel({.editable = true, .showUnread = true, .dragAndDrop = true}, this);
  folders_->SetRenameHandler([this](Folder& folder, const std::u16string& caption) {
    Guarded([&] { RenameFolder(folder, caption); });
  });
  tree_ = new FolderTreeView(client_);
  tree_->setObjectName(QStringLiteral("folderTree"));
  // The small face of the dialogs: a date, a name and a subject fit the
  // columns' default widths as they do on the desktop the widths come from.
  tree_->setFont(DialogFont());
  tree_->setHeaderHidden(true);
  tree_->setRootIsDecorated(true);
  tree_->setUniformRowHeights(true);
  tree_->setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed);
  tree_->setSelectionMode(QAbstractItemView::SingleSelection);
  tree_->setModel(folders_);
  folders_->SetBoldFont(BoldFontOf(tree_->font()));
  tree_->installEventFilter(this);

  const QStringList headers = {QString(), LangQt(u"ShellWnd", u"HeaderDate"),
                               LangQt(u"ShellWnd", u"HeaderFrom"), LangQt(u"ShellWnd", u"HeaderSubj")};
  model_ = new MessageListModel(headers, this);
  list_ = new QTreeView(client_);
  list_->setObjectName(QStringLiteral("messageList"));
  list_->setFont(DialogFont());
  list_->setRootIsDecorated(false);
  list_->setItemsExpandable(false);
  list_->setUniformRowHeights(true);
  list_->setAllColumnsShowFocus(true);
  list_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  list_->setSelectionBehavior(QAbstractItemView::SelectRows);
  list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  // Sorted by the model, as the header's clicks ask (OnSortChanged).
  list_->setSortingEnabled(false);
  list_->setIconSize(QSize(16, 16));
  list_->setModel(model_);
  list_->header()->setSectionsClickable(true);
  // A click on a header sorts by its column, a second one the other way.
  list_->header()->setSortIndicatorShown(true);
  // Set before sortIndicatorChanged is connected, so restoring the order does not run
  // OnSortChanged and save it again; the model is therefore sorted directly. A negative column
  // means no sorting.
  const Qt::SortOrder order = view_.descending ? Qt::DescendingOrder : Qt::AscendingOrder;
  list_->header()->setSortIndicator(view_.sortColumn, order);
  if (view_.sortColumn >= 0) model_->Sort(view_.sortColumn, order);
  list_->header()->setSectionsMovable(false);
  list_->header()->setStretchLastSection(false);
  list_->header()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  list_->header()->setMinimumSectionSize(kMinColumnWidth);
  list_->header()->setSectionResizeMode(0, QHeaderView::Fixed);
  connect(list_->header(), &QHeaderView::sortIndicatorChanged, this,
          [this](int column, Qt::SortOrder order) { Guarded([&] { OnSortChanged(column, order); }); });
  connect(list_->header(), &QHeaderView::sectionResized, this,
          [this](int column, int, int width) { Guarded([&] { OnColumnResized(column, width); }); });
  list_->installEventFilter(this);
  model_->SetBoldFont(BoldFontOf(list_->font()));
  leastDateWidth_ = LeastDateColumnWidth(*list_, BoldFontOf(list_->font()));

  subject_ = new QLabel(client_);
  subject_->setObjectName(QStringLiteral("subjectCaption"));
  subject_->setFont(DialogFont());
  subject_->setTextFormat(Qt::PlainText);
  subject_->setTextInteractionFlags(Qt::NoTextInteraction);

  preview_ = new PreviewPane(client_);
  preview_->SetZoom(view_.zoom);
  preview_->SetMailTeX(MailTeXShown());
  preview_->zoomed = [this](int zoom) { Guarded([&] { LetterZoomChanged(zoom); }); };
  preview_->setObjectName(QStringLiteral("previewPane"));

  for (int i = 0; i < 6; ++i) {
    const QString caption = LangQt(u"ShellWnd", std::u16string(u"Button0") + char16_t(u'1' + i));
    auto* button = new DrawnButton(caption, client_);
    button->setObjectName(QStringLiteral("Button0%1").arg(i + 1));
    const int id = kButtonIds[i];
    connect(button, &QPushButton::clicked, this, [this, id] { Dispatch(id); });
    buttons_[static_cast<size_t>(i)] = button;
  }

  // setModel() gives a view a new selection model, so these connections must come after it; made
  // earlier, they would belong to an object the view no longer uses.
  connect(tree_->selectionModel(), &QItemSelectionModel::currentChanged, this,
          [this](const QModelIndex& current, const QModelIndex& previous) {
            Guarded([&] { OnTreeSelectionChanged(current, previous); });
          });
  connect(list_->selectionModel(), &QItemSelectionModel::selectionChanged, this,
          [this] { Guarded([&] { OnListItemChanged(); }); });
  // The current row can move without a change of selection, as with Ctrl and an arrow key, so both
  // signals are needed; one click may run the handler twice.
  connect(list_->selectionModel(), &QItemSelectionModel::currentChanged, this,
          [this] { Guarded([&] { OnListItemChanged(); }); });
  SetUpDrags();
  connect(list_, &QTreeView::activated, this, [this](const QModelIndex&) {
    if (!filling_) Dispatch(kCmdOpen);
  });
}

// Records the window's place and size, lays out the panes, then sets the columns and saves. The
// fourth column's width is a result: the layout derives it from the first three and never reads
// the stored value.
void MainWindow::PlaceChildren() {
  if (!created_) return;
  Settings& s = app_.settings;
  // The frame's place and the inner size (see the constructor).
  s.left = pos().x();
  s.top = pos().y();
  s.width = width();
  s.height = height();
  const std::array<int, 4> shown = ShownColumnWidths();
  const MainLayout layout = ComputeMainLayout(client_->rect(), shown);
  tree_->setGeometry(layout.tree);
  list_->setGeometry(layout.list);
  subject_->setGeometry(layout.subject);
  preview_->setGeometry(layout.preview);
  for (size_t i = 0; i < 6; ++i) buttons_[i]->setGeometry(layout.buttons[i]);
  s.columnWidths[3] = layout.column3;
  // setColumnWidth emits sectionResized at once; without this flag OnColumnResized would take the
  // layout's own widths for a drag and enter PlaceChildren again.
  placingColumns_ = true;
  // The mask keeps the low 16 bits: a width of 65,546 would be set as 10.
  for (int c = 0; c < 4; ++c)
    list_->setColumnWidth(c, (c == 3 ? layout.column3 : shown[static_cast<size_t>(c)]) & 0xFFFF);
  placingColumns_ = false;
  SaveSettings();
}

std::array<int, 4> MainWindow::ShownColumnWidths() const {
  // A date is never cut: bold (unread) dates need more than the width the
  // settings have always given the column.
  std::array<int, 4> shown = app_.settings.columnWidths;
  // This changes only the copy: with 100 stored and a least of 130, the column shows 130 while the
  // settings keep 100.
  shown[1] = std::max(shown[1], leastDateWidth_);
  return shown;
}

void MainWindow::OnSortChanged(int column, Qt::SortOrder order) {
  // Sorting moves messages to other rows, so the marked one is remembered by pointer and its row
  // looked up again afterwards; mark_ is -1 when there was none.
  Message* marked = CurrentMessage();
  model_->Sort(column, order);
  mark_ = marked != nullptr ? model_->RowOfMessage(*marked) : -1;
  if (mark_ >= 0) list_->scrollTo(model_->index(mark_, 0));
  view_.sortColumn = column;
  view_.descending = order == Qt::DescendingOrder;
  if (!app_.dataDirectory.empty()) SaveViewSettings(app_.dataDirectory + kViewSettingsFileName, view_);
}

// With a client 900 wide the list is 748; beside other columns of 20 and 120, a drag of the date
// column to 700 is kept as 568.
void MainWindow::OnColumnResized(int column, int width) {
  if (placingColumns_ || !created_) return;
  Settings& s = app_.settings;
  // The date and sender columns keep what the user gave them; the state
  // column is fixed and the subject column takes what is left.
  if (column == 1 || column == 2)
    s.columnWidths[static_cast<size_t>(column)] =
        DraggedColumnWidth(column, width, ShownColumnWidths(), client_->width() - kRightPaneX,
                           column == 1 ? leastDateWidth_ : kMinColumnWidth);
  // Runs for the subject column too, which snaps back to the width the others leave.
  PlaceChildren();
}

void MainWindow::moveEvent(QMoveEvent* event) {
  QMainWindow::moveEvent(event);
  Guarded([this] { PlaceChildren(); });
}

void MainWindow::closeEvent(QCloseEvent* event) {
  // Stays true unless ShutDown returns false, so an error that Guarded stops still lets the window
  // close.
  bool done = true;
  Guarded([&] { done = ShutDown(); });
  if (done)
    event->accept();
  else
    event->ignore();
}

void MainWindow::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_F1) {
    Dispatch(kCmdHelp);
    return;
  }
  QMainWindow::keyPressEvent(event);
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
  if (watched == client_ && event->type() == QEvent::Resize) {
    Guarded([this] { PlaceChildren(); });
  } else if (watched == tree_ || watched == list_) {
    if (event->type() == QEvent::FocusIn) {
      Guarded([&] { watched == tree_ ? UpdateEnablingForTree() : UpdateEnablingForList(); });
    } else if (event->type() == QEvent::KeyPress) {
      auto* key = static_cast<QKeyEvent*>(event);
      if (key->key() == Qt::Key_Delete) {
        Dispatch(kCmdRemove);
        return true;
      }
      if (key->key() == Qt::Key_F1) {
        Dispatch(kCmdHelp);
        // Were the key not taken here, an F1 the view ignores would travel up to keyPressEvent and
        // run the help command again.
        return true;
      }
    }
  }
  return QMainWindow::eventFilter(watched, event);
}

// Target() is taken inside the guard at the moment of the run, so the command sees the current
// selection and errors from either call meet the boundary.
void MainWindow::Dispatch(int id) {
  Guarded([this, id] { RunCommand(Target(), id); });
}

bool MainWindow::ShutDown() {
  if (shutDown_) return true;
  // The letters are saved while their windows still stand: one that cannot
  // be written keeps its window open, and the client goes on (the window
  // said why).
  for (const auto& letter : app_.letterWindows)
    if (!letter->Close()) return false;
  // Set only after the letters have closed, so a refused shut-down can be tried again; from here
  // on a second call returns true and does nothing.
  shutDown_ = true;
  mailWatch_.reset();
  CaptureAndSaveSettings();
  // exit() only tells the loop to end and then returns, so the accounts are still saved below, and
  // an error in saving them cannot keep the loop running.
  QCoreApplication::exit(0);
  for (const auto& account : app_.accounts)
    if (account->Dirty()) account->SaveAccount();
  return true;
}

void MainWindow::UpdateEnablingForTree() {
  ApplyTreeRule(enabling_);
  ApplyEnabling();
}

void MainWindow::UpdateEnablingForList() {
  ApplyListRule(enabling_, static_cast<int>(SelectedRows().size()));
  ApplyEnabling();
}

// Buttons 0 and 1, new folder and new letter, are left as they are. The menus must exist by now,
// so the first call comes after BuildMenuBar.
void MainWindow::ApplyEnabling() {
  buttons_[2]->setEnabled(enabling_.reply);
  buttons_[3]->setEnabled(enabling_.replyAll);
  buttons_[4]->setEnabled(enabling_.forward);
  buttons_[5]->setEnabled(enabling_.remove);
  for (QAction* action : editMenu_->actions())
    action->setEnabled(enabling_.editMenu || action->isSeparator());
  for (QAction* action : messageMenu_->actions())
    action->setEnabled(enabling_.messageMenu || action->isSeparator());
  ApplyKeyEnabling();
}

void MainWindow::LetterZoomChanged(int zoom) {
  view_.zoom = zoom;
  for (const auto& letter : app_.letterWindows) letter->SetZoom(zoom);
  preview_->SetZoom(zoom);
  if (!app_.dataDirectory.empty()) SaveViewSettings(app_.dataDirectory + kViewSettingsFileName, view_);
}

void MainWindow::SetMailTeXShown(MailTeX tex) {
  view_.readMailTeX = tex == MailTeX::Read;
  preview_->SetMailTeX(tex);
  if (!app_.dataDirectory.empty()) SaveViewSettings(app_.dataDirectory + kViewSettingsFileName, view_);
}

void MainWindow::LetterWindowClosed(LetterWindow& window) {
  // The window is inside its own teardown: forget it once that is over.
  LetterWindow* closed = &window;
  // Erasing at once could also upset ShutDown, which walks the same list while it closes letters.
  // The pointer is only compared, never followed, and with `this` as context the call is dropped
  // if the main window goes first.
  QTimer::singleShot(0, this, [this, closed] {
    std::erase_if(app_.letterWindows, [closed](const auto& w) { return w.get() == closed; });
  });
}

void MainWindow::EditAsNew(Message& message) {
  // The qualifier is needed: inside the class the plain name finds this member, which hides the
  // free function.
  vellumite::EditAsNew(Target(), message);
  CaptureAndSaveSettings();
}

}  // namespace vellumite
