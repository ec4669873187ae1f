/*
 * Turns a letter's code string into an HTML page plus the PNG pictures it refers to. LetterAsHtml
 * walks the repaired codes once, gathers ordinary text, and hands what lies between to Paint as
 * formula runs. Paint draws a run, crops it to its ink and gets its TeX from TrimmedTeX. The page
 * and the picture list are linked by content ids.
 */
#include "transport/formula_html.h"

#include <algorithm>

#include "document/model/code_string.h"
#include "document/model/codes.h"
#include "export/letter_image.h"
#include "export/png_file.h"
#include "render/canvas/colour.h"
#include "tex/tex_export.h"
#include "text/utf.h"

namespace vellumite {
namespace {

// Wide enough that no formula of a letter is wrapped in its picture.
constexpr int32_t kPaintWidth = 4000;
constexpr int32_t kMargin = 2;

bool IsOrdinary(char16_t code) { return code >= kFirstOrdinary && code <= kLastOrdinary; }

// The run's TeX as it stands inside a line ("$...$"): a text character
// before it keeps a formula that fills its line out of an equation.
std::string TrimmedTeX(std::u16string_view run) {
  // The x is the text character that keeps the formula inline; it is taken off again below if the
  // TeX begins with it.
  std::u16string codes = u"x";
  codes += run;
  codes += static_cast<char16_t>(LineEnd);
  std::string tex = Utf16ToUtf8(ToTeX(codes));
  if (!tex.empty() && tex.front() == 'x') tex.erase(0, 1);
  const size_t first = tex.find_first_not_of(" \r\n\t");
  if (first == std::string::npos) return {};
  const size_t last = tex.find_last_not_of(" \r\n\t");
  return tex.substr(first, last - first + 1);
}

// The run painted alone on one line, cut to its ink and a small margin.
FormulaPicture Paint(std::u16string_view run) {
  std::u16string codes(run);
  codes += static_cast<char16_t>(LineEnd);
  EditContext context = LetterContext(codes, kPaintWidth);
  LetterImageOptions options;
  options.width = kPaintWidth;
  const PixelBuffer image = PaintLetterImage(context, options);
  // The box starts inside out, so the first inked pixel sets all four sides, and right stays -1
  // when nothing was drawn.
  int32_t left = image.Width(), right = -1, top = image.Height(), bottom = -1;
  for (int32_t y = 0; y < image.Height(); ++y)
    for (int32_t x = 0; x < image.Width(); ++x)
      if (image.Get(x, y) != kWhite) {
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
      }
  // A run without ink becomes the one pixel at 0,0, which gives a 5 by 5 picture with its margins.
  if (right < 0) left = right = top = bottom = 0;
  // Both ends count: ink from 10 to 29 is 20 wide, 24 with the margins.
  const int32_t width = right - left + 1 + 2 * kMargin;
  const int32_t height = bottom - top + 1 + 2 * kMargin;
  const PixelBuffer cut = image.Crop(left - kMargin, top - kMargin, width, height);
  FormulaPicture picture;
  const std::vector<uint8_t> png = EncodePng(cut);
  picture.png.assign(png.begin(), png.end());
  picture.width = width;
  picture.height = height;
  picture.tex = TrimmedTeX(run);
  return picture;
}

}  // namespace

HtmlLetter LetterAsHtml(std::u16string_view codes, std::string_view unique, std::string_view idDomain) {
  // Positions below count in the repaired string, not in `codes`.
  const std::u16string letter = RepairCodeString(codes);
  HtmlLetter result;
  std::string& html = result.html;
  html =
      "<!DOCTYPE html>\r\n<html><head><meta charset=\"utf-8\"><title></title></head>\r\n"
      "<body><div style=\"font-family: Arial, 'Liberation Sans', sans-serif; font-size: 16px; "
      "white-space: pre-wrap\">";
  std::u16string text;
  auto flushText = [&] {
    html += EscapeHtml(Utf16ToUtf8(text));
    text.clear();
  };
  size_t i = 0;
  // A zero code ends the letter even when more codes follow.
  while (i < letter.size() && letter[i] != 0) {
    const char16_t code = letter[i];
    if (code == LineEnd) {
      // A bare newline is enough, since the div is styled pre-wrap.
      text += u'\n';
      ++i;
      continue;
    }
    if (IsOrdinary(code)) {
      text += code;
      ++i;
      continue;
    }
    // A formula zone, or a run of drawn symbols standing in the text.
    size_t end = i;
    if (code == FormulaOpen) {
      // The zone includes its closing code; one that is not closed runs to the end of the letter.
      end = letter.find(static_cast<char16_t>(FormulaClose), i);
      end = end == std::u16string::npos ? letter.size() : end + 1;
    } else {
      // The code at i passes these tests itself, so the run holds at least one code and the outer
      // loop moves on.
      while (end < letter.size() && letter[end] != 0 && letter[end] != LineEnd && !IsOrdinary(letter[end]) &&
             letter[end] != FormulaOpen)
        ++end;
    }
    // The text gathered so far must be written before the picture that follows it.
    flushText();
    FormulaPicture picture = Paint(std::u16string_view(letter).substr(i, end - i));
    // Counted before the push_back, so the first picture is formula1.
    const std::string number = std::to_string(result.pictures.size() + 1);
    picture.fileName = "formula" + number + ".png";
    picture.contentId = "formula" + number + "." + std::string(unique) + "@" + std::string(idDomain);
    // The TeX may hold "&" or "<", so it is escaped.
    html += "<img src=\"cid:" + picture.contentId + "\" alt=\"" + EscapeHtml(picture.tex) + "\" width=\"" +
            std::to_string(picture.width) + "\" height=\"" + std::to_string(picture.height) +
            "\" style=\"vertical-align: middle\">";
    result.pictures.push_back(std::move(picture));
    i = end;
  }
  flushText();
  html += "</div></body></html>\r\n";
  return result;
}

}  // namespace vellumite
