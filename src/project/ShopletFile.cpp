#include "project/ShopletFile.h"

#include "model/AppModule.h"
#include "platform/ForeignText.h"
#include "platform/FrameworkText.h"
#include "platform/Notifier.h"
#include "platform/PathCodec.h"
#include "platform/RegularFile.h"
#include "project/CartSettingsTable.h"
#include "project/ElementIndex.h"
#include "project/FactoryDefaults.h"
#include "project/PageNames.h"
#include "project/PrefsSettings.h"
#include "project/ProjectCommands.h"
#include "project/ProductText.h"
#include "project/ProjectUi.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <array>
#include <charconv>
#include <stdexcept>
#include <utility>

namespace {

QString kcr()
{
    return App.KCr.isEmpty() ? QStringLiteral("\r") : App.KCr;
}

bool isBlank(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\r') || c == QLatin1Char('\n');
}

bool isAscii(QStringView s)
{
    for (const QChar c : s) {
        if (c.unicode() >= 0x80)
            return false;
    }
    return true;
}

// s.compare(asciiText, Qt::CaseInsensitive) == 0 for an ASCII text, in the common case of s in ASCII too without the
// general case folding.
bool equalsAsciiCaseBlind(QStringView s, QStringView asciiText)
{
    if (s.size() != asciiText.size())
        return false;
    if (s == asciiText) // as most tags are spelled
        return true;
    for (qsizetype i = 0; i < s.size(); ++i) {
        const char16_t a = s[i].unicode();
        if (a >= 0x80)
            return s.compare(asciiText, Qt::CaseInsensitive) == 0;
        const char16_t b = asciiText[i].unicode();
        if (a != b && ((a | 0x20) != (b | 0x20) || (a | 0x20) < u'a' || (a | 0x20) > u'z'))
            return false;
    }
    return true;
}

// Whether an ASCII tag has the shape of a roll or product element's tag: "Roll<digits>", "Roll<digits>_<letters>"
// or "Img<digits>_<letters>" in any case, with one line feed allowed at the end as a pattern's "$" allows it.
bool isAsciiRollOrProductTag(QStringView tag)
{
    if (tag.endsWith(QLatin1Char('\n')))
        tag.chop(1);
    auto isDigit = [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); };
    auto isLetter = [](QChar c) {
        const char16_t u = c.unicode() | 0x20;
        return u >= u'a' && u <= u'z';
    };
    bool roll = false;
    if (equalsAsciiCaseBlind(tag.left(4), u"Roll")) {
        roll = true;
        tag = tag.mid(4);
    } else if (equalsAsciiCaseBlind(tag.left(3), u"Img")) {
        tag = tag.mid(3);
    } else {
        return false;
    }
    qsizetype i = 0;
    while (i < tag.size() && isDigit(tag[i]))
        ++i;
    if (i == 0)
        return false;
    if (i == tag.size())
        return roll;
    if (tag[i] != QLatin1Char('_') || i + 1 == tag.size())
        return false;
    for (++i; i < tag.size(); ++i) {
        if (!isLetter(tag[i]))
            return false;
    }
    return true;
}

} // namespace

// ---- Writer --------------------------------------------------------------------------------------------------

std::optional<QString> buildProductSection()
{
    try {
        prefs.RollList.clear();
        prefs.RollList.append(Roll());
        Roll& roll = prefs.RollList[0];
        roll.RollCreatedSinceChanges = false;
        roll.products = prefs.products;
        roll.RollMainName = QStringLiteral("ZQ");
        roll.RollMainDesc = QStringLiteral("ZQDesc");
        roll.RollMainpath = prefs.outputFolder;
        roll.RollStartNumber = prefs.StartNUmber;
        const qsizetype count = prefs.products.size();

        const QString blank = QStringLiteral(" ");
        QString out;
        for (qsizetype k = 0; k < prefs.RollList.size(); ++k) {
            const Roll& r = prefs.RollList.at(k);
            const QString rk = QStringLiteral("Roll") + QString::number(k);
            out += XMLCreateName(rk, QString::number(k)) + blank;
            out += XMLCreateName(rk + QStringLiteral("_name"), r.RollMainName) + blank;
            out += XMLCreateName(rk + QStringLiteral("_desc"), r.RollMainDesc) + blank;
            out += XMLCreateName(rk + QStringLiteral("_path"), r.RollMainpath) + blank;
            out += XMLCreateName(rk + QStringLiteral("_startnumber"), QString::number(r.RollStartNumber)) + blank;
            out += XMLCreateName(rk + QStringLiteral("_lock"), r.RollLock) + blank;
            out += XMLCreateName(rk + QStringLiteral("_template"), r.RollTemplate) + blank;
            out += XMLCreateName(rk + QStringLiteral("_password"), r.RollPassword) + blank;
            for (qsizetype i = 0; i < count; ++i) {
                const QString img = QStringLiteral("Img") + QString::number(i);
                const Product& p = prefs.products.at(i);
                out += XMLCreateName(img + QStringLiteral("_Name"), p.name) + blank;
                out += XMLCreateName(img + QStringLiteral("_SDesc"), p.shortDescription) + blank;
                out += XMLCreateName(img + QStringLiteral("_Desc"), p.description) + blank;
                out += XMLCreateName(img + QStringLiteral("_Options"), p.optionFlags) + blank;
                out += XMLCreateName(img + QStringLiteral("_Path"), p.imagePath) + blank;
                out += XMLCreateName(img + QStringLiteral("_Rotation"), productText::rotation(p.rotation)) + blank;
                out += XMLCreateName(img + QStringLiteral("_individualText"),
                           productText::ownOptions(p, productText::OwnColumn::Names))
                    + blank;
                out += XMLCreateName(img + QStringLiteral("_individualCostText"),
                           productText::ownOptions(p, productText::OwnColumn::Costs))
                    + blank;
                out += XMLCreateName(img + QStringLiteral("_individualshipText"),
                           productText::ownOptions(p, productText::OwnColumn::Shipping))
                    + blank;
                out += kcr();
            }
        }
        return out;
    } catch (...) {
        notifier().message(QStringLiteral("Error in CreateSaveProductXML"));
        return std::nullopt;
    }
}

std::optional<QString> buildSettingsSection()
{
    try {
        QString out;
        out += saveSettings(SettingTable<Prefs>(prefsSettingRows()), prefs, kcr());
        out += shoppingcart.ShoppingCartSetPrefs();
        out += kcr();
        out += WaterVars.CreateSaveSettingXML();
        return out;
    } catch (...) {
        notifier().message(QStringLiteral("Error in CreateSaveSettingXML"));
        return std::nullopt;
    }
}

std::optional<QString> buildShopletText()
{
    const auto products = buildProductSection();
    if (!products)
        return std::nullopt;
    const auto settings = buildSettingsSection();
    if (!settings)
        return std::nullopt;
    return *products + kcr() + kcr() + *settings;
}

// ---- Snapshot ------------------------------------------------------------------------------------------------

ProjectSnapshot ProjectSnapshot::take()
{
    ProjectSnapshot s;
    s.m_prefs = prefs;
    s.m_cart = shoppingcart;
    s.m_water = WaterVars;
    s.m_frame = FrameVars;
    s.m_zqVersion = App.ZQVersion;
    const CartLinkedSettings& linked = cartLinkedSettings();
    s.m_theme = *linked.CurrentTheme;
    s.m_buttonImages = *linked.buttonImages;
    s.m_descriptionAlignText = *linked.descriptionAlignText;
    s.m_deleteTitle = *linked.DeleteTitle;
    s.m_showNumberOfItems = *linked.ShowNumberOfItemsInCart;
    s.m_showNumberOfItemsText = *linked.ShowNumberOfItemsInCarttext;
    return s;
}

