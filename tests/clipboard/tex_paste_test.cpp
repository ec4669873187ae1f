// TeX from other programs pasted into a letter: under its own MIME type, or
// as plain text holding formulas, it arrives as structures; Ctrl+Shift+V
// pastes the same text as it stands; the private format comes first.

#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <memory>

#include "document/edit/clipboard_exchange.h"
#include "document/edit/new_letter.h"
#include "document/model/code_string.h"
#include "platform/qt/qt_clipboard.h"
#include "tests/support/notation.h"

namespace vellumite {
namespace {

std::string PastedInto(std::string_view letter, int column, PasteForm form) {
  auto ctx = std::make_unique<EditContext>();
  ShowCodeString(*ctx, Letter(letter), 600, 400);
  ctx->cursorColumn = column;
  QtClipboard clipboard;
  PasteClipboard(*ctx, clipboard, form);
  std::u16string codes = CodeString(ctx->Doc());
  codes.pop_back();
  return Notation(codes);
}

void Offer(std::initializer_list<std::pair<const char*, std::string>> formats) {
  auto data = new QMimeData;
  for (const auto& [type, bytes] : formats)
    data->setData(type, QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
  QGuiApplication::clipboard()->setMimeData(data);
}

struct Row {
  const char* name;
  std::initializer_list<std::pair<const char*, std::string>> formats;
  const char* pasted;       // into "ab" between a and b
  const char* pastedPlain;  // the same with Ctrl+Shift+V
};

TEST(TeXPaste, FormatsAndForms) {
  const std::string frac = "\\frac{a+1}{b}";
  const Row rows[] = {
      {"LaTeX by its MIME type", {{kLaTeXMimeType, frac}}, "a$(F(a+1|b))b\n", "a\\\\frac\\{a+1}\\{b}b\n"},
      {"a lone command as plain text",
       {{kUnicodeTextMimeType, frac}},
       "a$(F(a+1|b))b\n",
       "a\\\\frac\\{a+1}\\{b}b\n"},
      {"text with a formula",
       {{kUnicodeTextMimeType, "x $\\alpha^2$ y"}},
       "ax $(α^(2)) yb\n",
       "ax $\\\\alpha^2$ yb\n"},
      {"display formula over lines",
       {{kUnicodeTextMimeType, "\\[\n\\sqrt{x}\n\\]\n"}},
       "a$(R(?|x))\nb\n",
       "a\\\\[\n\\\\sqrt\\{x}\n\\\\]\nb\n"},
      {"text without formulas",
       {{kUnicodeTextMimeType, "costs $5 and $10"}},
       "acosts $5 and $10b\n",
       "acosts $5 and $10b\n"},
      {"the private format comes first",
       {{kPrivateMimeType, PrivateBlock(u"z")}, {kLaTeXMimeType, frac}, {kUnicodeTextMimeType, frac}},
       "azb\n",
       "a\\\\frac\\{a+1}\\{b}b\n"},
      {"LaTeX before plain text",
       {{kLaTeXMimeType, "$x^2$"}, {kUnicodeTextMimeType, "other"}},
       "a$(x^(2))b\n",
       "aotherb\n"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Offer(row.formats);
    EXPECT_EQ(PastedInto("ab", 1, PasteForm::Structures), row.pasted);
    Offer(row.formats);
    EXPECT_EQ(PastedInto("ab", 1, PasteForm::PlainText), row.pastedPlain);
  }
}

// Into a formula zone the pasted formula joins the zone.
TEST(TeXPaste, IntoAZone) {
  Offer({{kUnicodeTextMimeType, "\\frac{1}{2}"}});
  EXPECT_EQ(PastedInto("$(xy)", 2, PasteForm::Structures), "$(xF(1|2)y)\n");
}

// Broken TeX pastes its text.
TEST(TeXPaste, BrokenTeXKeepsItsText) {
  Offer({{kLaTeXMimeType, "$\\frac{a}{\\unknown{b$ \\end{x}"}});
  EXPECT_EQ(PastedInto("", 0, PasteForm::Structures), "$(F(a|\\\\unknown\\{b)) \\\\end\\{x}\n");
}

}  // namespace
}  // namespace vellumite
