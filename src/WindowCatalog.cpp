/*
 * Builds one fixed table that pairs each window name with a function to open it and, where needed,
 * one to leave it, and steps through the pages of a window once it is open. A caller picks an
 * entry through entries() or find(), runs its open function, may call viewCount() and showView()
 * on the result, and then hands the same pointer to close(). Small factory functions make the open
 * functions for the usual cases: a window reached by an accessor, one built afresh, and the order
 * mail texts. Pages are found by inspecting the widget tree, so the table itself stores nothing
 * about them.
 */
#include "WindowCatalog.h"

#include "help/CheckUpdateWin.h"
#include "help/FeedbackWin.h"
#include "help/Help2Win.h"
#include "help/UpdateProjectWin.h"
#include "mainwindow/AddText.h"
#include "mainwindow/Assistant.h"
#include "mainwindow/EditTextWin.h"
#include "mainwindow/Main1Window.h"
#include "mainwindow/Main4.h"
#include "mainwindow/PreviewWindow.h"
#include "mainwindow/ProgressWin.h"
#include "mainwindow/SavePromptWin.h"
#include "model/Resources.h"
#include "project/Main1.h"
#include "settingsui/AdHocWin.h"
#include "settingsui/BSWin.h"
#include "settingsui/ButtonThemeWindows.h"
#include "settingsui/CouponWin.h"
#include "settingsui/DiscountWin.h"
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
#include "shell/AboutWin.h"
#include "templates/CustomLogoWin.h"
#include "templates/CustomWiz.h"
#include "templates/ExampleSiteWin.h"
#include "watermarkui/CalendarPopWin.h"
#include "watermarkui/watermark.h"
#include "widgets/SettingsWindow.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDate>
#include <QEvent>
#include <QStackedWidget>
#include <QTabWidget>

#include <algorithm>

namespace windowcatalog {

namespace {

    QWidget* showAndGet(QWidget& window)
    {
        bringForward(window);
        return &window;
    }

    // A window reached through its accessor, brought to the front.
    template <class W> std::function<QWidget*()> shown(W& (*accessor)())
    {
        // Only the function pointer is captured, and the accessor runs when the entry is opened,
        // so building the table does not itself call for any window.
        return [accessor] { return showAndGet(accessor()); };
    }

    // A window that the program shows modally, made on its own and shown without blocking; gone when closed.
    template <class W, class... Args> std::function<QWidget*()> madeAlone(Args... args)
    {
        // The constructor arguments are copied into the closure, so an entry can be opened again
        // and again, and each call builds a separate window.
        return [args...]() -> QWidget* {
            auto* window = new W(args...);
            // Nothing here keeps the pointer, so the window has to delete itself. After it has
            // been closed and its deferred deletion has run, the pointer returned below must not
            // be used.
            window->setAttribute(Qt::WA_DeleteOnClose);
            // Modality has to be settled before show(), because Qt does not apply a change to a
            // window that is already visible.
            window->setModal(false);
            window->show();
            return window;
        };
    }

    std::function<QWidget*()> orderMailText(OrderMailText which, QWidget* (*ifOpen)())
    {
        // The show call hands back no window that is used here, so the pointer is fetched
        // afterwards through ifOpen. The order matters: asked earlier, ifOpen would report the
        // state before the window was shown.
        return [which, ifOpen] {
            showOrderMailTextWindow(which);
            return ifOpen();
        };
    }

    // Leaves a settings window by discard(), so that edits are dropped, and falls back to close()
    // for a window that is not a SettingsWindow. The pointer must not be null, since the fallback
    // dereferences it; close() below checks that before calling.
    void discardSettings(QWidget* window)
    {
        if (auto* settings = qobject_cast<SettingsWindow*>(window))
            settings->discard();
        else
            window->close();
    }

    // The main window; the site properties window, over which most settings windows open; and a window with the
    // order mail block, over which the order mail texts open.
    constexpr const char* kMainWindow = "Main4";
    constexpr const char* kSiteProperties = "Main";
    constexpr const char* kOrderMailBlock = "PHPEmail";

    // Makes an entry whose closer is discardSettings. The name and description are kept as bare
    // pointers, so pass string literals or other text that lives as long as the table. Leave out
    // the last argument for a window that opens over the site properties.
    Entry settingsWindow(
        const char* name, const char* what, std::function<QWidget*()> open, const char* over = kSiteProperties)
    {
        return { name, what, std::move(open), &discardSettings, over };
    }

    // The widgets that hold pages: tab panels and page stacks, but not the page stack inside a tab panel.
    QList<QWidget*> pageHolders(QWidget& window)
    {
        QList<QWidget*> holders;
        // The search covers all descendants, nested and hidden ones included, but not the window
        // itself. A QTabWidget keeps its pages in a QStackedWidget of its own, and listing that
        // too would offer the same pages twice.
        for (QWidget* w : window.findChildren<QWidget*>()) {
            if (qobject_cast<QTabWidget*>(w)
                || (qobject_cast<QStackedWidget*>(w) && !qobject_cast<QTabWidget*>(w->parentWidget())))
                holders << w;
        }
        return holders;
    }

