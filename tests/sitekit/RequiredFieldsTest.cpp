/*
 * Checks the JavaScript that stops a checkout form while a chosen field is empty. The tests set
 * the shared App, prefs and shoppingcart values, pass liveProject() and a Choice to script(), and
 * compare the text that comes back. Others read a Choice back out of stored script text with
 * requiredIn(), and currentScript() joins both directions. The last two tests run the generated
 * text in node, so what the script does is checked as well as how it is spelt.
 */
#include <QStandardPaths>

#include <functional>

#include <gtest/gtest.h>

#include "KitFixture.h"
#include "model/AppModule.h"
#include "model/Prefs.h"
#include "model/ShoppingCart.h"
#include "sitekit/RequiredFields.h"
#include "support/QtPrinters.h"
#include "support/RequirePeer.h"

using namespace RequiredFields;

namespace {

// The settings under test are global, so each test starts from the state SetUp gives and changes
// only what it is about.
class RequiredFieldsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The resets have to come first, as they would wipe the values set below.
        App.reset();
        prefs.reset();
        shoppingcart.reset();
        App.KCr = QStringLiteral("\r");
        // Every switch starts on, so a test turns off just the one it needs. In the cases below,
        // index 0 switches a whole section and a higher index a single field.
        prefs.BI.fill(true);
        prefs.SI.fill(true);
        shoppingcart.BIText[1] = QStringLiteral("Name");
        shoppingcart.BIText[9] = QStringLiteral("email");
        shoppingcart.SIText[1] = QStringLiteral("Name");
        shoppingcart.biccnText = QStringLiteral("Credit Card Number");
    }

    // The lines a script run by node printed; none (and a failure) when node ended in an error.
    static QStringList nodeLines(const QString& node, const QString& program)
    {
        // Starts as a failure, so a run that never sets the exit code is not taken for a success.
        int exitCode = -1;
        QByteArray errors;
        // The argument "-" makes node read the program from standard input, so no script file is
        // needed.
        const QByteArray out = runProgram(node, { QStringLiteral("-") }, program.toUtf8(), &exitCode, &errors);
        // ASSERT_EQ cannot be used in a function that returns a value; the failure is recorded
        // here and the empty list then fails the caller's own comparison.
        EXPECT_EQ(exitCode, 0) << errors.toStdString();
        return exitCode == 0 ? QString::fromUtf8(out).split(QLatin1Char('\n'), Qt::SkipEmptyParts) : QStringList();
    }

    // Gives the position in kFields, which is also the field's bit in a Choice, or -1 when no
    // entry has that box name.
    static int indexOf(const char* box)
    {
        for (size_t i = 0; i < kFields.size(); ++i) {
            if (qstrcmp(kFields[i].box, box) == 0)
                return int(i);
        }
        return -1;
    }
    // Each name must be in kFields: the -1 for an unknown one would turn into the largest size_t,
    // which is no field's bit.
    static Choice choose(std::initializer_list<const char*> boxes)
    {
        Choice c;
        for (const char* b : boxes)
            c.set(size_t(indexOf(b)));
        return c;
    }
};

} // namespace

TEST_F(RequiredFieldsTest, OneBlockPerChosenFieldInTheTableOrder)
{
    // NameBox is named first here, yet the BName block is expected first: the order comes from
    // kFields, not from the caller.
    const QString s
        = script(liveProject(), choose({ "NameBox", "BNamebox" }), QStringLiteral("Please enter your"), Fields::All)
              .text();
    // Each block first tests that the field exists, so a form without it raises no error, and
    // trim() makes a value of spaces count as empty.
    EXPECT_EQ(s,
        QStringLiteral("if (document.form77.BName && document.form77.BName.value.trim() == \"\") {\r"
                       "alert(\"Please enter your Name\");return false;}"
                       "if (document.form77.Name && document.form77.Name.value.trim() == \"\") {\r"
                       "alert(\"Please enter your Name\");return false;}"));
    EXPECT_TRUE(script(liveProject(), Choice(), QStringLiteral("x"), Fields::All).isEmpty());
}

