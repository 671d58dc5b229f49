#pragma once

#include "project/ShopletFile.h"

#include <QString>

#include <functional>

// Cuts a settings section into elements as the project loader does (the tag up to the first ">", the value up to
// the first closing tag, letter case ignored, closing tags in it restored) and hands each element on.
inline void forEachElement(QString t, const std::function<void(const QString&, const QString&)>& apply)
{
    for (;;) {
        while (!t.isEmpty() && QStringLiteral(" \t\r\n").contains(t.front()))
            t.remove(0, 1);
        while (!t.isEmpty() && QStringLiteral(" \t\r\n").contains(t.back()))
            t.chop(1);
        if (!t.contains(QLatin1Char('<')))
            return;
        const qsizetype q = t.indexOf(QLatin1Char('>'));
        const QString tag = t.mid(1, q - 1);
        t.remove(0, q + 1);
        const qsizetype c = t.indexOf(QLatin1String("</") + tag + QLatin1Char('>'), 0, Qt::CaseInsensitive);
        const QString value = c < 0 ? QString() : t.left(c);
        t.remove(0, tag.size() + value.size() + 3);
        apply(tag, unescapeElementValue(tag, value));
    }
}
