// The password question of a mail run, under the offscreen platform: the
// dialog comes up centred on the window that asked.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QTimer>

#include "tests/transport/transport_fixture.h"
#include "transport/ui/transport_panel.h"
#include "widgets/dialog_host.h"

namespace vellumite {
namespace {

// The program directory with its language file, for the dialog's captions.
class RunPassword : public test::TransportFixture {};

TEST_F(RunPassword, TheDialogIsCentredOnTheAskingWindow) {
  struct Row {
    const char* name;
    QRect window;
  };
  const Row rows[] = {
      {"near the top left", {40, 30, 500, 360}},
      {"to the right and down", {420, 260, 560, 420}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    QWidget window;
    window.setGeometry(row.window);
    window.show();
    QPoint dialogCentre;
    QWidget* dialogOwner = nullptr;
    QTimer::singleShot(0, [&] {
      auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
      ASSERT_NE(dialog, nullptr);
      dialogCentre = dialog->frameGeometry().center();
      dialogOwner = dialog->parentWidget();
      dialog->findChild<QLineEdit*>("103")->setText("typed");
      SendDialogMessage(*dialog, DialogMessage::Command, 100);
    });
    std::u16string user = u"bob";
    const std::optional<std::u16string> answer = AskTransportPassword(&window, false, user);
    EXPECT_EQ(answer, u"typed");
    EXPECT_EQ(user, u"bob");
    EXPECT_EQ(dialogOwner, &window);
    const QPoint centre = window.frameGeometry().center();
    EXPECT_LE((dialogCentre - centre).manhattanLength(), 2)
        << dialogCentre.x() << "," << dialogCentre.y() << " against " << centre.x() << "," << centre.y();
  }
}

}  // namespace
}  // namespace vellumite
