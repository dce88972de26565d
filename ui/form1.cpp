// The main window's layout and display procedures.
#include "ui/form1.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QPalette>
#include <QScrollBar>
#include <QStyleOptionFocusRect>
#include <QStyleOptionSlider>
#include <QStylePainter>

#include "platform/qt_platform.h"
#include "ui/form2.h"
#include "ui/form3.h"
#include "ui/form4.h"
#include "ui/layout.h"

namespace tatayoko {
namespace {

// The client area of the layout, in twips.
constexpr int kClientWidth = 14535;
constexpr int kClientHeight = 10695;

// Cell (x, y) has its top left corner here; cells are 855 square and 1080 apart.
constexpr int kCellLeft = 480;
constexpr int kCellTop = 600;
constexpr int kCellPitch = 1080;
constexpr int kCellSide = 855;

constexpr int CellLeft(int x) {
  return kCellLeft + kCellPitch * (x - 1);
}
constexpr int CellTop(int y) {
  return kCellTop + kCellPitch * (y - 1);
}

const QColor kYellow{0xFF, 0xFF, 0x00};
const QColor kDarkRed{0xC0, 0x00, 0x00};
const QColor kDarkBlue{0x00, 0x00, 0xC0};

QString Text(const std::string& text) {
  return QString::fromStdString(text);
}

// What a screen reader says of the controls; nothing of it is drawn.
QString CellName(int x, int y) {
  return QStringLiteral("マス %1列目 %2行目").arg(x).arg(y);
}

QString CellDescription(int code) {
  switch (code) {
    case kEmpty:
      return QStringLiteral("空きマス");
    case kRedDomino:
      return QStringLiteral("赤のドミノ");
    case kBlueDomino:
      return QStringLiteral("青のドミノ");
    case kBrownDomino:
      return QStringLiteral("茶のドミノ");
    case kRedChip:
      return QStringLiteral("チップ（赤の×）");
    case kBlueChip:
      return QStringLiteral("チップ（青の×）");
    case kBrownChip:
      return QStringLiteral("チップ（茶の×）");
    default:
      return QStringLiteral("置けないマス");
  }
}

// "ヨコ 3列目 2行目と4列目 2行目": the orientation, then the two cells the domino covers.
QString PlaceName(const Placement& p) {
  const bool horizontal = p.orientation == kHorizontal;
  return QStringLiteral("%1 %2列目 %3行目と%4列目 %5行目")
      .arg(horizontal ? QStringLiteral("ヨコ") : QStringLiteral("タテ"))
      .arg(p.x)
      .arg(p.y)
      .arg(horizontal ? p.x + 1 : p.x)
      .arg(horizontal ? p.y : p.y + 1);
}

// The board-number scroll bar. The toolkit's scroll bar takes no keys, so this one moves by
// the arrow keys as by its arrow buttons, by Page Up and Page Down as by clicks on its track,
// and to its ends by Home and End; each move is one change of the value.
class BoardScrollBar : public QScrollBar {
 public:
  explicit BoardScrollBar(QWidget* parent) : QScrollBar(Qt::Horizontal, parent) {}

  // Ends a drag of the thumb without a change: the thumb goes back to the value. Disabling
  // the scroll bar in the middle of a drag would otherwise take the thumb's place as the new
  // value, a change that nobody made by letting go.
  void CancelDrag() {
    if (!isSliderDown())
      return;
    setSliderPosition(value());
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(), QPointF(), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(this, &release);
  }

 protected:
  // The style draws no focus on a scroll bar; a keyboard player sees it round the thumb.
  void paintEvent(QPaintEvent* event) override {
    QScrollBar::paintEvent(event);
    if (!hasFocus())
      return;
    QStyleOptionSlider slider;
    initStyleOption(&slider);
    QStyleOptionFocusRect focus;
    focus.initFrom(this);
    focus.rect =
        style()->subControlRect(QStyle::CC_ScrollBar, &slider, QStyle::SC_ScrollBarSlider, this);
    QStylePainter painter(this);
    painter.drawPrimitive(QStyle::PE_FrameFocusRect, focus);
  }

