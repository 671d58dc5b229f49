#pragma once

#include "widgets/SettingsWindow.h"

#include <optional>
#include <vector>

/**
 * The order-mail block that the PHP e-mail window and the card gateway windows carry alike: To, From and Subject
 * of the merchant's order mail, the receipt page's refresh address, order numbers, the customer's address as
 * sender, secure mail, PayPal and Google Checkout beside the processor, the order as an attached file, and the
 * buttons that show the confirmation mail, secure mail and order page texts windows. All five windows edit the
 * same settings; each stores only what its user changed, and an open one shows what another stored.
 */
struct OrderMailLayout {
    QPoint group; // the "PHP Email" group box's top-left corner in the window
    QSize groupSize;
    const char* groupName; // "GroupBox1", or "GroupBoxx" with groupIndex
    int groupIndex;
    int firstLabel; // the StaticTextx index of the To label; From, Subject and the client mail label follow
    const char* fromLabel;
    const char* subjectLabel;
    bool plainFrom; // the From field is a plain edit field
    int clientLabelWidth = 208;
    // The PHP e-mail and Authorize.net windows write "user" here, the other gateway windows "User".
    const char* payPalCaption = "Allow User to Checkout with PayPal also - Set your PayPal configuration first";
};

// The block's rows for a window's control table: its group box first.
std::vector<ctl::Row> orderMailRows(const OrderMailLayout& layout);

/**
 * A settings window that carries the order-mail block. Save runs the block's checks and then the window's own
 * before anything is stored, stores the block's changed settings and the window's own, and closes.
 */
class OrderMailBlockWindow : public SettingsWindow {
    Q_OBJECT

public:
    explicit OrderMailBlockWindow(const QString& name);

    void ClientEmailButton_Action();
    void PushButton1_Action();
    void PushButton2_Action();

protected:
    // A check box that shows the negation of its setting (loaded, stored and refreshed with the form).
    void bindInverted(const char* box, bool* setting);
    // Binds the block's controls (the window's form must exist) and loads the form.
    void loadWithBlock();
    // The window's own checks, after the block's.
    virtual std::optional<settings::Refusal> checkOwn() { return std::nullopt; }
    // The window's own stores, after the form's and the block's.
    virtual void storeOwn() { }

    std::optional<settings::Refusal> checkSave() override;
    void storeSettings() override;
    void settingsStoredElsewhere() override;

private:
    void showRefresh();
    void showInverted();
    void followFromClient();

    QList<QPair<QString, bool*>> m_inverted;
};
