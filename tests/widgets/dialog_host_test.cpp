/*
 * Checks how dialogs are placed, run and ended, and how their buttons are drawn. The modal tests
 * need no user: while a dialog handles Init it queues a click or a close, which arrives once the
 * event loop runs and leads to the message under test. Each run must return the result it was
 * ended with and leave the dialog stack empty, also when a handler throws. The drawing tests paint
 * buttons into images and compare single pixels.
 */
#include "widgets/dialog_host.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QTimer>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/support/ui_application.h"

namespace vellumite {
namespace {

TEST(CentredPosition, CentresTheOuterRectangleOrKeepsItAtTheCorner) {
  struct Row {
    const char* name;
    QSize screen, outer;
    QPoint expected;
  };
  // Half the free space goes before the dialog: (1024 - 442) / 2 = 291 and (768 - 96) / 2 = 336.
  // With 1025 the half is 291.5 and the fraction is dropped. Each axis is held at 0 by itself, so
  // a screen that is too narrow still centres the height.
  const std::vector<Row> rows = {
      {"442 x 96 on 1024 x 768", {1024, 768}, {442, 96}, {291, 336}},
      {"odd remainder truncated", {1025, 769}, {442, 96}, {291, 336}},
      {"screen smaller than the dialog", {400, 80}, {442, 96}, {0, 0}},
      {"narrower only", {400, 768}, {442, 96}, {0, 336}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(CentredPosition(row.screen, row.outer), row.expected);
  }
}

// Records every message it gets; Init makes one button and presses it once
// the modal run is going.
class ScriptedDialog : public DialogObject {
 public:
  // May stay empty; DialogProc tests it first, since calling an empty std::function throws.
  std::function<void(ScriptedDialog&, int)> onCommand;
  std::vector<std::string> seen;
  // Nested dialogs need different ids, so that the recorded commands show which dialog received
  // them.
  int buttonId = 100;

  bool DialogProc(DialogMessage message, int id) override {
    switch (message) {
      case DialogMessage::Init: {
        seen.push_back("init");
        DrawnButton* button = AddButton(*Dialog(), buttonId, QStringLiteral("Go"), {10, 10, 95, 22});
        CentreDialog(*Dialog(), 200, 100);
        // The button is the timer's context object, so the click is dropped if the button is
        // destroyed before the timer fires.
        QTimer::singleShot(0, button, [button] { button->click(); });
        return true;
      }
      case DialogMessage::Command:
        seen.push_back("command " + std::to_string(id));
        if (onCommand) onCommand(*this, id);
        return true;
      default:
        return false;
    }
  }
};

TEST(RunModalDialog, NestedDialogsEachGetTheirOwnMessages) {
  TestApplication();
  ScriptedDialog outer, inner;
  inner.buttonId = 200;
  size_t depthInside = 0;
  int innerResult = -1;
  inner.onCommand = [&](ScriptedDialog& self, int) {
    depthInside = DialogStackDepth();
    self.EndDialog(7);
  };
  outer.onCommand = [&](ScriptedDialog& self, int id) {
    // Command 101, sent below, comes back into this callback while the outer dialog is still open.
    // The test on the id keeps it from opening the inner dialog again, and the test on innerResult
    // does the same for a second 100.
    if (id != 100 || innerResult != -1) return;
    innerResult = RunModalDialog(self.Dialog(), inner);
    // After the inner dialog ends, the outer one still gets its messages.
    SendDialogMessage(*self.Dialog(), DialogMessage::Command, 101);
    self.EndDialog(3);
  };
  EXPECT_EQ(RunModalDialog(nullptr, outer), 3);
  EXPECT_EQ(innerResult, 7);
  EXPECT_EQ(depthInside, 2u);
  EXPECT_EQ(DialogStackDepth(), 0u);
  EXPECT_EQ(outer.seen, (std::vector<std::string>{"init", "command 100", "command 101"}));
  EXPECT_EQ(inner.seen, (std::vector<std::string>{"init", "command 200"}));
  EXPECT_EQ(outer.Dialog(), nullptr);
}

TEST(RunModalDialog, AnErrorInsideClosesTheDialogAndComesOutAfterTheRun) {
  TestApplication();
  ScriptedDialog dialog;
  // The error starts inside the queued click. Qt does not support exceptions passing through its
  // event loop, so the run has to end first and the error is thrown to the caller afterwards.
  dialog.onCommand = [](ScriptedDialog&, int) { throw std::runtime_error("damaged index"); };
  EXPECT_THROW(RunModalDialog(nullptr, dialog), std::runtime_error);
  EXPECT_EQ(DialogStackDepth(), 0u);
}

TEST(RunProcedureDialog, ClosingTheWindowEndsWithZeroUnlessTheProcedureHandlesIt) {
  TestApplication();
  std::vector<DialogMessage> seen;
  const int result = RunProcedureDialog(nullptr, [&](QDialog& dialog, DialogMessage message, int) {
    seen.push_back(message);
    if (message == DialogMessage::Init) QTimer::singleShot(0, &dialog, [&dialog] { dialog.close(); });
    // True means handled. Close gets false here, so the default applies and the run ends with 0.
    return message == DialogMessage::Init;
  });
  EXPECT_EQ(result, 0);
  EXPECT_EQ(seen, (std::vector<DialogMessage>{DialogMessage::Init, DialogMessage::Close}));
  EXPECT_EQ(DialogStackDepth(), 0u);  // procedure dialogs are not on the stack
}

// The first column and row holding ink of the caption.
QPoint InkCorner(const QImage& image) {
  // Starting past the last pixel lets any ink lower both values; without ink the image's size
  // comes back. Column and row are found separately: ink at (10, 8) and (12, 5) gives (10, 5).
  QPoint corner(image.width(), image.height());
  for (int y = 2; y < image.height() - 2; ++y)
    for (int x = 2; x < image.width() - 2; ++x)
      if (qGray(image.pixel(x, y)) < 120) corner = {std::min(corner.x(), x), std::min(corner.y(), y)};
  return corner;
}

QImage Drawn(ButtonLook look) {
  QImage image(95, 22, QImage::Format_RGB32);
  // Red is none of the button's colours, so a pixel that DrawButton leaves unpainted shows up in
  // the comparisons.
  image.fill(Qt::red);
  QPainter painter(&image);
  DrawButton(painter, image.rect(), QStringLiteral("Reply"), look);
  return image;
}

TEST(DrawButton, EdgesAndCaptionFollowTheState) {
  TestApplication();
  const QImage normal = Drawn(ButtonLook::Normal), pressed = Drawn(ButtonLook::Pressed),
               disabled = Drawn(ButtonLook::Disabled);
  EXPECT_EQ(normal.pixel(0, 0), qRgb(255, 255, 255));
  EXPECT_EQ(normal.pixel(94, 21), qRgb(0x80, 0x80, 0x80));
  EXPECT_EQ(normal.pixel(40, 1), kButtonFace);
  EXPECT_EQ(pressed.pixel(1, 0), qRgb(0xB0, 0xB0, 0xB0));
  EXPECT_EQ(pressed.pixel(94, 21), kButtonFace);
  // Centred in a rectangle that loses two pixels at the top and left.
  EXPECT_EQ(InkCorner(pressed) - InkCorner(normal), QPoint(1, 1));
  EXPECT_EQ(InkCorner(disabled), InkCorner(normal));
  bool greyInk = false;
  for (int x = 0; x < 95; ++x)
    for (int y = 0; y < 22; ++y) greyInk = greyInk || disabled.pixel(x, y) == qRgb(0x66, 0x66, 0x66);
  EXPECT_TRUE(greyInk);
}

}  // namespace
}  // namespace vellumite
