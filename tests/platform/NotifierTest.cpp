#include <gtest/gtest.h>

#include "support/QtPrinters.h"
#include "support/Recorders.h"

TEST(Notifier, TestsReadMessagesAndAnswerQuestionsInAdvance)
{
    notifier().message(QStringLiteral("Please select an output folder"));
    testNotifier().setNextAnswer(Notifier::Answer::Cancel);
    const auto answer = notifier().ask(QStringLiteral("Save?"), { Notifier::Answer::Save, Notifier::Answer::Cancel });
    EXPECT_EQ(answer, Notifier::Answer::Cancel);
    EXPECT_EQ(notifier().ask(QStringLiteral("Again?"), { Notifier::Answer::Save }), Notifier::Answer::Save);
    EXPECT_EQ(testNotifier().messages, QStringList { QStringLiteral("Please select an output folder") });
    EXPECT_EQ(testNotifier().questions.size(), 2);
}
