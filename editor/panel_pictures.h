#pragma once
// The pictures of the layer panels: the three lists built from the language
// file (Ctrl commands, the bracket-element and matrix keys under Caps Lock)
// and the three charts of the Greek, symbol and delimiter layers, drawn by
// the letter's own painter from the keyboard's tables, so that a chart
// always shows exactly what its layer inserts.
//
// Pictures are on white; white is transparent when a panel shows them.

#include <cstdint>
#include <optional>

#include "editor/keyboard/key_commands.h"
#include "render/canvas/pixel_buffer.h"

namespace vellumite {

inline constexpr Colour kPanelLineColour = Rgb(132, 130, 132);
inline constexpr Colour kPanelGround = Rgb(255, 255, 206);

// The command list of section "EditorMenu", in its six groups, the view's
// zoom keys last; the separators between the groups.
inline constexpr int32_t kCommandListHeight = 368;
inline constexpr int32_t kCommandListSeparators[] = {53, 91, 159, 245, 314};
PixelBuffer BuildCommandList();
// The command of the command list's row at height `y` of its picture;
// KeyCommand::Nothing on a separator, above the first row or below the last.
KeyCommand CommandListItemAt(int32_t y);
// A list of section "BracketMenu" (panel 110) or "MatrixMenu" (panel 111).
PixelBuffer BuildList(int32_t panel);
// Chart 107 (symbols), 130 (Greek letters) or 131 (delimiters); drawn on its
// first use and kept.
const PixelBuffer& Chart(int32_t panel);
// The picture of a panel: a list built anew, a chart, or nothing for a
// layer without a panel.
std::optional<PixelBuffer> PanelPicture(int32_t panel);

}  // namespace vellumite
