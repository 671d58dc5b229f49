#pragma once

#include <QToolBar>

class QAction;

/**
 * The main window's toolbar: New, Save, Load, HTML Options, Javascript, Shipping, three flexible spaces and Help,
 * made from a table. Each item is a QAction whose objectName is its item name; the window tells the items apart
 * by that name when one is pressed (actionTriggered).
 */
class ToolbarEP : public QToolBar {
    Q_OBJECT

public:
    explicit ToolbarEP(QWidget* parent = nullptr);

    QAction* ToolItemNew = nullptr;
    QAction* ToolItemSave = nullptr;
    QAction* ToolItemLoad = nullptr;
    QAction* ToolItemOptions = nullptr;
    QAction* ToolItemJavascript = nullptr;
    QAction* ToolItemShipping = nullptr;
    QAction* ToolItem6 = nullptr;
    QAction* ToolItem1 = nullptr;
    QAction* ToolItem2 = nullptr;
    QAction* ToolItemHelp = nullptr;
};
