// Draws every picture that ships with the game: the eight cell pictures, the window icon at
// all its sizes and the rules window's example board.
//
//   make_assets <assets folder>           writes the pictures into the folder
//   make_assets --check <assets folder>   redraws them in memory and compares them with the
//                                         files in the folder (exit status 1 on a difference)
//
// Everything is drawn from fixed numbers, so running it again gives the same pictures.
#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QString>
#include <QStringList>
#include <QTextStream>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr int kCellSize = 100;

// Shades of the cell pictures; the rules example uses the same pictures.
const QColor kYellow(0xF9, 0xD4, 0x23);
const QColor kRed(0xD8, 0x2B, 0x2B);
const QColor kBlue(0x25, 0x5C, 0xD0);
const QColor kBrown(0xA0, 0x68, 0x38);
const QColor kGrainDark(0x6E, 0x40, 0x1C);
const QColor kWindowGreen(0x00, 0x80, 0x00);

const QColor kBoltFillTop(0xFF, 0xF3, 0x6A);
const QColor kBoltFillBottom(0xF7, 0xC8, 0x00);
const QColor kBoltEdge(0x4A, 0x55, 0x12);

// A small generator of its own so that the wood grain does not depend on the library's
// random distributions, which may differ between standard libraries.
class Lcg {
 public:
  explicit Lcg(std::uint32_t seed) : state_(seed) {}
  double Next() {
    state_ = state_ * 1664525u + 1013904223u;
    return static_cast<double>(state_ >> 8) / static_cast<double>(1u << 24);
  }

 private:
  std::uint32_t state_;
};

QImage NewImage(int width, int height, QColor fill) {
  QImage image(width, height, QImage::Format_ARGB32);
  image.fill(fill);
  return image;
}

// A light upper-left and a dark lower-right rim, so that neighbouring squares of the same
// colour still read as separate tiles while the face stays one plain colour.
void DrawBevel(QPainter& p, QColor face) {
  constexpr double kRim = 3.0;
  const double s = kCellSize;
  p.setPen(Qt::NoPen);
  p.setBrush(face.lighter(128));
  p.drawPolygon(
      QPolygonF({{0, 0}, {s, 0}, {s - kRim, kRim}, {kRim, kRim}, {kRim, s - kRim}, {0, s}}));
  p.setBrush(face.darker(135));
  p.drawPolygon(QPolygonF(
      {{s, s}, {0, s}, {kRim, s - kRim}, {s - kRim, s - kRim}, {s - kRim, kRim}, {s, 0}}));
}

QImage PlainCell(QColor face) {
  QImage image = NewImage(kCellSize, kCellSize, face);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  DrawBevel(p, face);
  return image;
}

QImage WoodCell() {
  QImage image = NewImage(kCellSize, kCellSize, kBrown);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  Lcg rng(20240601u);
  // Long wavy grain lines across the cell; the domino pictures stretch this picture to twice
  // its length in either direction, so the lines stay fine and close together.
  for (double y = 3.0; y < kCellSize; y += 5.0 + 3.0 * rng.Next()) {
    const double amplitude = 1.0 + 2.5 * rng.Next();
    const double phase = 6.28 * rng.Next();
    const double wavelength = 45.0 + 40.0 * rng.Next();
    QPainterPath grain;
    for (int x = -2; x <= kCellSize + 2; x += 2) {
      const double gy = y + amplitude * std::sin(phase + 6.28 * x / wavelength);
      if (x == -2) {
        grain.moveTo(x, gy);
      } else {
        grain.lineTo(x, gy);
      }
    }
    QColor line = kGrainDark;
    line.setAlpha(90 + static_cast<int>(110 * rng.Next()));
    p.setPen(QPen(line, 0.8 + 1.4 * rng.Next()));
    p.setBrush(Qt::NoBrush);
    p.drawPath(grain);
  }
  // One knot, ringed by the grain around it.
  p.setBrush(Qt::NoBrush);
  for (int ring = 0; ring < 3; ++ring) {
    QColor line = kGrainDark;
    line.setAlpha(200 - 50 * ring);
    p.setPen(QPen(line, 1.2));
    p.drawEllipse(QPointF(66, 38), 5.0 + 3.5 * ring, 2.5 + 1.8 * ring);
  }
  DrawBevel(p, kBrown);
  return image;
}

