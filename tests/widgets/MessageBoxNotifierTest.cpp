/*
 * Checks how a message box is built from a text and a list of answers, and how a pressed button
 * turns back into an answer. The first test inspects boxes that are never shown, going from answer
 * to button and back again. The second runs real modal boxes, so each click is queued on a timer
 * before the call that blocks.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QPushButton>
#include <QTimer>

#include "support/QtPrinters.h"
#include "widgets/MessageBoxNotifier.h"

using Answer = Notifier::Answer;

TEST(MessageBoxNotifier, BoxHoldsTheExactTextAndTheAskedButtons)
{
    // The carriage return and the tags must survive unchanged, which is why the box is expected in
    // plain text format.
    const QString text = QStringLiteral("Please select an output folder\r<b>not markup</b>");
    const QList<Answer> asked = { Answer::Save, Answer::DontSave, Answer::Cancel };
    const auto box = MessageBoxNotifier::createBox(text, asked);
    EXPECT_EQ(box->text(), text);
    EXPECT_EQ(box->textFormat(), Qt::PlainText);
    EXPECT_EQ(box->buttons().size(), 3);
    // the first button is the default
    EXPECT_EQ(static_cast<QAbstractButton*>(box->defaultButton()), box->button(QMessageBox::Save));
    EXPECT_EQ(box->escapeButton(), box->button(QMessageBox::Cancel));
    for (Answer a : asked) {
        QAbstractButton* b = box->button(MessageBoxNotifier::standardButton(a));
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(MessageBoxNotifier::answerFor(*box, b, asked), a);
    }
    // With no button to go by, the first answer asked for is returned.
    EXPECT_EQ(MessageBoxNotifier::answerFor(*box, nullptr, asked), Answer::Save);

    // An empty answer list still gives one button, OK.
    const auto plain = MessageBoxNotifier::createBox(QStringLiteral("Error in stringtoBool"), {});
    EXPECT_EQ(plain->buttons().size(), 1);
    EXPECT_NE(plain->button(QMessageBox::Ok), nullptr);

    const auto yesNo = MessageBoxNotifier::createBox(QStringLiteral("Replace?"), { Answer::Yes, Answer::No });
    EXPECT_EQ(yesNo->escapeButton(), yesNo->button(QMessageBox::No));
}

TEST(MessageBoxNotifier, AskReturnsTheClickedButton)
{
    MessageBoxNotifier n;
    QString shown;
    // Queued first because ask() returns only after the click; the timer fires inside the box's
    // own event loop.
    QTimer::singleShot(0, [&shown] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        shown = box->text();
        box->button(QMessageBox::Discard)->click();
    });
    EXPECT_EQ(
        n.ask(QStringLiteral("Save changes?"), { Answer::Save, Answer::DontSave, Answer::Cancel }), Answer::DontSave);
    EXPECT_EQ(shown, QStringLiteral("Save changes?"));

    QTimer::singleShot(0, [] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
            box->button(QMessageBox::Ok)->click();
    });
    n.message(QStringLiteral("Error making all")); // returns once the box is closed
}
