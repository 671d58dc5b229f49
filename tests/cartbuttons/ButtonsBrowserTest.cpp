// The buttons as a browser sees them: each theme's buttons on a page in the output folder and on a product page
// one folder down, with captions, page names and addresses full of quotes, apostrophes and ampersands. The page
// records script errors, reads every value and alt text back, runs every click handler against recording stand-ins
// of the site's script functions, and checks that every image it shows has loaded.

#include "ButtonsFixture.h"
#include "support/HeadlessBrowser.h"
#include "support/RequirePeer.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

namespace {

const char* kPageHead = R"(<!DOCTYPE html>
<html><head><meta charset="utf-8"><script>
var errors = [], calls = [];
window.onerror = function (m) { errors.push(String(m)); };
function OpenIn(x) { calls.push(['OpenIn', x]); return false; }
function setCookie() { calls.push(['setCookie'].concat(Array.prototype.slice.call(arguments))); }
function setCookie2(a, b) { calls.push(['setCookie2', a, b]); }
function deleteItem(a) { calls.push(['deleteItem', a]); }
function EmptyCart() { calls.push(['EmptyCart']); }
function EnterPage(p) { calls.push(['EnterPage', p]); return false; }
function VerifySubmit() { calls.push(['VerifySubmit']); return true; }
var returnIndex = '3', returnAlbum = '2';
</script></head><body>
<form name="form77" id="form77" action="#" onsubmit="calls.push(['onsubmit']); return false;">
<input type="text" name="t1" value="5">
)";

// Closes the form and collects the results. It waits for `onload`, because only then have the
// images finished loading and `naturalWidth` tells something. The form's `submit` is replaced by a
// recorder before any handler runs. Each `onclick` text is compiled with a parameter named
// `location`, so a handler that sets `location.href` writes to a plain object and the page stays
// where it is. `calls` gets a new array per element, which keeps one button's calls apart from the
// next. The result is written as Base64 of UTF-8 JSON, so no character in it needs escaping in the
// dumped page.
const char* kPageTail = R"(</form>
<script>
window.onload = function () {
  document.form77.submit = function () { calls.push(['submit']); };
  var out = {errors: errors, buttons: {}};
  var divs = document.querySelectorAll('div.button');
  for (var d = 0; d < divs.length; ++d) {
    var list = [], els = divs[d].querySelectorAll('input, a, img');
    for (var e = 0; e < els.length; ++e) {
      var el = els[e], r = {tag: el.tagName.toLowerCase()};
      ['value', 'alt', 'src', 'href', 'class', 'id', 'type'].forEach(function (a) {
        if (el.hasAttribute(a)) r[a] = el.getAttribute(a);
      });
      if (el.tagName == 'IMG') r.loaded = el.complete && el.naturalWidth > 0;
      if (el.hasAttribute('onclick')) {
        calls = [];
        var loc = {href: ''};
        try { new Function('location', el.getAttribute('onclick')).call(el, loc); }
        catch (x) { errors.push(divs[d].id + ': ' + x); }
        r.calls = calls;
        r.location = loc.href;
      }
      list.push(r);
    }
    out.buttons[divs[d].id] = list;
  }
  var pre = document.createElement('pre');
  pre.id = 'result';
  pre.textContent = btoa(unescape(encodeURIComponent(JSON.stringify(out))));
  document.body.appendChild(pre);
};
</script></body></html>
)";

// Loads the page in headless Chromium and returns what its closing script found. `started` tells whether the browser
// started and ended well; where it did not, `problem` says how it ended and what it said.
QJsonObject runPage(const QString& page, QString* problem, bool* started)
{
    // A profile folder of its own for this run. It is removed when the function returns, so it
    // must be declared before the browser is started and outlive it.
    QTemporaryDir profile;
    const BrowserDump dump = dumpDom(page,
        { QStringLiteral("--user-data-dir=") + profile.path(), QStringLiteral("--allow-file-access-from-files") });
    *started = dump.answered;
    // Two failures are kept apart: a browser that did not answer leaves `started` false, while a
    // page without a result leaves it true and only fills `problem`. The caller tests them in that
    // order.
    if (!dump.answered) {
        *problem = dump.problem;
        return {};
    }
    const QString& dom = dump.dom;
    // The dump also holds the page's own script, which mentions `result` but never this literal
    // tag, so only the element added at the end can match.
    static const QRegularExpression result(QStringLiteral(R"(<pre id="result">([A-Za-z0-9+/=]*)</pre>)"));
    const QRegularExpressionMatch m = result.match(dom);
    // No match means that the closing script did not run to its end. The first 2000 characters of
    // the page go into the message to show how far it came.
    if (!m.hasMatch()) {
        *problem = QStringLiteral("no result in the page: ") + dom.left(2000);
        return {};
    }
    // Text that is not JSON gives an empty object. The caller then finds no elements for its first
    // button and fails on the count.
    return QJsonDocument::fromJson(QByteArray::fromBase64(m.captured(1).toLatin1())).object();
}

