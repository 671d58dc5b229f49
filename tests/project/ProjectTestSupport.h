#pragma once

#include "support/ProductLists.h"
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QQueue>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "model/AppModule.h"
#include "model/FrameVars.h"
#include "model/Prefs.h"
#include "model/ShoppingCart.h"
#include "model/WaterVars.h"
#include "platform/SecretStore.h"
#include "project/CartSettingsTable.h"
#include "project/ProjectUi.h"
#include "support/CartLinkedReset.h"
#include "support/Recorders.h"

// Answers the choosers from queues ("" = cancel) and counts what the main window was asked to do.
class ScriptedProjectUi : public ProjectUi {
public:
    QString chooseOpenFile() override { return openFiles.isEmpty() ? QString() : openFiles.dequeue(); }
    QString chooseSaveFile(const QString& title, const QString& prompt, const QString& proposed, bool) override
    {
        // Logged before the answer is looked up, so a cancelled dialog is counted as well.
        saveDialogs << (title + QLatin1Char('|') + prompt + QLatin1Char('|') + proposed);
        return saveFiles.isEmpty() ? QString() : saveFiles.dequeue();
    }
    QString chooseImageFolder() override
    {
        ++folderQuestions;
        return folders.isEmpty() ? QString() : folders.dequeue();
    }
    bool confirmNewShoplet() override
    {
        ++newPrompts;
        return confirmNew;
    }
    void refreshProductList() override { ++listRefreshes; }
    // Keeps just the name; the other three texts are dropped, so tests cannot check them through
    // this class.
    void showProductFields(const QString& name, const QString&, const QString&, const QString&) override
    {
        shownName = name;
    }
    void clearProductFields() override { ++fieldClears; }
    void showOutputFolderMark() override { ++outputMarks; }
    void setShipColumn() override { ++shipColumns; }
    void closeSiteProperties() override { ++propertiesClosed; }

    // Answers are used first in, first out. One that is left over would answer the next dialog of
    // the same kind.
    QQueue<QString> openFiles;
    QQueue<QString> saveFiles;
    QQueue<QString> folders;
    QStringList saveDialogs;
    // New is confirmed unless a test says otherwise.
    bool confirmNew = true;
    int newPrompts = 0;
    int folderQuestions = 0;
    int listRefreshes = 0;
    int fieldClears = 0;
    int outputMarks = 0;
    int shipColumns = 0;
    int propertiesClosed = 0;
    QString shownName;
};

// Every module back to its start values, a key of the test's own, the scripted windows installed.
class ProjectFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        // "main_prefs", the recent items and the default folders go to a home of this test's own: each test starts
        // without the files that the tests before it wrote.
        m_home = qgetenv("HOME");
        // The home folder has to change before anything looks up a path below it, and m_home must
        // hold the old value by then.
        qputenv("HOME", path(QStringLiteral("home")).toUtf8());
        resetModules();
        // resetModules leaves most of App alone, so the separators, the temporary folders and the
        // recent list are set by hand here.
        App.KCr = QStringLiteral("\r");
        App.kBreak = QStringLiteral(":");
        App.tempfolders.clear();
        App.RecentItems.Clear();
        // The limit has to be above zero, because a list with the limit 0 stays empty after every
        // Add.
        App.RecentItems.setLimit(5);
        SecretStore::setKeyFile(path(QStringLiteral("keys/secret.key")));
        setProjectUi(&ui);
        testNotifier().clear();
    }
    void TearDown() override
    {
        // ui is a member of the fixture and goes away with it, so the global pointer must be
        // cleared first.
        setProjectUi(nullptr);
        SecretStore::setKeyFile(QString());
        qputenv("HOME", m_home);
    }

    // Resets what is in memory and leaves files, the scripted ui and the recent list as they are.
    // Tests also call it halfway to prove that a value comes back from disk.
    static void resetModules()
    {
        prefs.reset();
        shoppingcart.reset();
        WaterVars.reset();
        FrameVars.reset();
        resetCartLinkedSettings();
        App.ZQVersion.clear();
    }

    QString path(const QString& name) const { return m_dir.filePath(name); }

    // A file that is missing or cannot be opened gives empty bytes, the same as an empty file.
    // Tests that need the difference check for existence separately.
    static QByteArray readBytes(const QString& file)
    {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Creates missing folders and replaces earlier content. The assertion ends this helper alone,
    // so a test goes on after a failed write, though it is marked as failed.
    static void writeBytes(const QString& file, const QByteArray& bytes)
    {
        QDir().mkpath(QFileInfo(file).absolutePath());
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

    // Index 1 is the short description and index 2 the long one, while the initializer must follow
    // the member order of Product, so the two look swapped here. Texts missing from a shorter list
    // count as empty.
    static void addProduct(const QStringList& nine)
    {
        prefs.products << Product { .name = nine.value(0),
            .description = nine.value(2),
            .shortDescription = nine.value(1),
            .optionFlags = nine.value(3),
            .imagePath = nine.value(4),
            .rotation = productText::rotationFrom(nine.value(5)),
            .ownOptions = {} };
        // The last three texts are handed over together after the product is in the list, so
        // last() refers to the one just added.
        productText::setOwnOptions(prefs.products.last(), nine.value(6), nine.value(7), nine.value(8));
    }
    // Turns the products back into lists of nine in the order addProduct takes, so that input and
    // result can be compared directly.
    static QList<QStringList> products()
    {
        QList<QStringList> out;
        for (qsizetype i = 0; i < prefs.products.size(); ++i) {
            out << QStringList { prefs.products.at(i).name, prefs.products.at(i).shortDescription,
                prefs.products.at(i).description, prefs.products.at(i).optionFlags, prefs.products.at(i).imagePath,
                rotationText(prefs.products.at(i)), ownNames(prefs.products.at(i)), ownCosts(prefs.products.at(i)),
                ownShipping(prefs.products.at(i)) };
        }
        return out;
    }

    ScriptedProjectUi ui;
    QTemporaryDir m_dir;
    QByteArray m_home;
};