void ProjectSnapshot::restore() const
{
    const bool htmlOnlyChanged = shoppingcart.CreateHTMLOnly != m_cart.CreateHTMLOnly;
    prefs = m_prefs;
    shoppingcart = m_cart;
    WaterVars = m_water;
    FrameVars = m_frame;
    App.ZQVersion = m_zqVersion;
    const CartLinkedSettings& linked = cartLinkedSettings();
    *linked.CurrentTheme = m_theme;
    *linked.buttonImages = m_buttonImages;
    *linked.descriptionAlignText = m_descriptionAlignText;
    *linked.DeleteTitle = m_deleteTitle;
    *linked.ShowNumberOfItemsInCart = m_showNumberOfItems;
    *linked.ShowNumberOfItemsInCarttext = m_showNumberOfItemsText;
    if (htmlOnlyChanged && linked.createHTMLOnlyLoaded)
        linked.createHTMLOnlyLoaded(shoppingcart.CreateHTMLOnly);
}

// ---- Loader --------------------------------------------------------------------------------------------------

namespace {

struct LoadAborted { };

// Where a character next stands at or after a position that only moves forward: the last answer holds for every
// position up to it, so that a text without that character past some point is not searched to its end again and
// again.
class NextChar {
public:
    NextChar(const QString& text, QChar c)
        : m_s(text)
        , m_c(c)
    {
    }
    qsizetype at(qsizetype pos)
    {
        const bool known = m_from >= 0 && pos >= m_from && (m_at < 0 || pos <= m_at);
        if (!known) {
            m_from = pos;
            m_at = m_s.indexOf(m_c, pos);
        }
        return m_at;
    }

private:
    const QString& m_s;
    QChar m_c;
    qsizetype m_from = -1;
    qsizetype m_at = -1;
};

// Walks the file text from the front, element by element, without copying what is left.
class Scanner {
public:
    Scanner(const QString& text, const ElementIndex& index, qsizetype pos = 0)
        : m_s(text)
        , m_index(index)
        , m_pos(pos)
        , m_nextClose(text, QLatin1Char('>'))
    {
    }

    qsizetype pos() const { return m_pos; }
    void skipBlanks()
    {
        while (m_pos < m_s.size() && isBlank(m_s[m_pos]))
            ++m_pos;
    }

    // True when the element with this start tag is the next one: its start tag ends at the first ">" left.
    bool nextIs(const QString& startTag)
    {
        const qsizetype g = m_nextClose.at(m_pos);
        if (g < 0)
            return false;
        const qsizetype begin = g + 1 - startTag.size();
        return begin >= m_pos
            && QStringView(m_s).mid(begin, startTag.size()).compare(startTag, Qt::CaseInsensitive) == 0;
    }

    // Whether the element with this tag (ASCII, as a product's tags are) is the next one: its tag "<" + tag + ">"
    // (blanks around the name allowed) is the first tag from here. Text in front of it that holds no tag (a stray "<"
    // or ">", left by damage) is passed over and noted in strayText().
    bool atElement(QStringView tag)
    {
        // As the writer writes it: the tag right here.
        const qsizetype end = m_pos + 1 + tag.size();
        if (end < m_s.size() && m_s[m_pos] == QLatin1Char('<') && m_s[end] == QLatin1Char('>')
            && equalsAsciiCaseBlind(QStringView(m_s).mid(m_pos + 1, tag.size()), tag))
            return true;
        const std::size_t t = m_index.firstTagFrom(m_pos);
        if (t >= m_index.tags().size())
            return false;
        QStringView name = m_index.name(t);
        while (!name.isEmpty() && isBlank(name.front()))
            name = name.mid(1);
        while (!name.isEmpty() && isBlank(name.back()))
            name.chop(1);
        if (!equalsAsciiCaseBlind(name, tag))
            return false;
        const qsizetype open = m_index.tags()[t].open;
        if (open != m_pos) {
            m_stray.append(m_pos);
            m_pos = open;
        }
        return true;
    }
    // Where text that no element took stands, in file order.
    const QList<qsizetype>& strayText() const { return m_stray; }

    // Reads the next element as the one named tag: everything up to the first ">" goes, the value runs to the
    // tag's closing tag. Product elements drop the white space after them; the image path also drops the white
    // space in front of its value. The tags are those of a roll or a product ("Roll0", "Roll0_name", "Img3_Desc").
    QString cut(const QString& tag, bool trimAfter, bool trimBeforeValue = false)
    {
        const qsizetype g = m_nextClose.at(m_pos);
        if (g < 0) {
            m_pos = m_s.size();
            m_walkBroken = true;
            return QString();
        }
        const qsizetype elementStart = m_walkBroken ? -1 : startOfWalkedElement(g, tag);
        qsizetype p = g + 1;
        if (trimBeforeValue) {
            while (p < m_s.size() && isBlank(m_s[p]))
                ++p;
        }
        const qsizetype closingSize = tag.size() + 3; // "</" + tag + ">"
        const qsizetype c = m_index.findClosingTag(tag, p);
        QString value;
        if (c >= 0) {
            value = m_s.mid(p, c - p);
            m_pos = c + closingSize;
        } else {
            m_pos = qMin(m_s.size(), p + closingSize);
            m_unclosed = true;
        }
        if (elementStart >= 0 && c >= 0) {
            m_walkEnd = m_pos;
            ++m_walkElements;
        } else {
            m_walkBroken = true;
        }
        if (trimAfter)
            skipBlanks();
        return unescapeElementValue(tag, value);
    }

    // Whether an element read since the last call lacked its closing tag.
    bool takeUnclosed() { return std::exchange(m_unclosed, false); }
    // Goes on at `pos`, further on, passing over what stands before it: the settings pass reads that text itself.
    void skipTo(qsizetype pos)
    {
        m_pos = qMax(m_pos, pos);
        m_walkBroken = true;
    }

    // The settings pass walks every element from the start of the last roll, and passes over the roll and product
    // elements without reading them, yet at the cost of finding each one's end again. The scanner follows that walk
    // from here on, as long as each element it reads is one the walk would pass over at the same place: blanks, "<",
    // the tag in ASCII (its letters in any case), ">", its value and its closing tag. Where the walk stands after
    // them is where the settings pass may begin.
    void startWalk()
    {
        m_walkEnd = m_pos;
        m_walkElements = 0;
        m_walkBroken = false;
    }
    qsizetype walkEnd() const { return m_walkEnd; }
    int walkElements() const { return m_walkElements; }

private:
    // Where the element whose start tag ends at g begins, when it is the next one of the walk and stands there as
    // the settings pass reads it, with the tag it was read as; -1 otherwise.
    qsizetype startOfWalkedElement(qsizetype g, QStringView tag) const
    {
        qsizetype p = m_walkEnd;
        while (p < m_s.size() && isBlank(m_s[p]))
            ++p;
        // The scanner has passed over blanks only since the walk's last element, and the next one starts at "<".
        if (m_pos > p || p >= m_s.size() || m_s[p] != QLatin1Char('<') || g - p - 1 != tag.size())
            return -1;
        // The settings pass reads the tag as the text up to ">"; an ASCII tag that equals the one read here without
        // regard to case has the shape of a roll or product tag as well, and has the same closing tag.
        const QStringView read = QStringView(m_s).mid(p + 1, tag.size());
        return isAscii(read) && equalsAsciiCaseBlind(read, tag) ? p : -1;
    }

    const QString& m_s;
    const ElementIndex& m_index;
    qsizetype m_pos;
    NextChar m_nextClose;
    QList<qsizetype> m_stray;
    bool m_unclosed = false;
    qsizetype m_walkEnd = 0;
    int m_walkElements = 0;
    bool m_walkBroken = false;
};

// The tags of one product's elements, "Img<i>_<suffix>", made in place in one text.
class ProductTags {
public:
    ProductTags() { m_tag.reserve(48); }

    const QString& forProduct(int i, QStringView suffix)
    {
        m_tag.resize(0);
        m_tag += u"Img";
        char digits[12];
        const auto end = std::to_chars(digits, digits + sizeof digits, i).ptr;
        m_tag += QLatin1StringView(digits, end - digits);
        m_prefix = m_tag.size();
        return withSuffix(suffix);
    }