// Turns a JSON array such as ["setCookie2","A1","5"] into a list that can be compared with an
// expectation. A missing value or one that is no array gives an empty list, and an element that is
// not a string gives an empty string.
QStringList strings(const QJsonValue& v)
{
    QStringList list;
    for (const QJsonValue& x : v.toArray())
        list << x.toString();
    return list;
}

// What one button must look like and do in the browser.
struct Expected {
    // Used twice: as the id of the `div` around the button, and as the key under which the page
    // reports it. It must therefore be unique within a page.
    QString id;
    QString text; // the writer's result
    QString caption; // value or alt; empty where the button shows none (checkout and empty-cart images)
    QString imageName; // the copy's name in the output folder (themes 1 to 6), relative to the page
    QString href; // image themes: the link's fixed address; "" for none to check
    QStringList call; // what a click calls, in both kinds of button (first call only)
    // Empty means that `call` holds for theme 0 too. The single entry "-" means that the plain
    // button has no handler and must be a native submit button.
    QStringList plainCall; // theme 0, when it differs from call
    QString location; // image themes: where a click sends the browser itself
};

// Runs the writers with captions that are hard to quote and pairs each result with what the
// browser must report. `buttons()` calls the writers when it is called, so theme, custom images
// and output folder have to be set before it. `section()` then wraps one result so that it can
// stand in a page.
class ButtonsInBrowser : public ButtonsFixture {
protected:
    void SetUp() override
    {
        // The base goes first: it resets the settings and sets its own captions, which would
        // overwrite the ones below.
        ButtonsFixture::SetUp();
        KX_REQUIRE_PEER(!browserProgram().isEmpty(), "Chromium");
        // Every caption differs and carries the characters that end attributes and script strings.
        const QString hostile = QStringLiteral(" \"q\" & 'a' <i> \\ ");
        // An undoubled backslash before the final space would vanish from a script string, so the
        // caption read back would be one character short. The quotes would end an attribute or a
        // string early in the same way.
        prefs.TextViewCart = QStringLiteral("View Cart") + hostile;
        prefs.TextCheckout = QStringLiteral("Checkout") + hostile;
        prefs.TextViewIndex = QStringLiteral("Index") + hostile;
        prefs.TextAlbumLink = QStringLiteral("Album") + hostile;
        prefs.TextNext = QStringLiteral("Next") + hostile;
        prefs.TextPrevious = QStringLiteral("Prev") + hostile;
        prefs.textcartdelete = QStringLiteral("Delete") + hostile;
        prefs.textcartemptycart = QStringLiteral("Empty") + hostile;
        prefs.textcartsubmit = QStringLiteral("Submit") + hostile;
        prefs.textcartAddtocart = QStringLiteral("Add") + hostile;
        prefs.textcartChange = QStringLiteral("Change") + hostile;
        prefs.FileIndexName = QStringLiteral("in'dex"); // one path component: the quote is encoded in links
    }

