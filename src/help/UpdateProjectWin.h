#pragma once

#include "model/UpdateOffer.h"

#include <QWidget>

class FormPoster;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;

/**
 * The update check: posts a small form to the maker's update page, shows the released and the beta version that
 * the reply offers with their changes, enables Download for each that is newer than the running version and says
 * so. Download and Go open the offered addresses in the browser, only https addresses on the maker's host. One
 * window at a time; a check runs when a caller, or the user, presses PushButton1 ("Check for updates").
 */
class UpdateProjectWin : public QWidget {
    Q_OBJECT

public:
    UpdateProjectWin();
    ~UpdateProjectWin() override;

    QTabWidget* TabPanel1 = nullptr;
    QLabel* StaticText1 = nullptr;
    QPushButton* PushButton1 = nullptr;
    QLabel* VersionText = nullptr;
    QLabel* StaticText3 = nullptr;
    QPlainTextEdit* ChangeField = nullptr;
    QPushButton* DownloadButton = nullptr;
    QPushButton* GoButton = nullptr;
    QLabel* StaticText4 = nullptr;
    QLabel* StaticText2 = nullptr;
    QLabel* bVersionText = nullptr;
    QLabel* StaticText6 = nullptr;
    QPlainTextEdit* bChangeField = nullptr;
    QPushButton* bDownloadButton = nullptr;
    QPushButton* bGoButton = nullptr;
    QLabel* StaticText5 = nullptr;
    QLabel* CurrentVersionText = nullptr;

    QString UpdateData; // the body of the last reply
    UpdateOffer offer; // what it offers

    void PushButton1_Action();
    void ParseUpdateData();
    void DownloadButton_Action();
    void GoButton_Action();
    void bDownloadButton_Action();
    void bGoButton_Action();

    FormPoster& poster() { return *m_poster; }
    // The address of the maker's update page.
    static QString updatePage();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void openOffered(const QString& address);

    FormPoster* m_poster;
};

UpdateProjectWin& updateProjectWin();
// Shows the update window and starts a check at once (the Help menu's "Check for Updates", the prompt's Check).
void showUpdateWindowAndCheck();
// True while an update window is open.
bool updateProjectWinOpen();