  void keyPressEvent(QKeyEvent* event) override {
    SliderAction action = SliderNoAction;
    if (event->modifiers() == Qt::NoModifier || event->modifiers() == Qt::KeypadModifier) {
      switch (event->key()) {
        case Qt::Key_Left:
        case Qt::Key_Up:
          action = SliderSingleStepSub;
          break;
        case Qt::Key_Right:
        case Qt::Key_Down:
          action = SliderSingleStepAdd;
          break;
        case Qt::Key_PageUp:
          action = SliderPageStepSub;
          break;
        case Qt::Key_PageDown:
          action = SliderPageStepAdd;
          break;
        case Qt::Key_Home:
          action = SliderToMinimum;
          break;
        case Qt::Key_End:
          action = SliderToMaximum;
          break;
        default:
          break;
      }
    }
    if (action == SliderNoAction) {
      QScrollBar::keyPressEvent(event);
      return;
    }
    triggerAction(action);
    event->accept();
  }
};

// What assistive technology sees of a picture control: a button that can be pressed for a
// slot, a picture otherwise.
class PictureBoxAccessible : public QAccessibleWidget {
 public:
  explicit PictureBoxAccessible(PictureBox* box)
      : QAccessibleWidget(box, box->Clickable() ? QAccessible::Button : QAccessible::Graphic) {}

  QStringList actionNames() const override {
    return Box()->Clickable() ? QStringList{pressAction()} : QStringList{};
  }
  void doAction(const QString& action) override {
    if (action == pressAction() && Box()->Clickable() && Box()->isVisible())
      Box()->Click();
  }

 private:
  PictureBox* Box() const { return static_cast<PictureBox*>(widget()); }
};

QAccessibleInterface* PictureBoxAccessibleFactory(const QString&, QObject* object) {
  if (auto* box = qobject_cast<PictureBox*>(object))
    return new PictureBoxAccessible(box);
  return nullptr;
}

// The main window's labels break a text that is too wide into lines.
LabelLook PanelLook(const QFont& font, const QColor& text, const QColor& back) {
  return {font, text, back, true};
}

}  // namespace

PictureBox::PictureBox(int index, QWidget* parent) : QWidget(parent), index_(index) {}

void PictureBox::SetPicture(const QPixmap& picture) {
  picture_ = picture;
  update();
}

void PictureBox::paintEvent(QPaintEvent*) {
  if (picture_.isNull())
    return;
  QPainter painter(this);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  painter.drawPixmap(rect(), picture_);
}

void PictureBox::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton)
    pressed_ = true;
  event->accept();
}

void PictureBox::mouseReleaseEvent(QMouseEvent* event) {
  // A click is a press and a release of the left button, both on this control.
  const bool click =
      pressed_ && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
  pressed_ = false;
  event->accept();
  if (click)
    emit Clicked(index_);
}

Form1::Form1(Settings& settings, Platform& platform, QWidget* parent)
    : QMainWindow(parent), settings_(settings), game_(settings, platform, *this) {
  static const bool accessibleFactoryInstalled = [] {
    QAccessible::installFactory(PictureBoxAccessibleFactory);
    return true;
  }();
  Q_UNUSED(accessibleFactoryInstalled);
  setObjectName(QStringLiteral("Form1"));
  setWindowTitle(QStringLiteral("タタヨコ"));
  // A close button, but no minimise and no maximise button.
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
  setWindowIcon(GameIcon());

  LoadPictures();
  BuildMenus();

  // The controls sit at fixed places on the client area; it has no layout, so nothing moves
  // or scales when the window changes size.
  auto* client = new QWidget(this);
  client->setObjectName(QStringLiteral("client"));
  QPalette green = client->palette();
  green.setColor(QPalette::Window, kWindowGreen);
  client->setPalette(green);
  client->setAutoFillBackground(true);
  setCentralWidget(client);
  BuildBoard(client);
  BuildPanel(client);

  // The layout is fixed, so the window may grow but never hide a part of it.
  client->setMinimumSize(Twips(kClientWidth), Twips(kClientHeight));
  resize(Twips(kClientWidth), Twips(kClientHeight) + menuBar()->sizeHint().height());
}

void Form1::NameBoardChoice() {
  HScroll1->setAccessibleName(QStringLiteral("ボードの選択 %1番（全%2ボード）")
                                  .arg(HScroll1->value())
                                  .arg(HScroll1->maximum()));
}

void Form1::LoadPictures() {
  for (int code = 1; code <= kLargestCellCode; ++code)
    コマ状態[code] = QPixmap(QStringLiteral(":/cells/cell%1.png").arg(code));
}

const QPixmap& Form1::CellPicture(int code) const {
  // Code 0 has no picture (entry 0 stays empty); anything above 8 is a fault of the caller.
  return code >= 1 && code <= kLargestCellCode ? コマ状態[code] : コマ状態[0];
}

