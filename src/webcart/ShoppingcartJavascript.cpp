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

using ProgramTemplate::Code;
using ProgramTemplate::code;
using ProgramTemplate::js;
using ProgramTemplate::number;
namespace T = ProgramTemplate;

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
        return !run.context().payPalButtons && !run.project().shoppingcart.bevelGoogle;
    }

    int itemFieldCount(const SiteRun& run)
    {
        return run.project().prefs.Comments ? 6 : 5;
    }

    Code defaultShipping(const SiteRun& run)
    {
        return T::decimal(CartScript::number(run.context().shippingDefault));
    }

    // What stands before an amount the page shows; a ")" closes it.
    T::Fixed shownAmountStart(const SiteRun& run)
    {
        return dollarSign(run) ? T::Fixed("\"$\" + round(") : T::Fixed("round(");
    }

    // An amount as a field shows it, with the "$" sign when that is the store's sign.
    Code shownAmount(const SiteRun& run, const Code& amount)
    {
        return T::Script() << shownAmountStart(run) << amount << ")";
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
        const ShoppingCart& cart = run.project().shoppingcart;
        const auto flag = [](bool on) { return on ? QStringLiteral("1") : QStringLiteral("0"); };
        return { App.KCr, context.shippingDefault, context.tax.defaultCode, context.currencySign, flag(cart.ProcessFee),
            cart.ProcessFeeAmt, cart.CookieName, cart.CookiePath, flag(run.project().prefs.Comments),
            flag(run.project().prefs.indship), flag(cart.SingleOptionPulldown),
            flag(*run.project().linked.ShowNumberOfItemsInCart) };
    }

    // `make`'s text, made once a run and kept while the settings the cart functions come from stay the same.
    template <class Make> auto sharedText(SiteRun& run, const QString& name, Make make)
    {
        return run.samePerRun(name, sharedScriptValues(run), make);
    }

    // A script whose one part differs from page to page (`value`, the page's rows): the rest is filled once a run
    // (sharedText) with a slot standing in that part's place, and the page's part then goes into the slot. A fill
    // puts each value in as it is, so the text is the one a whole fill gives. fillWith fills with the given part.
    template <class Fill> Code withPageRows(SiteRun& run, T::Fixed name, const Code& value, Fill fillWith)
    {
        const Code place = T::slot(name);
        const Code filled = sharedText(run, name.toString(), [&] { return fillWith(place); });
        const QList<Code> pieces = filled.cut({ place });
        // A settings text that held the slot itself would make it ambiguous: the page is filled whole then.
        if (pieces.size() != 2)
            return fillWith(value);
        return pieces.at(0) + value + pieces.at(1);
    }

    QString scriptElementStart()
    {
        return QStringLiteral("<script language=\"JavaScript\"  type=\"text/javascript\">") + App.KCr;
    }

    // The statements (inside a function, with CookieAll holding a record) that read the record into the header
    // values and the item arrays. With strict, the items that the cart and checkout pages could not show safely or
    // add up are skipped.
    Code readRecord(SiteRun& run, bool strict = false)
    {
        return sharedText(
            run, strict ? QStringLiteral("readRecord strict") : QStringLiteral("readRecord"), [&run, strict] {
                return ProgramTemplate::fill(QStringLiteral("webcart/cart/read-record.js"),
                    {
                        code("DEFAULT_SHIPPING", defaultShipping(run)),
                        js("TAX_REGION", run.context().tax.defaultCode),
                        number("ITEM_FIELDS", itemFieldCount(run)),
                        code("ITEM_CHECK",
                            strict ? ProgramTemplate::fill(QStringLiteral("webcart/cart/read-record-check.js"),
                                { code("NEXT_ITEM", T::fixed("continue")) })
                                   : Code()),
                        code("READ_COMMENT",
                            run.project().prefs.Comments ? T::fixed("comments[j] = EachCookie[i+5] || \"\";") : Code()),
                    });
            });
    }

    // The statements that store the page's cart; `fullMessage` tells the shopper that it does not fit.
    Code storeCart(SiteRun& run, const QString& fullMessage)
    {
        return sharedText(run, QStringLiteral("storeCart ") + fullMessage, [&run, &fullMessage] {
            // The fee is the setting's while it is on.
            const Code fee = run.project().shoppingcart.ProcessFee ? T::Script()
                    << "escape(" << T::decimal(CartScript::number(run.project().shoppingcart.ProcessFeeAmt)) << ")"
                                                                   : T::fixed("escape(X2) || 0");
            return ProgramTemplate::fill(QStringLiteral("webcart/cart/store-cart.js"),
                {
                    code("DEFAULT_SHIPPING", defaultShipping(run)),
                    js("TAX_REGION", run.context().tax.defaultCode),
                    code("FEE_FIELD", fee),
                    js("COOKIE_NAME", CartScript::cookieName(run)),
                    js("COOKIE_PATH", CartScript::cookiePath(run)),
                    number("MOST_CHUNKS", kMostChunks),
                    // (the number of the last chunk in the mark that ends chunk 0)
                    js("LAST_CHUNK", QString::number(kMostChunks - 1)),
                    number("COOKIE_LIMIT", kCookieLimit),
                    // One item's part of the record: its fields escaped, each closed by the separator; the description
                    // with every "%" encoded, so that it reads as its text again (cartDescriptionText).
                    code("CART_ITEM",
                        run.project().prefs.Comments
                            ? T::fixed(
                                "escape(Xname[i]) + \"^~^\" + escape(String(sdesc[i]).replace(/%/g, \"%25\")) + "
                                "\"^~^\" + escape(cost[i]) + \"^~^\" + escape(ship[i]) + \"^~^\" + escape(quant[i]) + "
                                "\"^~^\" + escape(comments[i]) + \"^~^\"")
                            : T::fixed(
                                "escape(Xname[i]) + \"^~^\" + escape(String(sdesc[i]).replace(/%/g, \"%25\")) + "
                                "\"^~^\" + escape(cost[i]) + \"^~^\" + escape(ship[i]) + \"^~^\" + escape(quant[i]) + "
                                "\"^~^\"")),
                    js("CART_FULL", fullMessage),
                });
        });
    }

    // The item's comment in setCookie: its parameter, how a new item takes it and how a refused one gives it back.
    struct CommentParts {
        bool on = false;
        Code add;
        Code drop;
    };

    CommentParts commentParts(const SiteRun& run)
    {
        if (!run.project().prefs.Comments)
            return {};
        return { true, T::fixed("comments[comments.length] = PageComments;"), T::fixed(" comments.length--;") };
    }

    // setCookie with the item's parameters, the comment's too where items carry one, around its steps (whole
    // statements, each line ending in "\n").
    Code setCookieFunction(const CommentParts& comment, const Code& steps)
    {
        T::Script function;
        function << "function setCookie(PageName, PageDesc, PageQuant, PageCost, PageShip";
        if (comment.on)
            function << ", PageComments";
        return function << ") {\n" << steps << "}";
    }

    // With the single option pull-down, the pull-down's line total shows the new quantity's total.
    Code pulldownTotal(const SiteRun& run)
    {
        const Code field = T::name(QLatin1String(CartForm::kPulldownLineTotal));
        return T::Script() << "if (f && f." << field << ") { f." << field
                           << ".value = " << shownAmount(run, T::fixed("PageQuant * PageCost")) << "; }";
    }

    // The three texts that tie the page's option rows to their controls: the restore clauses of initValues, the
    // line-total clauses of Calculate and the clause text of setCookie's item search.
    struct RowClauses {
        Code restore;
        Code lineTotal;
        Code clause;
    };

    // The clauses of the rows of products [firstProduct, lastProduct]; rows and items are counted from the build
    // state as it stands when the products' rows are written.
    RowClauses rowClauses(
        const SiteRun& run, const SiteRun::PriceList& prices, int firstProduct, int lastProduct, bool productPage)
    {
        const bool pulldown = run.project().shoppingcart.SingleOptionPulldown;
        const bool comments = run.project().prefs.Comments;
        const bool shortForm
            = !productPage && run.project().prefs.PopupMenu1 >= 0 && run.project().prefs.PopupMenu1 <= 3;
        const T::Fixed restoreForm = shortForm ? T::Fixed("f") : T::Fixed("document.form");
        const T::Fixed commentsForm = productPage ? T::Fixed("document.form.") : T::Fixed("f.");
        const T::Fixed amountStart = shownAmountStart(run);
        const Code cr = T::whitespace(App.KCr);
        const QList<int>& counts = prices.tempcount;
        T::Script restore;
        T::Script lineTotal;
        T::Script clause;
        // (about what a row's clauses take)
        const qsizetype rowsMade = std::accumulate(counts.cbegin() + qBound(0, firstProduct, int(counts.size())),
            counts.cbegin() + qBound(0, lastProduct + 1, int(counts.size())), qsizetype(0));
        restore.reserve(rowsMade * 200);
        lineTotal.reserve(rowsMade * 120);
        clause.reserve(rowsMade * 200);
        int start = run.counters.TempStartNumber;
        int optionNum = run.counters.CurrentOptionNum;
        // The products before the first one hold the entries before its own.
        if (firstProduct > counts.size())
            throw std::out_of_range("cart script list");
        int entry = std::accumulate(counts.cbegin(), counts.cbegin() + qMax(firstProduct, 0), 0);
        for (int p = firstProduct; p <= lastProduct; ++p) {
            const int rows = listAt(counts, p);
            for (int k = 0; k < rows; ++k) {
                // Every row has its entry in the page's price list.
                if (entry < 0 || entry >= prices.priceEntries.size())
                    throw std::out_of_range("cart script list");
                const Code number = T::integer(CartForm::itemNumber(start, k));
                const QString& t = number.text();
                const QString key = CartForm::rowKey(optionNum, pulldown ? 0 : k);
                const Code suffix = T::namePart(key);
                const bool quantityRead = !pulldown || !productPage;
                const Code q = quantityRead ? CartForm::quantityCode(run, key) : Code();
                if (!pulldown) {
                    restore << "if (Xname[i] == '" << T::jsText(t) << "')  {"
                            << "Xname[i] ='" << T::jsText(t) << "';";
                    if (comments)
                        restore << commentsForm << CartForm::kComments << suffix << ".value = comments[i];";
                    restore << CartForm::restoreQuantityStatement(run, restoreForm, key) << cr;
                }
                if (!(pulldown && productPage)) {
                    lineTotal << "if (Xname[i] == '" << T::jsText(t) << "')  {"
                              << "f." << CartForm::kLineTotal << suffix << ".value = " << amountStart << "cartQuantity("
                              << q << ")  * cost[i])"
                              << ";continue;}" << cr;
                }
                clause << "        if (PageName==" << number << "){ Xname[i] = '" << T::jsText(t) << "';";
                if (pulldown) {
                    clause << " quant[i]=PageQuant ;";
                } else {
                    clause << " quant[i] = cartQuantity(" << q << ");";
                    if (comments) {
                        if (productPage)
                            clause << " comments[i] = document.form." << CartForm::kComments << suffix << ".value;";
                        else
                            clause << " comments[i] = PageComments;";
                    }
                    clause << " f." << CartForm::kQuantity << suffix << ".focus(); f." << CartForm::kLineTotal << suffix
                           << ".focus();";
                }
                clause << " found=1;break;}" << cr << "else ";
                ++entry;
            }
            start += rows;
            ++optionNum;
        }
        return { restore, lineTotal, clause };
    }

    template <class Build> auto guarded(const char* failure, Build build) -> decltype(build())
    {
        try {
            return build();
        } catch (...) {
            notifier().message(QString::fromLatin1(failure));
            return {};
        }
    }

    // initValues() with the page's rows' restore clauses.
    Code initValuesText(SiteRun& run, const Code& restoreClauses)
    {
        return withPageRows(run, "initValues", restoreClauses, [&run](const Code& rows) {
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

Code JSReadRecord(SiteRun& run)
{
    return guarded("Error in JSReadRecord", [&run] { return readRecord(run, true); });
}

QString JSInitVariables(SiteRun& run)
{
    return sharedText(run, QStringLiteral("JSInitVariables"), [&run] {
        return guarded("Error in JSInitVariables", [&run] {
            return ProgramTemplate::fill(QStringLiteral("webcart/cart/globals.js"),
                {
                    ProgramTemplate::identifier("COOKIE_NAME", CartScript::cookieName(run)),
                    code("DEFAULT_SHIPPING", defaultShipping(run)),
                    js("TAX_REGION", run.context().tax.defaultCode),
                    code("FEE",
                        run.project().shoppingcart.ProcessFee
                            ? T::decimal(CartScript::number(run.project().shoppingcart.ProcessFeeAmt))
                            : T::fixed("0")),
                    number("MOST_QUANTITY", kMostQuantity),
                });
        });
    }).text();
}

QString JSRound()
{
    return ProgramTemplate::text(QStringLiteral("webcart/cart/round.js"));
}

QString JSOpenIn()
{
    return ProgramTemplate::text(QStringLiteral("webcart/cart/open-in.js"));
}

QString JSsameasbill(const SiteRun& run)
{
    return guarded("Error in JSsameasbill", [&run] {
        static const char* const kFields[] = { "Name", "Street", "City", "State", "Zip", "Country", "Phone", "Fax" };
        QString text = QStringLiteral("function SAB() { f = document.form77;");
        // A field is on the page only when its section is on too.
        const bool sections = run.project().prefs.BI[0] && run.project().prefs.SI[0];
        for (int i = 1; i <= 8; ++i) {
            if (sections && run.project().prefs.BI[size_t(i)] && run.project().prefs.SI[size_t(i)])
                text += QStringLiteral(" f.%1.value = f.B%1.value;").arg(QLatin1String(kFields[i - 1]));
        }
        return text + QStringLiteral("return true;}");
    });
}

QString JSCalculate(SiteRun& run, const Code& lineTotalClauses, bool countAllowed)
{
    return guarded("Error in JSCalculate", [&]() -> Code {
        const bool count = countAllowed && *run.project().linked.ShowNumberOfItemsInCart;
        // With one shipping cost per item the shipping total is worked out here; otherwise it is the cart page's
        // choice, restored from the cookie, and stays as it is.
        const bool itemShipping = run.project().prefs.indship;
        const auto cents = [](const Code& amount) -> Code {
            return T::Script() << "Math.round(parseFloat((" << amount << " * 100).toPrecision(12)))";
        };
        const T::Fixed name = count ? T::Fixed("Calculate counting") : T::Fixed("Calculate");
        return withPageRows(run, name, lineTotalClauses, [&](const Code& rows) {
            return ProgramTemplate::fill(QStringLiteral("webcart/cart/calculate.js"),
                {
                    code("SHIPPING_START",
                        itemShipping ? T::Script() << "var shipCents = " << cents(defaultShipping(run)) << ";"
                                     : Code()),
                    code("COUNT_ITEM", count ? T::fixed("j += quant[i]*1;") : Code()),
                    code("LINE_TOTALS", rows),
                    code("ADD_ITEM_SHIPPING",
                        itemShipping ? T::Script()
                                << "if (ship[i] > 0 && quant[i] > 0) { shipCents += Math.round(quant[i] * "
                                << cents(T::fixed("ship[i]")) << "); }"
                                     : Code()),
                    code("SHIPPING_TOTAL", itemShipping ? T::fixed("ShipTotal = shipCents / 100;") : Code()),
                    code("TOTAL_SHOWN", shownAmount(run, T::fixed("Total"))),
                    code("SHOW_COUNT",
                        count ? T::fixed("if (f && f.totalincart) { f.totalincart.value = j; }") : Code()),
                });
        });
    }).text();
}

QString JSSetCookie(SiteRun& run, const Code& clauseText, bool productPage)
{
    return guarded("Error in JSSetCookie", [&]() -> Code {
        const CommentParts comment = commentParts(run);
        // The page's rows' clauses, each ending in "else", and last the search's end for another page's item.
        const Code search = T::Script() << clauseText << "\n            { found=1; break; }";
        const T::Fixed name = productPage ? T::Fixed("setCookie product page") : T::Fixed("setCookie");
        return withPageRows(run, name, search, [&](const Code& rows) {
            const Code steps = ProgramTemplate::fill(QStringLiteral("webcart/cart/set-cookie-steps.js"),
                {
                    code("PULLDOWN_TOTAL",
                        run.project().shoppingcart.SingleOptionPulldown && productPage ? pulldownTotal(run) : Code()),
                    code("ITEM_SEARCH", rows),
                    code("ADD_COMMENT", comment.add),
                    code("STORE_CART", storeCart(run, kCartFull)),
                    code("DROP_COMMENT", comment.drop),
                });
            return ProgramTemplate::fill(QStringLiteral("webcart/cart/set-cookie.js"),
                { code("SET_COOKIE", setCookieFunction(comment, steps)) });
        });
    }).text();
}

QString JSWriteCookie(SiteRun& run)
{
    return guarded("Error in JSWriteCookie", [&run] {
        return ProgramTemplate::fill(
            QStringLiteral("webcart/cart/write-cookie.js"), { code("STORE_CART", storeCart(run, kCartFull)) });
    }).text();
}

QString JSGetAllCookie(SiteRun& run)
{
    return sharedText(run, QStringLiteral("JSGetAllCookie"), [&run] {
        return guarded("Error in JSGetAllCookie", [&run] {
            return ProgramTemplate::fill(QStringLiteral("webcart/cart/get-all-cookie.js"),
                       {
                           js("COOKIE_NAME", CartScript::cookieName(run)),
                           number("MOST_CHUNKS", kMostChunks),
                           number("ITEM_FIELDS", itemFieldCount(run)),
                       })
                + T::whitespace(gap())
                // What the cart holds, and the drop of its checkout key, for the cart script that stores it.
                + ProgramTemplate::fill(QStringLiteral("webcart/cart/cart-key.js"),
                    {
                        number("ITEM_FIELDS", itemFieldCount(run)),
                        // An item's fields as the order script compares them, its comment too where items carry one.
                        code("HOLD_ITEM",
                            run.project().prefs.Comments
                                ? T::fixed("held.push(f[i], f[i+1], f[i+2], f[i+3], f[i+4], f[i+5] || \"\");")
                                : T::fixed("held.push(f[i], f[i+1], f[i+2], f[i+3], f[i+4]);")),
                        js("KEY_COOKIE", CheckoutForm::attemptCookieName(run)),
                        js("COOKIE_PATH", CartScript::cookiePath(run)),
                    });
        });
    }).text();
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

    QString productPageScript(SiteRun& run, const Code& restore, const Code& lineTotal, const Code& clause)
    {
        QString script;
        fw::append(script, pageScriptStart(), JSInitVariables(run), gap(), JSGetAllCookie(run), gap(),
            initValuesText(run, restore).text(), gap(), JSCalculate(run, lineTotal, true), gap(),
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
            const Code places[] = { T::slot("restore rows"), T::slot("line total rows"), T::slot("item clauses") };
            const QString whole = productPageScript(run, places[0], places[1], places[2]);
            QStringList pieces;
            qsizetype from = 0;
            for (const Code& place : places) {
                const QString& slot = place.text();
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

QString CreateJSCookieMain(SiteRun& run, const SiteRun::PriceList& prices)
{
    return guarded("Error in CreateJSCookieMain", [&run, &prices] {
        if (!cookieCart(run))
            return JSOpenIn() + gap();
        const RowClauses rows = rowClauses(run, prices, 0, int(run.products.size()) - 1, false);
        QString script;
        fw::append(script, JSInitVariables(run), gap(), JSGetAllCookie(run), gap(),
            initValuesText(run, rows.restore).text(), gap(), JSCalculate(run, rows.lineTotal, false), gap(),
            JSSetCookie(run, rows.clause, false), gap(), JSRound(), gap(), JSOpenIn(), gap());
        return script;
    });
}

QString CreateJSCookieInd(SiteRun& run, int p)
{
    if (run.products.isEmpty() || p < 0 || p >= run.prices().tempcount.size())
        return QString();
    return guarded("Error in CreateJSCookieInd", [&run, p] {
        if (!cookieCart(run))
            return pageScriptStart() + JSOpenIn() + gap() + JSRound() + pageScriptEnd();
        const RowClauses rows = rowClauses(run, run.prices(), p, p, true);
        const QStringList pieces = productPageScriptPieces(run);
        if (pieces.size() != 4)
            return productPageScript(run, rows.restore, rows.lineTotal, rows.clause);
        QString script;
        fw::append(script, pieces.at(0), rows.restore.text(), pieces.at(1), rows.lineTotal.text(), pieces.at(2),
            rows.clause.text(), pieces.at(3));
        return script;
    });
}

QString JSSetCookieandRedirect(SiteRun& run, const QString& text, bool flag)
{
    Q_UNUSED(text)
    return guarded("Error in JSSetCookie", [&run, flag] {
        const CommentParts comment = commentParts(run);
        const Code steps = ProgramTemplate::fill(QStringLiteral("webcart/cart/set-cookie-redirect-steps.js"),
            {
                // The stand-alone page need not carry the product page's form.
                code("PULLDOWN_TOTAL",
                    flag && run.project().shoppingcart.SingleOptionPulldown ? pulldownTotal(run) : Code()),
                code("DEFAULT_COMMENT",
                    run.project().prefs.Comments ? T::fixed("if (PageComments === undefined) { PageComments = \"\"; }")
                                                 : Code()),
                code("READ_RECORD", readRecord(run)),
                code("ADD_COMMENT", comment.add),
                code("STORE_CART", storeCart(run, kAdHocCartFull)),
                js("CART_PAGE", QStringLiteral("viewcart") + run.project().prefs.filesuffix),
            });
        const QString setCookie = ProgramTemplate::fill(QStringLiteral("webcart/cart/set-cookie-redirect.js"),
            { code("SET_COOKIE", setCookieFunction(comment, steps)) })
                                      .text();
        return scriptElementStart() + QStringLiteral("<!-- Hide from older browsers") + App.KCr + JSInitVariables(run)
            + JSGetAllCookie(run) + App.KCr + JSRound() + setCookie + QStringLiteral("//-->") + App.KCr
            + QStringLiteral("</script>") + App.KCr + PageTemplate::javaScriptNotice();
    });
}

QString JS_coupon(const SiteRun& run)
{
    return ProgramTemplate::fill(QStringLiteral("webcart/cartpages/coupon-check.js"),
        { ProgramTemplate::js("SIGN", run.context().currencySign) })
        .text();
}

QString JScreateRequestObject(bool callSearch)
{
    return ProgramTemplate::fill(QStringLiteral("webcart/search/request-object.js"),
        { ProgramTemplate::code("KEYWORDS_CALL", callSearch ? T::fixed("search(keyValue);") : Code()) })
        .text();
}

} // namespace shoppingcartJavascript
