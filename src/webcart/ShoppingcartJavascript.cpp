#include "webcart/ShoppingcartJavascript.h"

#include "model/AppModule.h"
#include "model/Prefs.h"
#include "model/ShoppingCart.h"
#include "platform/FrameworkText.h"
#include "platform/Notifier.h"
#include "sitekit/CartFormNames.h"
#include "sitekit/CartScriptValues.h"
#include "sitekit/CheckoutFormFields.h"
#include "sitekit/PageTemplate.h"
#include "sitekit/ProgramTemplate.h"
#include "sitekit/ProjectSettings.h"
#include "sitekit/SiteRun.h"

#include <numeric>
#include <stdexcept>

using ProgramTemplate::code;
using ProgramTemplate::js;
using ProgramTemplate::number;

namespace shoppingcartJavascript {

namespace {

    using CartScript::kCookieLimit;
    // Chunk 0 and the chunks CookieName1 ... CookieName14.
    using CartScript::kMostChunks;
    using CartScript::kMostQuantity;

    const QString kCartFull = QStringLiteral("Please checkout now, your cart is full");
    const QString kAdHocCartFull = QStringLiteral("Please checkout now, the cart is full");

    template <class List> auto listAt(const List& list, qsizetype i)
    {
        if (i < 0 || i >= list.size())
            throw std::out_of_range("cart script list");
        return list.at(i);
    }

    bool dollarSign(const SiteRun& run)
    {
        return run.context().currencySign == QLatin1String("$");
    }

    bool cookieCart(const SiteRun& run)
    {
        return !run.context().payPalButtons && !project().shoppingcart.bevelGoogle;
    }

    int itemFieldCount()
    {
        return project().prefs.Comments ? 6 : 5;
    }

    QString defaultShipping(const SiteRun& run)
    {
        return CartScript::number(run.context().shippingDefault);
    }

    // What stands before an amount the page shows; a ")" closes it.
    QLatin1String shownAmountStart(const SiteRun& run)
    {
        return QLatin1String(dollarSign(run) ? "\"$\" + round(" : "round(");
    }

    // An amount as a field shows it, with the "$" sign when that is the store's sign.
    QString shownAmount(const SiteRun& run, const QString& amount)
    {
        QString shown;
        fw::append(shown, shownAmountStart(run), amount, QLatin1Char(')'));
        return shown;
    }

    // The blank line between two functions of a script.
    QString gap()
    {
        return App.KCr + App.KCr;
    }

    // What the cart script functions that every product page carries alike are made from: the line end and the
    // settings they read.
    QStringList sharedScriptValues(const SiteRun& run)
    {
        const BuildContext& context = run.context();
        const ShoppingCart& cart = project().shoppingcart;
        const auto flag = [](bool on) { return on ? QStringLiteral("1") : QStringLiteral("0"); };
        return { App.KCr, context.shippingDefault, context.tax.defaultCode, context.currencySign, flag(cart.ProcessFee),
            cart.ProcessFeeAmt, cart.CookieName, cart.CookiePath, flag(project().prefs.Comments),
            flag(project().prefs.indship), flag(cart.SingleOptionPulldown),
            flag(*project().linked.ShowNumberOfItemsInCart) };
    }

    // `make`'s text, made once a run and kept while the settings the cart functions come from stay the same.
    template <class Make> QString sharedText(SiteRun& run, const QString& name, Make make)
    {
        return run.samePerRun(name, sharedScriptValues(run), make);
    }

    // A script whose one part differs from page to page (`value`, the page's rows): the rest is filled once a run
    // (sharedText) with a slot standing in that part's place, and the page's part then goes into the slot. A fill
    // puts each value in as it is, so the text is the one a whole fill gives. fillWith fills with the given part.
    template <class Fill> QString withPageRows(SiteRun& run, const QString& name, const QString& value, Fill fillWith)
    {
        const QString slot = QChar(0xE000) + name + QChar(0xE000);
        const QString filled = sharedText(run, name, [&] { return fillWith(slot); });
        const qsizetype at = filled.indexOf(slot);
        // A settings text that held the slot itself would make it ambiguous: the page is filled whole then.
        if (at < 0 || filled.indexOf(slot, at + slot.size()) >= 0)
            return fillWith(value);
        QString out;
        out.reserve(filled.size() - slot.size() + value.size());
        out += QStringView(filled).left(at);
        out += value;
        out += QStringView(filled).mid(at + slot.size());
        return out;
    }

