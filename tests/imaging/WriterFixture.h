#pragma once

#include "imaging/ProductImageWriter.h"
#include "model/AppModule.h"
#include "model/FrameVars.h"
#include "model/Prefs.h"
#include "model/ShoppingCart.h"
#include "model/WaterVars.h"
#include "sitekit/SiteRun.h"

#include "support/Recorders.h"

#include <QColorSpace>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageWriter>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// A site build's modules at their start-up values, an output folder with its subfolders and a folder for sources.
class WriterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        prefs.reset();
        shoppingcart.reset();
        WaterVars.reset();
        FrameVars.reset();
        siteRun = SiteRun::forOneWriter();
        App.reset();
        App.KCr = QStringLiteral("\r");
        prefs.filesuffix = QStringLiteral(".html");
        prefs.ThumbField = QStringLiteral("100");
        prefs.ImgHeightSize = QStringLiteral("600");
        prefs.outputFolder = m_dir.path() + QStringLiteral("/site");
        for (const char* f : { "images", "thumbnails", "pages" })
            QDir().mkpath(prefs.outputFolder + QLatin1Char('/') + QLatin1String(f));
        QDir().mkpath(sources());
    }
    void TearDown() override
    {
        prefs.reset();
        shoppingcart.reset();
        WaterVars.reset();
        FrameVars.reset();
        App.reset();
    }

    QString sources() const { return m_dir.path() + QStringLiteral("/src"); }
    QString out(const QString& relative) const { return prefs.outputFolder + QLatin1Char('/') + relative; }

    // A product appended to the run's list: name, image path, rotation.
    void addProduct(const QString& name, const QString& path, const QString& rotation = QStringLiteral("0"))
    {
        Product row;
        row.name = name;
        row.imagePath = path;
        row.rotation = rotationOfQuarters(rotation.toInt());
        row.optionFlags = QStringLiteral("1");
        siteRun.products.append(row);
    }

    // A picture whose pixels tell where they were: four quadrants of different colours.
    static QImage quadrants(int w, int h)
    {
        QImage image(w, h, QImage::Format_RGB32);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const bool right = x >= w / 2;
                const bool lower = y >= h / 2;
                image.setPixel(x, y,
                    right ? (lower ? qRgb(0, 0, 255) : qRgb(0, 200, 0))
                          : (lower ? qRgb(255, 255, 0) : qRgb(220, 0, 0)));
            }
        return image;
    }

    // Writes a fixture picture in the given format ("jpeg", "png", "tiff") and returns its path.
    QString fixture(const QString& name, const QImage& image, const char* format = "jpeg") const
    {
        const QString path = sources() + QLatin1Char('/') + name;
        QImageWriter writer(path, format);
        writer.setQuality(95);
        EXPECT_TRUE(writer.write(image)) << qPrintable(writer.errorString());
        return path;
    }

    static QString run(const QString& program, const QStringList& args)
    {
        QProcess p;
        p.start(program, args);
        if (!p.waitForFinished(30000))
            return QString();
        return QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
    }

    RecordingNotifier& messages() { return testNotifier(); }

    // The run the writers of one test write for: its products are the ones the writers make pictures and pages of.
    SiteRun siteRun = SiteRun::forOneWriter();
    // A new run of the same products: nothing the image stage handed on in the calls before is left.
    void newRunOfTheSameProducts()
    {
        const QList<Product> products = siteRun.products;
        siteRun = SiteRun::forOneWriter();
        siteRun.products = products;
    }

private:
    QTemporaryDir m_dir;
};
