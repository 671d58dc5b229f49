#pragma once

#include "settingsui/OrderMailBlock.h"

/**
 * The order-mail windows: "PHP Email" and the card gateways (ECHO, 2Checkout, VeriSign Payflow, Authorize.net),
 * each with the order-mail block and its own settings. Credentials show masked and are kept protected in the
 * project file. Save checks the block, then the window's own fields, before it stores anything.
 */
class PHPEmail : public OrderMailBlockWindow {
    Q_OBJECT

public:
    PHPEmail();

protected:
    void storeOwn() override;
};

class echoWin : public OrderMailBlockWindow {
    Q_OBJECT

public:
    echoWin();

protected:
    std::optional<settings::Refusal> checkOwn() override;
};

class TwoCheckoutWin : public OrderMailBlockWindow {
    Q_OBJECT

public:
    TwoCheckoutWin();

    // The 2Checkout web domain, which the window's title and texts name.
    static QString domain() { return QStringLiteral("2checkout.com"); }

protected:
    std::optional<settings::Refusal> checkOwn() override;
};

class VeriWin : public OrderMailBlockWindow {
    Q_OBJECT

public:
    VeriWin();

protected:
    std::optional<settings::Refusal> checkOwn() override;
    void storeOwn() override;
    void settingsStoredElsewhere() override;

private:
    void showMode();
};

class authWin : public OrderMailBlockWindow {
    Q_OBJECT

public:
    authWin();

protected:
    std::optional<settings::Refusal> checkOwn() override;
};

// The open window of each kind, made on first use.
PHPEmail& phpEmailWindow();
echoWin& echoWindow();
TwoCheckoutWin& twoCheckoutWindow();
VeriWin& veriWindow();
authWin& authWindow();