TEST_F(RequiredFieldsTest, TheChoiceReadsBackFromStoredScripts)
{
    Choice all;
    all.set();
    EXPECT_EQ(requiredIn(script(liveProject(), all, QStringLiteral("p"), Fields::All).text()), all);
    // A script as older projects carry it, and one from a settings file with a single field named.
    const QString older = QStringLiteral("if (document.form77.BEmail.value == \"\") {\ralert(\"Please enter your "
                                         "email\");return false;}if (document.form77.Fax.value == \"\") {\ralert("
                                         "\"Please enter your Fax\");return false;}");
    // The older blocks have neither the existence test nor trim(), so reading back cannot depend
    // on the exact text script() writes now.
    EXPECT_EQ(requiredIn(older), choose({ "Bemailbox", "FaxBox" }));
    EXPECT_EQ(requiredIn(QStringLiteral("x document.form77.State.value y")), choose({ "StateBox" }));
    EXPECT_EQ(requiredIn(QString()), Choice());
}

TEST_F(RequiredFieldsTest, FieldsTheCheckoutPageDoesNotShowAreLeftOutOfTheBuild)
{
    // The switches run on freshly reset settings; kept tells whether the box still gets a block
    // under Fields::Shown.
    struct Case {
        const char* name;
        std::function<void()> switches;
        const char* box;
        bool kept;
    };
    const Case cases[] = {
        { "billing field on", [] {}, "BPhoneBox", true },
        { "billing field off", [] { prefs.BI[7] = false; }, "BPhoneBox", false },
        { "billing section off", [] { prefs.BI[0] = false; }, "BNamebox", false },
        { "shipping field off", [] { prefs.SI[3] = false; }, "CityBox", false },
        { "shipping section off", [] { prefs.SI[0] = false; }, "FaxBox", false },
        { "card fields with PHP mail", [] { prefs.BevelPHPEmail = true; }, "CCdate", true },
        { "no card fields with form mail", [] { shoppingcart.BevelFormmail = true; }, "CCnumber", false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The framework calls SetUp once for the whole test, not for each case. Without this call
        // BI[7] = false from the second case would still hold in the later ones.
        SetUp();
        c.switches();
        const Choice chosen = choose({ c.box });
        EXPECT_EQ(!script(liveProject(), chosen, QStringLiteral("p"), Fields::Shown).isEmpty(), c.kept);
        // Fields::All ignores the switches, which shows that an empty result above comes from them
        // and not from a choice that names nothing.
        EXPECT_FALSE(script(liveProject(), chosen, QStringLiteral("p"), Fields::All).isEmpty());
    }
}

TEST_F(RequiredFieldsTest, ThePromptIsTrimmedBeforeQuotesAndLineEndsGo)
{
    // Trimming takes the outer spaces, then the quotes, \r and \n are dropped with nothing put in
    // their place, which is why "enter" and "your" run together.
    EXPECT_EQ(cleanPrompt(QStringLiteral("  Please \"enter\"\r\nyour  ")), QStringLiteral("Please enteryour"));
    // The quote shields the space before it from the trim, and its later removal leaves that space
    // at the end. The other order would give "Enter it".
    EXPECT_EQ(cleanPrompt(QStringLiteral("Enter it '")), QStringLiteral("Enter it "));
    EXPECT_EQ(cleanPrompt(QStringLiteral("a\\b")), QStringLiteral("a\\b"));
}

TEST_F(RequiredFieldsTest, CurrentScriptUsesTheCaptionsOfTheMoment)
{
    // Only the choice of BEmail is taken from the stored script; its "old" message must not come
    // back.
    prefs.JSVerify = QStringLiteral("if (document.form77.BEmail.value == \"\") {\ralert(\"old\");return false;}");
    shoppingcart.JSMessageToUser = QStringLiteral("Fill in");
    shoppingcart.BIText[9] = QStringLiteral("E-mail \"work\"");
    // Quotes in a caption are escaped and so still shown, unlike those in a prompt, which
    // cleanPrompt() removes.
    EXPECT_EQ(currentScript(liveProject()).text(),
        QStringLiteral("if (document.form77.BEmail && document.form77.BEmail.value.trim() == \"\") {\r"
                       "alert(\"Fill in E-mail \\\"work\\\"\");return false;}"));
}

TEST_F(RequiredFieldsTest, ScriptRunsAndStopsAtTheFirstEmptyField)
{
    const QString node = QStandardPaths::findExecutable(QStringLiteral("node"));
    KX_REQUIRE_PEER(!node.isEmpty(), "node");
    // Each of these characters could end the string or the script element early; the alert must
    // still show the caption unchanged.
    shoppingcart.BIText[9] = QStringLiteral("Mail \"quoted\" </script> 'x' \\ end");
    shoppingcart.SIText[4] = QStringLiteral("State");
    prefs.SI[8] = false; // Fax is not on the page: no test for it, and no error either
    const QString s
        = script(liveProject(), choose({ "Bemailbox", "StateBox", "FaxBox" }), QStringLiteral("Enter"), Fields::Shown)
              .text();
    // The script uses return, so it is wrapped in a function. Array elements are evaluated left to
    // right, so alerts.pop() sees the alert its own check() raised. The last form has no fields at
    // all and must pass.
    const QString program = QStringLiteral(
        "var alerts = [];\nfunction alert(t) { alerts.push(t); }\n"
        "function check(form) { var document = { form77: form };\n%1\nreturn true; }\n"
        "console.log(JSON.stringify([check({ BEmail: { value: '' }, State: { value: 'NY' } }), alerts.pop()]));\n"
        "console.log(JSON.stringify([check({ BEmail: { value: 'a@b' }, State: { value: '   ' } }), alerts.pop()]));\n"
        "console.log(JSON.stringify([check({ BEmail: { value: 'a@b' }, State: { value: 'NY' } }), alerts.length]));\n"
        "console.log(JSON.stringify([check({}), alerts.length]));\n")
                                .arg(s);
    const QStringList lines = nodeLines(node, program);
    // An assertion that ends the test, because the lines below index the list.
    ASSERT_EQ(lines.size(), 4);
    EXPECT_EQ(lines[0], QStringLiteral("[false,\"Enter Mail \\\"quoted\\\" </script> 'x' \\\\ end\"]"));
    EXPECT_EQ(lines[1], QStringLiteral("[false,\"Enter State\"]"));
    // The two earlier calls popped one alert each, so a length of 0 also shows that neither raised
    // a second one.
    EXPECT_EQ(lines[2], QStringLiteral("[true,0]"));
    EXPECT_EQ(lines[3], QStringLiteral("[true,0]"));
}

// The card number and expiry are asked for only while a card is the chosen way to pay: a check, purchase order, cash
// or bank account payment needs neither, and a way to pay that the list does not offer counts as a card.
TEST_F(RequiredFieldsTest, CardFieldsAreAskedForOnlyWhenACardPays)
{
    const QString node = QStandardPaths::findExecutable(QStringLiteral("node"));
    KX_REQUIRE_PEER(!node.isEmpty(), "node");
    shoppingcart.BIText[14] = QStringLiteral("Check \"or\" </script>");
    shoppingcart.BIText[15] = QStringLiteral("PO");
    shoppingcart.BIText[16] = QStringLiteral("Cash");
    // The caption is set but the switch is off, so "Bank Account" is a known name that the payment
    // list does not offer.
    prefs.BI[17] = false;
    shoppingcart.BIText[17] = QStringLiteral("Bank Account");
    shoppingcart.BIcceText = QStringLiteral("Expiry");
    const QString s
        = script(liveProject(), choose({ "CCnumber", "CCdate" }), QStringLiteral("Enter"), Fields::All).text();
    EXPECT_EQ(requiredIn(s), choose({ "CCnumber", "CCdate" }));
    // In each pair the first value is the way to pay, null leaving Bill_Type off the form, and the
    // second the card number. The expiry is always empty, so ['Visa', '4111'] gets past the number
    // and stops there. Joining the alerts with "|" would reveal a second message.
    const QString program = QStringLiteral(
        "var alerts = [];\nfunction alert(t) { alerts.push(t); }\n"
        "function check(form) { var document = { form77: form };\n%1\nreturn true; }\n"
        "var cases = [['Visa', ''], ['Check \"or\" </script>', ''], ['PO', ''], ['Cash', ''], ['Bank Account', ''],"
        " [null, ''], ['Visa', '4111']];\n"
        "for (var c of cases) { alerts.length = 0;\n"
        "  var form = { CCnumber: { value: c[1] }, CCdate: { value: '' } };\n"
        "  if (c[0] !== null) form.Bill_Type = { value: c[0] };\n"
        "  console.log(JSON.stringify([check(form), alerts.join('|')])); }\n")
                                .arg(s);
    const QStringList lines = nodeLines(node, program);
    const QStringList expected = {
        QStringLiteral("[false,\"Enter Credit Card Number\"]"), // a card
        QStringLiteral("[true,\"\"]"), // a check
        QStringLiteral("[true,\"\"]"), // a purchase order
        QStringLiteral("[true,\"\"]"), // cash
        QStringLiteral("[false,\"Enter Credit Card Number\"]"), // not offered: taken as a card
        QStringLiteral("[false,\"Enter Credit Card Number\"]"), // no payment list on the page
        QStringLiteral("[false,\"Enter Expiry\"]"), // the number given, the expiry missing
    };
    EXPECT_EQ(lines, expected);
}
