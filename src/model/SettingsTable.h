#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringView>

#include <functional>
#include <span>

/**
 * One settings element of the project file, described once: its tag as spelled in the file, how its value is
 * written and read as text, and whether the writer writes it and the loader reads it. Each settings section
 * (application, cart, watermark) is one table of these rows over its module. The writer walks a table in order;
 * the loader finds a tag in it without regard to case; factory defaults and tests use the same rows.
 *
 * Rows are made with the helpers below: textRow, boolRow, intRow for a plain member, customRow where a row
 * has a rule of its own (a default for an empty value, an array element, a protected credential).
 */
template <class Module> struct SettingRow {
    enum Direction : unsigned { Written = 1, Read = 2, Both = 3 };

    const char* tag = "";
    std::function<QString(const Module&)> save; // the value as the writer writes it
    std::function<void(Module&, const QString& value)> load; // applies a value read from a file
    unsigned direction = Both;
    // The value a new project has, as the file spells it; nullptr: the module's start value. The factory defaults
    // load it through `load`, so a new project holds what reading this value from a file gives.
    const char* factory = nullptr;
    // A password or key: the writer writes it in protected form, so that saving it encrypts it (and fails without a
    // key). Code that only compares values passes over such a row.
    bool credential = false;

    SettingRow withFactory(const char* value) const
    {
        SettingRow row = *this;
        row.factory = value;
        return row;
    }
    SettingRow asCredential() const
    {
        SettingRow row = *this;
        row.credential = true;
        return row;
    }
};

template <class Module> using SettingTable = std::span<const SettingRow<Module>>;

// Booleans as text: "true" and "false"; reading takes "true" in any case as true, everything else as false.
QString settingFromBool(bool b);
bool settingToBool(const QString& s);
// Integers as text: written in decimal; read as the framework reads a leading number and makes it whole ("12abc"
// is 12, "2e1" is 20, "x" is 0).
QString settingFromInt(int i);
int settingToInt(const QString& s);

template <class Module>
SettingRow<Module> textRow(const char* tag, QString Module::*member, const char* ifEmpty = nullptr,
    unsigned direction = SettingRow<Module>::Both)
{
    return { tag, [member](const Module& m) { return m.*member; },
        [member, ifEmpty](
            Module& m, const QString& v) { m.*member = (v.isEmpty() && ifEmpty) ? QString::fromUtf8(ifEmpty) : v; },
        direction };
}

template <class Module>
SettingRow<Module> boolRow(const char* tag, bool Module::*member, unsigned direction = SettingRow<Module>::Both)
{
    return { tag, [member](const Module& m) { return settingFromBool(m.*member); },
        [member](Module& m, const QString& v) { m.*member = settingToBool(v); }, direction };
}

template <class Module>
SettingRow<Module> intRow(
    const char* tag, int Module::*member, const char* ifEmpty = nullptr, unsigned direction = SettingRow<Module>::Both)
{
    return { tag, [member](const Module& m) { return settingFromInt(m.*member); },
        [member, ifEmpty](Module& m, const QString& v) {
            m.*member = settingToInt((v.isEmpty() && ifEmpty) ? QString::fromUtf8(ifEmpty) : v);
        },
        direction };
}

template <class Module>
SettingRow<Module> customRow(const char* tag, std::function<QString(const Module&)> save,
    std::function<void(Module&, const QString&)> load, unsigned direction = SettingRow<Module>::Both)
{
    return { tag, std::move(save), std::move(load), direction };
}

namespace settingRowIndex {

// An ASCII text in lower case, or a null text when it holds any other character.
inline QByteArray asciiKey(QStringView text)
{
    QByteArray key(text.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c >= 0x80)
            return QByteArray();
        key[i] = char(c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c);
    }
    return key;
}

inline QByteArray asciiKey(const char* text)
{
    QByteArray key(text);
    for (char& c : key) {
        if (uchar(c) >= 0x80)
            return QByteArray();
        if (c >= 'A' && c <= 'Z')
            c = char(c + ('a' - 'A'));
    }
    return key;
}

// The rows a table reads, by their tags in lower case; the first row wins where two tags differ in case only.
template <class Module> struct Index {
    const SettingRow<Module>* data = nullptr;
    std::size_t size = 0;
    quintptr fingerprint = 0;
    bool ascii = false; // every read tag is ASCII, so that the lower case is the case-blind compare
    QHash<QByteArray, const SettingRow<Module>*> rows;
};

