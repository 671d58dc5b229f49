#include "sitekit/CartFormNames.h"

#include "model/Prefs.h"
#include "platform/FrameworkText.h"
#include "sitekit/Escape.h"
#include "sitekit/HtmlText.h"
#include "sitekit/ProjectSettings.h"
#include "sitekit/SiteRun.h"

#include <QRegularExpression>
#include <QUrl>

#include <array>

namespace CartForm {

namespace {

    // The letter code of a row. The first rows of every product have the same few codes: those are kept.
    QString rowLetters(int row)
    {
        thread_local std::array<QString, 50> kept;
        if (row < 0 || row >= int(kept.size()))
            return Prefs::NumToABC(row);
        QString& letters = kept[size_t(row)];
        if (letters.isNull())
            letters = Prefs::NumToABC(row);
        return letters;
    }

} // namespace

void appendRowKey(QString& out, int optionNum, int row)
{
    fw::appendNumber(out, qMax(optionNum, 0));
    out += rowLetters(qMax(row, 0));
}

QString rowKey(int optionNum, int row)
{
    QString key;
    key.reserve(16);
    appendRowKey(key, optionNum, row);
    return key;
}

QString pulldownItemExpression(int start, const QString& select)
{
    QString expression;
    expression.reserve(32 + select.size());
    fw::appendNumber(expression, start);
    fw::append(expression, QLatin1String("*1+"), select, QLatin1String(".selectedIndex"));
    return expression;
}

QString pulldownCostExpression(const QString& select, const QString& sign)
{
    QString expression;
    expression.reserve(48 + 2 * select.size());
    fw::append(
        expression, select, QLatin1String(".value.substring("), select, QLatin1String(".value.lastIndexOf(' @ ')+"));
    fw::appendNumber(expression, 3 + sign.size());
    expression += QLatin1Char(')');
    return expression;
}

namespace {

    bool isBlank(QChar c)
    {
        return c == u' ' || c == u'\t' || c == u'\n' || c == u'\v' || c == u'\f' || c == u'\r';
    }

} // namespace

QString cartItemName(const QString& description)
{
    QString name = description;
    // Most names hold no markup and no reference at all; the expressions run only where a tag may stand.
    if (name.contains(QLatin1Char('<'))) {
        static const QRegularExpression picture(
            QString::fromLatin1(kCartPicturePattern), QRegularExpression::CaseInsensitiveOption);
        static const QRegularExpression hidden(
            QString::fromLatin1(kHiddenElementPattern), QRegularExpression::CaseInsensitiveOption);
        static const QRegularExpression block(
            QString::fromLatin1(kBlockTagPattern), QRegularExpression::CaseInsensitiveOption);
        static const QRegularExpression markup(QString::fromLatin1(kMarkupTagPattern));
        const QRegularExpressionMatch found = picture.match(name);
        if (found.hasMatch())
            name.remove(0, found.capturedEnd());
        name.remove(hidden);
        name.replace(block, QStringLiteral(" "));
        name.remove(markup);
    }
    // The references are read once the tags are gone, so that "&lt;b&gt;" stays text.
    if (name.contains(QLatin1Char('&')))
        name = HtmlText::decodeReferences(name);
    // Each run of blanks one blank, none at either end (the cart pages' cartPlainText).
    QString text;
    text.reserve(name.size());
    bool blank = false;
    for (const QChar c : std::as_const(name)) {
        if (isBlank(c)) {
            blank = !text.isEmpty();
            continue;
        }
        if (blank)
            text += QLatin1Char(' ');
        blank = false;
        text += c;
    }
    return text;
}

QString payPalItemName(const QString& description)
{
    // PayPal would show the cart's picture as its tag.
    return Escape::urlComponent(cartItemName(QUrl::fromPercentEncoding(description.toUtf8())));
}

QString SetSCQuantity(const SiteRun& run, const QString& key)
{
    return quantityCode(run, key).text();
}

ProgramTemplate::Code quantityCode(const SiteRun& run, const QString& key)
{
    namespace T = ProgramTemplate;
    const T::Code suffix = T::namePart(key);
    T::Script expression;
    expression.reserve(64 + 2 * key.size());
    expression << "document.form.Option" << suffix;
    if (run.project().prefs.PopupMenu1 == 4)
        return expression << ".value";
    return expression << "[document.form.Option" << suffix << ".selectedIndex].value";
}

ProgramTemplate::Code restoreQuantityStatement(const SiteRun& run, ProgramTemplate::Fixed form, const QString& key)
{
    namespace T = ProgramTemplate;
    T::Script control;
    control << form << "." << kQuantity << T::namePart(key);
    const T::Code name = control;
    T::Script statement;
    statement.reserve(160 + 4 * name.text().size());
    const int kind = run.project().prefs.PopupMenu1;
    if (kind == 4)
        return statement << name << ".value = quant[i];continue;}";
    const T::Fixed quantity = kind == 2 ? T::Fixed(" = quant[i]/2;")
        : kind == 3                     ? T::Fixed(" = quant[i]/5;")
        : kind == 6                     ? T::Fixed(" = quant[i]-1;")
                                        : T::Fixed(" = quant[i];");
    // The cart page lets the shopper type any quantity, and takes an item out with 0; when the list has no entry
    // for it, nothing would be chosen and the row's total could not be read. The list then gets the cart's
    // quantity as an entry of its own, so the row shows and totals what the cart holds.
    return statement << name << ".options.selectedIndex" << quantity << "if (" << name << ".selectedIndex < 0) {"
                     << name << ".options[" << name
                     << ".options.length] = new Option(quant[i], quant[i], true, true);}continue;}";
}

} // namespace CartForm