    // Picks the holder with the greatest current area, or nullptr when the window has none. The
    // sizes are read live, so the window should be laid out first, and viewCount() and showView()
    // agree on a holder only while its size rank stays the same.
    QWidget* largestPageHolder(QWidget& window)
    {
        QWidget* largest = nullptr;
        for (QWidget* w : pageHolders(window)) {
            // The product is taken in 64 bits so that it cannot overflow an int. For example, a
            // 600 by 400 panel (240000) wins over a 200 by 500 stack (100000); on a tie the one
            // found first stays, because the comparison is strict.
            const auto area = [](const QWidget* x) { return qint64(x->width()) * x->height(); };
            if (!largest || area(w) > area(largest))
                largest = w;
        }
        return largest;
    }

    // Accepts nullptr: both casts then give nullptr, and a window without a holder counts as one
    // page.
    int pagesOf(QWidget* holder)
    {
        if (auto* tabs = qobject_cast<QTabWidget*>(holder))
            return tabs->count();
        if (auto* stack = qobject_cast<QStackedWidget*>(holder))
            return stack->count();
        return 1;
    }

} // namespace

const QList<Entry>& entries()
{
    // Built on the first call and unchanged afterwards, so pointers and references to its entries
    // stay valid until the program's static objects are destroyed.
    static const QList<Entry> all = [] {
        // An empty closer means a plain close(), and an entry that omits its last value takes the
        // default opener from the Entry struct. The main window is hidden instead of closed, and
        // the hidden product window goes through closeMain1(), which ignores the pointer it is
        // given.
        QList<Entry> list = {
            // The main window and its own windows
            { "Main4", "the main window with the product list", shown(&main4), [](QWidget* window) { window->hide(); },
                nullptr },
            { "Main1", "the hidden product window (picture canvas and product pages)",
                []() -> QWidget* {
                    // main1() has to run first; the window is asked for only after it. If there is
                    // still none, the entry returns nullptr, so callers must check the result.
                    main1();
                    Main1Window* window = main1Window();
                    if (window)
                        bringForward(*window);
                    return window;
                },
                [](QWidget*) { closeMain1(); } },
            { "AddText", "the add-products window", shown(&addText), {} },
            { "Assistant", "the Setup Assistant", shown(&assistant), {} },
            { "EditTextWin", "the description token editor", madeAlone<EditTextWin>(nullptr), {}, "watermark" },
            { "PreviewWindow", "the picture preview, showing a built-in picture",
                [] {
                    // The picture is set before the window is brought to the front, so it comes up
                    // with its content in place.
                    previewWindow().showPicture(wcreated());
                    return showAndGet(previewWindow());
                },
                {} },
            { "ProgressWin", "the progress window of Create", shown(&progressWin), {} },
            { "SavePromptWin", "the save question", madeAlone<SavePromptWin>(), {} },
            // The shell, help, updates and feedback
            { "AboutWin", "the About window", shown(&aboutWin), {} },
            { "Help2Win", "the help window", shown(&helpWin), {} },
            { "UpdateProjectWin", "the update check window", shown(&updateProjectWin), {} },
            { "CheckUpdateWin", "the start-up update prompt", shown(&checkUpdateWin), {} },
            { "FeedbackWin", "the feedback form", shown(&feedbackWin), {} },
            // Templates and examples
            { "CustomWiz", "the template wizard", shown(&customWiz), {} },
            { "CustomLogoWin", "the custom logo window", shown(&customLogoWin), {}, kSiteProperties },
            { "ExampleSiteWin", "the example sites window", shown(&exampleSiteWin), {} },
            // The watermark editor and its date picker
            { "CalendarPopWin", "the watermark editor's date picker",
                madeAlone<CalendarPopWin>(QDate(2008, 2, 1), nullptr), {}, "watermark" },
        };
        // These entries all get the discarding closer from settingsWindow(). They are copied to
        // the end of the list, after the ad hoc entry, which fixes the order in which callers walk
        // the table.
        const Entry settings[] = {
            settingsWindow(
                "watermark", "the watermark editor (watermark.N: its tab N)", [] { return &watermark::showWindow(); }),
            settingsWindow(
                "Main", "the site properties window (Main.N: its page N)", [] { return &Main::showWindow(); },
                kMainWindow),
            settingsWindow(
                "JavaScriptWin", "the JavaScript options window", [] { return &JavaScriptWin::showWindow(); },
                kMainWindow),
            settingsWindow("WinText", "the page captions window (WinText.N: its mock page N, the index page first)",
                shown(&winText), kMainWindow),
            settingsWindow("PreprocessWin", "the pre-processing text window", shown(&preprocessWin)),
            settingsWindow("MainIndexWin", "the index-page texts window", shown(&mainIndexWin)),
            settingsWindow("SalesWin", "the tax regions window", shown(&salesWin)),
            settingsWindow("BSWin", "the billing and shipping options window", shown(&bsWin)),
            settingsWindow("winVerify", "the required checkout fields window", shown(&winVerifyWindow)),
            settingsWindow("ShipWin", "the shipping options window", shown(&shipWin), kMainWindow),
            settingsWindow("ButtonsWin", "the button theme window", shown(&buttonsWin)),
            settingsWindow(
                "CustomThemeWin", "the custom theme window of local pictures (theme 6)",
                [] { return showAndGet(customThemeWin(6)); }, "ButtonsWin"),
            settingsWindow(
                "CustomThemeWinWeb", "the custom theme window of web addresses (theme 7)",
                [] { return showAndGet(customThemeWin(7)); }, "ButtonsWin"),
            settingsWindow("DiscountWin", "the discount window", [] { return &DiscountWin::showWindow(); }),
            settingsWindow("CouponWin", "the coupon window", [] { return &CouponWin::showWindow(); }),
            settingsWindow("PayPal", "the PayPal settings window", shown(&payPalWindow)),
            settingsWindow("GoogleWin", "the Google Checkout settings window", shown(&googleWindow)),
            settingsWindow("PayPalProWin", "the PayPal Pro settings window", shown(&payPalProWindow)),
            settingsWindow("PHPprint", "the server print window", shown(&phpPrintWindow)),
            settingsWindow("ASPEmail", "the ASP order mail window", shown(&aspEmailWindow)),
            settingsWindow("formMailWin", "the form mail window", shown(&formMailWindow)),
            settingsWindow("PHPEmail", "the PHP order mail window", shown(&phpEmailWindow)),
            settingsWindow("echoWin", "the ECHO window", shown(&echoWindow)),
            settingsWindow("TwoCheckoutWin", "the 2Checkout window", shown(&twoCheckoutWindow)),
            settingsWindow("VeriWin", "the Payflow window", shown(&veriWindow)),
            settingsWindow("authWin", "the Authorize.net window", shown(&authWindow)),
            settingsWindow("emailMsgWin", "the customer confirmation mail window",
                orderMailText(OrderMailText::ClientEmail, [] { return static_cast<QWidget*>(emailMsgWinIfOpen()); }),
                kOrderMailBlock),
            settingsWindow("PHPSecureMailWin", "the secure order mail window",
                orderMailText(
                    OrderMailText::SecureMail, [] { return static_cast<QWidget*>(phpSecureMailWinIfOpen()); }),
                kOrderMailBlock),
            settingsWindow("ProcessPHPSetupWin", "the order page texts window",
                orderMailText(
                    OrderMailText::OrderPageTexts, [] { return static_cast<QWidget*>(processPHPSetupWinIfOpen()); }),
                kOrderMailBlock),
        };
        // Added by hand and not through settingsWindow(), because this window is left by a plain
        // close() and opens over the default window.
        list.append({ "AdHocWin", "the ad hoc cart maker", [] { return &AdHocWin::showWindow(); }, {} });
        for (const Entry& e : settings)
            list.append(e);
        return list;
    }();
    return all;
}

// Compares the whole name with case, one entry after the other, so a suffix such as the tab number
// in "watermark.2" must be cut off by the caller before the search.
const Entry* find(const QString& name)
{
    for (const Entry& e : entries()) {
        if (name == QLatin1String(e.name))
            return &e;
    }
    return nullptr;
}

void close(const Entry& entry, QWidget* window)
{
    if (!window)
        return;
    // An empty std::function tests false; calling it would throw.
    if (entry.close)
        entry.close(window);
    else
        window->close();
    // Windows with delete-on-close are only scheduled for deletion, which would otherwise wait for
    // the event loop. This carries out all pending deferred deletions, not just this window's, so
    // neither this pointer nor one to another object given to deleteLater() may be used
    // afterwards.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

int viewCount(QWidget& window)
{
    // A panel with no pages would give 0; the lower bound keeps it at one view, so a loop from 0
    // to the count always runs at least once.
    return std::max(1, pagesOf(largestPageHolder(window)));
}

// Views count from 0. Without a page holder no page changes, and Qt leaves the current page alone
// when the index is out of range.
void showView(QWidget& window, int view)
{
    QWidget* holder = largestPageHolder(window);
    if (auto* tabs = qobject_cast<QTabWidget*>(holder))
        tabs->setCurrentIndex(view);
    else if (auto* stack = qobject_cast<QStackedWidget*>(holder))
        stack->setCurrentIndex(view);
    // Where radio buttons choose the page (the captions window's mock pages), the one of the page shown is on.
    for (QAbstractButton* radio : window.findChildren<QAbstractButton*>(QStringLiteral("RadioSelect"))) {
        // A button without an "index" property reads as 0 and so would be taken for the first
        // view.
        if (radio->property("index").toInt() == view)
            radio->setChecked(true);
    }
}

} // namespace windowcatalog
