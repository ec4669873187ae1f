// The preview of a message's letter: painted into its rectangle only, on
// white, without the boxes of empty slots, sharp at a zoom.

#include <gtest/gtest.h>

#include <QImage>

#include "document/model/code_string.h"
#include "editor/letter_area.h"
#include "editor/letter_window.h"
#include "tests/support/notation.h"
#include "tests/ui/editor/letter_fixture.h"

namespace vellumite::test {
namespace {

int InkIn(const QImage& image, const QRect& rect) {
  int ink = 0;
  for (int y = rect.top(); y <= rect.bottom(); ++y)
    for (int x = rect.left(); x <= rect.right(); ++x)
      if (image.pixel(x, y) != qRgb(255, 255, 255)) ++ink;
  return ink;
}

using PreviewTest = LetterWindowTest;

TEST_F(PreviewTest, PaintsTheLetterIntoItsRectangleOnly) {
  Message& message = NewMessage("Hello $(F(a|b))\n");
  QImage target(300, 200, QImage::Format_RGB32);
  target.fill(qRgb(255, 0, 0));
  const QRect rect(20, 10, 200, 100);
  LetterWindow::RenderPreview(message, rect, target, 1);
  EXPECT_GT(InkIn(target, rect), 0);
  // Outside the rectangle the target is as it was.
  EXPECT_EQ(target.pixel(19, 50), qRgb(255, 0, 0));
  EXPECT_EQ(target.pixel(220, 50), qRgb(255, 0, 0));
  EXPECT_EQ(target.pixel(100, 110), qRgb(255, 0, 0));
  // The preview changes nothing in the message.
  EXPECT_FALSE(message.Dirty());
}

TEST_F(PreviewTest, EmptySlotsShowNoBoxes) {
  Message& empty = NewMessage("$(F(?|?))\n");
  Message& filled = NewMessage("$(F(a|b))\n");
  QImage a(200, 100, QImage::Format_RGB32), b(200, 100, QImage::Format_RGB32);
  LetterWindow::RenderPreview(empty, QRect(0, 0, 200, 100), a, 1);
  LetterWindow::RenderPreview(filled, QRect(0, 0, 200, 100), b, 1);
  // Only the fraction's bar is inked where the slots are empty.
  EXPECT_GT(InkIn(b, a.rect()), InkIn(a, a.rect()));
  EXPECT_GT(InkIn(a, a.rect()), 0);
}

TEST_F(PreviewTest, AtZoomTwoTheLetterFillsTwiceTheDevicePixels) {
  Message& message = NewMessage("Hello $(F(a|b))\n");
  QImage one(200, 100, QImage::Format_RGB32), two(400, 200, QImage::Format_RGB32);
  LetterWindow::RenderPreview(message, QRect(0, 0, 200, 100), one, 1);
  LetterWindow::RenderPreview(message, QRect(0, 0, 200, 100), two, 2);
  const int inkOne = InkIn(one, one.rect()), inkTwo = InkIn(two, two.rect());
  // Four device pixels for each letter pixel, give or take the edges.
  EXPECT_GT(inkTwo, 3 * inkOne);
  EXPECT_LT(inkTwo, 6 * inkOne);
}

// A received mail's text with TeX in it: the preview and the letter window
// show its formulas as the exact letter would show them, or its text when
// the setting says so; the message keeps the text it came with.
// In the test notation: "\\\\" is a backslash, "\\{" a brace.
constexpr const char* kMailText = "Sum $\\\\frac\\{a}\\{b}$ here\n";

class MailTeXTest : public LetterWindowTest {
 protected:
  // A received message whose letter was made from the mail's text.
  Message& Received(std::string_view text, BodyOrigin origin = BodyOrigin::MailText) {
    Message& message = NewMessage(text);
    message.SetComposed(false);
    message.SetOrigin(origin);
    EXPECT_TRUE(message.SaveMessage());
    return message;
  }
  static QImage Preview(Message& message, MailTeX tex) {
    QImage image(300, 100, QImage::Format_RGB32);
    image.fill(Qt::white);
    LetterWindow::RenderPreview(message, QRect(0, 0, 300, 100), image, 1, tex);
    return image;
  }
  struct TextHost : RecordingHost {
    MailTeX MailTeXShown() const override { return tex; }
    MailTeX tex = MailTeX::Read;
  };
};

TEST_F(MailTeXTest, ThePreviewShowsTheFormulasOfAMailsText) {
  Message& mail = Received(kMailText);
  Message& exact = NewMessage("Sum $(F(a|b)) here\n");
  const std::u16string stored(mail.Body());
  EXPECT_EQ(Preview(mail, MailTeX::Read), Preview(exact, MailTeX::Read));
  // Off, or for a letter not made from a mail's text, the text as it is.
  Message& asLetter = Received(kMailText, BodyOrigin::LetterPart);
  const QImage text = Preview(asLetter, MailTeX::Read);
  EXPECT_NE(text, Preview(exact, MailTeX::Read));
  EXPECT_EQ(Preview(mail, MailTeX::AsText), text);
  EXPECT_EQ(mail.Body(), stored);
  EXPECT_FALSE(mail.Dirty());
}

TEST_F(MailTeXTest, TheLetterWindowShowsTheFormulasAndKeepsTheMailsText) {
  Message& mail = Received(kMailText);
  const std::u16string stored(mail.Body());
  TextHost textHost;
  for (const MailTeX tex : {MailTeX::Read, MailTeX::AsText}) {
    textHost.tex = tex;
    auto window = std::make_unique<LetterWindow>(textHost);
    ASSERT_TRUE(window->OpenWindow(*account, mail, 0, 0, 600, 400));
    LetterArea* area = Find<LetterArea>(*window, "VellumiteMDIChild");
    EXPECT_EQ(Notation(CodeString(area->Context().Doc())),
              Notation(Codes(tex == MailTeX::Read ? "Sum $(F(a|b)) here\n" : kMailText) + u'\0'));
    EXPECT_TRUE(window->Close());
    // Shown and closed unchanged, the message keeps the mail's text.
    EXPECT_EQ(mail.Body(), stored);
    EXPECT_EQ(mail.Origin(), BodyOrigin::MailText);
  }
  EXPECT_EQ(BodyOnDisk(mail), stored);
}

}  // namespace
}  // namespace vellumite::test
