#pragma once

#include "project/ProductText.h"
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QQueue>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QPushButton>
#include <QLabel>

#include <gtest/gtest.h>

#include "generator/SiteBuild.h"
#include "mainwindow/Main4.h"
#include "mainwindow/OrderListBox.h"
#include "model/AppModule.h"
#include "model/Prefs.h"
#include "model/ShoppingCart.h"
#include "model/WaterVars.h"
#include "platform/SecretStore.h"
#include "support/QtPrinters.h"
#include "support/Recorders.h"
#include "support/ScriptedChoosers.h"
#include "widgets/ControlTable.h"
#include "widgets/EditSelectAllField.h"
#include "widgets/FileChoosers.h"

// One product's nine texts in the order of Product.
// A fresh main window on an empty project for each test, shown and active so that focus moves as for a user.
class Main4Test : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        delete main4IfMade();
        QSettings().remove(QStringLiteral("Main4")); // each test's window opens where a first one does
        prefs.reset();
        shoppingcart.reset();
        WaterVars.reset();
        App.KCr = QStringLiteral("\r");
        App.kBreak = QStringLiteral(":");
        App.quick = 1;
        App.RecentItems.Clear();
        App.RecentItems.setLimit(5);
        SecretStore::setKeyFile(path(QStringLiteral("keys/secret.key")));
        prefs.ThumbField = QStringLiteral("100");
        prefs.dollars = QStringLiteral("$");
        prefs.FileIndexName = QStringLiteral("index");
        prefs.filesuffix = QStringLiteral(".html");
        prefs.StartNUmber = 1;
        setFileChoosers(&choosers);
        testNotifier().clear();
        w = &main4();
        w->Timer1->stop();
        w->show();
        QApplication::setActiveWindow(w);
        w->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    }
    void TearDown() override
    {
        delete main4IfMade();
        w = nullptr;
        setFileChoosers(nullptr);
        setSiteBuilder({});
        SecretStore::setKeyFile(QString());
    }

    QString path(const QString& name) const { return m_dir.filePath(name); }

    // Products as the add products window leaves them: appended, the list refilled, the last one current.
    void addProducts(const QList<Product>& products)
    {
        prefs.products += products;
        w->ReBuildOrderBox();
        w->lb = int(prefs.products.size()) - 1;
        w->OrderBox->selectOneRow(w->lb);
        w->GetInfo();
    }
    static Product textProduct(const QString& name, const QString& desc, const QString& cost, const QString& ship)
    {
        Product product { name, desc, QStringLiteral("short ") + name,
            QStringLiteral("1000000000000000000000000000000"), QString(), Rotation::Half, {} };
        productText::setOwnOptions(product, name + QStringLiteral(" own``extra"), cost, ship);
        return product;
    }
    void clickCell(int row, int column)
    {
        QTableWidgetItem* cell = w->OrderBox->item(row, column);
        ASSERT_NE(cell, nullptr);
        QTest::mouseClick(w->OrderBox->viewport(), Qt::LeftButton, {}, w->OrderBox->visualItemRect(cell).center());
    }
    // Replaces the text of a field as a user does: focus, select all, type.
    static void typeInto(QWidget* field, const QString& text)
    {
        field->setFocus();
        if (auto* line = qobject_cast<QLineEdit*>(field))
            line->selectAll();
        else if (auto* area = qobject_cast<QPlainTextEdit*>(field))
            area->selectAll();
        if (text.isEmpty())
            QTest::keyClick(field, Qt::Key_Delete);
        else
            QTest::keyClicks(field, text);
    }
    // Leaves the product field that has the focus, for a control that writes nothing back.
    void leaveField() { w->dollarField->setFocus(); }

    QTemporaryDir m_dir;
    ScriptedChoosers choosers;
    Main4* w = nullptr;
};
