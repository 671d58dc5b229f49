#pragma once

#include "widgets/SettingsWindow.h"

class QButtonGroup;
class QLabel;
class QPlainTextEdit;
class QTextEdit;

// The windows that the order-mail windows' buttons show.
enum class OrderMailText { ClientEmail, SecureMail, OrderPageTexts };
// Shows (and brings forward) the one window of that kind.
void showOrderMailTextWindow(OrderMailText window);

/**
 * "Client Email Setup": whether the customer gets a confirmation mail after the order, and the texts above and
 * below the order in it. The two texts are editable only while the mail is switched on; Save stores them anyway.
 */
class emailMsgWin : public SettingsWindow {
    Q_OBJECT

public:
    emailMsgWin();
};

/**
 * "Configure Secure PHP email": how the order script encrypts the merchant's copy of the order mail (PGP, GnuPG or
 * the built-in pass phrase), with the recipient key, the PHP user's home folder, a temporary folder and the path
 * of the program, and the setup steps of the chosen method. Save refuses a path that is not absolute on the
 * server and the built-in method without a pass phrase.
 */
class PHPSecureMailWin : public SettingsWindow {
    Q_OBJECT

public:
    PHPSecureMailWin();

    QPlainTextEdit* MainField;
    QLabel* msgText;

    // The setup steps of each method: 0 PGP, 1 GnuPG, 2 built in.
    static QString instructions(int method);
    void SetMain();

protected:
    std::optional<settings::Refusal> checkSave() override;
    void storeSettings() override;
    void settingsStoredElsewhere() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void loadMethod();
    int method() const;
};

/**
 * "process.php setup": the texts of the order-received page (thank-you text, its link, the declined text) and the
 * seven labels of the order mail, with a preview of each: the page text as typed followed by the link in blue, and
 * the order mail that the order script would send with these labels and sample values. Previewing writes nothing.
 */
class ProcessPHPSetupWin : public SettingsWindow {
    Q_OBJECT

public:
    ProcessPHPSetupWin();

    QTextEdit* HTMLPreview;
    QPlainTextEdit* EmailPreview;

    void UpdateHTML();
    void UpdateEmail();

protected:
    void settingsStoredElsewhere() override;
};

emailMsgWin* emailMsgWinIfOpen();
PHPSecureMailWin* phpSecureMailWinIfOpen();
ProcessPHPSetupWin* processPHPSetupWinIfOpen();