    QString scriptElementStart()
    {
        return QStringLiteral("<script language=\"JavaScript\"  type=\"text/javascript\">") + App.KCr;
    }

    // The statements (inside a function, with CookieAll holding a record) that read the record into the header
    // values and the item arrays. With strict, the items that the cart and checkout pages could not show safely or
    // add up are skipped.
    QString readRecord(SiteRun& run, bool strict = false)
    {
        return sharedText(
            run, strict ? QStringLiteral("readRecord strict") : QStringLiteral("readRecord"), [&run, strict] {
                return ProgramTemplate::fill(QStringLiteral("webcart/cart/read-record.js"),
                    {
                        code("DEFAULT_SHIPPING", defaultShipping(run)),
                        js("TAX_REGION", run.context().tax.defaultCode),
                        number("ITEM_FIELDS", itemFieldCount()),
                        code("ITEM_CHECK",
                            strict ? ProgramTemplate::fill(QStringLiteral("webcart/cart/read-record-check.js"),
                                { code("NEXT_ITEM", QStringLiteral("continue")) })
                                   : QString()),
                        code("READ_COMMENT",
                            project().prefs.Comments ? QStringLiteral("comments[j] = EachCookie[i+5] || \"\";")
                                                     : QString()),
                    });
            });
    }

    // The statements that store the page's cart; `fullMessage` tells the shopper that it does not fit.
    QString storeCart(SiteRun& run, const QString& fullMessage)
    {
        return sharedText(run, QStringLiteral("storeCart ") + fullMessage, [&run, &fullMessage] {
            // The fee is the setting's while it is on.
            const QString fee = project().shoppingcart.ProcessFee ? QStringLiteral("escape(")
                    + CartScript::number(project().shoppingcart.ProcessFeeAmt) + QLatin1Char(')')
                                                                  : QStringLiteral("escape(X2) || 0");
            return ProgramTemplate::fill(QStringLiteral("webcart/cart/store-cart.js"),
                {
                    code("DEFAULT_SHIPPING", defaultShipping(run)),
                    js("TAX_REGION", run.context().tax.defaultCode),
                    code("FEE_FIELD", fee),
                    js("COOKIE_NAME", CartScript::cookieName()),
                    js("COOKIE_PATH", CartScript::cookiePath()),
                    number("MOST_CHUNKS", kMostChunks),
                    number("LAST_CHUNK", kMostChunks - 1),
                    number("COOKIE_LIMIT", kCookieLimit),
                    // One item's part of the record: its fields escaped, each closed by the separator; the description
                    // with every "%" encoded, so that it reads as its text again (cartDescriptionText).
                    code("CART_ITEM",
                        QStringLiteral(
                            "escape(Xname[i]) + \"^~^\" + escape(String(sdesc[i]).replace(/%/g, \"%25\")) + "
                            "\"^~^\" + escape(cost[i]) + \"^~^\" + escape(ship[i]) + \"^~^\" + escape(quant[i]) + "
                            "\"^~^\"")
                            + (project().prefs.Comments ? QStringLiteral(" + escape(comments[i]) + \"^~^\"")
                                                        : QString())),
                    js("CART_FULL", fullMessage),
                });
        });
    }

    // The item's comment in setCookie: its parameter, how a new item takes it and how a refused one gives it back.
    struct CommentParts {
        QString parameter;
        QString add;
        QString drop;
    };

    CommentParts commentParts()
    {
        if (!project().prefs.Comments)
            return {};
        return { QStringLiteral(", PageComments"), QStringLiteral("comments[comments.length] = PageComments;"),
            QStringLiteral(" comments.length--;") };
    }

    // setCookie with the item's parameters, the comment's too where items carry one, around its steps (whole
    // statements, each line ending in "\n").
    QString setCookieFunction(const CommentParts& comment, const QString& steps)
    {
        return QStringLiteral("function setCookie(PageName, PageDesc, PageQuant, PageCost, PageShip")
            + comment.parameter + QStringLiteral(") {\n") + steps + QLatin1Char('}');
    }

    // With the single option pull-down, the pull-down's line total shows the new quantity's total.
    QString pulldownTotal(const SiteRun& run)
    {
        const QString field = QLatin1String(CartForm::kPulldownLineTotal);
        return QStringLiteral("if (f && f.%1) { f.%1.value = ").arg(field)
            + shownAmount(run, QStringLiteral("PageQuant * PageCost")) + QStringLiteral("; }");
    }

