/*
 * Checks how a picture of a window's first frame is saved, loaded and deleted, and how the key
 * that ties it to one module file, screen and placing is made. Each fixture test saves a valid
 * sample into its own temporary folder, then replaces, damages or forgets the file and looks at
 * what load() gives. A refused or absent picture is an empty optional, not a failure. forget()
 * also moves a generation number on, and save() writes nothing when it is handed an outdated one.
 */
#include "core/utils/first_frame_picture.h"

#include "test_support/file_modes.h"

#include <QFile>
#include <QPainter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>

namespace {

// Builds a picture that load() accepts: the face is not empty and the field lies inside the 300 by
// 200 image, ending at 100 + 150 = 250 across and 80 + 40 = 120 down. The refusal cases start from
// it and spoil one thing each.
FirstFramePicture samplePicture()
{
    FirstFramePicture p;
    p.key = QStringLiteral("module 1 2 1366x768@1 placed");
    p.title = QStringLiteral("Shop One");
    // Four bytes a pixel, so the rows take 300 * 200 * 4 = 240,000 bytes; the case that damages
    // the width counts back over them.
    p.image = QImage(300, 200, QImage::Format_RGB32);
    p.image.fill(QColor(0xF1, 0xF5, 0xF9));
    // The painter is a temporary that ends with this statement, so none is still active on the
    // image when it is copied. The off-centre block makes shifted or swapped rows show up in a
    // comparison.
    QPainter(&p.image).fillRect(QRect(10, 20, 30, 40), Qt::darkBlue);
    p.field = QRect(100, 80, 150, 40);
    p.cursor = QRect(112, 88, 10, 24);
    p.face = QByteArrayLiteral("a font file");
    p.font = QStringLiteral("Cairo,14,-1,5,400,0,0,0,0,0,0,0,0,0,0,1");
    p.text = QColor(0x11, 0x18, 0x27);
    p.base = Qt::white;
    p.placeholderColour = QColor(0x6B, 0x72, 0x80);
    p.placeholder = QStringLiteral("Username or email");
    p.rightToLeft = true;
    return p;
}

class FirstFramePictureTest : public ::testing::Test
{
protected:
    // The cache folder does not exist in a new temporary folder, so save() has to make it.
    QString file() const { return dir.filePath(QStringLiteral("cache/first_frame")); }
#ifdef Q_OS_UNIX
    // A machine's usual mask: a file made without care is readable by all.
    file_modes::ScopedUmask mask{022};
#endif
    QTemporaryDir dir;
};

TEST_F(FirstFramePictureTest, WhatIsSavedIsLoadedBackForTheSameKeyAndForThisUserOnly)
{
    const FirstFramePicture saved = samplePicture();
    ASSERT_TRUE(saved.save(file()));
#ifdef Q_OS_UNIX
    // Under the 022 mask a plainly created file would come out as 0644.
    EXPECT_EQ(file_modes::of(file()), 0600);
#endif
    const std::optional<FirstFramePicture> loaded = FirstFramePicture::load(file(), saved.key);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->image, saved.image);
    EXPECT_EQ(loaded->title, saved.title);
    EXPECT_EQ(loaded->field, saved.field);
    EXPECT_EQ(loaded->cursor, saved.cursor);
    EXPECT_EQ(loaded->face, saved.face);
    EXPECT_EQ(loaded->font, saved.font);
    EXPECT_EQ(loaded->text, saved.text);
    EXPECT_EQ(loaded->base, saved.base);
    EXPECT_EQ(loaded->placeholderColour, saved.placeholderColour);
    EXPECT_EQ(loaded->placeholder, saved.placeholder);
    EXPECT_TRUE(loaded->rightToLeft);

    FirstFramePicture::forget(file());
    EXPECT_FALSE(QFile::exists(file()));
    EXPECT_FALSE(FirstFramePicture::load(file(), saved.key));

    // Taken before a forget, written after it: never there.
    const quint64 takenAt = FirstFramePicture::generation();
    // The file is already gone, yet this call still moves the generation on, which makes takenAt
    // outdated.
    FirstFramePicture::forget(file());
    EXPECT_FALSE(saved.save(file(), takenAt));
    EXPECT_FALSE(QFile::exists(file()));
    // The current generation is accepted, so a forget stops only pictures taken before it, not
    // later ones.
    EXPECT_TRUE(saved.save(file(), FirstFramePicture::generation()));
}

