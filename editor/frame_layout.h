#pragma once
// The children of a letter window's frame: their ids, their places for a
// client size, their captions and which of them wear the legend's colours.
// Plain data, so the layout is tested without a window.

#include <array>
#include <cstdint>
#include <string_view>

namespace vellumite {

// The two forms of the frame: a letter being written (its four fields
// editable), and mail someone sent (read-only, with its sender and date
// above the addresses, and the button that makes a draft of it).
enum class FrameForm : uint8_t { Draft, Received };

// Child ids of the frame.
enum FrameChild : int32_t {
  kHeaderPanel = 100,
  kToField = 101,
  kCcField = 102,
  kBccField = 103,
  kSubjectField = 104,
  kLegendFrame = 105,
  kLetterArea = 106,
  kLegendPanel = 107,
  kFirstFieldCaption = 108,   // 108..111
  kFirstLegendCaption = 112,  // 112..116
  kFirstLegendKey = 117,      // 117..121
  kLastLegendKey = 121,
  // Only in the received form.
  kFromField = 122,
  kDateField = 123,
  kFromCaption = 124,
  kDateCaption = 125,
  kEditAsNewButton = 126,
  kLastChild = 126,
};
inline constexpr int32_t kChildCount = kLastChild - kHeaderPanel + 1;

// The frame's smallest client size.
inline constexpr int32_t kMinimumFrameWidth = 330;
inline constexpr int32_t kMinimumFrameHeight = 212;
// The height of the header above the letter area.
inline constexpr int32_t kHeaderHeight = 86;
inline constexpr int32_t kReceivedHeaderHeight = 106;
int32_t HeaderHeight(FrameForm form);

struct ChildRect {
  int32_t x = 0;
  int32_t y = 0;
  int32_t width = 0;
  int32_t height = 0;
  bool operator==(const ChildRect&) const = default;
};

// The place of child `id` in a client area of `width` x `height`; an empty
// rectangle for a child the form does not show.
ChildRect ChildGeometry(int32_t id, int32_t width, int32_t height, FrameForm form = FrameForm::Draft);
// Whether the form shows the child.
bool InForm(int32_t id, FrameForm form);

// The language-file key (section "EditorWnd") of a caption, or the literal
// text of a legend key; empty for children without text.
std::u16string_view ChildCaptionKey(int32_t id);
std::u16string_view LegendKeyText(int32_t id);

// Children drawn on the legend's pale yellow.
bool OnLegendColour(int32_t id);
// The legend's colour (255, 255, 206).
inline constexpr uint32_t kLegendRed = 255, kLegendGreen = 255, kLegendBlue = 206;

// The focus order of Tab: letter area, To, Cc, Bcc, Subject, letter area;
// in the received form letter area, From, Date, To, Cc, Subject.
int32_t NextInFocusCycle(int32_t id, FrameForm form = FrameForm::Draft);

}  // namespace vellumite