    // The three texts that tie the page's option rows to their controls: the restore clauses of initValues, the
    // line-total clauses of Calculate and the clause text of setCookie's item search.
    struct RowClauses {
        QString restore;
        QString lineTotal;
        QString clause;
    };

    // The clauses of the rows of products [firstProduct, lastProduct]; rows and items are counted from the build
    // state as it stands when the products' rows are written.
    RowClauses rowClauses(const SiteRun& run, int firstProduct, int lastProduct, bool productPage)
    {
        const bool pulldown = project().shoppingcart.SingleOptionPulldown;
        const bool comments = project().prefs.Comments;
        const bool shortForm = !productPage && project().prefs.PopupMenu1 >= 0 && project().prefs.PopupMenu1 <= 3;
        const QString restoreForm = shortForm ? QStringLiteral("f") : QStringLiteral("document.form");
        const QLatin1String commentsForm(productPage ? "document.form." : "f.");
        const QLatin1String amountStart = shownAmountStart(run);
        const QString& cr = App.KCr;
        const QList<int>& counts = run.tempcount;
        RowClauses out;
        int start = run.TempStartNumber;
        int optionNum = run.CurrentOptionNum;
        // The products before the first one hold the entries before its own.
        if (firstProduct > counts.size())
            throw std::out_of_range("cart script list");
        int entry = std::accumulate(counts.cbegin(), counts.cbegin() + qMax(firstProduct, 0), 0);
        for (int p = firstProduct; p <= lastProduct; ++p) {
            const int rows = listAt(counts, p);
            for (int k = 0; k < rows; ++k) {
                // Every row has its entry in the page's price list.
                if (entry < 0 || entry >= run.priceEntries.size())
                    throw std::out_of_range("cart script list");
                const QString t = QString::number(CartForm::itemNumber(start, k));
                const QString key = CartForm::rowKey(optionNum, pulldown ? 0 : k);
                const bool quantityRead = !pulldown || !productPage;
                const QString q = quantityRead ? CartForm::SetSCQuantity(key) : QString();
                if (!pulldown) {
                    fw::append(out.restore, QLatin1String("if (Xname[i] == '"), t, QLatin1String("')  {"),
                        QLatin1String("Xname[i] ='"), t, QLatin1String("';"));
                    if (comments)
                        fw::append(out.restore, commentsForm, CartForm::commentsName(key),
                            QLatin1String(".value = comments[i];"));
                    fw::append(out.restore, CartForm::restoreQuantityStatement(restoreForm, key), cr);
                }
                if (!(pulldown && productPage)) {
                    fw::append(out.lineTotal, QLatin1String("if (Xname[i] == '"), t, QLatin1String("')  {"),
                        QLatin1String("f."), CartForm::lineTotalName(key), QLatin1String(".value = "), amountStart,
                        QLatin1String("cartQuantity("), q, QLatin1String(")  * cost[i])"), QLatin1String(";continue;}"),
                        cr);
                }
                fw::append(out.clause, QLatin1String("        if (PageName=="), t, QLatin1String("){ Xname[i] = '"), t,
                    QLatin1String("';"));
                if (pulldown) {
                    out.clause += QLatin1String(" quant[i]=PageQuant ;");
                } else {
                    fw::append(out.clause, QLatin1String(" quant[i] = cartQuantity("), q, QLatin1String(");"));
                    if (comments) {
                        if (productPage)
                            fw::append(out.clause, QLatin1String(" comments[i] = document.form."),
                                CartForm::commentsName(key), QLatin1String(".value;"));
                        else
                            out.clause += QLatin1String(" comments[i] = PageComments;");
                    }
                    fw::append(out.clause, QLatin1String(" f."), CartForm::quantityName(key),
                        QLatin1String(".focus(); f."), CartForm::lineTotalName(key), QLatin1String(".focus();"));
                }
                fw::append(out.clause, QLatin1String(" found=1;break;}"), cr, QLatin1String("else "));
                ++entry;
            }
            start += rows;
            ++optionNum;
        }
        return out;
    }

    template <class Build> QString guarded(const char* failure, Build build)
    {
        try {
            return build();
        } catch (...) {
            notifier().message(QString::fromLatin1(failure));
            return QString();
        }
    }

