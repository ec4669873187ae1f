#pragma once
// The top-level frame of a letter window: the header panel with the four
// fields and their captions, the legend panel, and the letter area, each at
// its place for the client size.

#include <QWidget>
#include <array>
#include <cstdint>
#include <functional>

#include "editor/frame_layout.h"

class QLabel;
class QKeyEvent;

namespace vellumite {

class HeaderField;
class LetterArea;

class LetterFrame : public QWidget {
 public:
  struct Callbacks {
    std::function<void(int32_t id, const QString& text)> fieldChanged;
    std::function<void(int32_t id)> focusWindowChanged;
    std::function<void()> deactivated;
    // The frame is asked to close (`mayRefuse`, from its close button) or is
    // being destroyed; answers false to keep it open.
    std::function<bool(bool mayRefuse)> closing;
    // A key of a header field; true when the keyboard took it.
    std::function<bool(QKeyEvent&, bool pressed)> fieldKey;
    // The received form's "Edit as new" button was pressed.
    std::function<void()> editAsNew;
  };

  // `area` becomes the frame's child 106; the fields are created here. The
  // received form's fields are read-only.
  explicit LetterFrame(Callbacks callbacks, FrameForm form = FrameForm::Draft);
  ~LetterFrame() override;

  void SetArea(LetterArea* area);
  LetterArea* Area() const { return area_; }
  HeaderField* Field(int32_t id) const;
  // Any child by its id (nullptr for an unknown id).
  QWidget* Child(int32_t id) const;
  // Puts the four texts into the fields without telling of a change.
  void SetFieldTexts(const QString& to, const QString& cc, const QString& bcc, const QString& subject);
  // The received form's sender and date.
  void SetSenderTexts(const QString& from, const QString& date);
  FrameForm Form() const { return form_; }

  // The child that should have the keyboard focus, and giving it the focus.
  int32_t FocusWindow() const { return focusWindow_; }
  void SetFocusWindow(int32_t id) { focusWindow_ = id; }
  void GiveFocus();
  // Tab released: the next child of the cycle gets the focus.
  void CycleFocus();

  void LayoutChildren();

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void changeEvent(QEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;

 private:
  Callbacks callbacks_;
  FrameForm form_;
  std::array<QWidget*, kChildCount> children_{};
  LetterArea* area_ = nullptr;
  int32_t focusWindow_ = kLetterArea;
  bool settingTexts_ = false;
  bool closed_ = false;
};

}  // namespace vellumite
