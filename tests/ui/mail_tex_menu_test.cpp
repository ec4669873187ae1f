// Mail / "Show TeX in Mail as Formulas": the preview follows the tick at once,
// and the choice is kept in view.inf for the next start.
#include <QAction>
#include <QMenuBar>

#include "shell/main_window/preview_pane.h"
#include "shell/view_settings.h"
#include "tests/ui/shell_fixture.h"

namespace vellumite {
namespace {

class MailTeXMenuTest : public ShellFixture {
 protected:
  // The inbox showing one received mail whose text holds a fraction.
  void ShowMail() {
    Load();
    Message& mail = AddMessage(Inbox(), u"tex");
    mail.SetComposed(false);
    std::u16string body = u"Sum $\\frac{a}{b}$ here";
    body += static_cast<char16_t>(LineEnd);
    mail.SetBody(body);
    mail.SetOrigin(BodyOrigin::MailText);
    ASSERT_TRUE(mail.SaveMessage());
    app->settings.selectedFolder = u"inbox";
    Open();
    window->SelectOnlyRow(0);
  }
  QAction* Item() { return window->menuBar()->findChild<QAction*>(QStringLiteral("mailTeXItem")); }
  QImage Shown() {
    window->Preview()->repaint();
    return window->Preview()->Picture();
  }
};

TEST_F(MailTeXMenuTest, TheTickTurnsTheReadingOffAndOnAndIsKept) {
  ShowMail();
  QAction* item = Item();
  ASSERT_NE(item, nullptr);
  EXPECT_TRUE(item->isCheckable());
  EXPECT_TRUE(item->isChecked());
  const QImage formulas = Shown();
  item->trigger();
  EXPECT_FALSE(item->isChecked());
  EXPECT_EQ(window->MailTeXShown(), MailTeX::AsText);
  const QImage text = Shown();
  EXPECT_NE(text, formulas);
  EXPECT_FALSE(LoadViewSettings(dir.File(kViewSettingsFileName)).readMailTeX);
  // The mail itself is what it was.
  EXPECT_EQ(Inbox().MessageAt(0)->Origin(), BodyOrigin::MailText);

  // The next start shows the text and the item without its tick.
  Load();
  app->settings.selectedFolder = u"inbox";
  Open();
  window->SelectOnlyRow(0);
  ASSERT_NE(Item(), nullptr);
  EXPECT_FALSE(Item()->isChecked());
  EXPECT_EQ(Shown(), text);
  Item()->trigger();
  EXPECT_EQ(Shown(), formulas);
  EXPECT_TRUE(LoadViewSettings(dir.File(kViewSettingsFileName)).readMailTeX);
}

}  // namespace
}  // namespace vellumite