// What the index rests on: the tags (the rows' own texts) and which rows are read.
template <class Module> quintptr fingerprint(SettingTable<Module> table)
{
    quintptr f = table.size();
    for (const auto& row : table)
        f = f * 31 + reinterpret_cast<quintptr>(row.tag) + row.direction;
    return f;
}

} // namespace settingRowIndex

// The row whose tag equals the given one without regard to case, or nullptr. Tags compare whole, blanks included.
template <class Module> const SettingRow<Module>* findSettingRow(SettingTable<Module> table, const QString& tag)
{
    // The loader asks every section's table for every element of a file, and most elements belong to another
    // section or are products: the table's rows are found through an index of their tags, made again whenever the
    // table asked about is another one.
    thread_local settingRowIndex::Index<Module> index;
    const quintptr fingerprint = settingRowIndex::fingerprint(table);
    if (index.data != table.data() || index.size != table.size() || index.fingerprint != fingerprint) {
        index = {};
        index.data = table.data();
        index.size = table.size();
        index.fingerprint = fingerprint;
        index.ascii = true;
        for (const auto& row : table) {
            if (!(row.direction & SettingRow<Module>::Read))
                continue;
            const QByteArray key = settingRowIndex::asciiKey(row.tag);
            if (key.isNull() && *row.tag)
                index.ascii = false;
            if (!index.rows.contains(key))
                index.rows.insert(key, &row);
        }
    }
    const QByteArray key = index.ascii ? settingRowIndex::asciiKey(tag) : QByteArray();
    if (!key.isNull() || (index.ascii && tag.isEmpty()))
        return index.rows.value(key, nullptr);
    // A tag beyond ASCII (or a table with such a tag) is compared row by row, as the case-blind compare has it.
    for (const auto& row : table) {
        if (!(row.direction & SettingRow<Module>::Read))
            continue;
        // The compare folds case one character for one, so only a tag of the row's length can equal it.
        const QLatin1String rowTag(row.tag);
        if (rowTag.size() == tag.size() && tag.compare(rowTag, Qt::CaseInsensitive) == 0)
            return &row;
    }
    return nullptr;
}

// Applies one element; false when no row reads the tag.
template <class Module>
bool loadSetting(SettingTable<Module> table, Module& m, const QString& tag, const QString& value)
{
    const auto* row = findSettingRow(table, tag);
    if (!row)
        return false;
    row->load(m, value);
    return true;
}

// Loads the factory value of every row that has one, in table order.
template <class Module> void applyFactoryValues(SettingTable<Module> table, Module& m)
{
    for (const auto& row : table) {
        if (row.factory)
            row.load(m, QString::fromUtf8(row.factory));
    }
}

// The factory value of the row whose tag equals the given one (as findSettingRow), or the empty text.
template <class Module> QString factoryValue(SettingTable<Module> table, const QString& tag)
{
    const auto* row = findSettingRow(table, tag);
    return row && row->factory ? QString::fromUtf8(row->factory) : QString();
}

// "<tag>value</tag>": one settings element, as every section's writer makes it (defined with the project file).
/**
 * Element values of the project file. A value that holds its own closing tag cannot be written as it stands: the
 * loader would end the value there. Such a value gets its closing tags written "&lt;/tag>" (and a text that already
 * reads "&lt;/tag>", with any run of "amp;" after the "&", one "amp;" more), which the loader turns back. No other
 * value changes, so files whose values never hold their own closing tag are written exactly as before.
 */
QString escapeElementValue(const QString& tag, const QString& value);
QString unescapeElementValue(const QString& tag, const QString& value);

// One element of the project file, "<tag>value</tag>", its value escaped as above.
QString XMLCreateName(const QString& tag, const QString& value);

// The elements of every written row of a table, in order, each followed by lineEnd.
template <class Module> QString saveSettings(SettingTable<Module> table, const Module& m, const QString& lineEnd)
{
    QString text;
    for (const auto& row : table) {
        if (row.direction & SettingRow<Module>::Written) {
            text += XMLCreateName(QLatin1String(row.tag), row.save(m));
            text += lineEnd;
        }
    }
    return text;
}
