#include "Shoot.h"

#include "settingsui/BSWin.h"
#include "settingsui/GatewayWindows.h"
#include "settingsui/JavaScriptWin.h"
#include "settingsui/Main.h"
#include "settingsui/MainIndexWin.h"
#include "settingsui/OrderMailTextWindows.h"
#include "settingsui/PreprocessWin.h"
#include "settingsui/ProcessorWindows.h"
#include "settingsui/SalesWin.h"
#include "settingsui/ShipWin.h"
#include "settingsui/WinText.h"
#include "settingsui/WindowParts.h"
#include "settingsui/winVerify.h"
#include "watermarkui/watermark.h"

#include <QAbstractButton>
#include <QApplication>
#include <QPixmap>
#include <QTabWidget>
#include <QWidget>

#include <cstdio>
#include <functional>

namespace {

struct Shootable {
    const char* name;
    const char* what;
    std::function<QWidget*()> make; // the window, shown; closed again after the picture
};

// A settings window made through its accessor and shown.
template <class W> std::function<QWidget*()> shown(W& (*accessor)())
{
    return [accessor]() -> QWidget* {
        W& window = accessor();
        bringForward(window);
        return &window;
    };
}

std::function<QWidget*()> orderMailText(OrderMailText which, QWidget* (*ifOpen)())
{
    return [which, ifOpen] {
        showOrderMailTextWindow(which);
        return ifOpen();
    };
}

// Each window issue adds its windows here. "Main.N" is page N of the site properties window, "WinText.N" the
// captions window with its mock page N (0 to 5).
const QList<Shootable>& windows()
{
    static const QList<Shootable> all = [] {
        QList<Shootable> list;
        list.append({ "Main", "the site properties window (Main.N: its page N)", [] { return &Main::showWindow(); } });
        list.append({ "JavaScriptWin", "the JavaScript options window", [] { return &JavaScriptWin::showWindow(); } });
        list.append({ "watermark", "the watermark editor (watermark.N: its tab N)",
            [] { return &watermark::showWindow(); } });
        list.append({ "WinText", "the page captions window (WinText.N: its mock page N)", shown(&winText) });
        list.append({ "PreprocessWin", "the pre-processing text window", shown(&preprocessWin) });
        list.append({ "MainIndexWin", "the index-page texts window", shown(&mainIndexWin) });
        list.append({ "SalesWin", "the tax regions window", shown(&salesWin) });
        list.append({ "BSWin", "the billing and shipping options window", shown(&bsWin) });
        list.append({ "winVerify", "the required checkout fields window", shown(&winVerifyWindow) });
        list.append({ "ShipWin", "the shipping options window", shown(&shipWin) });
        list.append({ "PayPal", "the PayPal settings window", shown(&payPalWindow) });
        list.append({ "GoogleWin", "the Google Checkout settings window", shown(&googleWindow) });
        list.append({ "PayPalProWin", "the PayPal Pro settings window", shown(&payPalProWindow) });
        list.append({ "PHPprint", "the server print window", shown(&phpPrintWindow) });
        list.append({ "ASPEmail", "the ASP order mail window", shown(&aspEmailWindow) });
        list.append({ "formMailWin", "the form mail window", shown(&formMailWindow) });
        list.append({ "PHPEmail", "the PHP order mail window", shown(&phpEmailWindow) });
        list.append({ "echoWin", "the ECHO window", shown(&echoWindow) });
        list.append({ "TwoCheckoutWin", "the 2Checkout window", shown(&twoCheckoutWindow) });
        list.append({ "VeriWin", "the Payflow window", shown(&veriWindow) });
        list.append({ "authWin", "the Authorize.net window", shown(&authWindow) });
        list.append({ "emailMsgWin", "the customer confirmation mail window",
            orderMailText(OrderMailText::ClientEmail, [] { return static_cast<QWidget*>(emailMsgWinIfOpen()); }) });
        list.append({ "PHPSecureMailWin", "the secure order mail window",
            orderMailText(OrderMailText::SecureMail, [] { return static_cast<QWidget*>(phpSecureMailWinIfOpen()); }) });
        list.append({ "ProcessPHPSetupWin", "the order page texts window",
            orderMailText(
                OrderMailText::OrderPageTexts, [] { return static_cast<QWidget*>(processPHPSetupWinIfOpen()); }) });
        return list;
    }();
    return all;
}

} // namespace

QString shootableWindows()
{
    QString out;
    for (const Shootable& w : windows())
        out += QStringLiteral("  %1  %2\n").arg(QString::fromLatin1(w.name), QString::fromLatin1(w.what));
    return out;
}

int shoot(const QString& name, const QString& file)
{
    const QString base = name.section(QLatin1Char('.'), 0, 0);
    const int page = name.contains(QLatin1Char('.')) ? name.section(QLatin1Char('.'), 1).toInt() : 0;
    for (const Shootable& w : windows()) {
        if (base != QLatin1String(w.name))
            continue;
        QWidget* window = w.make();
        if (auto* main = qobject_cast<Main*>(window); main && page > 0)
            main->showPageNumber(page);
        if (auto* editor = qobject_cast<watermark*>(window); editor && page > 0)
            editor->TabPanel1->setCurrentIndex(page - 1);
        if (qobject_cast<WinText*>(window) && name.contains(QLatin1Char('.'))) {
            for (auto* radio : window->findChildren<QAbstractButton*>(QStringLiteral("RadioSelect"))) {
                if (radio->property("index").toInt() == page)
                    radio->click();
            }
        }
        QApplication::processEvents();
        const bool written = window->grab().save(file, "PNG");
        window->close();
        QApplication::processEvents();
        if (!written)
            std::fprintf(stderr, "kestrix-devtool: cannot write %s\n", qPrintable(file));
        return written ? 0 : 1;
    }
    std::fprintf(stderr, "kestrix-devtool: no window named %s; known windows:\n%s", qPrintable(name),
        qPrintable(shootableWindows()));
    return 1;
}
