#include "webcart/SearchPage.h"

#include <QStringList>

#include "model/AppModule.h"
#include "model/Prefs.h"
#include "model/ShoppingCart.h"
#include "platform/Notifier.h"
#include "sitekit/Escape.h"
#include "sitekit/PageTemplate.h"
#include "sitekit/WebFile.h"
#include "webcart/ShoppingcartJavascript.h"

namespace {

QString lines(const QStringList& statements)
{
    QString text;
    for (const QString& s : statements)
        text += s + App.KCr;
    return text;
}

// A statement that writes html into the page; the html is carried in a single-quoted string literal.
QString write(const QString& html)
{
    return QStringLiteral("document.write('") + Escape::jsString(html) + QStringLiteral("');");
}

// A button that opens a page of the site; the address is a script string inside an attribute.
QString goButton(const QString& caption, const QString& address)
{
    const QString code = QStringLiteral("document.location='") + Escape::jsString(address) + QLatin1Char('\'');
    return QStringLiteral("<input type=\"button\" value=\"%1\" onClick=\"%2\">")
        .arg(Escape::merchantAttribute(caption), Escape::htmlAttribute(code));
}

QString createFormScript()
{
    return lines({
        QStringLiteral("function CreateForm() {"),
        write(QStringLiteral("<form name=\"searchengine\">")),
        write(QStringLiteral("<center>Keywords:&nbsp;&nbsp;")),
        write(QStringLiteral("<input type=\"text\" name=\"keywords\" value=\"\" maxlength=\"40\">")),
        write(QStringLiteral("<input type=\"button\" name=\"go\" value=\"Click To Start Search\" "
                             "onClick=\"search(document.searchengine.keywords.value)\">")),
        write(QStringLiteral("<br>")),
        write(QStringLiteral("</center></form>")),
        QStringLiteral("}"),
    });
}

QString searchScript()
{
    const QString searchPage = QStringLiteral("search") + prefs.filesuffix;
    QStringList s = {
        QStringLiteral("function search(NewWord) {"),
        QStringLiteral("var check = 1;"),
        QStringLiteral("var pos = 0;"),
        QStringLiteral("var i = 0;"),
        QStringLiteral("var j = 0;"),
        QStringLiteral("var itemp = 0;"),
        QStringLiteral("var config = '';"),
        // without the site owner's "list.js" there is nothing to search
        QStringLiteral("if (typeof title == 'undefined') {"),
        QStringLiteral("return;"),
        QStringLiteral("}"),
        QStringLiteral("NewWord = NewWord.toLowerCase();"),
        // the keywords are the texts between "+" signs; a "+" at the end adds none
        QStringLiteral("while (true) {"),
        QStringLiteral("if (NewWord.indexOf('+') == -1) {"),
        QStringLiteral("keywords[check] = NewWord;"),
        QStringLiteral("break;"),
        QStringLiteral("}"),
        QStringLiteral("if (NewWord == '+') {"),
        QStringLiteral("check = check - 1;"),
        QStringLiteral("break;"),
        QStringLiteral("}"),
        QStringLiteral("pos = NewWord.indexOf('+');"),
        QStringLiteral("keywords[check] = NewWord.substring(0, pos);"),
        QStringLiteral("check = check + 1;"),
        QStringLiteral("NewWord = NewWord.substring(pos + 1);"),
        QStringLiteral("if (NewWord.length == 0) {"),
        QStringLiteral("check = check - 1;"),
        QStringLiteral("break;"),
        QStringLiteral("}"),
        QStringLiteral("}"),
        QStringLiteral("keywords[0] = check;"),
        // count, per entry, the keywords found in its description or else in its title
        QStringLiteral("for (i = 1; i <= keywords[0]; i++) {"),
        QStringLiteral("for (j = 1; j <= title[0]; j++) {"),
        QStringLiteral("if (desc[j].toLowerCase().indexOf(keywords[i]) > -1) {"),
        QStringLiteral("matched[j]++;"),
        QStringLiteral("} else if (title[j].toLowerCase().indexOf(keywords[i]) > -1) {"),
        QStringLiteral("matched[j]++;"),
        QStringLiteral("}"),
        QStringLiteral("}"),
        QStringLiteral("}"),
        QStringLiteral("for (j = 1; j <= title[0]; j++) {"),
        QStringLiteral("if (matched[j] > 0) {"),
        QStringLiteral("found[0]++;"),
        QStringLiteral("found[found[0]] = j;"),
        QStringLiteral("}"),
        QStringLiteral("}"),
        // highest count first
        QStringLiteral("for (i = 1; i <= found[0] - 1; i++) {"),
        QStringLiteral("for (j = i + 1; j <= found[0]; j++) {"),
        QStringLiteral("if (matched[found[i]] < matched[found[j]]) {"),
        QStringLiteral("temp = found[j];"),
        QStringLiteral("found[j] = found[i];"),
        QStringLiteral("found[i] = temp;"),
        QStringLiteral("}"),
        QStringLiteral("}"),
        QStringLiteral("}"),
        write(QStringLiteral("<center><h1>Search Results </h1></center>")),
        write(QStringLiteral("<hr>")),
        write(goButton(QStringLiteral("Start Another Search"), searchPage) + QStringLiteral("&nbsp;&nbsp;")),
    };
    if (prefs.TypePop == 0 || prefs.TypePop == 1) {
        s << write(
            goButton(prefs.TextViewIndex, Escape::urlComponent(prefs.FileIndexName) + prefs.filesuffix) + QStringLiteral("&nbsp;&nbsp;"));
    }
    s << write(QStringLiteral("<br>")) << write(QStringLiteral("<big> The Keyword(s) you searched :: </big>"))
      << QStringLiteral("for (i = 1; i <= keywords[0]; i++) {")
      << QStringLiteral("document.write('<b>' + keywords[i].replace(/&/g, '&amp;').replace(/</g, '&lt;')"
                        ".replace(/>/g, '&gt;').replace(/\"/g, '&quot;').replace(/'/g, '&#39;') + '</b>   ');")
      << QStringLiteral("}") << write(QStringLiteral("<br>")) << QStringLiteral("if (found[0] == 0) {")
      << write(QStringLiteral("<hr>")) << write(QStringLiteral("<b>No matches resulted in this search </b>"))
      << write(QStringLiteral("<br>"))
      << write(QStringLiteral("You may close the results and reduce the length/number  of the keywords  "))
      << write(QStringLiteral("<br>")) << QStringLiteral("} else {") << write(QStringLiteral("<hr>"))
      << write(QStringLiteral("<b> The Results of the search are  : </b>"))
      << QStringLiteral("document.write(found[0] + '<i>  Entries found  </i>');")
      << write(QStringLiteral("<table border=\"1\" width=\"100%\">"))
      << QStringLiteral("for (i = 1; i <= found[0]; i++) {") << QStringLiteral("itemp = found[i];")
      << QStringLiteral("document.write('<tr><td valign=\"top\" bgcolor=\"#9999ff\"><h3>' + i + '</h3></td>');")
      << QStringLiteral("document.write('<td valign=\"top\"><b>' + title[itemp] + '</b><br>&nbsp;&nbsp;' + "
                        "desc[itemp] + '<br><a href=\"' + links[itemp] + '\">' + links[itemp] + '</a><br>');")
      << QStringLiteral("document.write('<i> Matched  with keywords  :: ' + (matched[itemp] / keywords[0] * 100) "
                        "+ ' %  </i></td></tr>');")
      << QStringLiteral("matched[itemp] = 0;") << QStringLiteral("}") << QStringLiteral("found[0] = 0;")
      << write(QStringLiteral("</table>")) << QStringLiteral("}") << write(QStringLiteral("<hr>"))
      << write(QStringLiteral("<form><center>") + goButton(QStringLiteral("Start Another Search"), searchPage)
             + QStringLiteral("</center></form>"))
      << QStringLiteral("}");
    return lines(s);
}

} // namespace

void CreateSearchPage()
{
    // The keywords are read from the address by the cart script's createRequestObject().
    const QString scriptBlock
        = lines({ QStringLiteral("<script src=\"list.js\"></script>"), QStringLiteral("<script>") })
        + shoppingcartJavascript::JScreateRequestObject(true)
        + lines({ QStringLiteral("FORM_DATA = createRequestObject();") }) + createFormScript() + searchScript()
        + lines({ QStringLiteral("</script>") });

    PageTemplate::Frame frame;
    frame.title = prefs.titlefield;
    frame.beforeHead = scriptBlock;
    frame.cssLink = false;
    frame.bodyTag = prefs.bodyField;
    QString page = PageTemplate::assemble(frame);
    page.replace(QLatin1Char('\r'), QLatin1Char('\n'));

    if (!writeWebFile(QString(), QStringLiteral("search") + prefs.filesuffix, page))
        notifier().message(QStringLiteral("Error in createSearchPage"));
}
