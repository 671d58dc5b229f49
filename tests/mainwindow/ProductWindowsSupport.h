#pragma once

#include <QColor>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "mainwindow/MainWindowLink.h"
#include "model/AppModule.h"
#include "model/Prefs.h"
#include "model/ShoppingCart.h"
#include "project/Main1.h"
#include "support/QtPrinters.h"
#include "support/Recorders.h"
#include "support/TestRun.h"

// A picture whose four corners have their own colours, so that a turn can be told by pixel position.
inline QImage cornerPicture(int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::white);
    image.setPixel(0, 0, qRgb(255, 0, 0)); // top left: red
    image.setPixel(w - 1, 0, qRgb(0, 255, 0)); // top right: green
    image.setPixel(0, h - 1, qRgb(0, 0, 255)); // bottom left: blue
    image.setPixel(w - 1, h - 1, qRgb(255, 255, 0)); // bottom right: yellow
    return image;
}

// Writes a picture file; "PNG" bytes are also used for ".gif" names, since Qt writes no GIF (the readers go by
// content).
inline QString writePicture(const QDir& dir, const QString& name, int w, int h, const char* format = "PNG")
{
    const QString path = dir.filePath(name);
    EXPECT_TRUE(cornerPicture(w, h).save(path, format)) << qPrintable(path);
    return path;
}

inline QString writeBytes(const QDir& dir, const QString& name, const QByteArray& bytes)
{
    const QString path = dir.filePath(name);
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    return path;
}

// The start of a JPEG file and nothing after it: a damaged picture.
inline QByteArray damagedJpeg()
{
    return QByteArray::fromHex("ffd8ffe000104a46494600010100000100010000ffdb0043");
}

// An empty project and the program's start-up values, for each test of the product windows.
class ProductWindowsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        prefs.reset();
        prefs.ThumbField = QStringLiteral("100");
        testRun().CancelEverything = false;
        App.KCr = QStringLiteral("\r");
        App.kBreak = QStringLiteral(":");
        App.quick = 1;
        closeMain1();
        setMainWindowLink({});
        testNotifier().clear();
    }
    void TearDown() override
    {
        closeMain1();
        setMainWindowLink({});
        prefs.reset();
    }

    QDir dir() const { return QDir(m_dir.path()); }
    QString subFolder(const QString& name) const
    {
        dir().mkpath(name);
        return dir().filePath(name);
    }

    QTemporaryDir m_dir;
};
