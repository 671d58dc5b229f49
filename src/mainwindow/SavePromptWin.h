#pragma once

#include <QDialog>

#include <array>

class QLabel;
class QPushButton;

/**
 * "Make New Shoplet": asks whether a new, empty project is to be made. Its answer goes to App.PromptSave: true
 * (Cancel) stops the New command, false (Yes) lets it go on. It saves nothing. It can be left only through its
 * two buttons: no close box, Escape does nothing, Return means Cancel.
 */
class SavePromptWin : public QDialog {
    Q_OBJECT

public:
    SavePromptWin();

    std::array<QLabel*, 2> StaticTextx;
    QPushButton* CancelButton1;
    QPushButton* SaveButton;

    void CancelButton1_Action();
    void SaveButton_Action();

    // Shows a fresh prompt modally and returns once it has closed; the answer is then in App.PromptSave.
    static void ShowModal();
    // The New command's question: true when the user answered Yes.
    static bool confirmNewShoplet();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    bool m_answered = false;
};
