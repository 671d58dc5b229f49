#pragma once

#include <QMainWindow>

/**
 * The main window: the product list, the product's fields, the output folder and Create. It shows the
 * application's one menu bar; closing it quits the program.
 */
class Main4 : public QMainWindow {
    Q_OBJECT

public:
    Main4();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void Layout();
};

// The one main window, made on first use.
Main4& main4();
