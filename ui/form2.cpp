#include "ui/form2.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QPalette>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleFactory>

#include "ui/layout.h"
#include "ui/window_placement.h"

namespace tatayoko {

namespace {

const QColor kBackground{0xC0, 0xC0, 0xFF};

struct OptionLayout {
  int number;  // OptionN
  const char16_t* caption;
  int left, top, width, height;
};

struct FrameLayout {
  const char16_t* caption;
  int top, height;
  QColor captionColour;
  int firstOption, lastOption;
  int selectedInLayout;
};

// Frames are all 240 twips from the left and 5775 twips wide.
const FrameLayout kFrames[8] = {
    {},
    {u"先手", 240, 975, QColor(0xFF, 0x00, 0x00), 1, 2, 1},
    {u"後手", 1440, 975, QColor(0x00, 0x00, 0xFF), 3, 4, 4},
    {u"Ｃｏｍｐ\u3000Ｌｅｖｅｌ", 2640, 1215, QColor(0x00, 0xC0, 0x00), 5, 7, 6},
    {u"手順の表示", 4080, 1095, QColor(0xFF, 0xFF, 0x00), 8, 9, 9},
    {u"チップ", 5400, 975, QColor(0xFF, 0x80, 0x00), 10, 12, 10},
    {u"置き方", 6600, 1215, QColor(0xC0, 0x00, 0xC0), 13, 14, 13},
    {u"ドミノの色", 8040, 975, QColor(0x40, 0x00, 0x00), 15, 16, 15},
};

// Positions inside the enclosing frame.
const OptionLayout kOptions[17] = {
    {},
    {1, u"Ｈｕｍａｎ", 1200, 360, 1935, 495},
    {2, u"Ｃｏｍｐ", 3360, 360, 1935, 495},
    {3, u"Ｈｕｍａｎ", 1200, 360, 1935, 495},
    {4, u"Ｃｏｍｐ", 3360, 360, 1935, 495},
    {5, u"Ｌｅｖｅｌ１", 720, 480, 1455, 495},
    {6, u"Ｌｅｖｅｌ２", 2280, 480, 1455, 495},
    {7, u"Ｌｅｖｅｌ３", 3840, 480, 1455, 495},
    {8, u"表示", 1200, 360, 1935, 495},
    {9, u"非表示", 3480, 360, 1935, 495},
    {10, u"置かない", 720, 360, 1455, 495},
    {11, u"１個置く", 2280, 360, 1455, 495},
    {12, u"２個置く", 3840, 360, 1455, 495},
    {13, u"先手タテ、後手ヨコ", 720, 360, 2415, 735},
    {14, u"タテヨコ自由", 3480, 480, 2055, 495},
    {15, u"赤と青", 1200, 360, 1935, 495},
    {16, u"茶のみ", 3480, 360, 1935, 495},
};

// What a screen reader says of each button beyond its caption.
const char16_t* const kOptionDescriptions[17] = {
    nullptr,
    u"先手を人が指します",
    u"先手をコンピューターが指します",
    u"後手を人が指します",
    u"後手をコンピューターが指します",
    u"コンピューターの強さ１",
    u"コンピューターの強さ２",
    u"コンピューターの強さ３",
    u"ドミノに手順の番号を表示します",
    u"手順の番号を表示しません",
    u"チップを置きません",
    u"チップを１個置きます",
    u"チップを２個置きます",
    u"先手はタテ、後手はヨコにだけ置きます",
    u"どちらもタテにもヨコにも置けます",
    u"先手は赤、後手は青のドミノ",
    u"どちらも茶色のドミノ",
};

QString Text(const char16_t* text) {
  return QString::fromUtf16(text);
}

// A click anywhere on the button selects it, not only on its circle and caption. The arrow
// keys select the frame's next or previous button, round the frame and never out of it.
class OptionButton : public QRadioButton {
 public:
  OptionButton(const QString& text, QWidget* parent) : QRadioButton(text, parent) {}

 protected:
  bool hitButton(const QPoint& pos) const override { return rect().contains(pos); }

