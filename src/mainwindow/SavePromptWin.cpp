#include "mainwindow/SavePromptWin.h"

#include "model/AppModule.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

SavePromptWin::SavePromptWin()
{
    setObjectName(QStringLiteral("SavePromptWin"));
    setWindowTitle(QStringLiteral("Make New Shoplet"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowMinimizeButtonHint);
    setFixedSize(339, 85);

    QFont big = font();
    big.setPixelSize(12);
    QFont small = font();
    small.setPixelSize(10);

    StaticTextx[0] = new QLabel(QStringLiteral("Are You Sure That You Want To Make a New Shoplet?"), this);
    StaticTextx[0]->setObjectName(QStringLiteral("StaticTextx0"));
    StaticTextx[0]->setGeometry(20, 4, 305, 30); // two lines at this size on this platform
    StaticTextx[0]->setWordWrap(true);
    StaticTextx[0]->setFont(big);
    StaticTextx[1] = new QLabel(QStringLiteral("Hit cancel if you need to save"), this);
    StaticTextx[1]->setObjectName(QStringLiteral("StaticTextx1"));
    StaticTextx[1]->setGeometry(20, 35, 285, 17);
    StaticTextx[1]->setFont(small);

    CancelButton1 = new QPushButton(QStringLiteral("Cancel"), this);
    CancelButton1->setObjectName(QStringLiteral("CancelButton1"));
    CancelButton1->setGeometry(14, 55, 69, 20);
    CancelButton1->setFont(big);
    CancelButton1->setAutoDefault(false);
    // Cancel is the default: Return keeps the products, only a deliberate Yes drops them.
    CancelButton1->setDefault(true);
    SaveButton = new QPushButton(QStringLiteral("Yes"), this);
    SaveButton->setObjectName(QStringLiteral("SaveButton"));
    SaveButton->setGeometry(251, 55, 69, 20);
    SaveButton->setFont(big);
    SaveButton->setAutoDefault(false);

    connect(CancelButton1, &QPushButton::clicked, this, &SavePromptWin::CancelButton1_Action);
    connect(SaveButton, &QPushButton::clicked, this, &SavePromptWin::SaveButton_Action);
}

void SavePromptWin::CancelButton1_Action()
{
    App.PromptSave = true;
    m_answered = true;
    done(QDialog::Rejected);
}

void SavePromptWin::SaveButton_Action()
{
    App.PromptSave = false;
    m_answered = true;
    done(QDialog::Accepted);
}

void SavePromptWin::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape
        || (event->key() == Qt::Key_Period && event->modifiers() & Qt::ControlModifier)) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void SavePromptWin::reject()
{
    // Escape and the like: the prompt is answered only through its buttons.
}

void SavePromptWin::closeEvent(QCloseEvent* event)
{
    // Only the window system closes the prompt other than through a button; that counts as Cancel, the answer
    // that loses nothing.
    if (!m_answered)
        App.PromptSave = true;
    event->accept();
}

void SavePromptWin::ShowModal()
{
    SavePromptWin prompt;
    prompt.exec();
}

bool SavePromptWin::confirmNewShoplet()
{
    ShowModal();
    return !App.PromptSave;
}