    const QString& withSuffix(QStringView suffix)
    {
        m_tag.resize(m_prefix);
        m_tag += suffix;
        return m_tag;
    }

private:
    QString m_tag;
    qsizetype m_prefix = 0;
};

// The elements the watermark module writes for its settings now: each tag, with the value as it is written.
QList<std::pair<QString, QString>> watermarkElements()
{
    QList<std::pair<QString, QString>> out;
    const QString text = WaterVars.CreateSaveSettingXML();
    const ElementIndex elements(text);
    for (std::size_t t = 0; t < elements.tags().size(); ++t) {
        const QStringView tag = elements.name(t);
        const qsizetype valueStart = elements.tags()[t].close + 1;
        const qsizetype end = tag.startsWith(QLatin1Char('/')) ? -1 : elements.findClosingTag(tag, valueStart);
        if (end < 0)
            continue;
        out.append({ tag.toString(), text.mid(valueStart, end - valueStart) });
        t = elements.firstTagFrom(end + 1) - 1;
    }
    return out;
}

// The settings a file can hold: the application and cart settings the loader reads and every watermark setting,
// each with its tag as the tables spell it and, for those the writer writes, its place in the written file. Found
// by a tag's name without making a text of it: the loader asks about every tag of a file, damaged ones too.
struct KnownSettings {
    struct Setting {
        QString tag;
        int order = -1; // -1: read, not written
        // The row that reads it, as the dispatcher finds it: an application row first, else a cart row, else the
        // watermark module's (neither row).
        const SettingRow<Prefs>* prefsRow = nullptr;
        const SettingRow<ShoppingCart>* cartRow = nullptr;
    };
    QList<Setting> settings;
    QList<int> written; // in the order the writer writes them

    // Applies an element of the setting as CreateLoadSettingXML does, through the row it would find.
    void apply(int setting, const QString& tag, const QString& value) const
    {
        const Setting& s = settings.at(setting);
        if (s.prefsRow)
            s.prefsRow->load(prefs, value);
        else if (s.cartRow)
            s.cartRow->load(shoppingcart, value);
        else
            WaterVars.CreateLoadSettingXML(tag, value);
    }

    // The value of an application or cart setting as the writer writes it, through the row the loader finds.
    QString save(int setting) const
    {
        const Setting& s = settings.at(setting);
        return s.prefsRow ? s.prefsRow->save(prefs) : s.cartRow ? s.cartRow->save(shoppingcart) : QString();
    }
    // Whether it is an application or cart setting whose value can be compared: not a credential, which saving
    // encrypts.
    bool comparable(int setting) const
    {
        const Setting& s = settings.at(setting);
        return s.prefsRow ? !s.prefsRow->credential : s.cartRow && !s.cartRow->credential;
    }

    // The setting a tag names, or -1; the name of a closing tag ("/" first) names the setting it ends.
    int find(QStringView name) const
    {
        if (name.startsWith(QLatin1Char('/')))
            name = name.mid(1);
        return find(name, ElementIndex::nameKey(name));
    }
    // The same for tag t of a text.
    int find(const ElementIndex& index, std::size_t t) const
    {
        QStringView name = index.name(t);
        if (name.startsWith(QLatin1Char('/')))
            name = name.mid(1);
        return find(name, index.nameKey(t));
    }

    static const KnownSettings& get()
    {
        static const KnownSettings known = [] {
            KnownSettings k;
            auto add = [&k](const QString& tag, bool read, bool written) {
                if (!read)
                    return -1;
                int i = k.find(tag);
                if (i < 0) {
                    i = int(k.settings.size());
                    k.settings.append({ tag, -1 });
                    k.m_byName.insert(ElementIndex::nameKey(tag), i);
                }
                if (written && k.settings[i].order < 0) {
                    k.settings[i].order = int(k.written.size());
                    k.written << i;
                }
                return i;
            };
            for (const auto& row : prefsSettingRows()) {
                const int i = add(QString::fromUtf8(row.tag), row.direction & SettingRow<Prefs>::Read,
                    row.direction & SettingRow<Prefs>::Written);
                if (i >= 0 && !k.settings[i].prefsRow)
                    k.settings[i].prefsRow = &row;
            }
            for (const auto& row : cartSettingsTable()) {
                const int i = add(QString::fromUtf8(row.tag), row.direction & SettingRow<ShoppingCart>::Read,
                    row.direction & SettingRow<ShoppingCart>::Written);
                if (i >= 0 && !k.settings[i].prefsRow && !k.settings[i].cartRow)
                    k.settings[i].cartRow = &row;
            }
            // The watermark rows are the watermark module's own; their tags are those of the elements it writes.
            for (const auto& [tag, value] : watermarkElements())
                add(tag, true, true);
            return k;
        }();
        return known;
    }

private:
    int find(QStringView name, std::uint64_t key) const
    {
        for (auto it = m_byName.constFind(key); it != m_byName.cend() && it.key() == key; ++it) {
            if (ElementIndex::sameName(name, settings.at(*it).tag))
                return *it;
        }
        return -1;
    }

    QMultiHash<std::uint64_t, int> m_byName;
};

// What a setting that a damaged file cannot give takes, never the value of the project that was open before: the value
// a new project's file holds for each of the known settings, as the file spells it. And which settings are one: a few
// captions are written under two tags ("text_next" and "TextNext"), and either element gives the caption. Read once
// from the factory project, made in the modules and put back.
struct FactoryProject {
    QStringList texts; // by KnownSettings index
    QList<int> setting; // by KnownSettings index: the one setting it is, the same for the tags of one caption

