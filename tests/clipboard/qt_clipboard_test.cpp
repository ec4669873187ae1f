/*
 * Checks QtClipboard against the application's real QClipboard, in both directions. Codes written
 * through PutCodesOnClipboard are read back through the class and also from the raw MIME data,
 * which fixes the bytes other programs see. In the other direction, PutForeign places raw formats
 * that QtClipboard and ReadClipboardCodes must then interpret. The clipboard is shared by the
 * whole process, so each test first puts its own content there.
 */
#include "platform/qt/qt_clipboard.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include "document/edit/clipboard_exchange.h"
#include "tests/support/notation.h"

namespace vellumite {
namespace {

// Another program's data, put on the clipboard directly.
void PutForeign(std::initializer_list<std::pair<const char*, QByteArray>> formats) {
  // Ownership passes to the clipboard in setMimeData, which also replaces the earlier content, so
  // formats from a previous call do not linger.
  auto data = new QMimeData;
  for (const auto& [type, bytes] : formats) data->setData(type, bytes);
  QGuiApplication::clipboard()->setMimeData(data);
}

TEST(QtClipboard, CodesAndTextComeBackFromEveryFormat) {
  QtClipboard clipboard;
  PutCodesOnClipboard(clipboard, Codes("é $(F(1|2))"));
  EXPECT_EQ(Notation(clipboard.PrivateCodes().value()), "é $(F(1|2))");
  EXPECT_EQ(clipboard.UnicodeText().value(), u"\u00e9 $\\frac{1}{2}$");
  EXPECT_EQ(clipboard.NarrowText().value(), "\xE9 $\\frac{1}{2}$");

  const QMimeData* data = QGuiApplication::clipboard()->mimeData();
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(data->text(), QString::fromUtf8("é $\\frac{1}{2}$"));
  // The LaTeX format is UTF-8, so é takes two bytes here but the single byte E9 in the narrow
  // text.
  EXPECT_EQ(data->data(kLaTeXMimeType), QByteArray("\xC3\xA9 $\\frac{1}{2}$"));
  // Two bytes for each code, plus two for the terminating zero.
  EXPECT_EQ(data->data(kPrivateMimeType).size(),
            static_cast<qsizetype>((Codes("é $(F(1|2))").size() + 1) * 2));
  EXPECT_TRUE(data->data(kPrivateMimeType).endsWith(QByteArray(2, '\0')));
}

TEST(QtClipboard, EmptyCodesLeaveEveryFormatEmpty) {
  QtClipboard clipboard;
  PutCodesOnClipboard(clipboard, u"x");
  PutCodesOnClipboard(clipboard, u"");
  EXPECT_EQ(clipboard.PrivateCodes(), u"");
  EXPECT_EQ(clipboard.UnicodeText(), u"");
  EXPECT_EQ(clipboard.NarrowText(), "");
  EXPECT_EQ(ReadClipboardCodes(clipboard), u"");
}

TEST(QtClipboard, ReadsWhatOtherProgramsPut) {
  QtClipboard clipboard;
  PutForeign({{"text/plain", QByteArray("a\r\nb")}});
  EXPECT_FALSE(clipboard.PrivateCodes().has_value());
  EXPECT_EQ(Notation(ReadClipboardCodes(clipboard)), "a\nb");

  PutForeign({{kNarrowTextMimeType, QByteArray("caf\xE9")}});
  EXPECT_FALSE(clipboard.UnicodeText().has_value());
  EXPECT_EQ(Notation(ReadClipboardCodes(clipboard)), "café");

  // Invalid UTF-8 and a NUL: replacement characters and the NUL are dropped.
  PutForeign({{kUnicodeTextMimeType, QByteArray("x\xFF\0y", 4)}});
  // The byte FF decodes to U+FFFD, which the plain text filter drops along with the NUL.
  EXPECT_EQ(Notation(ReadClipboardCodes(clipboard)), "xy");

  // A private block of odd length without its terminator, holding a stray
  // closer: the codes are read and repaired.
  PutForeign({{kPrivateMimeType, QByteArray("a\0\x75\xEF"
                                            "b",
                                            5)},
              {"text/plain", QByteArray("fallback")}});
  // The five bytes give 'a', U+EF75 and half a unit. The half is dropped and repair removes the
  // closer. The literal is split because \xEF followed by b would read as one longer escape.
  EXPECT_EQ(Notation(ReadClipboardCodes(clipboard)), "a");

  QGuiApplication::clipboard()->clear();
  EXPECT_EQ(ReadClipboardCodes(clipboard), u"");
}

}  // namespace
}  // namespace vellumite