QImage ChipCell(QColor mark) {
  QImage image = PlainCell(kYellow);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(mark, 15.0, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(QPointF(13, 13), QPointF(87, 87));
  p.drawLine(QPointF(87, 13), QPointF(13, 87));
  return image;
}

QImage GreenCell() {
  return NewImage(kCellSize, kCellSize, kWindowGreen);
}

// The bolt on a 100 by 100 field: a broad upper stroke that starts at the upper right, a
// step to the right, and a narrowing lower stroke that ends in a point at the lower left.
const std::array<QPointF, 7> kBolt = {
    {{56, 4}, {92, 4}, {65, 39}, {84, 39}, {12, 96}, {37, 57}, {19, 57}}};

QImage Icon(int size) {
  QImage image(size, size, QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  const double scale = size / 100.0;
  QPolygonF bolt;
  for (const QPointF& point : kBolt) {
    QPointF at = point * scale;
    // At the small sizes a rim on pixel centres stays crisp instead of smearing over two.
    if (size <= 32) {
      at = QPointF(std::floor(at.x()) + 0.5, std::floor(at.y()) + 0.5);
    }
    bolt << at;
  }
  QLinearGradient fill(0, 0, 0, size);
  fill.setColorAt(0, kBoltFillTop);
  fill.setColorAt(1, kBoltFillBottom);
  // The rim stays at least a pixel wide so that the bolt keeps its edge at 16 pixels.
  const double edge = std::max(1.0, 4.5 * scale);
  p.setPen(QPen(kBoltEdge, edge, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.setBrush(fill);
  p.drawPolygon(bolt);
  return image;
}

QByteArray IconSvg() {
  QString points;
  for (const QPointF& point : kBolt) {
    points += QStringLiteral("%1,%2 ").arg(point.x()).arg(point.y());
  }
  QString svg;
  QTextStream out(&svg);
  // A plain fill in the middle shade of the pictures' gradient: every SVG renderer draws it.
  const QColor middle = QColor::fromRgbF((kBoltFillTop.redF() + kBoltFillBottom.redF()) / 2,
                                         (kBoltFillTop.greenF() + kBoltFillBottom.greenF()) / 2,
                                         (kBoltFillTop.blueF() + kBoltFillBottom.blueF()) / 2);
  out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"256\" height=\"256\" "
         "viewBox=\"0 0 100 100\">\n"
      << "  <polygon points=\"" << points.trimmed() << "\" fill=\"" << middle.name()
      << "\" stroke=\"" << kBoltEdge.name()
      << "\" stroke-width=\"4.5\" stroke-linejoin=\"round\"/>\n"
      << "</svg>\n";
  return svg.toUtf8();
}

// The example game of the rules window: a 4 by 4 board after seven moves. The first player
// has placed vertical dominoes 1, 3, 5 and 7, the second player horizontal ones 2, 4 and 6;
// the two cells left empty do not touch, so the horizontal player cannot move and has lost.
struct ExampleDomino {
  int move;
  int x, y;  // the left or upper cell, 1-based
  bool vertical;
};
constexpr std::array<ExampleDomino, 7> kExample = {{{1, 3, 2, true},
                                                    {2, 1, 3, false},
                                                    {3, 4, 1, true},
                                                    {4, 3, 4, false},
                                                    {5, 2, 1, true},
                                                    {6, 1, 4, false},
                                                    {7, 1, 1, true}}};
constexpr std::array<std::array<int, 2>, 2> kExampleEmpty = {{{3, 1}, {4, 3}}};

// The example must be a finished game in which the vertical player moved last: every cell is
// covered exactly once or left empty, and no two empty cells lie side by side.
bool ExampleIsConsistent(QString* why) {
  std::array<std::array<int, 5>, 5> cover{};
  for (const ExampleDomino& d : kExample) {
    ++cover[d.x][d.y];
    ++cover[d.vertical ? d.x : d.x + 1][d.vertical ? d.y + 1 : d.y];
    if ((d.move % 2 == 1) != d.vertical) {
      *why = QStringLiteral("move %1 has the wrong orientation for its player").arg(d.move);
      return false;
    }
  }
  for (const auto& cell : kExampleEmpty) {
    --cover[cell[0]][cell[1]];
  }
  for (int x = 1; x <= 4; ++x) {
    for (int y = 1; y <= 4; ++y) {
      // 1: under one domino; -1: one of the empty cells and under none.
      if (cover[x][y] != 1 && cover[x][y] != -1) {
        *why = QStringLiteral("cell (%1,%2) is covered %3 times").arg(x).arg(y).arg(cover[x][y]);
        return false;
      }
    }
  }
  const auto& a = kExampleEmpty[0];
  const auto& b = kExampleEmpty[1];
  if (std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) == 1) {
    *why = QStringLiteral("the two empty cells touch, so the game is not over");
    return false;
  }
  return true;
}

void DrawCircledNumber(QPainter& p, QPointF centre, int number) {
  constexpr double kRadius = 21.0;
  // A faint dark halo first, so that the white mark also stands out where it crosses the
  // lighter rim of a tile.
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(QColor(0, 0, 0, 60), 6.0));
  p.drawEllipse(centre, kRadius, kRadius);
  p.setPen(QPen(Qt::white, 3.5));
  p.drawEllipse(centre, kRadius, kRadius);

  QFont font(QStringLiteral("DejaVu Sans"));
  font.setPixelSize(29);
  font.setBold(true);
  font.setHintingPreference(QFont::PreferNoHinting);
  p.setFont(font);
  p.setPen(Qt::white);
  const QRectF box(centre.x() - kRadius, centre.y() - kRadius, 2 * kRadius, 2 * kRadius);
  p.drawText(box.translated(0, 1), Qt::AlignCenter, QString::number(number));
}

QImage RulesExample(const std::array<QImage, 9>& cells) {
  constexpr int kSide = 307;
  constexpr int kMargin = 5;
  constexpr int kGap = 3;
  constexpr int kCell = (kSide - 2 * kMargin - 3 * kGap) / 4;  // 72
  QImage image = NewImage(kSide, kSide, Qt::white);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  auto cellRect = [](int x, int y) {
    return QRectF(kMargin + (x - 1) * (kCell + kGap), kMargin + (y - 1) * (kCell + kGap), kCell,
                  kCell);
  };
  for (const auto& cell : kExampleEmpty) {
    p.drawImage(cellRect(cell[0], cell[1]), cells[1]);
  }
  // As in the game, a domino is its cell picture stretched over both cells and the gap.
  for (const ExampleDomino& d : kExample) {
    const QRectF first = cellRect(d.x, d.y);
    const QRectF second = d.vertical ? cellRect(d.x, d.y + 1) : cellRect(d.x + 1, d.y);
    const QRectF whole = first.united(second);
    p.drawImage(whole, cells[d.vertical ? 2 : 3]);
    DrawCircledNumber(p, whole.center(), d.move);
  }
  return image;
}

struct Asset {
  QString path;  // relative to the assets folder
  std::function<QByteArray()> encode;
};

QByteArray Encode(const QImage& image, const char* format, int quality = -1) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, format, quality);
  return bytes;
}

