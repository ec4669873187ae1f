/*
 * Builds the letter window around the letter area: header fields, captions, the key legend and,
 * for a received letter, a button. Every child sits in one array under its numeric ID, and the
 * form decides which IDs are created, shown, placed and reached by the focus cycle. The letter
 * area is not made here but handed in through SetArea after construction. Edits, keys, focus
 * changes and closing go out through the callbacks, each of which may be left unset. Two flags
 * steer them: one silences edit reports while the program fills the fields, the other keeps an
 * accepted close from being reported twice.
 */
#include "editor/letter_frame.h"

#include <QCloseEvent>
#include <QFont>
#include <QLabel>
#include <QPalette>
#include <QPushButton>
#include <utility>
#include <vector>

#include "editor/header_field.h"
#include "editor/letter_area.h"
#include "text/language_file.h"

namespace vellumite {
namespace {

// The captions' and fields' font: the dialog font at cell height 15, which
// is an em of 13 pixels in the metric-compatible sans face.
QFont HeaderFont() {
  QFont font(QStringLiteral("Liberation Sans"));
  // If the named family is not installed, Qt looks for another sans-serif face.
  font.setStyleHint(QFont::SansSerif);
  font.setPixelSize(13);
  font.setWeight(QFont::Normal);
  return font;
}

QString Caption(std::u16string_view key) {
  const std::u16string text = LangCaption(u"EditorWnd", key);
  return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

QString Literal(std::u16string_view text) {
  return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

void PaintLegendColour(QWidget* widget) {
  QPalette palette = widget->palette();
  const QColor legend(kLegendRed, kLegendGreen, kLegendBlue);
  palette.setColor(QPalette::Window, legend);
  palette.setColor(QPalette::WindowText, Qt::black);
  widget->setPalette(palette);
  // A child widget normally lets its parent show through; without this the legend colour would not
  // be painted.
  widget->setAutoFillBackground(true);
}

}  // namespace

LetterFrame::LetterFrame(Callbacks callbacks, FrameForm form)
    : callbacks_(std::move(callbacks)), form_(form) {
  setObjectName(QStringLiteral("Vellumite"));
  // An accepted close also deletes the frame, so the destructor runs after closeEvent; closed_
  // links the two.
  setAttribute(Qt::WA_DeleteOnClose);
  setMinimumSize(kMinimumFrameWidth, kMinimumFrameHeight);
  setFocusPolicy(Qt::StrongFocus);
  const QFont font = HeaderFont();
  // Files a child under its ID, counted from kHeaderPanel, which has index 0. A name the child
  // already has is kept, as with the button's "EditAsNew"; otherwise ID 7, say, would become
  // "Child7".
  auto keep = [this](int32_t id, QWidget* child) {
    child->setObjectName(child->objectName().isEmpty() ? QStringLiteral("Child%1").arg(id)
                                                       : child->objectName());
    children_[static_cast<size_t>(id - kHeaderPanel)] = child;
  };

  // Created bottom to top: the header panel, the legend's frame line and
  // background, then what stands on them.
  auto* header = new QWidget(this);
  keep(kHeaderPanel, header);
  auto* legendFrame = new QFrame(this);
  legendFrame->setFrameStyle(QFrame::Box | QFrame::Plain);
  legendFrame->setLineWidth(1);
  {
    QPalette palette = legendFrame->palette();
    palette.setColor(QPalette::WindowText, QColor(128, 128, 128));
    legendFrame->setPalette(palette);
  }
  keep(kLegendFrame, legendFrame);
  auto* legend = new QLabel(this);
  PaintLegendColour(legend);
  keep(kLegendPanel, legend);

  std::vector<int32_t> captions, fields;
  // This range ends before its upper bound, while the field range below includes kSubjectField.
  // The sender's caption and field IDs lie outside both ranges and are added by name.
  for (int32_t id = kFirstFieldCaption; id < kFirstLegendCaption; ++id) captions.push_back(id);
  for (int32_t id = kToField; id <= kSubjectField; ++id) fields.push_back(id);
  if (form_ == FrameForm::Received) {
    captions.insert(captions.end(), {kFromCaption, kDateCaption});
    fields.insert(fields.end(), {kFromField, kDateField});
  }
  for (int32_t id : captions) {
    auto* label = new QLabel(Caption(ChildCaptionKey(id)), this);
    label->setFont(font);
    label->setTextFormat(Qt::PlainText);
    keep(id, label);
  }
  HeaderField::Callbacks fieldCallbacks;
  fieldCallbacks.focused = [this](int32_t id) {
    focusWindow_ = id;
    if (callbacks_.focusWindowChanged) callbacks_.focusWindowChanged(id);
  };
  fieldCallbacks.tabReleased = [this](int32_t) { CycleFocus(); };
  // Answers false when no handler is set, so the field is told that nobody took the key.
  fieldCallbacks.key = [this](QKeyEvent& event, bool pressed) {
    return callbacks_.fieldKey && callbacks_.fieldKey(event, pressed);
  };
  for (int32_t id : fields) {
    auto* field = new HeaderField(this, id, fieldCallbacks);
    field->setFont(font);
    // What someone sent stays as it came: the fields can be read and
    // copied, never changed.
    field->setReadOnly(form_ == FrameForm::Received);
    connect(field, &QLineEdit::textChanged, this, [this, id](const QString& text) {
      // textChanged also fires for setText, so the flag is what separates the writer's typing from
      // texts filled in by SetFieldTexts and SetSenderTexts.
      if (!settingTexts_ && callbacks_.fieldChanged) callbacks_.fieldChanged(id, text);
    });
    keep(id, field);
  }
  // Captions and keys share one run of IDs: those from kFirstLegendKey on show their fixed key
  // text, those before it are looked up in the language file.
  for (int32_t id = kFirstLegendCaption; id <= kLastLegendKey; ++id) {
    const bool isKey = id >= kFirstLegendKey;
    auto* label = new QLabel(isKey ? Literal(LegendKeyText(id)) : Caption(ChildCaptionKey(id)), this);
    label->setFont(font);
    // "Caps Lock" in the sans face is a few pixels wider than its 54-pixel
    // place: the keys are set a little narrower so that none is cut (at 90%
    // it still lacks a pixel).
    if (isKey) {
      QFont narrow = font;
      narrow.setStretch(87);
      label->setFont(narrow);
    }
    label->setTextFormat(Qt::PlainText);
    PaintLegendColour(label);
    keep(id, label);
  }
  if (form_ == FrameForm::Received) {
    auto* button = new QPushButton(Caption(ChildCaptionKey(kEditAsNewButton)), this);
    button->setObjectName(QStringLiteral("EditAsNew"));
    button->setFont(font);
    // The letter area keeps the keyboard: the button is for the mouse.
    button->setFocusPolicy(Qt::NoFocus);
    connect(button, &QPushButton::clicked, this, [this] {
      if (callbacks_.editAsNew) callbacks_.editAsNew();
    });
    keep(kEditAsNewButton, button);
  }
  // The children the form does not show stay hidden.
  for (int32_t id = kHeaderPanel; id <= kLastChild; ++id)
    if (QWidget* child = Child(id); child != nullptr && !InForm(id, form_)) child->hide();
}

// Covers a frame destroyed without an accepted close, for instance together with its parent. The
// callback gets false and its answer is ignored, since destruction can't be refused any more.
LetterFrame::~LetterFrame() {
  if (!closed_ && callbacks_.closing) {
    closed_ = true;
    callbacks_.closing(false);
  }
}

// setParent hides a widget, hence the show() at the end; the layout runs before it so that the
// area first appears in its right place. From then on the frame owns the area as its Qt parent.
void LetterFrame::SetArea(LetterArea* area) {
  area_ = area;
  area->setParent(this);
  children_[static_cast<size_t>(kLetterArea - kHeaderPanel)] = area;
  LayoutChildren();
  area->show();
}

// The ID is checked before the cast because only these places hold a HeaderField. The sender and
// date fields exist only in the received form, so callers must expect null for them.
HeaderField* LetterFrame::Field(int32_t id) const {
  const bool field = (id >= kToField && id <= kSubjectField) || id == kFromField || id == kDateField;
  if (!field || Child(id) == nullptr) return nullptr;
  return static_cast<HeaderField*>(children_[static_cast<size_t>(id - kHeaderPanel)]);
}

QWidget* LetterFrame::Child(int32_t id) const {
  if (id < kHeaderPanel || id > kLastChild) return nullptr;
  return children_[static_cast<size_t>(id - kHeaderPanel)];
}

void LetterFrame::SetFieldTexts(const QString& to, const QString& cc, const QString& bcc,
                                const QString& subject) {
  settingTexts_ = true;
  Field(kToField)->setText(to);
  Field(kCcField)->setText(cc);
  Field(kBccField)->setText(bcc);
  Field(kSubjectField)->setText(subject);
  // setText leaves the cursor at the end; moving it to 0 afterwards makes a long text show its
  // beginning.
  for (int32_t id = kToField; id <= kSubjectField; ++id) Field(id)->setCursorPosition(0);
  settingTexts_ = false;
}

void LetterFrame::SetSenderTexts(const QString& from, const QString& date) {
  settingTexts_ = true;
  for (const auto& [id, text] : {std::pair{kFromField, from}, std::pair{kDateField, date}}) {
    // Outside the received form both fields are missing and the call changes nothing.
    if (HeaderField* field = Field(id)) {
      field->setText(text);
      field->setCursorPosition(0);
    }
  }
  settingTexts_ = false;
}

// focusWindow_ holds the ID of the child meant to have the keyboard, set by a field gaining focus
// or by CycleFocus.
void LetterFrame::GiveFocus() {
  if (QWidget* child = Child(focusWindow_)) child->setFocus(Qt::OtherFocusReason);
}

void LetterFrame::CycleFocus() {
  focusWindow_ = NextInFocusCycle(focusWindow_, form_);
  GiveFocus();
}

// No Qt layout manages the children: their rectangles are computed from the frame's current size,
// so this must run after every resize and when the area is added.
void LetterFrame::LayoutChildren() {
  const int w = width(), h = height();
  for (int32_t id = kHeaderPanel; id <= kLastChild; ++id) {
    QWidget* child = Child(id);
    if (child == nullptr || !InForm(id, form_)) continue;
    const ChildRect r = ChildGeometry(id, w, h, form_);
    child->setGeometry(r.x, r.y, r.width, r.height);
  }
}

void LetterFrame::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  LayoutChildren();
}

void LetterFrame::closeEvent(QCloseEvent* event) {
  if (!closed_ && callbacks_.closing) {
    // The callback may refuse by answering false. The frame then stays open with closed_ still
    // false, so the next attempt asks again.
    if (!callbacks_.closing(true)) {
      event->ignore();
      return;
    }
    closed_ = true;
  }
  event->accept();
}

void LetterFrame::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  // This event comes both when the window becomes active and when it stops being so; only the
  // second is passed on.
  if (event->type() == QEvent::ActivationChange && !isActiveWindow() && callbacks_.deactivated)
    callbacks_.deactivated();
}

// The frame takes focus only to hand it to the child that should have it.
void LetterFrame::focusInEvent(QFocusEvent* event) {
  QWidget::focusInEvent(event);
  GiveFocus();
}

}  // namespace vellumite