    static const FactoryProject& get()
    {
        static const FactoryProject factory = [] {
            const KnownSettings& known = KnownSettings::get();
            const ProjectSnapshot running = ProjectSnapshot::take();
            const PrefsLoadEffects effects = prefsLoadEffects();
            const bool credentialNoticeGiven = cartCredentialNoticeGiven();
            applyFactoryProject();
            FactoryProject f;
            QHash<QString, QString> water; // the watermark elements by tag
            for (const auto& [tag, value] : watermarkElements())
                water.insert(fw::key(tag), value);
            const qsizetype count = known.settings.size();
            for (qsizetype i = 0; i < count; ++i) {
                const KnownSettings::Setting& s = known.settings.at(i);
                f.texts << (s.prefsRow || s.cartRow ? known.save(int(i))
                                                    : unescapeElementValue(s.tag, water.value(fw::key(s.tag))));
            }
            // Each application and cart setting loads a mark of its own, in order; a tag whose value is then another
            // one's mark is that other one's setting. (The watermark tags and the credentials are each one setting.)
            auto mark = [](qsizetype i) { return QStringLiteral("\x01%1\x01").arg(i); };
            for (qsizetype i = 0; i < count; ++i) {
                if (known.comparable(int(i)))
                    known.apply(int(i), known.settings.at(i).tag, mark(i));
            }
            QHash<QString, int> byMark;
            for (qsizetype i = 0; i < count; ++i)
                byMark.insert(mark(i), int(i));
            for (qsizetype i = 0; i < count; ++i)
                f.setting << (known.comparable(int(i)) ? byMark.value(known.save(int(i)), int(i)) : int(i));
            running.restore();
            prefsLoadEffects() = effects;
            cartCredentialNoticeGiven() = credentialNoticeGiven;
            return f;
        }();
        return factory;
    }
};

// Whether an element of a setting (its tag and its closing tag) stands between a and b.
bool settingElementBetween(const ElementIndex& index, qsizetype a, qsizetype b)
{
    const KnownSettings& known = KnownSettings::get();
    const auto& tags = index.tags();
    for (std::size_t t = index.firstTagFrom(a); t < tags.size() && tags[t].open < b; ++t) {
        if (index.name(t).startsWith(QLatin1Char('/')) || known.find(index, t) < 0)
            continue;
        const qsizetype end = index.findClosingTagOf(t, tags[t].close + 1);
        if (end >= 0 && end < b)
            return true;
    }
    return false;
}

// What the product pass found: where the last roll begins, which is where the settings pass starts, and whether
// the product section was cut off (a product without all its elements closed, or a product element left unread).
struct ProductSection {
    qsizetype lastRollStart = 0;
    bool cutOff = false;
    // Products and no "<outfield>" after them: the file ends in its products, unless that element was only damaged.
    bool noSettingsAfter = false;
    // A roll header element without its end, or text before the first product that no header element took.
    bool headerDamaged = false;
    // Where the product pass stopped: what the settings pass cannot read before it, the product pass has read (or
    // told of) already.
    qsizetype productsEnd = 0;
    // From the last roll's start the settings pass would first pass over this many roll and product elements,
    // standing at settingsFrom after them.
    qsizetype settingsFrom = 0;
    int walkedElements = 0;
    // Text between product elements that no element took, passed over (its places, in file order).
    QList<qsizetype> strayText;
    // The pictures of roll 0's products found in another folder than the file names: the product and the path the
    // file holds.
    QList<std::pair<qsizetype, QString>> foundElsewhere;
};

// The product pass: rolls and their products into prefs.RollList. Throws LoadAborted when the user cancels an
// image search.
ProductSection readProductSection(const QString& text, const ElementIndex& index)
{
    // A roll has a settings section after it when the file's last "<outfield>" stands after the roll's start.
    const qsizetype lastOutfield = index.findLastTag(u"outfield");
    Scanner sc(text, index);
    ProductSection section;
    bool blankName = false;
    // Where the next product element's tag stands ("<Img" digits "_" ...) from a place that only moves forward, looked
    // for once for every stretch of the text, not once for every roll.
    qsizetype productFrom = -1;
    qsizetype productAt = -1;
    auto isProductTag = [](QStringView name) {
        if (name.size() < 5 || !equalsAsciiCaseBlind(name.left(3), u"Img"))
            return false;
        qsizetype i = 3;
        while (i < name.size() && name[i] >= QLatin1Char('0') && name[i] <= QLatin1Char('9'))
            ++i;
        return i > 3 && i < name.size() && name[i] == QLatin1Char('_');
    };
    // The start tag of one of a product's elements as the writer names them (the number any).
    auto isProductElementTag = [&](QStringView name) {
        if (!isProductTag(name))
            return false;
        const QStringView suffix = name.mid(name.indexOf(QLatin1Char('_')));
        for (const QStringView known : { u"_Name", u"_SDesc", u"_Desc", u"_Options", u"_Path", u"_Rotation",
                 u"_individualText", u"_individualCostText", u"_individualshipText", u"_packages" }) {
            if (equalsAsciiCaseBlind(suffix, known))
                return true;
        }
        return false;
    };
    auto nextProductElement = [&](qsizetype pos) {
        if (!(productFrom >= 0 && pos >= productFrom && (productAt < 0 || pos <= productAt))) {
            productFrom = pos;
            productAt = -1;
            const auto& tags = index.tags();
            for (std::size_t t = index.firstTagFrom(pos); t < tags.size(); ++t) {
                if (isProductTag(index.name(t))) {
                    productAt = tags[t].open;
                    break;
                }
            }
        }
        return productAt;
    };
    for (int k = 0;; ++k) {
        sc.startWalk();
        sc.skipBlanks();
        prefs.RollList.append(Roll());
        Roll& roll = prefs.RollList[k];
        roll.products.clear();
        roll.RollCreatedSinceChanges = false;

        const QString rk = QStringLiteral("Roll") + QString::number(k);
        if (sc.nextIs(QLatin1Char('<') + rk + QLatin1Char('>')))
            sc.cut(rk, false);
        sc.skipBlanks();
        if (sc.nextIs(QLatin1Char('<') + rk + QStringLiteral("_name>"))) {
            const QString name = sc.cut(rk + QStringLiteral("_name"), false);
            blankName = fw::trim(name).isEmpty();
            if (!blankName)
                roll.RollMainName = name;
        }
        sc.skipBlanks();
        if (sc.nextIs(QLatin1Char('<') + rk + QStringLiteral("_desc>"))) {
            const QString v = sc.cut(rk + QStringLiteral("_desc"), false);
            if (!blankName)
                roll.RollMainDesc = v;
        }
        sc.skipBlanks();
        if (sc.nextIs(QLatin1Char('<') + rk + QStringLiteral("_path>"))) {
            const QString v = sc.cut(rk + QStringLiteral("_path"), false);
            if (!blankName)
                roll.RollMainpath = v;
        }
        sc.skipBlanks();
        if (sc.nextIs(QLatin1Char('<') + rk + QStringLiteral("_startnumber>"))) {
            const QString v = sc.cut(rk + QStringLiteral("_startnumber"), false);
            if (!blankName)
                roll.RollStartNumber = fw::valInt(v);
        }
        // The lock, template and password elements are written empty and never read.
        for (const char* suffix : { "_lock", "_template", "_password" }) {
            sc.skipBlanks();
            if (sc.nextIs(QLatin1Char('<') + rk + QLatin1String(suffix) + QLatin1Char('>')))
                sc.cut(rk + QLatin1String(suffix), false);
        }
        sc.skipBlanks();
        if (sc.takeUnclosed())
            section.headerDamaged = true;
        const QString nextRollTag = QStringLiteral("Roll") + QString::number(k + 1);
        // A roll header with a damaged element leaves that element in front of the first product: the products are
        // read from the first product's element when no other product's element and no setting stands before it, and
        // the settings do not begin before it (the settings pass reads that text itself and says what it could not
        // read there).
        if (!sc.nextIs(QStringLiteral("<Img0_Name>"))) {
            const qsizetype first = index.findTag(u"Img0_Name", sc.pos());
            const qsizetype rollEnd = first >= 0 ? index.findTag(nextRollTag, sc.pos()) : -1;
            // The settings begin with "<outfield>": the products never stand after it.
            const qsizetype settings = first >= 0 ? index.findTag(u"outfield", sc.pos()) : -1;
            if (first >= 0 && (rollEnd < 0 || first < rollEnd) && (settings < 0 || first < settings)
                && nextProductElement(sc.pos()) == first && !settingElementBetween(index, sc.pos(), first)) {
                sc.skipTo(first);
                section.headerDamaged = true;
            }
        }

        // A file cut off in its product section has no settings after the products, and its last product may lack
        // elements. Every whole product is read, so that none is lost to a later Save; a product that lost an
        // element is left out, and the load reports the file as cut off.
        if (lastOutfield < section.lastRollStart && sc.nextIs(QStringLiteral("<Img0_Name>")))
            section.noSettingsAfter = true;
        // The tags of product i are made in one text, "Img<i>" and each suffix in turn, which keeps its room from
        // one element and product to the next.
        ProductTags tags;
        for (int i = 0; sc.atElement(tags.forProduct(i, u"_Name")); ++i) {
            // An element whose tag is not where it belongs (its name damaged, a ">" or "<" put into it) ends the
            // products here, as a file cut off does: its value, and the elements after it, cannot be told apart.
            bool damaged = false;
            auto element = [&](QStringView suffix, bool trimBeforeValue = false) {
                const QString& tag = tags.withSuffix(suffix);
                if (damaged || !sc.atElement(tag)) {
                    damaged = true;
                    return QString();
                }
                return sc.cut(tag, true, trimBeforeValue);
            };
            // An element a product may lack: absent unless its closing tag comes before the next product element,
            // where its own tag is damaged.
            auto optional = [&](QStringView suffix) {
                const QString& tag = tags.withSuffix(suffix);
                if (damaged)
                    return QString();
                if (sc.atElement(tag))
                    return sc.cut(tag, true);
                // (Its value is short: its closing tag is looked for among the next few tags.)
                const std::size_t t = index.firstTagFrom(sc.pos());
                for (std::size_t u = t; u < index.tags().size() && u < t + 64; ++u) {
                    const QStringView name = index.name(u);
                    if (isProductElementTag(name))
                        break;
                    if (name.startsWith(QLatin1Char('/')) && ElementIndex::sameName(name.mid(1), tag)) {
                        damaged = true;
                        break;
                    }
                }
                return QString();
            };
            QString name = element(u"_Name");
            QString sdesc = optional(u"_SDesc");
            QString desc = element(u"_Desc");
            QString options = element(u"_Options");
            QString path = element(u"_Path", true);
            const QString rotation = element(u"_Rotation");
            const QString individualText = optional(u"_individualText");
            const QString cost = optional(u"_individualCostText");
            const QString ship = optional(u"_individualshipText");
            optional(u"_packages");
            if (sc.takeUnclosed() || damaged) {
                section.cutOff = true;
                break;
            }
            if (!path.isEmpty()) {
                bool elsewhere = false;
                const QString stored = path;
                path = LoadCheck(PathCodec::fileName(path), path, &elsewhere);
                if (path == QLatin1String("BAD"))
                    throw LoadAborted();
                if (elsewhere && k == 0)
                    section.foundElsewhere.append({ roll.products.size(), stored });
            }
            Product product { .name = std::move(name),
                .description = std::move(desc),
                .shortDescription = std::move(sdesc),
                .optionFlags = std::move(options),
                .imagePath = std::move(path),
                .rotation = productText::rotationFrom(rotation),
                .ownOptions = {} };
            productText::setOwnOptions(product, individualText, cost, ship);
            roll.products.append(std::move(product));
        }

        sc.skipBlanks();
        // A damaged element ends the products early: a product element left unread before the next roll (or, after
        // the last roll, anywhere on) means products were dropped, and the load says so as for a file cut off.
        if (const qsizetype unread = nextProductElement(sc.pos()); unread >= 0) {
            const qsizetype nextRoll = index.findTag(nextRollTag, sc.pos());
            if (nextRoll < 0 || unread < nextRoll)
                section.cutOff = true;
        }
        section.productsEnd = sc.pos();
        if (!sc.nextIs(QLatin1Char('<') + nextRollTag + QLatin1Char('>'))) {
            section.strayText = sc.strayText();
            section.settingsFrom = sc.walkEnd();
            section.walkedElements = sc.walkElements();
            return section;
        }
        section.lastRollStart = sc.pos();
    }
}

const QHash<QString, const SettingRow<Prefs>*>& prefsRowIndex()
{
    static const QHash<QString, const SettingRow<Prefs>*> index = [] {
        QHash<QString, const SettingRow<Prefs>*> h;
        for (const auto& row : prefsSettingRows()) {
            const QString key = fw::key(QString::fromUtf8(row.tag));
            if ((row.direction & SettingRow<Prefs>::Read) && !h.contains(key))
                h.insert(key, &row);
        }
        return h;
    }();
    return index;
}

// True for a tag that some part of a project file knows: an application, cart or watermark setting, a roll or a
// product element.
bool isProjectTag(const QString& tag)
{
    static const QRegularExpression rollOrProduct(
        QStringLiteral("^(Roll\\d+(_[a-z]+)?|Img\\d+_[a-z]+)$"), QRegularExpression::CaseInsensitiveOption);
    static const QSet<QString> cartTags = [] {
        QSet<QString> keys;
        for (const auto& row : cartSettingsTable()) {
            if (row.direction & SettingRow<ShoppingCart>::Read)
                keys.insert(fw::key(QString::fromUtf8(row.tag)));
        }
        return keys;
    }();
    if (isAscii(tag) ? isAsciiRollOrProductTag(tag) : rollOrProduct.match(tag).hasMatch())
        return true;
    const QString key = fw::key(tag);
    return prefsRowIndex().contains(key) || cartTags.contains(key) || fw::startsWith(tag, QStringLiteral("ZNT."));
}

// Whether no application or cart setting reads an ASCII roll or product tag (nor any tag beyond ASCII that could
// equal one without regard to case): then such an element is no setting, and the settings pass need not look it up.
// (The watermark settings all begin "ZNT.", and their loader turns away any other tag at once.)
bool settingsSkipProductTags()
{
    static const bool skip = [] {
        auto fits = [](const char* tag) {
            const QString t = QString::fromUtf8(tag);
            return isAscii(t) && !isAsciiRollOrProductTag(t);
        };
        for (const auto& row : prefsSettingRows()) {
            if ((row.direction & SettingRow<Prefs>::Read) && !fits(row.tag))
                return false;
        }
        for (const auto& row : cartSettingsTable()) {
            if ((row.direction & SettingRow<ShoppingCart>::Read) && !fits(row.tag))
                return false;
        }
        return true;
    }();
    return skip;
}

// Counts lines up to a place that only moves forward: CR, LF and CR LF each end one.
class LineCounter {
public:
    explicit LineCounter(const QString& text)
        : m_s(text)
    {
    }
    int lineAt(qsizetype pos)
    {
        for (; m_pos < pos && m_pos < m_s.size(); ++m_pos) {
            const QChar c = m_s[m_pos];
            if (c == QLatin1Char('\r')
                || (c == QLatin1Char('\n') && (m_pos == 0 || m_s[m_pos - 1] != QLatin1Char('\r'))))
                ++m_line;
        }
        return m_line;
    }

private:
    const QString& m_s;
    qsizetype m_pos = 0;
    int m_line = 1;
};

// What the settings pass found: how many of the elements belong in a project file, and what it could not read.
struct SettingsRead {
    int projectElements = 0;
    // Text that is no element (text between elements, a tag that is no start of one, an element without its end):
    // the pass leaves it out and reads on from the next element that can be read.
    bool damaged = false;
    QList<int> damagedLines; // the first few lines where damage begins
    // The settings of the damaged text that no element of the file gave (KnownSettings indexes, in file order): they
    // take their factory values.
    QList<int> lostSettings;
    bool outputFolderLost = false; // among them the output folder, the first element after the products
};

// The settings pass: every element from `from` to the end, in file order, through the dispatcher. Where no setting
// reads a roll or product tag, the pass begins after the roll and product elements that the product pass found it
// would pass over.
//
// An element is "<tag>", its value and "</tag>", as the writer writes it. Text that is not (a "<" or ">" too many or
// too few, a tag changed so that its element has no end, text between elements) is damage: the pass leaves it out
// up to the next tag that starts an element, and reads on from there, so that one damaged element costs that
// element and not the ones after it. The settings named in the text left out are lost unless another element gives
// them; when the file ends in damage, so are the settings a whole file would hold after the last one read.
SettingsRead readSettingsSection(const QString& text, const ElementIndex& index, const ProductSection& section)
{
    SettingsRead read;
    const KnownSettings& known = KnownSettings::get();
    const bool skipWalked = settingsSkipProductTags();
    qsizetype pos = skipWalked ? section.settingsFrom : section.lastRollStart;
    read.projectElements = skipWalked ? section.walkedElements : 0;
    const auto& tags = index.tags();
    const qsizetype size = text.size();

    // The setting each tag names (-1 for none), found once a tag: damaged text is looked at more than once.
    std::vector<int> settingOf(tags.size(), -2);
    auto settingOfTag = [&](std::size_t u) {
        if (settingOf[u] == -2)
            settingOf[u] = known.find(index, u);
        return settingOf[u];
    };
    // Whether the value of tag u's setting, from a up to b, holds that tag again and the tag of another setting: what a
    // value the writer wrote holds only where the element's own end was damaged, and its value runs to the end of a
    // later element of that setting.
    // For a long value, looked at through the next tag of each kind. nextSetting[v] is the first tag from v on that
    // names a setting, nextOther[v] the first from v on that names a setting other than nextSetting[v]'s (both
    // tags.size() where there is none): made once, for every tag, from the last one back.
    // (Tag numbers in 32 bits, as the index keeps them: a flood of tags makes these two by the million.)
    std::vector<std::uint32_t> nextSetting;
    std::vector<std::uint32_t> nextOther;
    auto firstOtherSetting = [&](std::size_t from, int setting) -> std::size_t {
        if (nextSetting.empty()) {
            const auto none = std::uint32_t(tags.size());
            nextSetting.assign(tags.size() + 1, none);
            nextOther.assign(tags.size() + 1, none);
            for (std::size_t v = tags.size(); v-- > 0;) {
                const std::uint32_t a = nextSetting[v + 1];
                if (settingOfTag(v) < 0) {
                    nextSetting[v] = a;
                    nextOther[v] = nextOther[v + 1];
                } else {
                    nextSetting[v] = std::uint32_t(v);
                    nextOther[v] = a < none && settingOfTag(a) == settingOfTag(v) ? nextOther[v + 1] : a;
                }
            }
        }
        const std::size_t a = nextSetting[from];
        return a < tags.size() && settingOfTag(a) == setting ? nextOther[from] : a;
    };
    // Whether a tag of a setting stands between a and b: what the value of an element that names no setting never
    // holds, unless that element's tag is a damaged one whose end was found in a later value (a "<P>" whose "</p>" is
    // the markup of a setting further on).
    auto holdsSetting = [&](qsizetype a, qsizetype b) {
        const std::size_t first = index.firstTagFrom(a);
        const std::size_t end = index.firstTagFrom(b);
        if (end - first > 64)
            return firstOtherSetting(first, -1) < end;
        for (std::size_t v = first; v < end; ++v) {
            if (settingOfTag(v) >= 0)
                return true;
        }
        return false;
    };
    auto swallowsSettings = [&](std::size_t u, qsizetype a, qsizetype b, int setting) {
        const std::size_t first = index.firstTagFrom(a);
        const std::size_t end = index.firstTagFrom(b);
        if (end - first > 64) {
            const qsizetype again = index.findTagAgain(u, a);
            return again >= 0 && again < b && firstOtherSetting(first, setting) < end;
        }
        bool again = false;
        bool other = false;
        for (std::size_t v = first; v < end && !(again && other); ++v) {
            const int s = settingOfTag(v);
            again = again || (s == setting && ElementIndex::sameName(index.name(v), index.name(u)));
            other = other || (s >= 0 && s != setting);
        }
        return again && other;
    };
    // Where the element that tag u starts ends its value (its closing tag), or -1 when tag u starts none: a closing
    // tag, a tag without its closing tag further on, a setting whose closing tag is in truth that of a later
    // element of the same setting (its own end damaged, its value would swallow the settings between), or a tag of
    // no setting whose value would swallow settings.
    auto elementEnd = [&](std::size_t u) -> qsizetype {
        const QStringView tag = index.name(u);
        if (tag.startsWith(QLatin1Char('/')))
            return -1;
        const qsizetype valueStart = tags[u].close + 1;
        const qsizetype c = index.findClosingTagOf(u, valueStart);
        if (c < 0)
            return -1;
        const int setting = settingOfTag(u);
        if (setting >= 0 ? swallowsSettings(u, valueStart, c, setting) : holdsSetting(valueStart, c))
            return -1;
        return c;
    };

    QSet<int> named; // settings whose tags stand in damaged text
    QSet<int> given; // settings an element gave
    bool endsInDamage = false;
    LineCounter lines(text);
    // What the product pass passed over among the products comes first.
    for (const qsizetype stray : section.strayText) {
        read.damaged = true;
        if (read.damagedLines.size() < 4)
            read.damagedLines << lines.lineAt(stray);
    }
    while (pos < size) {
        while (pos < size && isBlank(text[pos]))
            ++pos;
        if (pos >= size)
            break;
        const std::size_t t = index.firstTagFrom(pos);
        const bool tagHere = t < tags.size() && tags[t].open == pos;
        const qsizetype c = tagHere ? elementEnd(t) : -1;
        if (c < 0) {
            // Damage: left out up to the next tag that starts an element.
            std::size_t u = tagHere ? t + 1 : t;
            while (u < tags.size() && elementEnd(u) < 0)
                ++u;
            const qsizetype resume = u < tags.size() ? tags[u].open : size;
            for (std::size_t v = t; v < u; ++v) {
                if (const int setting = settingOfTag(v); setting >= 0)
                    named.insert(setting);
            }
            // Text the product pass read (or said it could not) is its own: the settings pass says only what it
            // finds after the products, and the settings it could not read wherever they stand.
            if (pos >= section.productsEnd) {
                read.damaged = true;
                if (read.damagedLines.size() < 4)
                    read.damagedLines << lines.lineAt(pos);
            }
            endsInDamage = true;
            pos = resume;
            continue;
        }
        endsInDamage = false;
        const QStringView tag = index.name(t);
        const qsizetype valueStart = tags[t].close + 1;
        pos = c + tag.size() + 3; // "</" + tag + ">"
        const bool productTag = isAscii(tag) && isAsciiRollOrProductTag(tag);
        if (productTag && skipWalked) {
            ++read.projectElements;
            continue; // no table reads it
        }
        const int setting = settingOfTag(t);
        const QString tagText = tag.toString();
        if (productTag || setting >= 0 || isProjectTag(tagText))
            ++read.projectElements;
        // A tag that names no setting changes nothing, and is not handed to each section's table in turn.
        if (setting < 0 && !tag.startsWith(QLatin1String("ZNT."), Qt::CaseInsensitive))
            continue;
        const QString value = unescapeElementValue(tagText, text.mid(valueStart, c - valueStart));
        try {
            if (setting < 0) {
                CreateLoadSettingXML(tagText, value);
            } else {
                given.insert(setting);
                known.apply(setting, tagText, value);
            }
        } catch (...) {
            notifier().message(QStringLiteral("Error in CreateSaveSettingXML"));
        }
    }

    // What was lost: the settings named in damaged text that no element gave, and, when the file ends in damage (or
    // in its products, with no setting after them), those a whole file holds after the last setting read.
    QSet<int> lost = named - given;
    // The output folder's element damaged: the settings follow the products, though the product pass found no
    // "<outfield>" after them.
    read.outputFolderLost = lost.contains(known.find(u"outfield"));
    if (endsInDamage || (section.noSettingsAfter && given.isEmpty())) {
        int last = -1;
        for (const int setting : std::as_const(given))
            last = qMax(last, known.settings.at(setting).order);
        for (qsizetype i = last + 1; i < known.written.size(); ++i) {
            if (!given.contains(known.written.at(i)))
                lost.insert(known.written.at(i));
        }
    }
    // A caption written under two tags is given by either element.
    if (!lost.isEmpty()) {
        const FactoryProject& factory = FactoryProject::get();
        QSet<int> givenSettings;
        for (const int setting : std::as_const(given))
            givenSettings.insert(factory.setting.at(setting));
        lost.removeIf([&](int setting) { return givenSettings.contains(factory.setting.at(setting)); });
    }
    // In the order the file holds them; settings read but never written last.
    QList<std::pair<int, int>> ordered;
    for (const int setting : std::as_const(lost)) {
        const KnownSettings::Setting& s = known.settings.at(setting);
        ordered.append({ s.order < 0 ? int(known.written.size()) : s.order, setting });
    }
    std::sort(ordered.begin(), ordered.end());
    for (const auto& entry : std::as_const(ordered))
        read.lostSettings << entry.second;
    return read;
}

// A setting a load could not read, by its tag as the tables spell it, with the factory value it took.
struct LostSetting {
    QString tag;
    QString factory;
};

// Gives each setting a load could not read its factory value (settings: KnownSettings indexes, in file order), and
// says which value each takes: those settings, then the settings that change with them (the payment processor's
// flags follow the processor), in the order the file holds them.
QList<LostSetting> giveFactoryValues(const QList<int>& settings)
{
    QList<LostSetting> taken;
    if (settings.isEmpty())
        return taken;
    const KnownSettings& known = KnownSettings::get();
    const QStringList& factory = FactoryProject::get().texts;
    const QSet<int> lost(settings.begin(), settings.end());
    QList<int> others;
    QStringList before;
    for (const int setting : known.written) {
        if (!lost.contains(setting) && known.comparable(setting)) {
            others << setting;
            before << known.save(setting);
        }
    }
    for (const int setting : settings) {
        const QString& tag = known.settings.at(setting).tag;
        known.apply(setting, tag, factory.at(setting));
        taken.append({ tag, factory.at(setting) });
    }
    for (qsizetype i = 0; i < others.size(); ++i) {
        const QString now = known.save(others.at(i));
        if (now != before.at(i))
            taken.append({ known.settings.at(others.at(i)).tag, now });
    }
    return taken;
}

// A project file is text of about a kilobyte per product: a file larger than this is none, and is not read.
constexpr qint64 kMaxProjectFileBytes = 100LL * 1024 * 1024;

// A load that cannot read the file; the reason names the file and why it was refused.
struct FileRefused {
    QString reason;
};

// The encoding of text in UTF-16 or UTF-32, by its byte-order mark or, without one, by where its zero bytes stand
// (the high bytes of the ASCII characters a project file is made of); empty for any other bytes.
QString wideTextEncoding(const QByteArray& bytes)
{
    if (bytes.startsWith(QByteArray("\xFF\xFE\0\0", 4)))
        return QStringLiteral("UTF-32 (little-endian)");
    if (bytes.startsWith(QByteArray("\0\0\xFE\xFF", 4)))
        return QStringLiteral("UTF-32 (big-endian)");
    if (bytes.startsWith("\xFF\xFE"))
        return QStringLiteral("UTF-16 (little-endian)");
    if (bytes.startsWith("\xFE\xFF"))
        return QStringLiteral("UTF-16 (big-endian)");
    // Zero bytes counted by their place in each group of four, over the first few kilobytes.
    const qsizetype n = qMin<qsizetype>(bytes.size(), 4096) / 4 * 4;
    if (n == 0)
        return QString();
    std::array<qsizetype, 4> zeros {};
    for (qsizetype i = 0; i < n; ++i)
        zeros[size_t(i % 4)] += bytes.at(i) == '\0';
    const qsizetype groups = n / 4;
    auto mostly = [groups](qsizetype count) { return count * 4 >= groups * 3; };
    auto seldom = [groups](qsizetype count) { return count * 4 <= groups; };
    if (seldom(zeros[0]) && mostly(zeros[1]) && mostly(zeros[2]) && mostly(zeros[3]))
        return QStringLiteral("UTF-32 (little-endian)");
    if (mostly(zeros[0]) && mostly(zeros[1]) && mostly(zeros[2]) && seldom(zeros[3]))
        return QStringLiteral("UTF-32 (big-endian)");
    if (seldom(zeros[0]) && seldom(zeros[2]) && mostly(zeros[1]) && mostly(zeros[3]))
        return QStringLiteral("UTF-16 (little-endian)");
    if (mostly(zeros[0]) && mostly(zeros[2]) && seldom(zeros[1]) && seldom(zeros[3]))
        return QStringLiteral("UTF-16 (big-endian)");
    return QString();
}

// The file's text: UTF-8, or Windows-1252 when it is not (ForeignText.h). Throws FileRefused for a file that is no
// regular file of at most kMaxProjectFileBytes, or no text of that kind: text in UTF-16 or UTF-32, bytes that no
// text holds (NUL).
QString readShopletText(const QString& path)
{
    QString reason;
    const auto bytes = readRegularFile(path, kMaxProjectFileBytes, &reason);
    if (!bytes)
        throw FileRefused { refusedFileMessage(path, reason) };
    if (const QString encoding = wideTextEncoding(*bytes); !encoding.isEmpty()) {
        throw FileRefused { QStringLiteral("The file \"%1\" is text in %2, but a project file is UTF-8 text. If you "
                                           "saved it in a text editor, save it there again as UTF-8, then open it.")
                                .arg(path, encoding) };
    }
    if (const qsizetype nul = bytes->indexOf('\0'); nul >= 0) {
        throw FileRefused { QStringLiteral("The file \"%1\" is no text file: it holds NUL bytes (the first is byte "
                                           "%2), which no project file holds. It may be a picture, a document of "
                                           "another program or a damaged copy; open the project file itself.")
                                .arg(path)
                                .arg(nul + 1) };
    }
    return decodeForeignText(*bytes);
}

// Why a text that holds no element of a project is none: what it is, by its first tags when it has any.
QString noProjectReason(const QString& path, const QString& text, const ElementIndex& index)
{
    const QString file = QStringLiteral("The file \"%1\" ").arg(path);
    if (text.isEmpty())
        return file + QStringLiteral("is empty, so it holds no project.");
    if (std::all_of(text.begin(), text.end(), isBlank))
        return file + QStringLiteral("holds only blanks and line ends, so it holds no project.");
    // The first three names among the first hundred tags: a flood of one tag is named once, and looked at no further.
    QStringList first;
    for (std::size_t t = 0; t < index.tags().size() && t < 100 && first.size() < 3; ++t) {
        QString tag = index.name(t).toString();
        if (tag.size() > 30)
            tag = tag.left(29) + QChar(0x2026);
        tag = QLatin1Char('<') + tag + QLatin1Char('>');
        if (!first.contains(tag))
            first << tag;
    }
    const QString end = QStringLiteral(" Open a project file that this program saved.");
    if (first.isEmpty())
        return file + QStringLiteral("is text without a single element of a project file (no product, no setting).")
            + end;
    const QString tags = first.size() == 1
        ? first.first()
        : first.mid(0, first.size() - 1).join(QStringLiteral(", ")) + QStringLiteral(" and ") + first.last();
    return file
        + QStringLiteral(
            "holds no element of a project file (no product, no setting). Its first tags are %1: it may be "
            "a web page or another program's file.")
              .arg(tags)
        + end;
}

// A setting's value as a message shows it: quoted, a long one cut short, line ends as blanks.
QString shownValue(const QString& value)
{
    if (value.isEmpty())
        return QString();
    constexpr qsizetype kShown = 40;
    QString shown = value.size() > kShown ? value.left(kShown - 1) + QChar(0x2026) : value;
    shown.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    return QLatin1Char('"') + shown + QLatin1Char('"');
}

// What a load says of a file it could not read whole: the products open (productCount, or -1 when every product
// was read), the settings lost with the values they took, or else the lines where it left text out.
QString damagedFileMessage(const QString& fileName, qsizetype productCount, const QList<LostSetting>& lostSettings,
    const QList<int>& lines, bool headerDamaged)
{
    QStringList said;
    if (productCount == 0) {
        said << QStringLiteral("its products could not be read.");
    } else if (productCount > 0) {
        said << QStringLiteral("some of its products could not be read.")
             << (productCount == 1 ? QStringLiteral("The 1 product that could be read is open.")
                                   : QStringLiteral("The %1 products that could be read are open.").arg(productCount));
    }
    if (!lostSettings.isEmpty()) {
        const bool alsoProducts = productCount >= 0;
        if (lostSettings.size() == 1) {
            const LostSetting& lost = lostSettings.first();
            const QString value = shownValue(lost.factory);
            said << QStringLiteral("%1 setting \"%2\" could not be read%3 and takes its factory value, %4.")
                        .arg(alsoProducts ? QStringLiteral("The") : QStringLiteral("the"), lost.tag,
                            alsoProducts ? QStringLiteral(" either") : QString(),
                            value.isEmpty() ? QStringLiteral("which is empty") : value);
        } else {
            // A file cut off early lacks hundreds of settings: the first ones show where, a number the rest.
            constexpr qsizetype kNamed = 8;
            QStringList names;
            for (const LostSetting& lost : lostSettings.mid(0, kNamed)) {
                const QString value = shownValue(lost.factory);
                names << QStringLiteral("\"%1\" (%2)").arg(lost.tag, value.isEmpty() ? QStringLiteral("empty") : value);
            }
            QString list = names.join(QStringLiteral(", "));
            if (lostSettings.size() > kNamed)
                list += QStringLiteral(" and %1 more").arg(lostSettings.size() - kNamed);
            said << QStringLiteral("%1 could not be read%2 and take their factory values: %3.")
                        .arg(alsoProducts ? QStringLiteral("These settings") : QStringLiteral("some of its settings"),
                            alsoProducts ? QStringLiteral(" either") : QString(), list);
        }
    }
    if (productCount < 0 && lostSettings.isEmpty()) {
        if (headerDamaged)
            said << QStringLiteral("its product list begins with a damaged roll header.");
        QStringList at;
        for (const int line : lines)
            at << QString::number(line);
        if (!at.isEmpty()) {
            said << QStringLiteral("%1 text at line%2 %3 is no part of a setting or a product and was left out.")
                        .arg(headerDamaged ? QStringLiteral("The") : QStringLiteral("the"),
                            at.size() == 1 ? QString() : QStringLiteral("s"), at.join(QStringLiteral(", ")));
        }
        said << QStringLiteral("Its products and settings were all read.");
    }
    return QStringLiteral("The project file \"%1\" is cut off or damaged: ").arg(fileName) + said.join(QLatin1Char(' '))
        + QStringLiteral(" Save asks before it writes over the file; Save As keeps the file as it is.");
}

} // namespace