void Form1::BuildBoard(QWidget* client) {
  // Created from the bottom of the stack up: cells, slots, then domino pictures.
  for (int y = 1; y <= kMaxSide; ++y) {
    for (int x = 1; x <= kMaxSide; ++x) {
      const int index = CellPictureIndex(x, y);
      auto* cell = new PictureBox(index, client);
      cell->setObjectName(QStringLiteral("Image1(%1)").arg(index));
      cell->setGeometry(TwipsRect(CellLeft(x), CellTop(y), kCellSide, kCellSide));
      cell->setAccessibleName(CellName(x, y));
      cell->hide();
      Image1[index] = cell;
    }
  }
  for (int index = 0; index < kSlotCount; ++index) {
    const Placement p = DecodeSlot(index);
    const int cx = CellLeft(p.x);
    const int cy = CellTop(p.y);
    auto* slot = new PictureBox(index, client);
    slot->setObjectName(QStringLiteral("Image2(%1)").arg(index));
    slot->setGeometry(p.orientation == kHorizontal ? TwipsRect(cx + 840, cy, 255, 855)
                                                   : TwipsRect(cx, cy + 840, 855, 255));
    slot->SetClickable(true);
    slot->setAccessibleName(QStringLiteral("ドミノを置く場所 ") + PlaceName(p));
    slot->setAccessibleDescription(
        QStringLiteral("クリックすると、この二つのマスにドミノを置きます"));
    slot->hide();
    connect(slot, &PictureBox::Clicked, this, [this](int i) { Image2_Click(i); });
    Image2[index] = slot;
  }
  for (int index = 0; index < kSlotCount; ++index) {
    const Placement p = DecodeSlot(index);
    const int cx = CellLeft(p.x);
    const int cy = CellTop(p.y);
    auto* domino = new PictureBox(index, client);
    domino->setObjectName(QStringLiteral("Image3(%1)").arg(index));
    domino->setGeometry(p.orientation == kHorizontal ? TwipsRect(cx, cy, 1935, 855)
                                                     : TwipsRect(cx, cy, 855, 1935));
    domino->setAccessibleName(QStringLiteral("ドミノ ") + PlaceName(p));
    domino->hide();
    Image3[index] = domino;
  }
  const QFont moveFont = GameFont(24, kBold);
  for (int index = 0; index < kSlotCount; ++index) {
    const Placement p = DecodeSlot(index);
    const int cx = CellLeft(p.x);
    const int cy = CellTop(p.y);
    const QRect place = p.orientation == kHorizontal ? TwipsRect(cx + 720, cy + 120, 495, 615)
                                                     : TwipsRect(cx + 120, cy + 720, 615, 495);
    Label6[index] = MakeLabel(client, QStringLiteral("Label6(%1)").arg(index), place,
                              PanelLook(moveFont, Qt::white, Qt::black));
    Label6[index]->setAccessibleDescription(QStringLiteral("このドミノを置いた手の番号"));
    Label6[index]->hide();
  }
}

