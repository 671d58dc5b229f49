/*
 * Builds the toolbar from one static table: the constructor walks the rows in order, so the table
 * order is the order on screen. A spacer row becomes an expanding blank widget, any other row a
 * captioned button with a tooltip and an icon. Both kinds end as a QAction that is named and
 * stored in its member.
 */
#include "mainwindow/ToolbarEP.h"

#include "model/Resources.h"

#include <QAction>
#include <QIcon>
#include <QPixmap>
#include <QSizePolicy>

namespace {
// One toolbar position. The member pointer tells the constructor which ToolbarEP field receives
// the finished action. For a spacer, help and icon are null and are not read.
struct ToolItemRow {
    const char* name;
    QAction* ToolbarEP::*member;
    bool spacer;
    const char* caption;
    const char* help;
    QImage (*icon)();
};

const ToolItemRow kToolItems[] = {
    { "ToolItemNew", &ToolbarEP::ToolItemNew, false, "New", "Create a new Shoplet", Barpage },
    { "ToolItemSave", &ToolbarEP::ToolItemSave, false, "Save", "Save your Shoplet settings", Barsave },
    { "ToolItemLoad", &ToolbarEP::ToolItemLoad, false, "Load", "Load a Shoplet", Barfolder1 },
    { "ToolItemOptions", &ToolbarEP::ToolItemOptions, false, "HTML Options", "Open HTML and cart options",
        Baradvanced },
    { "ToolItemJavascript", &ToolbarEP::ToolItemJavascript, false, "Javascript", "Load Javascript", BARjs },
    { "ToolItemShipping", &ToolbarEP::ToolItemShipping, false, "Shipping", "Load Shipping", MISCmail },
    { "ToolItem6", &ToolbarEP::ToolItem6, true, "Untitled", nullptr, nullptr },
    { "ToolItem1", &ToolbarEP::ToolItem1, true, "Untitled", nullptr, nullptr },
    { "ToolItem2", &ToolbarEP::ToolItem2, true, "Untitled", nullptr, nullptr },
    { "ToolItemHelp", &ToolbarEP::ToolItemHelp, false, "Help", "Open Help", Barhelp },
};
}

ToolbarEP::ToolbarEP(QWidget* parent)
    : QToolBar(parent)
{
    setObjectName(QStringLiteral("Toolbar1"));
    setMovable(false);
    setFloatable(false);
    setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    setIconSize(QSize(32, 32));
    for (const ToolItemRow& row : kToolItems) {
        QAction* item = nullptr;
        if (row.spacer) {
            // A flexible space: it carries no command, its caption is not shown.
            auto* space = new QWidget(this);
            space->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
            // addWidget hands the widget to the toolbar and returns the action standing for it, so
            // a spacer fills its member just as a button does.
            item = addWidget(space);
            item->setText(QString::fromLatin1(row.caption));
        } else {
            item = addAction(QString::fromLatin1(row.caption));
            item->setToolTip(QString::fromLatin1(row.help));
            const QImage picture = row.icon ? row.icon() : QImage();
            // A picture that could not be supplied leaves the item with its caption alone.
            if (!picture.isNull())
                item->setIcon(QIcon(QPixmap::fromImage(picture)));
        }
        item->setObjectName(QString::fromLatin1(row.name));
        item->setEnabled(true);
        this->*(row.member) = item;
    }
}