  void keyPressEvent(QKeyEvent* event) override {
    int step = 0;
    if (event->modifiers() == Qt::NoModifier || event->modifiers() == Qt::KeypadModifier) {
      if (event->key() == Qt::Key_Right || event->key() == Qt::Key_Down)
        step = 1;
      if (event->key() == Qt::Key_Left || event->key() == Qt::Key_Up)
        step = -1;
    }
    if (step == 0) {
      QRadioButton::keyPressEvent(event);
      return;
    }
    // The frame's buttons, left to right, in the order they were made.
    const QList<OptionButton*> frame =
        parentWidget()->findChildren<OptionButton*>(Qt::FindDirectChildrenOnly);
    const auto here = static_cast<int>(frame.indexOf(this));
    const auto count = static_cast<int>(frame.size());
    OptionButton* next = frame[(here + step + count) % count];
    next->setFocus(Qt::OtherFocusReason);
    next->setChecked(true);
    event->accept();
  }
};

}  // namespace

Form2::Form2(Settings& settings, QWidget* mainWindow) : QDialog(mainWindow), settings_(settings) {
  setObjectName(QStringLiteral("Form2"));
  SetUpSecondaryWindow(this, QStringLiteral("ゲーム設定"), 6420, 9735, kBackground);

  // The option buttons keep the dialog's own text colour, not their frame's caption colour.
  QPalette optionPalette;
  optionPalette.setColor(QPalette::WindowText, palette().color(QPalette::WindowText));
  optionPalette.setColor(QPalette::Text, palette().color(QPalette::Text));
  // The classic style draws a frame's caption on its frame line, at the top of the frame,
  // where other styles draw the caption above the line and the line further down.
  QStyle* frameStyle = QStyleFactory::create(QStringLiteral("Windows"));
  for (int f = 1; f <= 7; ++f) {
    const FrameLayout& layout = kFrames[f];
    auto* frame = new QGroupBox(Text(layout.caption), this);
    if (frameStyle != nullptr)
      frame->setStyle(frameStyle);
    frame->setObjectName(QStringLiteral("Frame%1").arg(f));
    frame->setGeometry(TwipsRect(240, layout.top, 5775, layout.height));
    frame->setFont(GameFont(15.75, kBold));
    QPalette framePalette = frame->palette();
    framePalette.setColor(QPalette::WindowText, layout.captionColour);
    framePalette.setColor(QPalette::Text, layout.captionColour);
    frame->setPalette(framePalette);
    frames_[f] = frame;
    for (int n = layout.firstOption; n <= layout.lastOption; ++n) {
      const OptionLayout& option = kOptions[n];
      auto* button = new OptionButton(Text(option.caption), frame);
      button->setObjectName(QStringLiteral("Option%1").arg(n));
      button->setGeometry(TwipsRect(option.left, option.top, option.width, option.height));
      button->setFont(GameFont(12, kBold));
      button->setPalette(optionPalette);
      button->setChecked(n == layout.selectedInLayout);
      button->setAccessibleDescription(Text(kOptionDescriptions[n]));
      options_[n] = button;
    }
  }

  // Owned by the dialog from here on, after the frames, so that it outlives them.
  if (frameStyle != nullptr)
    frameStyle->setParent(this);

  command1_ = new QPushButton(QStringLiteral("OK"), this);
  command1_->setObjectName(QStringLiteral("Command1"));
  command1_->setGeometry(TwipsRect(2160, 9120, 1575, 495));
  command1_->setFont(GameFont(12, kBold));
  // Neither default nor cancel button: Enter presses it only while it has the focus.
  command1_->setAutoDefault(false);
  command1_->setDefault(false);
  command1_->setAccessibleDescription(QStringLiteral("設定を決めて閉じます"));
  connect(command1_, &QPushButton::clicked, this, &Form2::Command1Click);

  // Frames top to bottom, buttons left to right, with "OK" between 手順の表示 and チップ.
  QWidget* previous = nullptr;
  const auto chain = [&previous](QWidget* next) {
    if (previous != nullptr) {
      setTabOrder(previous, next);
    }
    previous = next;
  };
  for (int n = 1; n <= 9; ++n) {
    chain(options_[n]);
  }
  chain(command1_);
  for (int n = 10; n <= 16; ++n) {
    chain(options_[n]);
  }

  PlaceSecondaryWindow(this, mainWindow);
  FormLoad();
  // The dialog opens with the focus on the first frame's selected button.
  FocusStop(0, Qt::OtherFocusReason);
}

// The stops of the Tab key: each frame, at its selected button, and "OK" after the fourth.
// 0..3 are Frame1..Frame4, 4 is "OK", 5..7 are Frame5..Frame7.
constexpr int kTabStops = 8;
constexpr int kOkStop = 4;

int Form2::TabStopOf(const QWidget* widget) const {
  if (widget == command1_)
    return kOkStop;
  for (int f = 1; f <= 7; ++f) {
    if (widget != nullptr && frames_[f]->isAncestorOf(widget))
      return f <= 4 ? f - 1 : f;
  }
  return -1;
}

void Form2::FocusStop(int stop, Qt::FocusReason reason) {
  if (stop == kOkStop) {
    command1_->setFocus(reason);
    return;
  }
  const FrameLayout& layout = kFrames[stop < kOkStop ? stop + 1 : stop];
  QRadioButton* target = options_[layout.firstOption];
  for (int n = layout.firstOption; n <= layout.lastOption; ++n) {
    if (options_[n]->isChecked())
      target = options_[n];
  }
  target->setFocus(reason);
}

bool Form2::focusNextPrevChild(bool next) {
  const int here = TabStopOf(focusWidget());
  int stop = 0;
  if (here < 0)
    stop = next ? 0 : kTabStops - 1;
  else
    stop = (here + (next ? 1 : kTabStops - 1)) % kTabStops;
  FocusStop(stop, next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
  return true;
}

void Form2::FormLoad() {
  options_[settings_.PlayerKind[1] != 0 ? 2 : 1]->setChecked(true);
  options_[settings_.PlayerKind[2] != 0 ? 4 : 3]->setChecked(true);
  // A level or chip count that no button stands for keeps the layout's selection.
  if (settings_.CompLevel >= 1 && settings_.CompLevel <= 3) {
    options_[4 + settings_.CompLevel]->setChecked(true);
  }
  options_[settings_.ShowOrder == 1 ? 8 : 9]->setChecked(true);
  if (settings_.ChipCount >= 0 && settings_.ChipCount <= 2) {
    options_[10 + settings_.ChipCount]->setChecked(true);
  }
  options_[settings_.PlaceRule == 0 ? 13 : 14]->setChecked(true);
  const bool redAndBlue = settings_.DominoColor[1] == 2 && settings_.DominoColor[2] == 3;
  options_[redAndBlue ? 15 : 16]->setChecked(true);
}

void Form2::Command1Click() {
  settings_.PlayerKind[1] = options_[1]->isChecked() ? kPerson : kComputer;
  settings_.PlayerKind[2] = options_[3]->isChecked() ? kPerson : kComputer;
  settings_.CompLevel = options_[5]->isChecked() ? 1 : options_[6]->isChecked() ? 2 : 3;
  settings_.ShowOrder = options_[8]->isChecked() ? 1 : 0;
  settings_.ChipCount = options_[10]->isChecked() ? 0 : options_[11]->isChecked() ? 1 : 2;
  settings_.PlaceRule = options_[13]->isChecked() ? kFixedRule : kFreeRule;
  if (options_[15]->isChecked()) {
    settings_.DominoColor[1] = 2;
    settings_.DominoColor[2] = 3;
  } else {
    settings_.DominoColor[1] = 4;
    settings_.DominoColor[2] = 4;
  }
  done(QDialog::Accepted);
}

void Form2::reject() {}

void Form2::keyPressEvent(QKeyEvent* event) {
  const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
  if (enter && focusWidget() == command1_) {
    command1_->click();
    return;
  }
  if (event->key() == Qt::Key_Escape) {
    return;
  }
  QDialog::keyPressEvent(event);
}

void Form2::closeEvent(QCloseEvent* event) {
  // The close box closes without writing anything back.
  done(QDialog::Rejected);
  event->accept();
}

}  // namespace tatayoko