void Form1::BuildPanel(QWidget* client) {
  const QFont caption = GameFont(24, kBoldItalic);
  const QFont number = GameFont(27.75, kBold);
  Label1 = MakeLabel(
      client, QStringLiteral("Label1"), TwipsRect(10320, 600, 3975, 1575),
      PanelLook(GameFont(36, kBoldItalic), QColor(0xC0, 0x00, 0xC0), QColor(0xFF, 0xC0, 0xFF)));
  Label1->setText(QStringLiteral("タタヨコTatayoko"));
  Label2 = MakeLabel(client, QStringLiteral("Label2"), TwipsRect(10680, 2400, 1935, 615),
                     PanelLook(caption, kYellow, kWindowGreen));
  Label2->setText(QStringLiteral("ボード"));
  Label3 = MakeLabel(client, QStringLiteral("Label3"), TwipsRect(12840, 2400, 1095, 615),
                     PanelLook(number, kYellow, kWindowGreen));
  Label4 = MakeLabel(client, QStringLiteral("Label4"), TwipsRect(10920, 3720, 1695, 615),
                     PanelLook(caption, kYellow, kWindowGreen));
  Label4->setText(QStringLiteral("手数"));
  Label5 = MakeLabel(client, QStringLiteral("Label5"), TwipsRect(12840, 3720, 1095, 615),
                     PanelLook(number, kYellow, kWindowGreen));
  Label7[0] = MakeLabel(client, QStringLiteral("Label7(0)"), TwipsRect(10920, 4560, 1695, 615),
                        PanelLook(caption, kDarkRed, kWindowGreen));
  Label7[0]->setText(QStringLiteral("先手"));
  Label7[1] = MakeLabel(client, QStringLiteral("Label7(1)"), TwipsRect(10920, 5280, 1695, 615),
                        PanelLook(caption, kDarkBlue, kWindowGreen));
  Label7[1]->setText(QStringLiteral("後手"));
  Label7[2] = MakeLabel(client, QStringLiteral("Label7(2)"), TwipsRect(12480, 4560, 1935, 615),
                        PanelLook(caption, kDarkRed, kWindowGreen));
  Label7[3] = MakeLabel(client, QStringLiteral("Label7(3)"), TwipsRect(12480, 5280, 1935, 615),
                        PanelLook(caption, kDarkBlue, kWindowGreen));
  Label8 = MakeLabel(client, QStringLiteral("Label8"), TwipsRect(10800, 6240, 3735, 615),
                     PanelLook(caption, QColor(0xFF, 0x80, 0x00), kWindowGreen));
  // A label's name is its text; the description says what the text is.
  Label1->setAccessibleDescription(QStringLiteral("ゲームの題名"));
  Label3->setAccessibleDescription(QStringLiteral("選んでいるボードの番号"));
  Label5->setAccessibleDescription(QStringLiteral("いまの手数"));
  Label7[2]->setAccessibleDescription(QStringLiteral("先手のプレイヤー"));
  Label7[3]->setAccessibleDescription(QStringLiteral("後手のプレイヤー"));
  Label8->setAccessibleDescription(QStringLiteral("勝ったプレイヤー"));

  // Top of the stack.
  HScroll1 = new BoardScrollBar(client);
  HScroll1->setObjectName(QStringLiteral("HScroll1"));
  HScroll1->setGeometry(TwipsRect(12720, 3120, 1335, 375));
  HScroll1->setRange(1, kMaxBoards);
  HScroll1->setValue(1);
  HScroll1->setSingleStep(1);
  HScroll1->setPageStep(1);
  // The board changes when the thumb is let go, not at every step of a drag.
  HScroll1->setTracking(false);
  // The keyboard chooses the board as well: Tab gives the scroll bar the focus, and the arrow
  // and page keys move it like clicks on its arrows and track.
  HScroll1->setFocusPolicy(Qt::StrongFocus);
  // The toolkit's own menu of scroll commands would be in English and could jump to the last
  // board at once; this scroll bar has none.
  HScroll1->setContextMenuPolicy(Qt::PreventContextMenu);
  HScroll1->setAccessibleDescription(
      QStringLiteral("左右の矢印キーとPage Up、Page Downでボードを選びます"));
  NameBoardChoice();
  connect(HScroll1, &QScrollBar::valueChanged, this, [this](int value) {
    NameBoardChoice();
    HScroll1_Change(value);
  });
}

void Form1::BuildMenus() {
  QMenuBar* bar = menuBar();
  bar->setObjectName(QStringLiteral("menuBar"));

  メニューゲーム = bar->addMenu(QStringLiteral("ゲーム（&G）"));
  メニューゲーム->setObjectName(QStringLiteral("メニューゲーム"));
  メニュースタート = メニューゲーム->addAction(QStringLiteral("スタート（&S）"));
  メニュースタート->setObjectName(QStringLiteral("メニュースタート"));
  区分線1 = メニューゲーム->addSeparator();
  区分線1->setObjectName(QStringLiteral("区分線1"));
  メニュー終了 = メニューゲーム->addAction(QStringLiteral("終了（&X）"));
  メニュー終了->setObjectName(QStringLiteral("メニュー終了"));

  メニューオプション = bar->addMenu(QStringLiteral("オプション（&O）"));
  メニューオプション->setObjectName(QStringLiteral("メニューオプション"));
  メニュー設定 = メニューオプション->addAction(QStringLiteral("ゲーム設定（&G）"));
  メニュー設定->setObjectName(QStringLiteral("メニュー設定"));

  メニューヘルプ = bar->addMenu(QStringLiteral("ヘルプ（&H）"));
  メニューヘルプ->setObjectName(QStringLiteral("メニューヘルプ"));
  メニュールール = メニューヘルプ->addAction(QStringLiteral("ルールの説明（&R）"));
  メニュールール->setObjectName(QStringLiteral("メニュールール"));
  メニューバージョン = メニューヘルプ->addAction(QStringLiteral("バージョン情報（&A）"));
  メニューバージョン->setObjectName(QStringLiteral("メニューバージョン"));

  connect(メニュースタート, &QAction::triggered, this, [this] { メニュースタート_Click(); });
  connect(メニュー終了, &QAction::triggered, this, [this] { メニュー終了_Click(); });
  connect(メニュー設定, &QAction::triggered, this, [this] { メニュー設定_Click(); });
  connect(メニュールール, &QAction::triggered, this, [this] { メニュールール_Click(); });
  connect(メニューバージョン, &QAction::triggered, this, [this] { メニューバージョン_Click(); });
}