void refreshWindow()
{
    projectUi().refreshProductList();
    if (prefs.products.size() >= 2) {
        const Product& first = prefs.products.first();
        projectUi().showProductFields(first.name, first.description, first.price(), first.shipping());
    }
}

void refreshProducts()
{
    if (prefs.RollList.isEmpty())
        return;
    prefs.products.append(prefs.RollList.at(0).products);
}

void CreateLoadSettingXML(const QString& tag, const QString& value)
{
    if (const auto* row = prefsRowIndex().value(fw::key(tag))) {
        row->load(prefs, value);
        return;
    }
    shoppingcart.ShoppingCartLoadPrefs(tag, value);
    WaterVars.CreateLoadSettingXML(tag, value);
}

bool PrefsLoadAllXML1(const QString& file)
{
    if (file.isEmpty() || !QFileInfo::exists(file)) {
        try {
            refreshProducts();
            refreshWindow();
        } catch (...) {
            notifier().message(QStringLiteral("Error in Load Prefs XML"));
            return false;
        }
        return true;
    }

    const ProjectSnapshot before = ProjectSnapshot::take();
    prefsLoadEffects() = PrefsLoadEffects();
    ProductSection section;
    SettingsRead settingsRead;
    QList<LostSetting> lostSettings;
    QStringList pageNameMessages;
    try {
        const QString text = readShopletText(file);
        prefs.albumFilePath = Prefs::GetFullPath(file);
        prefs.albumname = QFileInfo(file).fileName();
        prefs.AlbumFile = Prefs::GetFullPath(file);
        // The ASP script's thank-you redirect had no element in older files: they load without one.
        prefs.ASPRefresh.clear();
        const ElementIndex index(text);
        section = readProductSection(text, index);
        settingsRead = readSettingsSection(text, index, section);
        // A file without a single element of a project (empty, blank, or some other file picked by mistake) is
        // not loaded over the open project, which a later Save would then write over that file.
        if (settingsRead.projectElements == 0)
            throw FileRefused { noProjectReason(file, text, index) };
        lostSettings = giveFactoryValues(settingsRead.lostSettings);
        // The pages a build writes are named by the project: whatever a file says, they stay pages of the site.
        pageNameMessages = settlePageNames(prefs);
        refreshProducts();
    } catch (const LoadAborted&) {
        before.restore();
        notifier().message(QStringLiteral("Load aborted by user"));
        return false;
    } catch (const FileRefused& refused) {
        before.restore();
        notifier().message(QStringLiteral("Error in Load Prefs XML\n\n") + refused.reason);
        return false;
    } catch (...) {
        before.restore();
        notifier().message(QStringLiteral("Error in Load Prefs XML"));
        return false;
    }

    // The whole file has loaded: now the recent items and the main window learn of it. The project is what the file
    // gave before the window shows it, so that nothing the window says meanwhile (a picture it cannot show) finds it
    // changed.
    App.RecentItems.Add(prefs.AlbumFile);
    if (section.foundElsewhere.isEmpty()) {
        markProjectUnchanged();
    } else {
        // A picture found again in its new folder is an edit: the file still names the old one.
        QList<Product> stored = prefs.products;
        const qsizetype first = stored.size() - prefs.RollList.at(0).products.size();
        for (const auto& [product, path] : std::as_const(section.foundElsewhere))
            stored[first + product].imagePath = path;
        markProjectUnchangedAsStored(stored);
    }
    const PrefsLoadEffects effects = prefsLoadEffects();
    if (effects.showOutputFolderMark)
        projectUi().showOutputFolderMark();
    if (effects.setShipColumn)
        projectUi().setShipColumn();
    refreshWindow();
    // Products end the file when its "<outfield>" is missing, unless that element is there, damaged.
    const bool productsLost = section.cutOff || (section.noSettingsAfter && !settingsRead.outputFolderLost);
    const bool damaged = settingsRead.damaged || section.headerDamaged || !settingsRead.lostSettings.isEmpty();
    markOpenFileLoss(productsLost ? OpenFileLoss::Products : damaged ? OpenFileLoss::OtherText : OpenFileLoss::None);
    if (productsLost || damaged) {
        notifier().message(damagedFileMessage(prefs.albumname, productsLost ? prefs.products.size() : -1, lostSettings,
            settingsRead.damagedLines, section.headerDamaged));
    }
    for (const QString& m : std::as_const(pageNameMessages))
        notifier().message(m);
    if (effects.undecryptable) {
        notifier().message(QStringLiteral(
            "A protected setting of this file could not be decrypted with this computer's key. It is kept "
            "unchanged and saved back as it is."));
    }
    return true;
}

