#include "setup/install/licence_window.h"

#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>

#include "setup/common/installed_files.h"
#include "setup/common/licence_text.h"
#include "widgets/dialog_host.h"

namespace vellumite::setup {

namespace {
constexpr int kClientWidth = 600;
constexpr int kClientHeight = 400;
}  // namespace

LicenceWindow::LicenceWindow(std::string sourceDir, InstallLayout layout, Starter starter, Reporter reporter)
    : sourceDir_(std::move(sourceDir)),
      layout_(std::move(layout)),
      starter_(std::move(starter)),
      reporter_(std::move(reporter)) {
  setObjectName(QStringLiteral("VellumiteInstall"));
  setWindowTitle(QStringLiteral(" Vellumite Installer"));
  setFixedSize(kClientWidth, kClientHeight);
  setFont(DialogFont());
  setAutoFillBackground(true);
  QPalette face = palette();
  face.setColor(QPalette::Window, QColor::fromRgb(kButtonFace));
  setPalette(face);

  text_ = new QPlainTextEdit(this);
  // The text box ends at y = 5 + 360 = 365, eight pixels above the buttons, which start at 400 -
  // 27 = 373.
  text_->setGeometry(5, 5, kClientWidth - 10, kClientHeight - 40);
  text_->setReadOnly(true);
  text_->setPlainText(QString::fromStdU16String(ReadLicence(sourceDir_ + std::string(kLicenceName))));

  accept_ = new DrawnButton(QStringLiteral("Accept"), this);
  accept_->setGeometry(418, kClientHeight - 27, 80, 22);
  cancel_ = new DrawnButton(QStringLiteral("Cancel"), this);
  cancel_->setGeometry(505, kClientHeight - 27, 80, 22);
  connect(accept_, &QPushButton::clicked, this, [this] { Accept(); });
  connect(cancel_, &QPushButton::clicked, this, [this] { close(); });

  // The screen's top left is added because the primary screen need not start at (0, 0). Without a
  // screen the position is left alone.
  if (QScreen* screen = QGuiApplication::primaryScreen())
    move(screen->geometry().topLeft() + CentredPosition(screen->geometry().size(), size()));
}

void LicenceWindow::Accept() {
  // Both buttons are disabled before Install, so neither can start a second run or close the
  // window from here on.
  accept_->setEnabled(false);
  cancel_->setEnabled(false);
  const InstallResult result = Install(sourceDir_, layout_);
  if (result.Complete()) {
    starter_(layout_.programDir);
  } else {
    reporter_(result);
  }
  // Reached after success and failure alike, once the callback has returned.
  close();
}

}  // namespace vellumite::setup