bool Form1::Load() {
  if (!game_.FormLoad())
    return false;
  // The scroll bar can only name boards that the library holds.
  HScroll1->setRange(1, game_.Library().BoardCount);
  NameBoardChoice();
  return true;
}

// Events.

void Form1::Image2_Click(int index) {
  game_.SlotClick(index);
}

void Form1::HScroll1_Change(int value) {
  game_.BoardNumberChanged(value);
}

void Form1::メニュースタート_Click() {
  game_.StartCommand();
}

void Form1::メニュー終了_Click() {
  game_.ExitCommand();
}

void Form1::メニュー設定_Click() {
  // The whole options menu is locked during a game, its item with it.
  if (!メニューオプション->menuAction()->isEnabled())
    return;
  Form2 dialog(settings_, this);
  dialog.exec();
}

void Form1::メニュールール_Click() {
  // A computer move that falls due while the window is open waits until it closes.
  game_.Hold();
  Form3 dialog(this);
  dialog.exec();
  game_.Release();
}

void Form1::メニューバージョン_Click() {
  game_.Hold();
  Form4 dialog(this);
  dialog.exec();
  game_.Release();
}

void Form1::closeEvent(QCloseEvent* event) {
  event->accept();
  game_.ExitCommand();
}

// What the game shows.

void Form1::ClearWindow() {
  for (PictureBox* cell : Image1)
    cell->hide();
  for (PictureBox* slot : Image2)
    slot->hide();
  for (PictureBox* domino : Image3)
    domino->hide();
  for (QLabel* label : Label6) {
    label->clear();
    label->hide();
  }
  Label7[2]->hide();
  Label7[3]->hide();
  Label8->hide();
}

void Form1::SetOptionsMenuEnabled(bool enabled) {
  メニューオプション->menuAction()->setEnabled(enabled);
  メニューオプション->setEnabled(enabled);
}

void Form1::SetBoardChoiceEnabled(bool enabled) {
  if (!enabled)
    static_cast<BoardScrollBar*>(HScroll1)->CancelDrag();
  HScroll1->setEnabled(enabled);
}

void Form1::ShowBoardNo() {
  Label3->setText(QString::number(HScroll1->value()));
}

void Form1::ShowMoveNo(int moveNo) {
  Label5->setText(QString::number(moveNo));
}

void Form1::ShowCell(int x, int y, int code) {
  if (x < 1 || x > kMaxSide || y < 1 || y > kMaxSide)
    return;
  PictureBox* cell = Image1[CellPictureIndex(x, y)];
  cell->SetPicture(CellPicture(code));
  cell->setAccessibleDescription(CellDescription(code));
  cell->show();
}

void Form1::ShowPlayerNames(const std::string& first, const std::string& second) {
  Label7[2]->setText(Text(first));
  Label7[2]->show();
  Label7[3]->setText(Text(second));
  Label7[3]->show();
}

void Form1::ShowSlots() {
  for (PictureBox* slot : Image2)
    slot->show();
}

void Form1::ShowDomino(int slotIndex, int code) {
  if (slotIndex < 0 || slotIndex >= kSlotCount)
    return;
  Image3[slotIndex]->SetPicture(CellPicture(code));
  Image3[slotIndex]->setAccessibleDescription(CellDescription(code));
  Image3[slotIndex]->show();
}

void Form1::ShowOrderLabel(int slotIndex, const std::string& text) {
  if (slotIndex < 0 || slotIndex >= kSlotCount)
    return;
  QLabel* label = Label6[slotIndex];
  label->setText(Text(text));
  QPalette colours = label->palette();
  colours.setColor(QPalette::Window, Qt::black);
  label->setPalette(colours);
  label->show();
}

void Form1::ShowWinner(const std::string& message) {
  Label8->setText(Text(message));
  Label8->show();
}

}  // namespace tatayoko
