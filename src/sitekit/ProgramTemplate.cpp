#include "sitekit/ProgramTemplate.h"

#include "sitekit/Escape.h"

#include <QFile>
#include <QHash>
#include <QMultiHash>
#include <QMutex>
#include <QMutexLocker>
#include <QRegularExpression>
#include <QSet>

#include <tuple>
#include <utility>
#include <QtDebug>

namespace ProgramTemplate {

namespace {

    QMutex& lock()
    {
        static QMutex mutex;
        return mutex;
    }

    QStringList& problemList()
    {
        static QStringList list;
        return list;
    }

    void record(const QString& problem)
    {
        qWarning("program template: %s", qUtf8Printable(problem));
        QMutexLocker locker(&lock());
        problemList() << problem;
    }

    QHash<QString, QString>& templateCache()
    {
        static QHash<QString, QString> cache;
        return cache;
    }

    // "@ctx:NAME@"; a bare "@NAME@" is found too, to be refused.
    const QRegularExpression& placeholderPattern()
    {
        static const QRegularExpression pattern(QStringLiteral("@(?:([a-z]+):)?([A-Z][A-Z0-9_]*)@"));
        return pattern;
    }

    const QRegularExpression& identifierPattern()
    {
        static const QRegularExpression pattern(QStringLiteral("^[A-Za-z_$][A-Za-z0-9_$]*$"));
        return pattern;
    }

    // The one token a whole-comment placeholder may carry directly after it so that the unfilled file parses.
    const QRegularExpression& standInPattern()
    {
        static const QRegularExpression pattern(
            QStringLiteral("''|\"\"|\\[\\]|\\{\\}|[0-9]+|[A-Za-z_$][A-Za-z0-9_$]*"));
        return pattern;
    }

    struct ContextName {
        Context context;
        const char* word;
    };
    constexpr ContextName contextNames[] = {
        { Context::Php, "php" },
        { Context::PhpDoubleQuoted, "phpdq" },
        { Context::Js, "js" },
        { Context::Html, "html" },
        { Context::Attribute, "attr" },
        { Context::Url, "url" },
        { Context::Vbs, "vbs" },
        { Context::Code, "code" },
        { Context::Number, "num" },
        { Context::Identifier, "ident" },
    };

    bool contextOfWord(QStringView word, Context* context)
    {
        for (const ContextName& entry : contextNames) {
            if (word == QLatin1String(entry.word)) {
                *context = entry.context;
                return true;
            }
        }
        return false;
    }

    bool startsWithAt(QStringView text, qsizetype at, QLatin1String what)
    {
        return at >= 0 && at + what.size() <= text.size() && text.mid(at, what.size()) == what;
    }

    // The part of text that the placeholder at [start, end) replaces: the placeholder with its stand-in, if it has
    // one.
    // checked: how the text is matched, without the check of the whole text for valid UTF-16 that each match()
    // makes otherwise when fillText has made it once.
    std::pair<qsizetype, qsizetype> replacedSpan(
        const QString& text, qsizetype start, qsizetype end, Context context, QRegularExpression::MatchOptions checked)
    {
        const auto quotedBy = [&](QChar quote) {
            return start > 0 && end < text.size() && text[start - 1] == quote && text[end] == quote;
        };
        if (context == Context::Php && quotedBy(QLatin1Char('\'')))
            return { start - 1, end + 1 };
        if (context == Context::Vbs && quotedBy(QLatin1Char('"')))
            return { start - 1, end + 1 };
        if (startsWithAt(text, start - 2, QLatin1String("/*")) && startsWithAt(text, end, QLatin1String("*/"))) {
            qsizetype after = end + 2;
            const QRegularExpressionMatch token = standInPattern().match(
                text, after, QRegularExpression::NormalMatch, QRegularExpression::AnchorAtOffsetMatchOption | checked);
            if (token.hasMatch())
                after = token.capturedEnd();
            return { start - 2, after };
        }
        if (startsWithAt(text, start - 4, QLatin1String("<!--")) && startsWithAt(text, end, QLatin1String("-->")))
            return { start - 4, end + 3 };
        if (start > 0 && text[start - 1] == QLatin1Char('\'')) {
            // A VBScript comment line: only the indent before the quote, nothing after the placeholder.
            qsizetype before = start - 2;
            while (before >= 0 && (text[before] == QLatin1Char(' ') || text[before] == QLatin1Char('\t')))
                --before;
            // (a line may end in "\n", "\r\n" or a lone "\r", as the pages of old Macs do)
            const bool lineStart = before < 0 || text[before] == QLatin1Char('\n') || text[before] == QLatin1Char('\r');
            const bool lineEnd = end == text.size() || text[end] == QLatin1Char('\n') || text[end] == QLatin1Char('\r');
            if (lineStart && lineEnd)
                return { start - 1, end };
        }
        return { start, end };
    }

} // namespace

QString contextWord(Context context)
{
    for (const ContextName& entry : contextNames) {
        if (entry.context == context)
            return QString::fromLatin1(entry.word);
    }
    return {};
}

Value php(const char* name, const QString& text)
{
    return { name, Escape::phpString(text), Context::Php };
}
Value phpDoubleQuoted(const char* name, const QString& text)
{
    return { name, Escape::phpDoubleQuoted(text), Context::PhpDoubleQuoted };
}
Value js(const char* name, const QString& text)
{
    return { name, Escape::jsString(text), Context::Js };
}
Value html(const char* name, const QString& text)
{
    return { name, Escape::htmlText(text), Context::Html };
}
Value attribute(const char* name, const QString& text)
{
    return { name, Escape::htmlAttribute(text), Context::Attribute };
}
Value url(const char* name, const QString& text)
{
    return { name, Escape::urlComponent(text), Context::Url };
}
Value vbs(const char* name, const QString& text)
{
    return { name, Escape::vbsString(text), Context::Vbs };
}
Value code(const char* name, const QString& text)
{
    return { name, text, Context::Code };
}
Value number(const char* name, long long value)
{
    return { name, QString::number(value), Context::Number };
}
Value identifier(const char* name, const QString& text)
{
    if (!identifierPattern().match(text).hasMatch()) {
        record(QString::fromLatin1(name) + QStringLiteral(": \"") + text + QStringLiteral("\" is no identifier"));
        return { name, QString(), Context::Identifier };
    }
    return { name, text, Context::Identifier };
}

QString text(const QString& path)
{
    QHash<QString, QString>& cache = templateCache();
    {
        QMutexLocker locker(&lock());
        const auto found = cache.constFind(path);
        if (found != cache.constEnd())
            return *found;
    }
    QFile file(QStringLiteral(":/site/") + path);
    if (!file.open(QIODevice::ReadOnly)) {
        record(path + QStringLiteral(": no such template"));
        return {};
    }
    const QString contents = QString::fromUtf8(file.readAll());
    QMutexLocker locker(&lock());
    cache.insert(path, contents);
    return contents;
}

QStringList placeholders(const QString& text)
{
    QStringList names;
    auto it = placeholderPattern().globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        const QString name
            = match.hasCaptured(1) ? match.captured(1) + QLatin1Char(':') + match.captured(2) : match.captured(2);
        if (!names.contains(name))
            names << name;
    }
    return names;
}