std::vector<Asset> AllAssets() {
  std::array<QImage, 9> cells;
  cells[1] = PlainCell(kYellow);
  cells[2] = PlainCell(kRed);
  cells[3] = PlainCell(kBlue);
  cells[4] = WoodCell();
  cells[5] = ChipCell(kRed);
  cells[6] = ChipCell(kBlue);
  cells[7] = ChipCell(kBrown.darker(115));
  cells[8] = GreenCell();

  std::vector<Asset> assets;
  for (int code = 1; code <= 8; ++code) {
    const QImage image = cells[code];
    assets.push_back(
        {QStringLiteral("cells/cell%1.png").arg(code), [image] { return Encode(image, "PNG"); }});
  }
  for (int size : {16, 32}) {
    assets.push_back(
        {QStringLiteral("icon%1.png").arg(size), [size] { return Encode(Icon(size), "PNG"); }});
  }
  for (int size : {16, 32, 48, 64, 128, 256}) {
    assets.push_back({QStringLiteral("icons/hicolor/%1x%1/apps/tatayoko.png").arg(size),
                      [size] { return Encode(Icon(size), "PNG"); }});
  }
  assets.push_back({QStringLiteral("icons/hicolor/scalable/apps/tatayoko.svg"), IconSvg});
  assets.push_back({QStringLiteral("rules_example.jpg"),
                    [cells] { return Encode(RulesExample(cells), "JPEG", 95); }});
  return assets;
}

