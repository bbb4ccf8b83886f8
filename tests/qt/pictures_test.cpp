// The compiled-in pictures: sizes, key colours, labels and file format.
#include "common/OrvaneVersion.h"
#include "qt/AppResources.h"
#include "qt/UpdateApp.h"
#include "tests/support/CaseName.h"

#include <QCoreApplication>
#include <QFile>
#include <QImage>
#include <QtEndian>

#include <gtest/gtest.h>

namespace {

// Loads the program's pictures by number through BitmapPath and IconPath and compares their sizes,
// sampled pixels and raw header bytes with fixed values. Each picture test needs InitAppResources
// to have run first, from the fixture or in its own body. Colours are checked at a few chosen
// points, and IsLight tells frame and label from the coloured field. The last test needs no
// picture: it checks the application's name and version.
const QColor PanelRed(141, 22, 30);
const QColor HoverOrange(215, 152, 27);

// Neither field colour counts as light. The orange passes on red (215) and just passes on green
// (152), so it is the blue test that rejects it (27).
bool IsLight(QRgb pixel)
{
    return qRed(pixel) > 200 && qGreen(pixel) > 150 && qBlue(pixel) > 150;
}

// One button picture and the colour expected beside its label.
struct ButtonCase {
    unsigned id;
    QColor field;
};

class ButtonPictures : public testing::TestWithParam<ButtonCase> {
protected:
    // Runs before each case, so InitAppResources has to stand repeated calls in one process.
    void SetUp() override { InitAppResources(); }
};

TEST_P(ButtonPictures, Are70By22WithFieldFrameAndLabel)
{
    const QImage image(BitmapPath(GetParam().id));
    // Stops here if the picture did not load, since the pixel reads below would mean nothing.
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.size(), QSize(70, 22));
    // The field beside the label, left and right.
    EXPECT_EQ(QColor(image.pixel(3, 11)), GetParam().field);
    // Column 66 mirrors column 3: the last column is 69, and 69 - 3 = 66.
    EXPECT_EQ(QColor(image.pixel(66, 11)), GetParam().field);
    // The one-pixel light frame along the edges, inside the rounded corners.
    EXPECT_TRUE(IsLight(image.pixel(35, 0)));
    EXPECT_TRUE(IsLight(image.pixel(35, 21)));
    EXPECT_TRUE(IsLight(image.pixel(0, 11)));
    // One pixel further in the light must be gone, which holds the frame to a width of one pixel.
    EXPECT_FALSE(IsLight(image.pixel(1, 11)));
    // A light label in the middle.
    int labelPixels = 0;
    // Rows 4 to 17 and columns 8 to 61 leave out the frame, so of these 14 * 54 = 756 pixels only
    // the label can be light.
    for (int y = 4; y < 18; ++y)
        for (int x = 8; x < 62; ++x)
            labelPixels += IsLight(image.pixel(x, y)) ? 1 : 0;
    EXPECT_GT(labelPixels, 15);
}

INSTANTIATE_TEST_SUITE_P(Sets, ButtonPictures,
                         testing::Values(ButtonCase{4010, PanelRed}, ButtonCase{4012, HoverOrange},
                                         ButtonCase{4013, PanelRed}, ButtonCase{4015, HoverOrange},
                                         ButtonCase{5010, PanelRed}, ButtonCase{5012, HoverOrange},
                                         ButtonCase{5013, PanelRed}, ButtonCase{5015, HoverOrange}),
                         [](const auto& info) { return "Bitmap" + std::to_string(info.param.id); });

// A plain TEST does not use the fixture of the same name, so it has to call InitAppResources
// itself.
TEST(ButtonPictures, LabelsDifferBetweenTheSetsAndTheButtons)
{
    InitAppResources();
    const auto image = [](unsigned id) { return QImage(BitmapPath(id)); };
    EXPECT_NE(image(4010), image(5010));  // OK / Yes
    EXPECT_NE(image(4013), image(5013));  // CANCEL in English / Japanese
    EXPECT_NE(image(4010), image(4013));  // OK / CANCEL
}

// The samples in column 150 walk inwards from the top edge: red at row 1, light at row 4, red
// again at row 7. The frame must therefore lie within rows 2 to 6.
TEST(PromptBackground, Is300By127PanelWithLightFrameInset)
{
    InitAppResources();
    const QImage image(BitmapPath(134));
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.size(), QSize(300, 127));
    EXPECT_EQ(QColor(image.pixel(150, 63)), PanelRed);
    EXPECT_EQ(QColor(image.pixel(0, 0)), PanelRed);  // outside the frame
    EXPECT_EQ(QColor(image.pixel(150, 1)), PanelRed);  // between edge and frame
    EXPECT_TRUE(IsLight(image.pixel(150, 4)));  // the frame, a few pixels in
    EXPECT_TRUE(IsLight(image.pixel(4, 63)));
    EXPECT_EQ(QColor(image.pixel(150, 7)), PanelRed);  // thin: the panel again just inside
}

// Reads the raw bytes, because a loaded QImage no longer tells how the file was stored.
TEST(StoredBitmaps, AreUncompressedBottomUp24BitBmp)
{
    InitAppResources();
    for (unsigned id : {134u, 4010u, 4012u, 4013u, 4015u, 5010u, 5012u, 5013u, 5015u}) {
        QFile file(BitmapPath(id));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << id;
        // A BMP file header takes 14 bytes and the info header after it 40, together 54.
        const QByteArray bytes = file.read(54);
        // Guards the reads below, which reach up to byte 33.
        ASSERT_EQ(bytes.size(), 54) << id;
        const auto* data = reinterpret_cast<const uchar*>(bytes.constData());
        EXPECT_EQ(bytes.left(2), QByteArray("BM")) << id;
        EXPECT_GT(qFromLittleEndian<qint32>(data + 22), 0) << id;  // positive height: bottom-up
        EXPECT_EQ(qFromLittleEndian<quint16>(data + 28), 24) << id;  // bits per pixel
        EXPECT_EQ(qFromLittleEndian<quint32>(data + 30), 0u) << id;  // BI_RGB
    }
}

TEST(WindowIcon, Is32By32With32BitsPerPixel)
{
    InitAppResources();
    const QImage icon(IconPath(110));
    ASSERT_FALSE(icon.isNull());
    EXPECT_EQ(icon.size(), QSize(32, 32));
    EXPECT_EQ(icon.depth(), 32);
    // Checked apart from the depth, since a 32-bit image can also be stored without alpha.
    EXPECT_TRUE(icon.hasAlphaChannel());
}

TEST(ApplicationIdentity, IsUpdateWithTheProjectVersion)
{
    SetApplicationIdentity();
    EXPECT_EQ(QCoreApplication::applicationName(), QStringLiteral("update"));
    // QStringLiteral takes only a string literal, so ORVANE_VERSION_TEXT must stay a macro that
    // expands to one.
    EXPECT_EQ(QCoreApplication::applicationVersion(), QStringLiteral(ORVANE_VERSION_TEXT));
}

}  // namespace
