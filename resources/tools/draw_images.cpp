// Draws the prompt's button bitmaps (70 x 22), its background panel (300 x 127) and the
// window icon (32 x 32) into the folder given as the first argument, and, given a second one,
// the same icon at the desktop's usual sizes into that icon theme folder (NxN/apps/). The
// bitmaps are saved as 24-bit uncompressed BMP, the icons as 32-bit PNGs with alpha.
#include <QColor>
#include <QDir>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QString>

#include <cstdio>

namespace {

const QColor kPanelRed(141, 22, 30);
const QColor kHoverOrange(215, 152, 27);
const QColor kFrameLight(246, 214, 214);
const QColor kLabelPink(255, 196, 206);
const QColor kLabelLight(255, 250, 240);

constexpr int kButtonWidth = 70;
constexpr int kButtonHeight = 22;

struct ButtonPicture {
    int id;
    QString label;
    bool japanese;
    bool hover;
};

// The label font: the Japanese set needs a face with kana; the system's fallback finds one,
// the named face only steers the choice.
QFont LabelFont(bool japanese)
{
    QFont font(japanese ? QStringLiteral("WenQuanYi Micro Hei") : QStringLiteral("DejaVu Sans"));
    font.setPixelSize(japanese ? 12 : 11);
    font.setBold(!japanese);
    font.setStyleStrategy(QFont::PreferAntialias);
    return font;
}

QImage DrawButton(const ButtonPicture& picture)
{
    QImage image(kButtonWidth, kButtonHeight, QImage::Format_RGB32);
    image.fill(picture.hover ? kHoverOrange : kPanelRed);
    QPainter painter(&image);
    // The corners outside the rounded frame keep the field colour, so the button blends into
    // the panel it sits on.
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(QPen(kFrameLight, 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(QRectF(0.5, 0.5, kButtonWidth - 1, kButtonHeight - 1), 4, 4);
    painter.setFont(LabelFont(picture.japanese));
    painter.setPen(picture.hover ? kLabelLight : kLabelPink);
    painter.drawText(QRect(0, 0, kButtonWidth, kButtonHeight), Qt::AlignCenter, picture.label);
    return image;
}

QImage DrawPanel()
{
    QImage image(300, 127, QImage::Format_RGB32);
    image.fill(kPanelRed);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(QPen(kFrameLight, 1));
    painter.drawRoundedRect(QRectF(4.5, 4.5, 300 - 9, 127 - 9), 6, 6);
    return image;
}

// A red rounded tile with a light arrow pointing down onto a bar: "put onto the device".
// Drawn on a 32-unit grid and scaled, so every icon size shows the same picture.
QImage DrawIcon(int size = 32)
{
    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.scale(size / 32.0, size / 32.0);
    painter.setPen(QPen(kFrameLight, 1));
    painter.setBrush(kPanelRed);
    painter.drawRoundedRect(QRectF(1.5, 1.5, 29, 29), 6, 6);
    painter.setPen(Qt::NoPen);
    painter.setBrush(kLabelLight);
    QPainterPath arrow;
    arrow.moveTo(13, 6);
    arrow.lineTo(19, 6);
    arrow.lineTo(19, 14);
    arrow.lineTo(24, 14);
    arrow.lineTo(16, 22);
    arrow.lineTo(8, 14);
    arrow.lineTo(13, 14);
    arrow.closeSubpath();
    painter.drawPath(arrow);
    painter.setBrush(kHoverOrange);
    painter.drawRect(QRectF(7, 24, 18, 3));
    return image;
}

bool Save(const QImage& image, const QDir& folder, const QString& name, const char* format)
{
    const QString path = folder.filePath(name);
    if (!image.save(path, format)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: draw-images <output folder> [<icon theme folder>]\n");
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));

    const ButtonPicture buttons[] = {
        {4010, QStringLiteral("OK"), false, false},
        {4012, QStringLiteral("OK"), false, true},
        {4013, QStringLiteral("CANCEL"), false, false},
        {4015, QStringLiteral("CANCEL"), false, true},
        {5010, QStringLiteral("はい"), true, false},
        {5012, QStringLiteral("はい"), true, true},
        {5013, QStringLiteral("キャンセル"), true, false},
        {5015, QStringLiteral("キャンセル"), true, true},
    };
    bool ok = true;
    for (const ButtonPicture& button : buttons)
        ok &= Save(DrawButton(button), folder, QStringLiteral("%1.bmp").arg(button.id), "BMP");
    ok &= Save(DrawPanel(), folder, QStringLiteral("134.bmp"), "BMP");
    ok &= Save(DrawIcon(), folder, QStringLiteral("110.png"), "PNG");

    // The desktop's icon theme folder (hicolor): the same icon at the usual sizes.
    if (argc == 3) {
        const QDir theme(QString::fromLocal8Bit(argv[2]));
        for (const int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
            const QString sub = QStringLiteral("%1x%1/apps").arg(size);
            ok &= theme.mkpath(sub);
            ok &= Save(DrawIcon(size), QDir(theme.filePath(sub)), QStringLiteral("orvane-update.png"), "PNG");
        }
    }
    return ok ? 0 : 1;
}
