/*
 * Checks the drawn face pictures of forms 8060-4 and 8060-5: that they fill their size and hold
 * some ink, that they scale to a print size, where entry areas and check boxes fall on them, and
 * when a scan file in the program folder replaces the drawing. Every check counts dark pixels over
 * a rectangle, using a grey threshold. drawingOf loads a face from an empty temporary folder, so
 * the result is the drawing. The scan tests use that drawing as the reference for "not replaced".
 */
#include "core/sheet/face_picture.h"
#include "forms/forms.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <cstdlib>
#include <gtest/gtest.h>
#include <vector>

namespace formdesk {
namespace {

// A pixel a reader sees as print: clearly darker than the paper.
bool isInk(QRgb pixel)
{
    // qGray blends red, green and blue into 0..255. Anything below 160 counts as ink, so drawn
    // lines count and pale tints do not.
    return qGray(pixel) < 160;
}

int inkPixels(const QImage& image, const QRect& region)
{
    // The loops run to bottom() and right() inclusive, which QRect puts at top+height-1 and
    // left+width-1. An empty rect therefore counts 0.
    int ink = 0;
    for (int y = region.top(); y <= region.bottom(); ++y)
        for (int x = region.left(); x <= region.right(); ++x)
            if (isInk(image.pixel(x, y)))
                ++ink;
    return ink;
}

QImage drawingOf(const FacePicture& face)
{
    // A fresh, empty folder holds no scan, so the load falls back to the drawing.
    const QTemporaryDir emptyFolder;
    return loadFacePicture(face, emptyFolder.path()).toImage();
}

// The part of an entry area where typed text lands: right of its first third
// and below its middle, clear of the rules around it.
QRect typingRegion(const QRect& area)
{
    // Example: for an area at (0,0) sized 300 x 60, the corner is (100,30) and bottomRight is
    // (299,59). After the 2-pixel inset the region is (102,32)..(297,57).
    return QRect(QPoint(area.left() + area.width() / 3, area.top() + area.height() / 2),
                 area.bottomRight())
        .adjusted(2, 2, -2, -2);
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // A short write fails the test here, before any load can read a truncated file.
    ASSERT_EQ(file.write(bytes), bytes.size());
}

struct NamedFace {
    const char* name;
    FacePicture face;
};

std::vector<NamedFace> allFaces()
{
    // A fresh list on each call. The 8060-4 back face is dereferenced, so that form must define
    // one.
    return {{"8060-4 front", form8060_4().front},
            {"8060-4 back", *form8060_4().back},
            {"8060-4 splash", form8060_4().splash},
            {"8060-5 front", form8060_5().front},
            {"8060-5 splash", form8060_5().splash}};
}

TEST(FacePicture, EveryDrawingFillsItsSizeAndShowsSomething)
{
    for (const NamedFace& named : allFaces()) {
        SCOPED_TRACE(named.name);
        const QImage image = drawingOf(named.face);
        // The drawing has to come out at exactly the size the face declares.
        ASSERT_EQ(image.size(), named.face.size);
        const int ink = inkPixels(image, image.rect());
        const int pixels = image.width() * image.height();
        // Between 0.5% and 50% of the pixels must be ink. For a 1000 x 800 face that means more
        // than 4000 and fewer than 400000.
        EXPECT_GT(ink, pixels / 200) << "nearly blank";
        EXPECT_LT(ink, pixels / 2) << "mostly dark";
    }
}

TEST(FacePicture, PrintingSizeDrawsTheWholeFaceAtThatSize)
{
    const FacePicture& face = form8060_4().front;
    const QTemporaryDir emptyFolder;
    // The face is rendered at three times its declared size, into an empty folder so the drawing
    // is used.
    const QImage large = renderFaceAt(face, emptyFolder.path(), face.size * 3);
    ASSERT_EQ(large.size(), face.size * 3);
    // The frame's bottom rule lies on rows 785 and 786 of the face.
    const QRect bottomRule(QPoint(400 * 3, 785 * 3), QPoint(600 * 3, 787 * 3 - 1));
    // The region spans columns 1200..1800 and rows 2355..2360, so 601 x 6 = 3606 pixels. More than
    // 601 x 4 = 2404 ink pixels there requires the rule to be drawn at the tripled scale.
    EXPECT_GT(inkPixels(large, bottomRule), bottomRule.width() * 4)
        << "the drawing does not fill the larger size";
}

TEST(FacePictureDrawing, TypingPartOfEveryEntryAreaIsFreeOfInk)
{
    for (const FormDefinition* form : {&form8060_4(), &form8060_5()}) {
        const QImage front = drawingOf(form->front);
        for (const EntryBoxDef& box : form->boxes) {
            // Boxes without a paper area have nothing to check.
            if (box.area.rect.isEmpty())
                continue;
            SCOPED_TRACE(qPrintable(form->caption + QStringLiteral(" box ") +
                                    QString::number(box.index) + QStringLiteral(" ") +
                                    box.area.caption));
            const QRect region = typingRegion(box.area.rect);
            // Keeps every counted pixel on the face.
            ASSERT_TRUE(front.rect().contains(region));
            // At most 1% of the region may be ink. A 200 x 100 region allows 200 pixels.
            EXPECT_LE(inkPixels(front, region), region.width() * region.height() / 100);
        }
    }
}

TEST(FacePictureDrawing, CheckBoxSquaresAreDrawnWhereTheCheckBoxesLie)
{
    const QImage front = drawingOf(form8060_4().front);
    for (const CheckBoxDef& check : form8060_4().checkBoxes) {
        SCOPED_TRACE(qPrintable(check.area.caption));
        const QRect square = check.area.rect;
        // Shrinking by 2 on every side keeps the border lines out, and the inside must hold no ink
        // at all.
        EXPECT_EQ(inkPixels(front, square.adjusted(2, 2, -2, -2)), 0) << "square not empty";
        // A one-pixel ring around a w x h square has 2(w+h)-4 pixels. For 12 x 12 that is 44, so
        // at least 44*9/10 = 39 must be ink.
        const int border = 2 * (square.width() + square.height()) - 4;
        EXPECT_GE(inkPixels(front, square), border * 9 / 10) << "square not drawn on its area";
    }
}

QImage solidImage(QColor colour)
{
    // 120 x 90 differs from the face size, so a scan that replaces the drawing must have been
    // stretched.
    QImage image(120, 90, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

bool nearColour(QRgb pixel, QColor colour)
{
    // A tolerance of 12 per channel absorbs JPEG loss and resampling while still telling the scan
    // colour apart from the drawing.
    return std::abs(qRed(pixel) - colour.red()) <= 12 &&
           std::abs(qGreen(pixel) - colour.green()) <= 12 &&
           std::abs(qBlue(pixel) - colour.blue()) <= 12;
}

TEST(FacePicture, ScanInTheProgramFolderReplacesTheDrawing)
{
    const QColor scanColour(70, 140, 210);
    struct Case {
        const char* fileName;
        const char* format;
        bool replaces;
    };
    // Matching names differ only in letter case and ending. The .gif file holds PNG data, so only
    // its ending keeps it from being used.
    const Case cases[] = {
        {"form8060-4-FRONT.Png", "PNG", true},
        {"FORM8060-4-FRONT.JPG", "JPG", true},
        {"Form8060-4-Front.jpeg", "JPEG", true},
        {"Form8060-4-back.png", "PNG", false},      // another face's scan
        {"Form8060-4-front.png.old", "PNG", false}, // not a scan ending
        {"Form8060-4-front.gif", "PNG", false},
    };
    const FacePicture& face = form8060_4().front;
    const QImage drawing = drawingOf(face);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fileName);
        const QTemporaryDir folder;
        ASSERT_TRUE(
            solidImage(scanColour).save(QDir(folder.path()).filePath(c.fileName), c.format));
        const QImage shown = loadFacePicture(face, folder.path()).toImage();
        ASSERT_EQ(shown.size(), face.size);
        // Both opposite corners must show the scan colour, which proves the scan covers the whole
        // face.
        if (c.replaces) {
            for (const QPoint corner :
                 {QPoint(0, 0), QPoint(face.size.width() - 1, face.size.height() - 1)})
                EXPECT_TRUE(nearColour(shown.pixel(corner), scanColour))
                    << "scan not stretched to the face";
        } else {
            // A file that is not taken leaves the result equal, pixel for pixel, to the drawing.
            EXPECT_EQ(shown, drawing);
        }
    }
}

TEST(FacePicture, UnreadableScanFallsBackToTheNextScanOrTheDrawing)
{
    const FacePicture& face = form8060_5().front;
    const QImage drawing = drawingOf(face);
    const QTemporaryDir folder;
    const QDir dir(folder.path());
    // A PNG-named file holding text cannot be read. With no other scan present, the drawing is
    // shown.
    writeFile(dir.filePath(QStringLiteral("Form8060-5-front.png")), "not a picture at all");
    EXPECT_EQ(loadFacePicture(face, folder.path()).toImage(), drawing);

    const QColor scanColour(200, 90, 60);
    // A readable JPG scan of the same face is added beside the unreadable PNG, with the format
    // taken from the file name. The JPG is the one used.
    ASSERT_TRUE(solidImage(scanColour).save(dir.filePath(QStringLiteral("form8060-5-front.jpg"))));
    const QImage shown = loadFacePicture(face, folder.path()).toImage();
    ASSERT_EQ(shown.size(), face.size);
    // A point inside the face must show the scan colour.
    EXPECT_TRUE(nearColour(shown.pixel(500, 400), scanColour));
}

} // namespace
} // namespace formdesk