    // initValues() with the page's rows' restore clauses.
    QString initValuesText(SiteRun& run, const QString& restoreClauses)
    {
        return withPageRows(run, QStringLiteral("initValues"), restoreClauses, [&run](const QString& rows) {
            return ProgramTemplate::fill(QStringLiteral("webcart/cart/init-values.js"),
                {
                    code("READ_RECORD", readRecord(run)),
                    js("LINE_TOTAL", QLatin1String(CartForm::kLineTotal)),
                    js("ZERO_TOTAL", dollarSign(run) ? QStringLiteral("$0.00") : QStringLiteral("0.00")),
                    code("RESTORE_ROWS", rows),
                });
        });
    }

} // namespace

QString JSReadRecord(SiteRun& run)
{
    return guarded("Error in JSReadRecord", [&run] { return readRecord(run, true); });
}

QString JSInitVariables(SiteRun& run)
{
    return sharedText(run, QStringLiteral("JSInitVariables"), [&run] {
        return guarded("Error in JSInitVariables", [&run] {
            return ProgramTemplate::fill(QStringLiteral("webcart/cart/globals.js"),
                {
                    ProgramTemplate::identifier("COOKIE_NAME", CartScript::cookieName()),
                    code("DEFAULT_SHIPPING", defaultShipping(run)),
                    js("TAX_REGION", run.context().tax.defaultCode),
                    code("FEE",
                        project().shoppingcart.ProcessFee ? CartScript::number(project().shoppingcart.ProcessFeeAmt)
                                                          : QStringLiteral("0")),
                    number("MOST_QUANTITY", kMostQuantity),
                });
        });
    });
}

QString JSRound()
{
    return ProgramTemplate::text(QStringLiteral("webcart/cart/round.js"));
}

QString JSOpenIn()
{
    return ProgramTemplate::text(QStringLiteral("webcart/cart/open-in.js"));
}

QString JSsameasbill()
{
    return guarded("Error in JSsameasbill", [] {
        static const char* const kFields[] = { "Name", "Street", "City", "State", "Zip", "Country", "Phone", "Fax" };
        QString text = QStringLiteral("function SAB() { f = document.form77;");
        // A field is on the page only when its section is on too.
        const bool sections = project().prefs.BI[0] && project().prefs.SI[0];
        for (int i = 1; i <= 8; ++i) {
            if (sections && project().prefs.BI[size_t(i)] && project().prefs.SI[size_t(i)])
                text += QStringLiteral(" f.%1.value = f.B%1.value;").arg(QLatin1String(kFields[i - 1]));
        }
        return text + QStringLiteral("return true;}");
    });
}

QString JSCalculate(SiteRun& run, const QString& lineTotalClauses, bool countAllowed)
{
    return guarded("Error in JSCalculate", [&] {
        const bool count = countAllowed && *project().linked.ShowNumberOfItemsInCart;
        // With one shipping cost per item the shipping total is worked out here; otherwise it is the cart page's
        // choice, restored from the cookie, and stays as it is.
        const bool itemShipping = project().prefs.indship;
        const QString cents = QStringLiteral("Math.round(parseFloat((%1 * 100).toPrecision(12)))");
        const QString name = count ? QStringLiteral("Calculate counting") : QStringLiteral("Calculate");
        return withPageRows(run, name, lineTotalClauses, [&](const QString& rows) {
            return ProgramTemplate::fill(QStringLiteral("webcart/cart/calculate.js"),
                {
                    code("SHIPPING_START",
                        itemShipping
                            ? QStringLiteral("var shipCents = ") + cents.arg(defaultShipping(run)) + QLatin1Char(';')
                            : QString()),
                    code("COUNT_ITEM", count ? QStringLiteral("j += quant[i]*1;") : QString()),
                    code("LINE_TOTALS", rows),
                    code("ADD_ITEM_SHIPPING",
                        itemShipping
                            ? QStringLiteral("if (ship[i] > 0 && quant[i] > 0) { shipCents += Math.round(quant[i] * ")
                                + cents.arg(QStringLiteral("ship[i]")) + QStringLiteral("); }")
                            : QString()),
                    code("SHIPPING_TOTAL", itemShipping ? QStringLiteral("ShipTotal = shipCents / 100;") : QString()),
                    code("TOTAL_SHOWN", shownAmount(run, QStringLiteral("Total"))),
                    code("SHOW_COUNT",
                        count ? QStringLiteral("if (f && f.totalincart) { f.totalincart.value = j; }") : QString()),
                });
        });
    });
}

QString JSSetCookie(SiteRun& run, const QString& clauseText, bool productPage)
{
    return guarded("Error in JSSetCookie", [&] {
        const CommentParts comment = commentParts();
        // The page's rows' clauses, each ending in "else", and last the search's end for another page's item.
        const QString search = clauseText + QStringLiteral("\n            { found=1; break; }");
        const QString name = productPage ? QStringLiteral("setCookie product page") : QStringLiteral("setCookie");
        return withPageRows(run, name, search, [&](const QString& rows) {
            const QString steps = ProgramTemplate::fill(QStringLiteral("webcart/cart/set-cookie-steps.js"),
                {
                    code("PULLDOWN_TOTAL",
                        project().shoppingcart.SingleOptionPulldown && productPage ? pulldownTotal(run) : QString()),
                    code("ITEM_SEARCH", rows),
                    code("ADD_COMMENT", comment.add),
                    code("STORE_CART", storeCart(run, kCartFull)),
                    code("DROP_COMMENT", comment.drop),
                });
            return ProgramTemplate::fill(QStringLiteral("webcart/cart/set-cookie.js"),
                { code("SET_COOKIE", setCookieFunction(comment, steps)) });
        });
    });
}

QString JSWriteCookie(SiteRun& run)
{
    return guarded("Error in JSWriteCookie", [&run] {
        return ProgramTemplate::fill(
            QStringLiteral("webcart/cart/write-cookie.js"), { code("STORE_CART", storeCart(run, kCartFull)) });
    });
}

QString JSGetAllCookie(SiteRun& run)
{
    return sharedText(run, QStringLiteral("JSGetAllCookie"), [] {
        return guarded("Error in JSGetAllCookie", [] {
            return ProgramTemplate::fill(QStringLiteral("webcart/cart/get-all-cookie.js"),
                       {
                           js("COOKIE_NAME", CartScript::cookieName()),
                           number("MOST_CHUNKS", kMostChunks),
                           number("ITEM_FIELDS", itemFieldCount()),
                       })
                + gap()
                // What the cart holds, and the drop of its checkout key, for the cart script that stores it.
                + ProgramTemplate::fill(QStringLiteral("webcart/cart/cart-key.js"),
                    {
                        number("ITEM_FIELDS", itemFieldCount()),
                        // An item's fields as the order script compares them, its comment too where items carry one.
                        code("HOLD_ITEM",
                            QStringLiteral("held.push(f[i], f[i+1], f[i+2], f[i+3], f[i+4]")
                                + (project().prefs.Comments ? QStringLiteral(", f[i+5] || \"\"") : QString())
                                + QStringLiteral(");")),
                        js("KEY_COOKIE", CheckoutForm::attemptCookieName()),
                        js("COOKIE_PATH", CartScript::cookiePath()),
                    });
        });
    });
}

namespace {

