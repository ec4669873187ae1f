/*
 * Computes a child's rectangle from its id and the client size, and looks up its text by id.
 * Captions, fields and legend keys have consecutive ids, so the offset from the first id of a
 * block serves as row number or table index, and the order of FrameChild must match the tables
 * here. The functions keep no state.
 */
#include "editor/frame_layout.h"

namespace vellumite {

ChildRect ChildGeometry(int32_t id, int32_t w, int32_t h) {
  // Rows are 20 apart: To is at y = 4, Bcc at 44. The right edge is w - 191, 8 short of the legend
  // frame. Nothing is clamped, so w must be at least 256.
  if (id >= kToField && id <= kSubjectField) return {65, 4 + 20 * (id - kToField), w - 256, 17};
  if (id >= kFirstFieldCaption && id < kFirstLegendCaption)
    return {4, 7 + 20 * (id - kFirstFieldCaption), 55, 15};
  if (id >= kFirstLegendCaption && id < kFirstLegendKey)
    return {w - 177, 6 + 15 * (id - kFirstLegendCaption), 115, 13};
  if (id >= kFirstLegendKey && id <= kLastChild) return {w - 59, 6 + 15 * (id - kFirstLegendKey), 54, 13};
  switch (id) {
    case kHeaderPanel:
      return {0, 0, w, kHeaderHeight};
    case kLegendFrame:
      return {w - 183, 4, 180, 77};
    case kLetterArea:
      return {0, kHeaderHeight, w, h - kHeaderHeight};
    case kLegendPanel:
      // Lies one unit inside kLegendFrame on each side.
      return {w - 182, 5, 178, 75};
    default:
      return {};
  }
}

std::u16string_view ChildCaptionKey(int32_t id) {
  static constexpr std::u16string_view kFieldCaptions[] = {u"TextTo", u"TextCopy", u"TextBcc", u"TextSubj"};
  static constexpr std::u16string_view kLegendCaptions[] = {u"TextMenu", u"TextGreece", u"TextSymbols",
                                                            u"TextProperty", u"TextHelp"};
  if (id >= kFirstFieldCaption && id < kFirstLegendCaption) return kFieldCaptions[id - kFirstFieldCaption];
  if (id >= kFirstLegendCaption && id < kFirstLegendKey) return kLegendCaptions[id - kFirstLegendCaption];
  return {};
}

std::u16string_view LegendKeyText(int32_t id) {
  static constexpr std::u16string_view kKeys[] = {u"Ctrl", u"Alt", u"Ctrl + Alt", u"Caps Lock", u"F1"};
  if (id >= kFirstLegendKey && id <= kLastChild) return kKeys[id - kFirstLegendKey];
  return {};
}

bool OnLegendColour(int32_t id) {
  return id == kLegendPanel || (id >= kFirstLegendCaption && id <= kLastChild);
}

int32_t NextInFocusCycle(int32_t id) {
  switch (id) {
    case kLetterArea:
      return kToField;
    case kToField:
      return kCcField;
    case kCcField:
      return kBccField;
    case kBccField:
      return kSubjectField;
    default:
      // Reached from the subject field, and from an id outside the cycle.
      return kLetterArea;
  }
}

}  // namespace vellumite