// Whether two encoded pictures show the same thing. Pixels are compared after decoding,
// with a little room for a different PNG or JPEG library or font rasteriser: at most one
// pixel in a thousand may differ by more than a few shades.
bool SamePicture(const QByteArray& expected, const QByteArray& actual, QString* why) {
  const QImage a = QImage::fromData(expected).convertToFormat(QImage::Format_ARGB32);
  const QImage b = QImage::fromData(actual).convertToFormat(QImage::Format_ARGB32);
  if (a.isNull() || b.isNull()) {
    *why = QStringLiteral("cannot be decoded");
    return false;
  }
  if (a.size() != b.size()) {
    *why = QStringLiteral("is %1x%2, expected %3x%4")
               .arg(b.width())
               .arg(b.height())
               .arg(a.width())
               .arg(a.height());
    return false;
  }
  long differing = 0;
  for (int y = 0; y < a.height(); ++y) {
    for (int x = 0; x < a.width(); ++x) {
      const QRgb pa = a.pixel(x, y);
      const QRgb pb = b.pixel(x, y);
      const int diff =
          std::max({std::abs(qRed(pa) - qRed(pb)), std::abs(qGreen(pa) - qGreen(pb)),
                    std::abs(qBlue(pa) - qBlue(pb)), std::abs(qAlpha(pa) - qAlpha(pb))});
      if (diff > 24) {
        ++differing;
      }
    }
  }
  const long allowed = static_cast<long>(a.width()) * a.height() / 1000;
  if (differing > allowed) {
    *why = QStringLiteral("differs in %1 pixels").arg(differing);
    return false;
  }
  return true;
}

int Write(const QDir& folder, const std::vector<Asset>& assets) {
  for (const Asset& asset : assets) {
    const QString path = folder.filePath(asset.path);
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(asset.encode()) < 0) {
      std::fprintf(stderr, "make_assets: cannot write %s\n", qPrintable(path));
      return 1;
    }
  }
  return 0;
}

int Check(const QDir& folder, const std::vector<Asset>& assets) {
  int failures = 0;
  for (const Asset& asset : assets) {
    const QString path = folder.filePath(asset.path);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
      std::fprintf(stderr, "%s: missing\n", qPrintable(path));
      ++failures;
      continue;
    }
    const QByteArray committed = file.readAll();
    const QByteArray drawn = asset.encode();
    QString why;
    const bool same = asset.path.endsWith(QStringLiteral(".svg"))
                          ? committed == drawn || (why = QStringLiteral("differs"), false)
                          : SamePicture(drawn, committed, &why);
    if (!same) {
      std::fprintf(stderr, "%s: %s from what make_assets draws; run make_assets again\n",
                   qPrintable(path), qPrintable(why));
      ++failures;
    }
  }
  return failures == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
  }
  QGuiApplication app(argc, argv);
  const QStringList args = app.arguments().mid(1);
  const bool check = args.size() == 2 && args[0] == QStringLiteral("--check");
  if (!(args.size() == 1 || check) || args.back().startsWith(QStringLiteral("-"))) {
    std::fprintf(stderr, "usage: make_assets [--check] <assets folder>\n");
    return 2;
  }
  QString why;
  if (!ExampleIsConsistent(&why)) {
    std::fprintf(stderr, "make_assets: the rules example is wrong: %s\n", qPrintable(why));
    return 1;
  }
  const QDir folder(args.back());
  const std::vector<Asset> assets = AllAssets();
  return check ? Check(folder, assets) : Write(folder, assets);
}