bool openShopletDocument(const QString& file)
{
    if (!QFileInfo::exists(file))
        return false;
    const ProjectSnapshot before = ProjectSnapshot::take();
    prefs.products.clear();
    prefs.RollList.clear();
    if (PrefsLoadAllXML1(file))
        return true;
    before.restore();
    refreshWindow();
    projectNotReplaced();
    return false;
}

QString LoadCheck(const QString& name, const QString& path, bool* elsewhere)
{
    if (elsewhere)
        *elsewhere = false;
    try {
        const QString native = PathCodec::toNative(path);
        if (QFileInfo::exists(native))
            return Prefs::GetFullPath(native);
        auto inFolder = [&name](const QString& folder) {
            const QString candidate = PathCodec::join(folder, name);
            return PathCodec::isSafeComponent(name) && QFileInfo(candidate).isFile() ? candidate : QString();
        };
        auto foundElsewhere = [elsewhere](const QString& found) {
            if (elsewhere)
                *elsewhere = true;
            return Prefs::GetFullPath(found);
        };
        for (;;) {
            for (const QString& folder : std::as_const(App.tempfolders)) {
                const QString found = inFolder(folder);
                if (!found.isEmpty())
                    return foundElsewhere(found);
            }
            notifier().message(QStringLiteral("The image ") + name
                + QStringLiteral(" was not found, Please locate the folder where the image is stored"));
            const QString folder = projectUi().chooseImageFolder();
            if (folder.isEmpty())
                return QStringLiteral("BAD");
            App.tempfolders.append(folder);
            const QString found = inFolder(folder);
            if (!found.isEmpty())
                return foundElsewhere(found);
        }
    } catch (...) {
        notifier().message(QStringLiteral("Error finding some of the images"));
        return QString();
    }
}
