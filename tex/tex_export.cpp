/*
 * Runs the conversion passes in order inside WithMemoryError: spelling, structure, then
 * decorations, the last skipped when the structure pass reports none, in which case its text is
 * already the result.
 */
#include "tex/tex_export.h"

#include <new>

#include "tex/tex_passes.h"
#include "text/errors.h"
#include "text/memory_error.h"

namespace vellumite {

std::u16string ToTeX(std::u16string_view codes) {
  const size_t end = codes.find(u'\0');
  if (end != std::u16string_view::npos) codes = codes.substr(0, end);
  return WithMemoryError([&] {
    std::vector<tex_detail::Piece> pieces = tex_detail::SpellPass(codes);
    bool decorations = false;
    std::u16string text = tex_detail::StructurePass(pieces, decorations);
    if (!decorations) return text;
    return tex_detail::DecorationPass(text);
  });
}

}  // namespace vellumite
