#include "project/ShopletFile.h"

#include "model/AppModule.h"
#include "platform/ForeignText.h"
#include "platform/FrameworkText.h"
#include "platform/Notifier.h"
#include "platform/PathCodec.h"
#include "platform/RegularFile.h"
#include "project/CartSettingsTable.h"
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

// Where "</tag>" first stands at or after `from`, without regard to case, as QString::indexOf finds it; -1 when
// nowhere. Only a '<' can start it, so an ASCII tag is compared at each '<' without building the closing tag.
qsizetype findClosingTag(const QString& text, qsizetype from, QStringView tag)
{
    if (!isAscii(tag))
        return text.indexOf(QStringLiteral("</") + tag.toString() + QLatin1Char('>'), from, Qt::CaseInsensitive);
    const QStringView s(text);
    const qsizetype n = tag.size();
    for (qsizetype i = s.indexOf(QLatin1Char('<'), from); i >= 0 && s.size() - i >= n + 3;
         i = s.indexOf(QLatin1Char('<'), i + 1)) {
        if (s[i + 1] == QLatin1Char('/') && s[i + 2 + n] == QLatin1Char('>')
            && equalsAsciiCaseBlind(s.mid(i + 2, n), tag))
            return i;
    }
    return -1;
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

// Walks the file text from the front, element by element, without copying what is left.
class Scanner {
public:
    explicit Scanner(const QString& text, qsizetype pos = 0)
        : m_s(text)
        , m_pos(pos)
    {
    }

    qsizetype pos() const { return m_pos; }
    void skipBlanks()
    {
        while (m_pos < m_s.size() && isBlank(m_s[m_pos]))
            ++m_pos;
    }

    // True when the element with this start tag is the next one: its start tag ends at the first ">" left.
    bool nextIs(const QString& startTag) const
    {
        const qsizetype g = m_s.indexOf(QLatin1Char('>'), m_pos);
        if (g < 0)
            return false;
        const qsizetype begin = g + 1 - startTag.size();
        return begin >= m_pos
            && QStringView(m_s).mid(begin, startTag.size()).compare(startTag, Qt::CaseInsensitive) == 0;
    }

    // nextIs("<" + tag + ">"), without making that text.
    bool nextIsTag(QStringView tag) const
    {
        const qsizetype g = m_s.indexOf(QLatin1Char('>'), m_pos);
        if (g < 0)
            return false;
        const qsizetype begin = g - 1 - tag.size();
        if (begin < m_pos || m_s[begin] != QLatin1Char('<'))
            return false;
        const QStringView name = QStringView(m_s).mid(begin + 1, tag.size());
        return isAscii(tag) ? equalsAsciiCaseBlind(name, tag) : name.compare(tag, Qt::CaseInsensitive) == 0;
    }

    // Reads the next element as the one named tag: everything up to the first ">" goes, the value runs to the
    // tag's closing tag. Product elements drop the white space after them; the image path also drops the white
    // space in front of its value. The tags are those of a roll or a product ("Roll0", "Roll0_name", "Img3_Desc").
    QString cut(const QString& tag, bool trimAfter, bool trimBeforeValue = false)
    {
        const qsizetype g = m_s.indexOf(QLatin1Char('>'), m_pos);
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
        const qsizetype c = findClosingTag(m_s, p, tag);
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
    qsizetype m_pos;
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

// What the product pass found: where the last roll begins, which is where the settings pass starts, and whether
// the product section was cut off (a product without all its elements closed, or no settings after the products).
struct ProductSection {
    qsizetype lastRollStart = 0;
    bool cutOff = false;
    // From the last roll's start the settings pass would first pass over this many roll and product elements,
    // standing at settingsFrom after them.
    qsizetype settingsFrom = 0;
    int walkedElements = 0;
};

// The product pass: rolls and their products into prefs.RollList. Throws LoadAborted when the user cancels an
// image search.
ProductSection readProductSection(const QString& text)
{
    // A roll has a settings section after it when the file's last "<outfield>" stands after the roll's start.
    const qsizetype lastOutfield = text.lastIndexOf(QStringLiteral("<outfield>"), -1, Qt::CaseInsensitive);
    Scanner sc(text);
    ProductSection section;
    bool blankName = false;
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
        sc.takeUnclosed();

        // A file cut off in its product section has no settings after the products, and its last product may lack
        // elements. Every whole product is read, so that none is lost to a later Save; a product that lost an
        // element is left out, and the load reports the file as cut off.
        if (lastOutfield < section.lastRollStart && sc.nextIs(QStringLiteral("<Img0_Name>")))
            section.cutOff = true;
        // The tags of product i are made in one text, "Img<i>" and each suffix in turn, which keeps its room from
        // one element and product to the next.
        ProductTags tags;
        for (int i = 0; sc.nextIsTag(tags.forProduct(i, u"_Name")); ++i) {
            auto optional = [&](QStringView suffix) {
                const QString& tag = tags.withSuffix(suffix);
                return sc.nextIsTag(tag) ? sc.cut(tag, true) : QString();
            };
            QString name = sc.cut(tags.withSuffix(u"_Name"), true);
            QString sdesc = optional(u"_SDesc");
            QString desc = sc.cut(tags.withSuffix(u"_Desc"), true);
            QString options = sc.cut(tags.withSuffix(u"_Options"), true);
            QString path = sc.cut(tags.withSuffix(u"_Path"), true, true);
            const QString rotation = sc.cut(tags.withSuffix(u"_Rotation"), true);
            const QString individualText = optional(u"_individualText");
            const QString cost = optional(u"_individualCostText");
            const QString ship = optional(u"_individualshipText");
            optional(u"_packages");
            if (sc.takeUnclosed()) {
                section.cutOff = true;
                break;
            }
            if (!path.isEmpty()) {
                path = LoadCheck(PathCodec::fileName(path), path);
                if (path == QLatin1String("BAD"))
                    throw LoadAborted();
            }
            Product product { .name = std::move(name),
                .description = std::move(desc),
                .shortDescription = std::move(sdesc),
                .optionFlags = std::move(options),
                .imagePath = std::move(path),
                .rotation = productText::rotationFrom(rotation) };
            productText::setOwnOptions(product, individualText, cost, ship);
            roll.products.append(std::move(product));
        }

        sc.skipBlanks();
        const QString nextRoll = QStringLiteral("<Roll") + QString::number(k + 1) + QLatin1Char('>');
        // A damaged element ends the products early: a product element left unread before the next roll (or, after
        // the last roll, anywhere on) means products were dropped, and the load says so as for a file cut off.
        static const QRegularExpression productElement(
            QStringLiteral("<Img\\d+_"), QRegularExpression::CaseInsensitiveOption);
        const QRegularExpressionMatch unread = productElement.match(text, sc.pos());
        const qsizetype rollEnd = text.indexOf(nextRoll, sc.pos(), Qt::CaseInsensitive);
        if (unread.hasMatch() && (rollEnd < 0 || unread.capturedStart() < rollEnd))
            section.cutOff = true;
        if (!sc.nextIs(nextRoll)) {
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

// The settings pass: every element from `from` to the end, in file order, through the dispatcher. Returns how many
// of the elements belong in a project file. Where no setting reads a roll or product tag, the pass begins after the
// roll and product elements that the product pass found it would pass over.
int readSettingsSection(const QString& text, const ProductSection& section)
{
    const bool skipWalked = settingsSkipProductTags();
    const qsizetype from = skipWalked ? section.settingsFrom : section.lastRollStart;
    int projectElements = skipWalked ? section.walkedElements : 0;
    // A closing tag that is not found from one position on is not found from any later one either: remembering
    // that keeps a damaged file with many unclosed elements from being searched over and over.
    QHash<QString, qsizetype> missingFrom;
    qsizetype pos = from;
    const qsizetype size = text.size();
    // The next '>' at or after the last search's start (-1: none to the end). The same holds for the search from any
    // later position before it, so that a file of many '<' and no '>' is not searched to its end at every step.
    qsizetype nextClose = -2;
    while (pos < size) {
        while (pos < size && isBlank(text[pos]))
            ++pos;
        if (text.indexOf(QLatin1Char('<'), pos) < 0)
            break;
        if (nextClose != -1 && nextClose < pos)
            nextClose = text.indexOf(QLatin1Char('>'), pos);
        const qsizetype q = nextClose;
        QStringView tag;
        if (q >= 0) {
            tag = QStringView(text).mid(pos + 1, q - pos - 1);
            pos = q + 1;
        }
        const qsizetype closingSize = tag.size() + 3; // "</" + tag + ">"
        qsizetype c = -1;
        // Most files have every element closed: the key is made only once some closing tag was missed.
        QString key;
        const bool searched = !missingFrom.isEmpty();
        if (searched)
            key = fw::key(tag.toString());
        const auto known = searched ? missingFrom.constFind(key) : missingFrom.constEnd();
        if (known == missingFrom.constEnd() || pos < *known) {
            c = findClosingTag(text, pos, tag);
            if (c < 0)
                missingFrom.insert(searched ? key : fw::key(tag.toString()), pos);
        }
        // An element without its closing tag has an empty value; as many characters as the closing tag has go with
        // it, and the text after them is read on.
        const qsizetype valueStart = pos;
        if (c < 0)
            pos = qMin(size, pos + closingSize);
        else
            pos = c + closingSize;
        const bool productTag = isAscii(tag) && isAsciiRollOrProductTag(tag);
        if (productTag && settingsSkipProductTags()) {
            ++projectElements;
            continue; // no table reads it
        }
        const QString tagText = tag.toString();
        if (productTag || isProjectTag(tagText))
            ++projectElements;
        if (tag.isEmpty())
            continue; // names no setting
        const QString value = c < 0 ? QString() : unescapeElementValue(tagText, text.mid(valueStart, c - valueStart));
        try {
            CreateLoadSettingXML(tagText, value);
        } catch (...) {
            notifier().message(QStringLiteral("Error in CreateSaveSettingXML"));
        }
    }
    return projectElements;
}

// A project file is text of about a kilobyte per product: a file larger than this is none, and is not read.
constexpr qint64 kMaxProjectFileBytes = 100LL * 1024 * 1024;

// A load that cannot read the file; the reason names the file and why it was refused.
struct FileRefused {
    QString reason;
};

// The file's text: UTF-8, or Windows-1252 when it is not (ForeignText.h). Throws FileRefused for a file that is no
// regular file of at most kMaxProjectFileBytes, and std::runtime_error for one holding NUL bytes (no text file).
QString readShopletText(const QString& path)
{
    QString reason;
    const auto bytes = readRegularFile(path, kMaxProjectFileBytes, &reason);
    if (!bytes)
        throw FileRefused { refusedFileMessage(path, reason) };
    if (bytes->contains('\0'))
        throw std::runtime_error("no text file");
    return decodeForeignText(*bytes);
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
    QStringList pageNameMessages;
    try {
        const QString text = readShopletText(file);
        prefs.albumFilePath = Prefs::GetFullPath(file);
        prefs.albumname = QFileInfo(file).fileName();
        prefs.AlbumFile = Prefs::GetFullPath(file);
        // The ASP script's thank-you redirect had no element in older files: they load without one.
        prefs.ASPRefresh.clear();
        section = readProductSection(text);
        // A file without a single element of a project (empty, blank, or some other file picked by mistake) is
        // not loaded over the open project, which a later Save would then write over that file.
        if (readSettingsSection(text, section) == 0)
            throw std::runtime_error("no Shoplet file");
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

    // The whole file has loaded: now the recent items and the main window learn of it.
    App.RecentItems.Add(prefs.AlbumFile);
    const PrefsLoadEffects effects = prefsLoadEffects();
    if (effects.showOutputFolderMark)
        projectUi().showOutputFolderMark();
    if (effects.setShipColumn)
        projectUi().setShipColumn();
    refreshWindow();
    markProjectUnchanged();
    markOpenFileCutOff(section.cutOff);
    if (section.cutOff) {
        notifier().message(QStringLiteral("The project file \"%1\" is cut off or damaged: some of its products could "
                                          "not be read. The %2 products that could be read are open. Save asks "
                                          "before it writes over the file; Save As keeps the file as it is.")
                               .arg(prefs.albumname)
                               .arg(prefs.products.size()));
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

QString LoadCheck(const QString& name, const QString& path)
{
    try {
        const QString native = PathCodec::toNative(path);
        if (QFileInfo::exists(native))
            return Prefs::GetFullPath(native);
        auto inFolder = [&name](const QString& folder) {
            const QString candidate = PathCodec::join(folder, name);
            return PathCodec::isSafeComponent(name) && QFileInfo(candidate).isFile() ? candidate : QString();
        };
        for (;;) {
            for (const QString& folder : std::as_const(App.tempfolders)) {
                const QString found = inFolder(folder);
                if (!found.isEmpty())
                    return Prefs::GetFullPath(found);
            }
            notifier().message(QStringLiteral("The image ") + name
                + QStringLiteral(" was not found, Please locate the folder where the image is stored"));
            const QString folder = projectUi().chooseImageFolder();
            if (folder.isEmpty())
                return QStringLiteral("BAD");
            App.tempfolders.append(folder);
            const QString found = inFolder(folder);
            if (!found.isEmpty())
                return Prefs::GetFullPath(found);
        }
    } catch (...) {
        notifier().message(QStringLiteral("Error finding some of the images"));
        return QString();
    }
}
