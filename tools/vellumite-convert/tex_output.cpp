#include "tools/vellumite-convert/tex_output.h"

namespace vellumite {

// The TeX export is being written in tex/; until it is part of the build the
// tool refuses .tex output instead of writing a wrong file.
std::optional<std::string> LetterTeXDocument(const Document&) { return std::nullopt; }

}  // namespace vellumite
