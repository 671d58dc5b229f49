/*
 * Gives the site tests a known starting point: global modules reset, a fresh shared run, and a
 * temporary output folder that is removed along with the fixture. Derived fixtures must call SetUp
 * here before changing settings, since it resets them.
 */
#pragma once

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "imaging/ProductImageWriter.h"
#include "model/AppModule.h"
#include "model/Prefs.h"
#include "model/ShoppingCart.h"
#include "sitekit/CSSfunctions.h"
#include "support/TestRun.h"
#include "support/QtPrinters.h"
#include "support/Recorders.h"
#include "support/RunProgram.h"

// Every module at its start values, App.KCr a carriage return, and an empty output folder of the test's own.
class KitTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        prefs.reset();
        shoppingcart.reset();
        App.reset();
        // Replaces the shared run, so products, frame and page tags of an earlier test are gone.
        testRun() = SiteRun::forOneWriter();
        App.KCr = QStringLiteral("\r");
        ASSERT_TRUE(m_dir.isValid());
        prefs.outputFolder = m_dir.path();
        prefs.indexcreator = QStringLiteral("????");
        prefs.indextype1 = QStringLiteral("HTML");
        prefs.filesuffix = QStringLiteral(".html");
        prefs.FileIndexName = QStringLiteral("index");
    }

    QString out(const QString& relative) const { return m_dir.filePath(relative); }

    QByteArray readBytes(const QString& relative) const
    {
        QFile f(out(relative));
        // The marker tells an unreadable file from an empty one, so a comparison with empty text
        // cannot pass by accident.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    QString read(const QString& relative) const { return QString::fromUtf8(readBytes(relative)); }

    // Takes a full path, unlike the read helpers; names inside the output folder go through out()
    // first. A partial write counts as failure.
    bool writeFile(const QString& path, const QByteArray& bytes) const
    {
        QFile f(path);
        return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
    }

    QTemporaryDir m_dir;
};
