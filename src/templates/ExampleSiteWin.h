#pragma once

#include <QWidget>

class QComboBox;
class QGroupBox;
class QPushButton;

/**
 * "Load Examples": lists the example projects shipped with the program and loads the chosen one in place of the
 * open project, offering to save an edited project first. The window stays open.
 */
class ExampleSiteWin : public QWidget {
    Q_OBJECT

public:
    ExampleSiteWin();

    QGroupBox* GroupBox1 = nullptr;
    QComboBox* PopupMenu1 = nullptr;
    QPushButton* PushButton1 = nullptr;

    void PushButton1_Action();

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

ExampleSiteWin& exampleSiteWin();
void showExampleSiteWin();