// A loaded picture shows the file's own pages: a picture saved over it or a
// forget while it is on the screen leaves what it shows as it was.
TEST_F(FirstFramePictureTest, ALoadedPictureKeepsItsPixelsWhileItsFileIsReplacedOrDeleted)
{
    const FirstFramePicture first = samplePicture();
    ASSERT_TRUE(first.save(file()));
    const std::optional<FirstFramePicture> shown = FirstFramePicture::load(file(), first.key);
    ASSERT_TRUE(shown);

    FirstFramePicture next = samplePicture();
    next.image.fill(Qt::black);
    ASSERT_TRUE(next.save(file()));
    // If save() wrote into the existing file in place, the black pixels could show through here.
    EXPECT_EQ(shown->image, first.image);
    FirstFramePicture::forget(file());
    EXPECT_EQ(shown->image, first.image);
    // A copy that is drawn on is the copy's own.
    QImage drawnOn = shown->image;
    drawnOn.fill(Qt::red);
    EXPECT_EQ(shown->image, first.image);
}

// A picture of another build or screen, or a file that is not whole, is
// never shown; loading it only says so.
TEST_F(FirstFramePictureTest, APictureForAnotherStartOrABrokenFileIsRefused)
{
    // A case either changes the picture before it is saved or damages the file's bytes afterwards;
    // an empty function skips its step.
    struct Case {
        const char* name;
        std::function<void(FirstFramePicture&)> change;
        std::function<void(QByteArray&)> damage;
    };
    // moveLeft(250) keeps the field's width of 150, so its right side lands at 400, beyond the
    // image's 300.
    const Case cases[] = {
        {"another build or screen", [](FirstFramePicture& p) { p.key += QStringLiteral(" bare"); }, {}},
        {"a field outside the window", [](FirstFramePicture& p) { p.field.moveLeft(250); }, {}},
        {"no font face", [](FirstFramePicture& p) { p.face.clear(); }, {}},
        {"cut short", {}, [](QByteArray& b) { b.chop(1); }},
        {"bytes after the end", {}, [](QByteArray& b) { b.append('x'); }},
        {"not a picture", {}, [](QByteArray& b) { b[0] = 'X'; }},
        {"a size too large to be a screen", {}, [](QByteArray& b) {
             // The width, right before the height, the pixel ratio and the rows.
             const qsizetype at = b.size() - 300 * 200 * 4 - 8 - 4 - 4;
             // Sets the highest byte of the four-byte width, turning 300 into 0x7f00012c, over two
             // thousand million.
             b[at] = char(0x7f);
         }},
        {"empty", {}, [](QByteArray& b) { b.clear(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FirstFramePicture p = samplePicture();
        if (c.change)
            c.change(p);
        // Saving succeeds even for the spoilt pictures, so it is load() that has to refuse them.
        // It also replaces the damaged file the previous case left.
        ASSERT_TRUE(p.save(file()));
        if (c.damage) {
            QFile f(file());
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            QByteArray bytes = f.readAll();
            f.close();
            c.damage(bytes);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(bytes);
        }
        // The key asked for is the sample's own, so in the damage cases the key matches and only
        // the broken bytes can cause the refusal.
        EXPECT_FALSE(FirstFramePicture::load(file(), samplePicture().key));
    }
}

TEST(FirstFrameKey, NamesTheModuleBuildTheScreenAndThePlacing)
{
    QTemporaryDir dir;
    const QString module = dir.filePath(QStringLiteral("libmodule.so"));
    EXPECT_TRUE(firstFrameKey(module, QSize(1366, 768), 1, true).isEmpty()) << "no module, no picture";
    QFile f(module);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("one");
    f.close();
    const QString key = firstFrameKey(module, QSize(1366, 768), 1, true);
    EXPECT_FALSE(key.isEmpty());
    // The same inputs must give the same key, or a saved picture would not be found at the next
    // start.
    EXPECT_EQ(firstFrameKey(module, QSize(1366, 768), 1, true), key);
    EXPECT_NE(firstFrameKey(module, QSize(1366, 768), 1, false), key);
    EXPECT_NE(firstFrameKey(module, QSize(1920, 1080), 1, true), key);
    EXPECT_NE(firstFrameKey(module, QSize(1366, 768), 2, true), key);
    // The file grows from 3 to 7 bytes, so the change shows in its size even if both writes get
    // the same modification time.
    ASSERT_TRUE(f.open(QIODevice::Append));
    f.write(" two");
    f.close();
    EXPECT_NE(firstFrameKey(module, QSize(1366, 768), 1, true), key) << "a rebuilt module";
}

} // namespace
