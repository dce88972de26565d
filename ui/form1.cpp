// The main window's layout and display procedures.
#include "ui/form1.h"

#include <QAction>
#include <QCloseEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QPalette>
#include <QScrollBar>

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

  resize(Twips(kClientWidth), Twips(kClientHeight) + menuBar()->sizeHint().height());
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
    Label6[index] = MakeLabel(client, QStringLiteral("Label6(%1)").arg(index), place, moveFont,
                              Qt::white, Qt::black);
    Label6[index]->hide();
  }
}

QLabel* Form1::MakeLabel(QWidget* client, const QString& name, const QRect& place,
                         const QFont& font, const QColor& text, const QColor& back) {
  auto* label = new QLabel(client);
  label->setObjectName(name);
  label->setGeometry(place);
  label->setFont(font);
  // Labels centre their text from the top and break it into lines when it is too wide.
  label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  label->setWordWrap(true);
  label->setTextFormat(Qt::PlainText);
  label->setMargin(0);
  QPalette colours = label->palette();
  colours.setColor(QPalette::WindowText, text);
  colours.setColor(QPalette::Window, back);
  label->setPalette(colours);
  label->setAutoFillBackground(true);
  return label;
}

void Form1::BuildPanel(QWidget* client) {
  const QFont caption = GameFont(24, kBoldItalic);
  const QFont number = GameFont(27.75, kBold);
  Label1 = MakeLabel(client, QStringLiteral("Label1"), TwipsRect(10320, 600, 3975, 1575),
                     GameFont(36, kBoldItalic), QColor(0xC0, 0x00, 0xC0), QColor(0xFF, 0xC0, 0xFF));
  Label1->setText(QStringLiteral("タタヨコTatayoko"));
  Label2 = MakeLabel(client, QStringLiteral("Label2"), TwipsRect(10680, 2400, 1935, 615), caption,
                     kYellow, kWindowGreen);
  Label2->setText(QStringLiteral("ボード"));
  Label3 = MakeLabel(client, QStringLiteral("Label3"), TwipsRect(12840, 2400, 1095, 615), number,
                     kYellow, kWindowGreen);
  Label4 = MakeLabel(client, QStringLiteral("Label4"), TwipsRect(10920, 3720, 1695, 615), caption,
                     kYellow, kWindowGreen);
  Label4->setText(QStringLiteral("手数"));
  Label5 = MakeLabel(client, QStringLiteral("Label5"), TwipsRect(12840, 3720, 1095, 615), number,
                     kYellow, kWindowGreen);
  Label7[0] = MakeLabel(client, QStringLiteral("Label7(0)"), TwipsRect(10920, 4560, 1695, 615),
                        caption, kDarkRed, kWindowGreen);
  Label7[0]->setText(QStringLiteral("先手"));
  Label7[1] = MakeLabel(client, QStringLiteral("Label7(1)"), TwipsRect(10920, 5280, 1695, 615),
                        caption, kDarkBlue, kWindowGreen);
  Label7[1]->setText(QStringLiteral("後手"));
  Label7[2] = MakeLabel(client, QStringLiteral("Label7(2)"), TwipsRect(12480, 4560, 1935, 615),
                        caption, kDarkRed, kWindowGreen);
  Label7[3] = MakeLabel(client, QStringLiteral("Label7(3)"), TwipsRect(12480, 5280, 1935, 615),
                        caption, kDarkBlue, kWindowGreen);
  Label8 = MakeLabel(client, QStringLiteral("Label8"), TwipsRect(10800, 6240, 3735, 615), caption,
                     QColor(0xFF, 0x80, 0x00), kWindowGreen);

  // Top of the stack.
  HScroll1 = new QScrollBar(Qt::Horizontal, client);
  HScroll1->setObjectName(QStringLiteral("HScroll1"));
  HScroll1->setGeometry(TwipsRect(12720, 3120, 1335, 375));
  HScroll1->setRange(1, kMaxBoards);
  HScroll1->setValue(1);
  HScroll1->setSingleStep(1);
  HScroll1->setPageStep(1);
  // The board changes when the thumb is let go, not at every step of a drag.
  HScroll1->setTracking(false);
  connect(HScroll1, &QScrollBar::valueChanged, this, [this](int value) { HScroll1_Change(value); });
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
