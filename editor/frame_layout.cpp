/*
 * Computes where each child of the letter window's frame stands, what text it carries and which
 * child takes the focus next, from its id, the form and the client size alone. Geometry first asks
 * whether the form shows the child, then tries the header rows, the legend's two columns and
 * finally the single panels. Runs of consecutive ids double as row numbers and table indexes, so
 * renumbering the ids means changing the arithmetic and tables here too.
 */
#include "editor/frame_layout.h"

namespace vellumite {
namespace {

constexpr int32_t kNoRow = -1;

// The header row (0 at the top) of a field or its caption in the form.
int32_t HeaderRow(int32_t id, FrameForm form) {
  // Fields and captions are numbered in the same order, so Subject (104 - 101) and its caption
  // (111 - 108) both give row 3.
  if (form == FrameForm::Draft) {
    if (id >= kToField && id <= kSubjectField) return id - kToField;
    if (id >= kFirstFieldCaption && id < kFirstLegendCaption) return id - kFirstFieldCaption;
    return kNoRow;
  }
  // The sender and date take the top two rows here, so the order no longer follows the ids and
  // each row is spelled out.
  switch (id) {
    case kFromField:
    case kFromCaption:
      return 0;
    case kDateField:
    case kDateCaption:
      return 1;
    case kToField:
    case kFirstFieldCaption:
      return 2;
    case kCcField:
    case kFirstFieldCaption + 1:
      return 3;
    case kSubjectField:
    case kFirstFieldCaption + 3:
      return 4;
    default:
      return kNoRow;
  }
}

bool IsField(int32_t id) {
  return (id >= kToField && id <= kSubjectField) || id == kFromField || id == kDateField;
}

}  // namespace

int32_t HeaderHeight(FrameForm form) {
  return form == FrameForm::Received ? kReceivedHeaderHeight : kHeaderHeight;
}

bool InForm(int32_t id, FrameForm form) {
  if (id < kHeaderPanel || id > kLastChild) return false;
  // Ids above the last legend key belong to the received form alone.
  if (form == FrameForm::Draft) return id <= kLastLegendKey;
  // Mail as it came has no Bcc to show.
  return id != kBccField && id != kFirstFieldCaption + 2;
}

ChildRect ChildGeometry(int32_t id, int32_t w, int32_t h, FrameForm form) {
  if (!InForm(id, form)) return {};
  if (const int32_t row = HeaderRow(id, form); row != kNoRow) {
    // The right edge falls at w - 191, 8 short of the legend frame at w - 183. At the minimum
    // width of 330 a field is 74 wide.
    if (IsField(id)) return {65, 4 + 20 * row, w - 256, 17};
    return {4, 7 + 20 * row, 55, 15};
  }
  // Captions and keys share the 15-pixel step, which keeps each key level with its caption; the
  // fifth row ends at 79, inside the panel's end at 80.
  if (id >= kFirstLegendCaption && id < kFirstLegendKey)
    return {w - 177, 6 + 15 * (id - kFirstLegendCaption), 115, 13};
  if (id >= kFirstLegendKey && id <= kLastLegendKey) return {w - 59, 6 + 15 * (id - kFirstLegendKey), 54, 13};
  const int32_t header = HeaderHeight(form);
  switch (id) {
    case kHeaderPanel:
      return {0, 0, w, header};
    case kLegendFrame:
      return {w - 183, 4, 180, 77};
    case kLetterArea:
      // The letter area takes what the header leaves: at the minimum height of 212, 126 for a
      // draft and 106 for received mail.
      return {0, header, w, h - header};
    case kLegendPanel:
      return {w - 182, 5, 178, 75};
    case kEditAsNewButton:
      return {w - 183, 83, 180, 21};
    default:
      return {};
  }
}

std::u16string_view ChildCaptionKey(int32_t id) {
  static constexpr std::u16string_view kFieldCaptions[] = {u"TextTo", u"TextCopy", u"TextBcc", u"TextSubj"};
  static constexpr std::u16string_view kLegendCaptions[] = {u"TextMenu", u"TextGreece", u"TextSymbols",
                                                            u"TextProperty", u"TextHelp"};
  // The form is not consulted, so the Bcc caption has its key even where it is not shown.
  if (id >= kFirstFieldCaption && id < kFirstLegendCaption) return kFieldCaptions[id - kFirstFieldCaption];
  if (id >= kFirstLegendCaption && id < kFirstLegendKey) return kLegendCaptions[id - kFirstLegendCaption];
  switch (id) {
    case kFromCaption:
      return u"TextFrom";
    case kDateCaption:
      return u"TextDate";
    case kEditAsNewButton:
      return u"EditAsNew";
    default:
      return {};
  }
}

std::u16string_view LegendKeyText(int32_t id) {
  static constexpr std::u16string_view kKeys[] = {u"Ctrl", u"Alt", u"Ctrl + Alt", u"Caps Lock", u"F1"};
  if (id >= kFirstLegendKey && id <= kLastLegendKey) return kKeys[id - kFirstLegendKey];
  return {};
}

bool OnLegendColour(int32_t id) {
  // Legend captions and keys have adjoining ids, so one range covers both columns.
  return id == kLegendPanel || (id >= kFirstLegendCaption && id <= kLastLegendKey);
}

int32_t NextInFocusCycle(int32_t id, FrameForm form) {
  if (form == FrameForm::Received) {
    switch (id) {
      case kLetterArea:
        return kFromField;
      case kFromField:
        return kDateField;
      case kDateField:
        return kToField;
      case kToField:
        return kCcField;
      case kCcField:
        return kSubjectField;
      // Closes the cycle after Subject, and also brings the focus back from an id outside it.
      default:
        return kLetterArea;
    }
  }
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
      return kLetterArea;
  }
}

}  // namespace vellumite
