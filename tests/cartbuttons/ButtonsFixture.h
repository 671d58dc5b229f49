/*
 * Gives the button tests a known starting state: a temporary output folder, the themes of the
 * source tree, and fixed captions and page names. The settings, the button module and the run
 * behind `buttonRun()` are shared by the whole program, so `SetUp` resets them before it fills
 * them in. A derived fixture calls this `SetUp` first and then changes what it needs.
 */
#pragma once

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "cartbuttons/ButtonsForCart.h"
#include "model/AppModule.h"
#include "model/Prefs.h"
#include "platform/AppPaths.h"
#include "sitekit/SiteRun.h"
#include "support/QtPrinters.h"
#include "support/Recorders.h"

// The run the buttons of one test are written for: its copied flags start down in every test.
inline SiteRun& buttonRun()
{
    static SiteRun run = SiteRun::forOneWriter();
    return run;
}

// A fresh output folder, the shipped button themes of the source tree, the default captions and page names.
class ButtonsFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_out.isValid());
        AppPaths::setShippedDataDir(QStringLiteral(KESTRIX_SOURCE_DIR "/data"));
        // The resets come before the assignments below, which they would otherwise undo. They also
        // leave the theme at 0.
        prefs.reset();
        ButtonsForCart.reset();
        buttonRun() = SiteRun::forOneWriter();
        App.KCr = QStringLiteral("\r");
        prefs.outputFolder = m_out.path();
        prefs.filesuffix = QStringLiteral(".html");
        prefs.FileIndexName = QStringLiteral("index");
        prefs.AfileIndexName = QStringLiteral("albums");
        prefs.TextViewCart = QStringLiteral("View Cart");
        prefs.TextCheckout = QStringLiteral("Proceed to Checkout");
        prefs.TextViewIndex = QStringLiteral("View Index");
        prefs.TextAlbumLink = QStringLiteral("View Album");
        prefs.TextNext = QStringLiteral("Next");
        prefs.TextPrevious = QStringLiteral("Previous");
        prefs.textcartdelete = QStringLiteral("delete");
        prefs.textcartemptycart = QStringLiteral("Empty Cart");
        prefs.textcartsubmit = QStringLiteral("Submit");
        prefs.textcartAddtocart = QStringLiteral("Add to cart");
        prefs.textcartChange = QStringLiteral("Change");
    }
    void TearDown() override
    {
        // An empty path takes back the data folder set above, so it does not reach into later
        // tests.
        AppPaths::setShippedDataDir(QString());
        ButtonsForCart.reset();
    }

    QString out(const QString& name = QString()) const { return name.isEmpty() ? m_out.path() : m_out.filePath(name); }
    // Names of the files in the output folder root.
    QStringList outFiles() const { return QDir(m_out.path()).entryList(QDir::Files, QDir::Name); }
    static QByteArray bytes(const QString& path)
    {
        // A file that cannot be opened reads as empty bytes, the same as an empty file.
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    static QString themeFile(int theme, const QString& name)
    {
        return QStringLiteral(KESTRIX_SOURCE_DIR "/data/buttons/cart%1/").arg(theme) + name;
    }

    QTemporaryDir m_out;
};