    // The buttons of one page at a depth, with what each must do.
    QList<Expected> buttons(int depth)
    {
        // The shared images and the cart, index and album pages lie in the output folder itself,
        // so a page one folder down reaches them through "../".
        const QString up = depth == 0 ? QString() : QStringLiteral("../");
        // Expected values hold this text unescaped: the browser undoes attribute and script
        // escapes before the page reads or calls anything.
        const QString query = QStringLiteral("index=2&note=\"it's\"");
        const QString address = QStringLiteral("https://shop.example/checkout1.html?a=1&b='c\"");
        // These arguments are script source already and go into the handler as such. The escaped
        // \'mug\' therefore arrives at `setCookie` as plain 'mug'.
        const QString args = QStringLiteral(R"('7','Blue \'mug\'','1','9.95','0')");
        const QString next = QStringLiteral("p 02's.html");
        // The space becomes %20 and the apostrophe %27. Neighbouring pages share a folder, so this
        // link gets no "../" at either depth, while the button's image does.
        const QString nextLink = QStringLiteral("p%2002%27s.html");
        QList<Expected> list;
        // In the image themes this link works by its `href` alone, so `call` stays empty. Only the
        // plain button goes through `OpenIn`, which `plainCall` states.
        list << Expected { "viewcart", ButtonsForCart.ButtonViewCartCreate(buttonRun(), depth, query),
            prefs.TextViewCart, up + "viewcartPic1.gif", up + "viewcart.html?" + query, {},
            { "OpenIn", up + "viewcart.html?" + query }, {} };
        list << Expected { "checkout", ButtonsForCart.ButtonCheckoutCreate(buttonRun(), depth, QString()),
            prefs.TextCheckout, up + "CheckoutPic1.gif", up + "checkout.html", {}, { "OpenIn", up + "checkout.html" },
            {} };
        list << Expected { "viewindex", ButtonsForCart.ButtonViewIndexCreate(buttonRun(), depth, false, QString()),
            prefs.TextViewIndex, up + "viewIndexPic1.gif", up + "in%27dex.html", {}, { "OpenIn", up + "in%27dex.html" },
            {} };
        list << Expected { "viewalbum", ButtonsForCart.ButtonViewAlbumCreate(buttonRun(), depth, false),
            prefs.TextAlbumLink, up + "viewAlbumPic1.gif", up + "albums.html", {}, { "OpenIn", up + "albums.html" },
            {} };
        list << Expected { "next", ButtonsForCart.ButtonNextPageCreate(buttonRun(), next, depth), prefs.TextNext,
            up + "NextpagePic1.gif", nextLink, {}, { "OpenIn", nextLink }, {} };
        list << Expected { "previous", ButtonsForCart.ButtonPreviousPageCreate(buttonRun(), next, depth),
            prefs.TextPrevious, up + "previousPagePic1.gif", nextLink, {}, { "OpenIn", nextLink }, {} };
        // The id "7" gives the link "#a7", a place on the same page, so it carries no prefix at
        // any depth. Both kinds of button call `setCookie` with the five arguments.
        list << Expected { "addtocart",
            ButtonsForCart.ButtonAddToCartCreate(buttonRun(), args, depth, QStringLiteral("7")),
            prefs.textcartAddtocart, up + "AddToCartPic1.gif", QStringLiteral("#a7"),
            { "setCookie", "7", "Blue 'mug'", "1", "9.95", "0" }, {}, {} };
        // The remaining buttons are checked only on a page in the output folder itself.
        if (depth > 0)
            return list;
        // The fixed `href` stays in%27dex.html, but a click goes to the page the visitor came
        // from: with `returnIndex` at '3' that is in%27dex3.html. The plain button passes it to
        // `OpenIn`, the image button assigns it to `location.href`.
        list << Expected { "viewindex-cart", ButtonsForCart.ButtonViewIndexCreate(buttonRun(), 0, true, QString()),
            prefs.TextViewIndex, "viewIndexPic1.gif", "in%27dex.html", {}, { "OpenIn", "in%27dex3.html" },
            "in%27dex3.html" };
        list << Expected { "viewalbum-cart", ButtonsForCart.ButtonViewAlbumCreate(buttonRun(), 0, true),
            prefs.TextAlbumLink, "viewAlbumPic1.gif", "albums.html", {}, { "OpenIn", "albums2.html" }, "albums2.html" };
        list << Expected { "submit-enter", ButtonsForCart.ButtonSubmitCreate(buttonRun(), true), prefs.textcartsubmit,
            "submitPic1.gif", "#", { "EnterPage", "1" }, {}, {} };
        list << Expected { "submit", ButtonsForCart.ButtonSubmitCreate(buttonRun(), false), prefs.textcartsubmit,
            "submitPic1.gif", "#", { "VerifySubmit" }, { "-" }, {} };
        // The cart line's script sees i = 0 and j = 1 from `section()`, so Xname[0] gives "A1" and
        // the field t1 gives "5".
        list << Expected { "change", ButtonsForCart.ButtonChangeCreate(buttonRun()).text(), prefs.textcartChange,
            "ChangePic1.gif", "checkout.html", { "setCookie2", "A1", "5" }, {}, {} };
        list << Expected { "delete", ButtonsForCart.ButtonDeleteCreate(buttonRun()).text(), prefs.textcartdelete,
            "DeletePic1.gif", "checkout.html", { "deleteItem", "A1" }, {}, {} };
        list << Expected { "emptycart", ButtonsForCart.ButtonEmptyCartCreate(buttonRun(), 0).text(),
            prefs.textcartemptycart, "EmptycartPic1.gif", "checkout.html", { "EmptyCart" }, {}, {} };
        list << Expected { "checkout1", ButtonsForCart.ButtonCheckout1Create(buttonRun(), address).text(),
            prefs.TextCheckout, "CheckoutPic1.gif", address, {}, { "OpenIn", address }, {} };
        // Posting sends the form and does not follow a link, so the address appears neither in the
        // `href` nor in the call.
        list << Expected { "checkout1post", ButtonsForCart.ButtonCheckout1CreatePOST(buttonRun(), address).text(),
            prefs.TextCheckout, "CheckoutPic1.gif", "#", { "submit" }, {}, {} };
        return list;
    }

