#include "sitekit/ProgramTemplate.h"

#include "sitekit/Escape.h"

#include <QFile>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <QRegularExpression>
#include <QSet>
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

    const QRegularExpression& placeholderPattern()
    {
        static const QRegularExpression pattern(QStringLiteral("@([A-Z][A-Z0-9_]*)@"));
        return pattern;
    }

} // namespace

Value php(const char* name, const QString& text)
{
    return { name, Escape::phpString(text) };
}
Value phpDoubleQuoted(const char* name, const QString& text)
{
    return { name, Escape::phpDoubleQuoted(text) };
}
Value js(const char* name, const QString& text)
{
    return { name, Escape::jsString(text) };
}
Value html(const char* name, const QString& text)
{
    return { name, Escape::htmlText(text) };
}
Value attribute(const char* name, const QString& text)
{
    return { name, Escape::htmlAttribute(text) };
}
Value url(const char* name, const QString& text)
{
    return { name, Escape::urlComponent(text) };
}
Value vbs(const char* name, const QString& text)
{
    return { name, Escape::vbsString(text) };
}
Value code(const char* name, const QString& text)
{
    return { name, text };
}
Value number(const char* name, long long value)
{
    return { name, QString::number(value) };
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
        const QString name = it.next().captured(1);
        if (!names.contains(name))
            names << name;
    }
    return names;
}

QString fillText(const QString& name, const QString& text, const QList<Value>& values)
{
    QHash<QString, const Value*> byName;
    for (const Value& value : values)
        byName.insert(QString::fromLatin1(value.name), &value);

    QString out;
    out.reserve(text.size() + text.size() / 4);
    QSet<QString> used;
    qsizetype from = 0;
    auto it = placeholderPattern().globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        const QString placeholder = match.captured(1);
        const auto found = byName.constFind(placeholder);
        out += QStringView(text).mid(from, match.capturedStart() - from);
        if (found == byName.constEnd()) {
            record(name + QStringLiteral(": @") + placeholder + QStringLiteral("@ not filled"));
            out += match.captured(0);
        } else {
            out += (*found)->text;
            used.insert(placeholder);
        }
        from = match.capturedEnd();
    }
    out += QStringView(text).mid(from);
    for (const Value& value : values) {
        if (!used.contains(QString::fromLatin1(value.name)))
            record(name + QStringLiteral(": ") + QString::fromLatin1(value.name)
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