    // The product page's script element around its script.
    QString pageScriptStart()
    {
        return scriptElementStart() + QStringLiteral("<!-- ") + App.KCr;
    }
    QString pageScriptEnd()
    {
        return QStringLiteral("//-->") + App.KCr + QStringLiteral("</script>") + App.KCr;
    }

    QString productPageScript(SiteRun& run, const QString& restore, const QString& lineTotal, const QString& clause)
    {
        QString script;
        fw::append(script, pageScriptStart(), JSInitVariables(run), gap(), JSGetAllCookie(run), gap(),
            initValuesText(run, restore), gap(), JSCalculate(run, lineTotal, true), gap(),
            JSSetCookie(run, clause, true), gap(), JSOpenIn(), gap(), JSRound(), pageScriptEnd());
        return script;
    }

    // The product page script around its page's three parts (the rows' restore, line-total and item clauses), made
    // once a run with slots in their places and cut there: four pieces, or none when a slot did not stand exactly
    // once, in its place (a settings text that held one), and the page's script is then made whole. The script puts
    // each part in as it is, so a page's script is its pieces with its parts between them.
    QStringList productPageScriptPieces(SiteRun& run)
    {
        return run.samePerRunPieces(QStringLiteral("product page script"), sharedScriptValues(run), [&run] {
            const QString places[] = { QChar(0xE001) + QStringLiteral("restore rows") + QChar(0xE001),
                QChar(0xE001) + QStringLiteral("line total rows") + QChar(0xE001),
                QChar(0xE001) + QStringLiteral("item clauses") + QChar(0xE001) };
            const QString whole = productPageScript(run, places[0], places[1], places[2]);
            QStringList pieces;
            qsizetype from = 0;
            for (const QString& slot : places) {
                const qsizetype at = whole.count(slot) == 1 ? whole.indexOf(slot, from) : -1;
                if (at < 0)
                    return QStringList();
                pieces << whole.mid(from, at - from);
                from = at + slot.size();
            }
            pieces << whole.mid(from);
            return pieces;
        });
    }

} // namespace

QString CreateJSCookieMain(SiteRun& run)
{
    return guarded("Error in CreateJSCookieMain", [&run] {
        if (!cookieCart(run))
            return JSOpenIn() + gap();
        const RowClauses rows = rowClauses(run, 0, int(run.products.size()) - 1, false);
        QString script;
        fw::append(script, JSInitVariables(run), gap(), JSGetAllCookie(run), gap(), initValuesText(run, rows.restore),
            gap(), JSCalculate(run, rows.lineTotal, false), gap(), JSSetCookie(run, rows.clause, false), gap(),
            JSRound(), gap(), JSOpenIn(), gap());
        return script;
    });
}

QString CreateJSCookieInd(SiteRun& run, int p)
{
    if (run.products.isEmpty() || p < 0 || p >= run.tempcount.size())
        return QString();
    return guarded("Error in CreateJSCookieInd", [&run, p] {
        if (!cookieCart(run))
            return pageScriptStart() + JSOpenIn() + gap() + JSRound() + pageScriptEnd();
        const RowClauses rows = rowClauses(run, p, p, true);
        const QStringList pieces = productPageScriptPieces(run);
        if (pieces.size() != 4)
            return productPageScript(run, rows.restore, rows.lineTotal, rows.clause);
        QString script;
        fw::append(
            script, pieces.at(0), rows.restore, pieces.at(1), rows.lineTotal, pieces.at(2), rows.clause, pieces.at(3));
        return script;
    });
}

QString JSSetCookieandRedirect(SiteRun& run, const QString& text, bool flag)
{
    Q_UNUSED(text)
    return guarded("Error in JSSetCookie", [&run, flag] {
        const CommentParts comment = commentParts();
        const QString steps = ProgramTemplate::fill(QStringLiteral("webcart/cart/set-cookie-redirect-steps.js"),
            {
                // The stand-alone page need not carry the product page's form.
                code("PULLDOWN_TOTAL",
                    flag && project().shoppingcart.SingleOptionPulldown ? pulldownTotal(run) : QString()),
                code("DEFAULT_COMMENT",
                    project().prefs.Comments
                        ? QStringLiteral("if (PageComments === undefined) { PageComments = \"\"; }")
                        : QString()),
                code("READ_RECORD", readRecord(run)),
                code("ADD_COMMENT", comment.add),
                code("STORE_CART", storeCart(run, kAdHocCartFull)),
                js("CART_PAGE", QStringLiteral("viewcart") + project().prefs.filesuffix),
            });
        const QString setCookie = ProgramTemplate::fill(QStringLiteral("webcart/cart/set-cookie-redirect.js"),
            { code("SET_COOKIE", setCookieFunction(comment, steps)) });
        return scriptElementStart() + QStringLiteral("<!-- Hide from older browsers") + App.KCr + JSInitVariables(run)
            + JSGetAllCookie(run) + App.KCr + JSRound() + setCookie + QStringLiteral("//-->") + App.KCr
            + QStringLiteral("</script>") + App.KCr + PageTemplate::javaScriptNotice();
    });
}

QString JS_coupon(const SiteRun& run)
{
    return ProgramTemplate::fill(QStringLiteral("webcart/cartpages/coupon-check.js"),
        { ProgramTemplate::js("SIGN", run.context().currencySign) });
}

QString JScreateRequestObject(bool callSearch)
{
    return ProgramTemplate::fill(QStringLiteral("webcart/search/request-object.js"),
        { ProgramTemplate::code("KEYWORDS_CALL", callSearch ? QStringLiteral("search(keyValue);") : QString()) });
}

} // namespace shoppingcartJavascript
