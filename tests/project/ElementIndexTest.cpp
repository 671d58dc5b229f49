#include "project/ElementIndex.h"

#include "support/QtPrinters.h"

#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

namespace {

// What the loader used to search for, spelled out: the first "<name>" or "</name>" at or after `from`, letter case
// ignored as QString::indexOf ignores it.
qsizetype plainFind(const QString& text, const QString& what, qsizetype from)
{
    return text.indexOf(what, from, Qt::CaseInsensitive);
}

// A name that holds "<" or ">" is no tag's name: the index finds it nowhere.
void expectSameAsPlainSearch(const QString& text, const QStringList& names)
{
    const ElementIndex index(text);
    for (const QString& name : names) {
        const bool tagName = !name.contains(QLatin1Char('<')) && !name.contains(QLatin1Char('>'));
        for (qsizetype from = 0; from <= text.size(); ++from) {
            SCOPED_TRACE(QStringLiteral("%1 from %2").arg(name).arg(from).toStdString());
            ASSERT_EQ(index.findTag(name, from),
                tagName ? plainFind(text, QLatin1Char('<') + name + QLatin1Char('>'), from) : -1);
            ASSERT_EQ(index.findClosingTag(name, from),
                tagName ? plainFind(text, QStringLiteral("</") + name + QLatin1Char('>'), from) : -1);
        }
        EXPECT_EQ(index.findLastTag(name),
            tagName ? text.lastIndexOf(QLatin1Char('<') + name + QLatin1Char('>'), -1, Qt::CaseInsensitive) : -1);
    }
}

} // namespace

// The index finds what a plain case-blind search finds, in texts of every shape the loader meets: well-formed
// elements, tags in other letter cases, letters that fold to ASCII (the Kelvin sign, the long s), pairs of
// surrogates that fold, tags with "/" or blanks inside, runs of "<" and "</", and names with "<" or ">", which no tag
// holds.
TEST(ElementIndex, FindsWhatAPlainSearchFinds)
{
    const QString kelvin(QChar(0x212A));
    const QString longS(QChar(0x017F));
    const QString deseretCapital = QString::fromUcs4(U"\U00010400");
    const QString deseretSmall = QString::fromUcs4(U"\U00010428");
    struct Case {
        const char* name;
        QString text;
        QStringList names;
    };
    const Case cases[] = {
        { "elements", "<a>1</a> <bb>2</bb>\r<a>3</A>", { "a", "A", "bb", "b", "", "c" } },
        { "folding letters", "<" + kelvin + "ey>x</KEY> <ta" + longS + "k></TASK>", { "key", "task", "Key" } },
        { "pairs of surrogates", "<" + deseretCapital + ">v</" + deseretSmall + "> <x" + deseretSmall + ">",
            { deseretSmall, deseretCapital, "x" + deseretCapital } },
        { "slashes and blanks", "<a/b>x</a/b> <a b>y</a b> </> <>", { "a/b", "a b", "", "/" } },
        { "runs", "<<<a>></a>><</</a>>", { "a", "/a", "<a", "a>" } },
        { "nested, unclosed", "<n0><n1><n2></n1></n0>", { "n0", "n1", "n2", "n3" } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        expectSameAsPlainSearch(c.text, c.names);
    }

    // Random texts over a few characters, names made of the same.
    const QString alphabet = QStringLiteral("<>/aAbK") + kelvin;
    quint32 seed = 4711;
    auto next = [&seed](quint32 bound) {
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) % bound;
    };
    for (int round = 0; round < 200; ++round) {
        QString text;
        for (quint32 n = next(40); n > 0; --n)
            text += alphabet.at(next(quint32(alphabet.size())));
        QStringList names;
        for (int k = 0; k < 3; ++k) {
            QString name;
            for (quint32 n = next(3) + 1; n > 0; --n)
                name += alphabet.at(3 + next(quint32(alphabet.size()) - 3)); // no "<", ">" or "/"
            names << name;
        }
        SCOPED_TRACE(text.toStdString());
        expectSameAsPlainSearch(text, names);
        if (HasFailure())
            return;
    }
}

// A tag is the text from a "<" to the next ">" with no other "<" between, in text order; tags are found by place.
TEST(ElementIndex, TagsStandInTextOrder)
{
    const QString text = QStringLiteral("x<a>y<<b>></c> <d");
    const ElementIndex index(text);
    ASSERT_EQ(index.tags().size(), 3u);
    QStringList names;
    for (std::size_t t = 0; t < index.tags().size(); ++t)
        names << index.name(t).toString();
    EXPECT_EQ(names, (QStringList { "a", "b", "/c" }));
    EXPECT_EQ(index.tags()[1].open, 6u);
    EXPECT_EQ(index.tags()[1].close, 8u);
    EXPECT_EQ(index.firstTagFrom(0), 0u);
    EXPECT_EQ(index.firstTagFrom(2), 1u);
    EXPECT_EQ(index.firstTagFrom(7), 2u);
    EXPECT_EQ(index.firstTagFrom(text.size()), 3u);
    EXPECT_EQ(index.findTagAgain(0, 0), 1);
    EXPECT_EQ(index.findClosingTagOf(0, 0), -1);
    EXPECT_EQ(index.nameKey(2), ElementIndex::nameKey(u"C"));
}