QString fillText(const QString& name, const QString& text, const QList<Value>& values)
{
    // Values by name; one name may carry a value for each of several contexts.
    QMultiHash<QString, const Value*> byName;
    for (const Value& value : values)
        byName.insert(QString::fromLatin1(value.name), &value);

    QString out;
    out.reserve(text.size() + text.size() / 4);
    QSet<const Value*> used;
    QSet<QString> offered; // names that met a placeholder of another context, reported there
    qsizetype from = 0;
    // A match checks the whole text for valid UTF-16 unless told not to: once here, not at every placeholder.
    const QRegularExpression::MatchOptions checked = QStringView(text).isValidUtf16()
        ? QRegularExpression::DontCheckSubjectStringMatchOption
        : QRegularExpression::NoMatchOption;
    auto it = placeholderPattern().globalMatch(text, 0, QRegularExpression::NormalMatch, checked);
    while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        if (match.capturedStart() < from)
            continue; // inside a stand-in already replaced
        const QString placeholder = match.captured(2);
        const Value* chosen = nullptr;
        qsizetype start = match.capturedStart();
        qsizetype end = match.capturedEnd();
        if (!match.hasCaptured(1)) {
            // Without its context no escaper can be checked against the place.
            record(name + QStringLiteral(": ") + match.captured(0) + QStringLiteral(" names no context"));
        } else {
            Context context;
            if (!contextOfWord(match.capturedView(1), &context)) {
                record(name + QStringLiteral(": ") + match.captured(0) + QStringLiteral(" names no context"));
            } else {
                const Value* other = nullptr;
                for (auto found = byName.constFind(placeholder);
                     found != byName.constEnd() && found.key() == placeholder; ++found) {
                    if ((*found)->context == context)
                        chosen = *found;
                    else
                        other = *found;
                }
                if (!chosen && other) {
                    record(name + QStringLiteral(": ") + match.captured(0) + QStringLiteral(" given a ")
                        + contextWord(other->context) + QStringLiteral(" value"));
                    offered.insert(placeholder);
                } else if (!chosen) {
                    record(name + QStringLiteral(": ") + match.captured(0) + QStringLiteral(" not filled"));
                } else {
                    std::tie(start, end) = replacedSpan(text, start, end, context, checked);
                    if (start < from)
                        start = match.capturedStart();
                }
            }
        }
        out += QStringView(text).mid(from, start - from);
        if (chosen) {
            out += chosen->text;
            used.insert(chosen);
        } else {
            out += match.capturedView(0);
        }
        from = end;
    }
    out += QStringView(text).mid(from);
    for (const Value& value : values) {
        const QString valueName = QString::fromLatin1(value.name);
        if (!used.contains(&value) && !offered.contains(valueName))
            record(name + QStringLiteral(": ") + contextWord(value.context) + QLatin1Char(' ') + valueName
                + QStringLiteral(" names no placeholder"));
    }
    return out;
}

QString fill(const QString& path, const QList<Value>& values)
{
    return fillText(path, text(path), values);
}

QString fill(const QString& path, std::initializer_list<Value> values)
{
    return fill(path, QList<Value>(values));
}

QStringList used()
{
    QMutexLocker locker(&lock());
    return templateCache().keys();
}

QStringList problems()
{
    QMutexLocker locker(&lock());
    return problemList();
}

void clearProblems()
{
    QMutexLocker locker(&lock());
    problemList().clear();
}

} // namespace ProgramTemplate
