#pragma once

#include "widgets/SettingsWindow.h"

class QLabel;

/**
 * The settings windows of the other order processors: the PayPal cart, Google Checkout, PayPal Pro, server
 * printing, ASP order mail and form mail. Each opens without writing, checks before it stores and stores what its
 * user changed; credentials show masked.
 */

// " PayPal Site Configuration": the PayPal account, currency, item number, the logo, return and cancel addresses
// and the cart button pictures. Save makes the PayPal link parts afresh from what it stored.
class PayPal : public SettingsWindow {
    Q_OBJECT

public:
    PayPal();

    QLabel* mess;

protected:
    std::optional<settings::Refusal> checkSave() override;
    void storeSettings() override;
    void settingsStoredElsewhere() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showChoices();
    void followPopups();
};

// "Configure Google Checkout ": the merchant id and key, live or testing mode, and Google beside other processors.
class GoogleWin : public SettingsWindow {
    Q_OBJECT

public:
    GoogleWin();

    // The test card table the window shows (never stored).
    static QString testCards();

protected:
    void storeSettings() override;
    void settingsStoredElsewhere() override;

private:
    void showMode();
};

// " PayPal Site Configuration" of PayPal Pro: the PayPal account and the three API credentials.
class PayPalProWin : public SettingsWindow {
    Q_OBJECT

public:
    PayPalProWin();

    QLabel* mess;

protected:
    std::optional<settings::Refusal> checkSave() override;
};

// "PHP print": the server's operating system. Cancel (and a close by the window manager) turns the site
// properties window's processor choice to "None" there; nothing is stored until that window is saved.
class PHPprint : public SettingsWindow {
    Q_OBJECT

public:
    PHPprint();

    void CancelButton1_Action();

protected:
    void storeSettings() override;
    void closeEvent(QCloseEvent* event) override;

private:
    bool m_saved = false;
};

// "ASP Email": the ASP order script's mail, its format and fields, the thank-you page's redirect, PayPal and
// Google beside ASP mail.
class ASPEmail : public SettingsWindow {
    Q_OBJECT

public:
    ASPEmail();

protected:
    std::optional<settings::Refusal> checkSave() override;
    void storeSettings() override;
    void settingsStoredElsewhere() override;

private:
    void showShowAll();
};

// "Form Mail Setup": the form-mail program's address, the To and From addresses and the names of their inputs.
class formMailWin : public SettingsWindow {
    Q_OBJECT

public:
    formMailWin();

protected:
    std::optional<settings::Refusal> checkSave() override;
};

PayPal& payPalWindow();
GoogleWin& googleWindow();
PayPalProWin& payPalProWindow();
PHPprint& phpPrintWindow();
ASPEmail& aspEmailWindow();
formMailWin& formMailWindow();