    static QString section(const Expected& e)
    {
        // The writers return three kinds of text. Lines that append to `whattowrite` need the cart
        // page's variables around them and a final `document.write`; a text that starts with
        // `document.write` needs only script tags; the rest is markup. The carriage returns
        // matter: theme 0's delete lines carry no semicolons, and the line breaks end their
        // statements.
        QString html = QStringLiteral("<div class=\"button\" id=\"%1\">").arg(e.id);
        if (e.text.contains(QLatin1String("whattowrite")))
            html += QStringLiteral("<script>var Xname = ['A1'], i = 0, j = 1, whattowrite = '';\r") + e.text
                + QStringLiteral("\rdocument.write(whattowrite);</script>");
        else if (e.text.startsWith(QLatin1String("document.write")))
            html += QStringLiteral("<script>") + e.text + QStringLiteral("</script>");
        else
            html += e.text;
        return html + QStringLiteral("</div>\n");
    }
};

} // namespace

// Each theme gets a site folder of its own, and each depth a page in it. The writers run first,
// which also puts the images in place, and then the browser loads the page and the findings are
// compared button by button.
TEST_F(ButtonsInBrowser, EveryThemeWorksWithHostileCaptions)
{
    QTemporaryDir customDir;
    ASSERT_TRUE(customDir.isValid());
    for (int theme = 0; theme <= 7; ++theme) {
        QTemporaryDir site;
        ASSERT_TRUE(site.isValid());
        prefs.outputFolder = site.path();
        QDir(site.path()).mkpath(QStringLiteral("pages"));
        // `reset()` also brings the theme back to 0, so the theme and the custom images have to be
        // set after it.
        ButtonsForCart.reset();
        // A new run has all its copied flags down, so this theme's images are copied into the new
        // folder.
        buttonRun() = SiteRun::forOneWriter();
        ButtonsForCart.CurrentTheme = theme;
        for (const ButtonImageRow& row : kButtonImages) {
            const int i = int(row.image);
            QString url;
            if (theme == 6) {
                // Own files with names that need encoding in a link.
                url = customDir.filePath(QStringLiteral("own & %1's.png").arg(i));
                // The pixels are never filled, as only the size and a successful load matter here.
                QImage(40, 20, QImage::Format_RGB32).save(url, "PNG");
            } else if (theme == 7) {
                // Whether such an image loads is not checked for this theme; the address only has
                // to come back as typed, with its ampersand and apostrophes.
                url = QStringLiteral("http://127.0.0.1:9/b/%1.gif?x=1&y='2'").arg(i);
            }
            ButtonsForCart.customImage(row.image) = url;
        }
        for (int depth = 0; depth <= 1; ++depth) {
            SCOPED_TRACE(QStringLiteral("theme %1 depth %2").arg(theme).arg(depth).toStdString());
            // This runs the writers, so the images are in the folder before the browser asks for
            // them. At depth 1 the flags from depth 0 still stand, and the page shows the same
            // copies through "../".
            const QList<Expected> expected = buttons(depth);
            QString page = QLatin1String(kPageHead);
            for (const Expected& e : expected)
                page += section(e);
            page += QLatin1String(kPageTail);
            const QString pagePath = depth == 0 ? site.filePath(QStringLiteral("page.html"))
                                                : site.filePath(QStringLiteral("pages/p.html"));
            QFile file(pagePath);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(page.toUtf8());
            // Closing writes out what is still buffered, so the browser reads the whole page.
            file.close();

            QString problem;
            bool started = false;
            const QJsonObject result = runPage(pagePath, &problem, &started);
            KX_REQUIRE_PEER(started, "Chromium (" + browserProgram().toStdString() + ")") << problem.toStdString();
            ASSERT_TRUE(problem.isEmpty()) << problem.toStdString();
            // Holds script errors of the page as well as exceptions thrown by a handler, the
            // latter with the button's id in front.
            EXPECT_EQ(strings(result.value(QStringLiteral("errors"))), QStringList());
            const QJsonObject found = result.value(QStringLiteral("buttons")).toObject();
            for (const Expected& e : expected) {
                SCOPED_TRACE(e.id.toStdString());
                // A button the page did not report gives an empty array, which the size check
                // stops at. Such a failed assertion ends the whole test, not only this button.
                const QJsonArray elements = found.value(e.id).toArray();
                if (theme == 0) {
                    ASSERT_EQ(elements.size(), 1);
                    const QJsonObject input = elements[0].toObject();
                    EXPECT_EQ(input.value(QStringLiteral("tag")).toString(), QStringLiteral("input"));
                    EXPECT_EQ(input.value(QStringLiteral("value")).toString(), e.caption);
                    const QStringList call = e.plainCall.isEmpty() ? e.call : e.plainCall;
                    if (call == QStringList { QStringLiteral("-") }) {
                        EXPECT_EQ(input.value(QStringLiteral("type")).toString(), QStringLiteral("submit"));
                        continue;
                    }
                    const QJsonArray calls = input.value(QStringLiteral("calls")).toArray();
                    // At least one call, because a handler may go on after the first, as the image
                    // submit button does.
                    ASSERT_GE(calls.size(), 1);
                    EXPECT_EQ(strings(calls[0]), call);
                    continue;
                }
                ASSERT_EQ(elements.size(), 2); // the link and its image
                const QJsonObject link = elements[0].toObject();
                const QJsonObject img = elements[1].toObject();
                EXPECT_EQ(link.value(QStringLiteral("tag")).toString(), QStringLiteral("a"));
                // The page reads the attribute, not the resolved address, so a relative link
                // compares as it was written, with its entities decoded.
                EXPECT_EQ(link.value(QStringLiteral("href")).toString(), e.href);
                EXPECT_EQ(img.value(QStringLiteral("alt")).toString(), e.caption);
                if (!e.call.isEmpty()) {
                    const QJsonArray calls = link.value(QStringLiteral("calls")).toArray();
                    ASSERT_GE(calls.size(), 1);
                    EXPECT_EQ(strings(calls[0]), e.call);
                }
                // A link without a handler reports no location, which reads as an empty string and
                // matches an empty expectation.
                EXPECT_EQ(link.value(QStringLiteral("location")).toString(), e.location);
                const QString src = img.value(QStringLiteral("src")).toString();
                if (theme == 7) {
                    EXPECT_TRUE(src.startsWith(QLatin1String("http://127.0.0.1:9/b/")) && src.endsWith("?x=1&y='2'"))
                        << src.toStdString();
                } else {
                    EXPECT_TRUE(img.value(QStringLiteral("loaded")).toBool()) << src.toStdString();
                    // In theme 6 the copy keeps the name of the chosen file, so `imageName` does
                    // not apply and only the "../" in front is compared.
                    if (theme != 6)
                        EXPECT_EQ(src, e.imageName);
                    else // the own file's name, behind the same prefix
                        EXPECT_EQ(src.startsWith(QLatin1String("../")), e.imageName.startsWith(QLatin1String("../")));
                }
            }
        }
        // Images are copied into the root only.
        EXPECT_EQ(QDir(site.filePath(QStringLiteral("pages"))).entryList(QDir::Files),
            QStringList { QStringLiteral("p.html") });
    }
    EXPECT_EQ(testNotifier().messages, QStringList());
}
