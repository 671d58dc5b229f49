#include "project/ElementIndex.h"

#include <QChar>
#include <QRandomGenerator>

#include <algorithm>
#include <stdexcept>

namespace {

// Names are told apart by a polynomial hash of their case-folded characters modulo 2^61 - 1, with a base drawn once
// per run: a file cannot be made so that many names share a key, which would make each look-up read them all. Equal
// keys are still compared as texts.
constexpr std::uint64_t kModulus = (std::uint64_t(1) << 61) - 1;

std::uint64_t hashBase()
{
    static const std::uint64_t base = (QRandomGenerator::system()->generate64() % (kModulus - 1024)) + 512;
    return base;
}

__extension__ typedef unsigned __int128 Wide;

std::uint64_t mulMod(std::uint64_t a, std::uint64_t b)
{
    const Wide product = static_cast<Wide>(a) * b;
    const std::uint64_t low = std::uint64_t(product & kModulus);
    const std::uint64_t high = std::uint64_t(product >> 61);
    std::uint64_t sum = low + high;
    if (sum >= kModulus)
        sum -= kModulus;
    return sum;
}

class NameHash {
public:
    // One character of a name, folded as the case-blind compare folds it: a pair of surrogates as one character.
    void add(QStringView s)
    {
        for (qsizetype i = 0; i < s.size(); ++i) {
            const char16_t u = s[i].unicode();
            if (u < 0x80) {
                unit(u >= u'A' && u <= u'Z' ? char16_t(u + (u'a' - u'A')) : u);
            } else if (QChar::isHighSurrogate(u) && i + 1 < s.size() && QChar::isLowSurrogate(s[i + 1].unicode())) {
                const char32_t folded = QChar::toCaseFolded(QChar::surrogateToUcs4(u, s[i + 1].unicode()));
                ++i;
                // Two units still, so that a name's units stay as many as its characters.
                unit(QChar::requiresSurrogates(folded) ? QChar::highSurrogate(folded) : char16_t(folded));
                unit(QChar::requiresSurrogates(folded) ? QChar::lowSurrogate(folded) : u'\0');
            } else {
                const char32_t folded = QChar::toCaseFolded(char32_t(u));
                unit(folded > 0xFFFF ? u : char16_t(folded));
            }
        }
    }
    std::uint64_t hash() const { return m_hash; }

private:
    void unit(char16_t u)
    {
        m_hash = mulMod(m_hash, m_base) + u + 1;
        if (m_hash >= kModulus)
            m_hash -= kModulus;
    }
    std::uint64_t m_base = hashBase();
    std::uint64_t m_hash = 0;
};

// Whether a name can be that of a tag: it holds neither "<" nor ">".
bool isTagName(QStringView name)
{
    return std::none_of(
        name.begin(), name.end(), [](QChar c) { return c == QLatin1Char('<') || c == QLatin1Char('>'); });
}

// The key of a name: its hash, its length (in the text's characters) taken in; and the hash back from the key.
std::uint64_t keyFrom(std::uint64_t hash, qsizetype length)
{
    return hash ^ (std::uint64_t(length) * 0x9E3779B97F4A7C15ULL);
}

std::uint64_t hashFrom(std::uint64_t key, qsizetype length)
{
    return keyFrom(key, length);
}

std::uint64_t hashOf(QStringView name)
{
    NameHash h;
    h.add(name);
    return h.hash();
}

// The base to the power n, as the hash of a name multiplies the hash of what stands in front of n characters.
std::uint64_t basePower(qsizetype n)
{
    static const std::vector<std::uint64_t> table = [] {
        std::vector<std::uint64_t> t(256);
        t[0] = 1;
        for (std::size_t i = 1; i < t.size(); ++i)
            t[i] = mulMod(t[i - 1], hashBase());
        return t;
    }();
    if (n < qsizetype(table.size()))
        return table[std::size_t(n)];
    std::uint64_t result = 1;
    std::uint64_t power = hashBase();
    for (; n > 0; n >>= 1) {
        if (n & 1)
            result = mulMod(result, power);
        power = mulMod(power, power);
    }
    return result;
}

// The hash of "/" + a name from the name's hash, and back.
constexpr std::uint64_t kSlashUnit = u'/' + 1;

std::uint64_t withSlash(std::uint64_t hash, qsizetype length)
{
    const std::uint64_t sum = mulMod(kSlashUnit, basePower(length)) + hash;
    return sum >= kModulus ? sum - kModulus : sum;
}

std::uint64_t withoutSlash(std::uint64_t hash, qsizetype length)
{
    const std::uint64_t slash = mulMod(kSlashUnit, basePower(length - 1));
    return hash >= slash ? hash - slash : hash + kModulus - slash;
}

} // namespace

ElementIndex::ElementIndex(const QString& text)
    : m_text(text)
{
    if (quint64(text.size()) >= 0xFFFFFFFFu)
        throw std::length_error("text too long to index");
    // A tag is the text from a "<" to the next ">" with no other "<" between: the last "<" before each ">".
    const QChar* s = text.constData();
    const qsizetype n = text.size();
    qsizetype lastOpen = -1;
    for (qsizetype i = 0; i < n; ++i) {
        if (s[i] == QLatin1Char('<')) {
            lastOpen = i;
        } else if (s[i] == QLatin1Char('>') && lastOpen >= 0) {
            m_tags.push_back({ std::uint32_t(lastOpen), std::uint32_t(i) });
            lastOpen = -1;
        }
    }
    m_entries.reserve(m_tags.size());
    for (std::size_t t = 0; t < m_tags.size(); ++t)
        m_entries.push_back({ keyFrom(hashOf(name(t)), name(t).size()), std::uint32_t(t) });
    // By key, the tags of one key kept in text order. A project file's few thousand tags are sorted as they are; a
    // large text by 16 bits at a time (a stable sort), in time that grows with the number of tags however many
    // share a name.
    if (m_entries.size() < 65536) {
        std::sort(m_entries.begin(), m_entries.end());
    } else {
        radixSort();
    }
    m_entryOf.resize(m_entries.size());
    for (std::size_t e = 0; e < m_entries.size(); ++e)
        m_entryOf[m_entries[e].tag] = std::uint32_t(e);
}

void ElementIndex::radixSort()
{
    std::vector<Entry> other(m_entries.size());
    for (int shift = 0; shift < 64; shift += 16) {
        std::vector<std::size_t> start(65537, 0);
        for (const Entry& e : m_entries)
            ++start[((e.key >> shift) & 0xFFFF) + 1];
        for (std::size_t d = 1; d < start.size(); ++d)
            start[d] += start[d - 1];
        for (const Entry& e : m_entries)
            other[start[(e.key >> shift) & 0xFFFF]++] = e;
        m_entries.swap(other);
    }
}

std::size_t ElementIndex::firstTagFrom(qsizetype pos) const
{
    const auto it = std::lower_bound(
        m_tags.begin(), m_tags.end(), pos, [](const Tag& tag, qsizetype p) { return qsizetype(tag.open) < p; });
    return std::size_t(it - m_tags.begin());
}

QStringView ElementIndex::name(std::size_t t) const
{
    const Tag& tag = m_tags.at(t);
    return QStringView(m_text).mid(tag.open + 1, tag.close - tag.open - 1);
}

qsizetype ElementIndex::find(std::uint64_t key, QStringView prefix, QStringView name, qsizetype from) const
{
    const std::uint32_t first = std::uint32_t(firstTagFrom(qMax<qsizetype>(from, 0)));
    for (auto it = std::lower_bound(m_entries.begin(), m_entries.end(), Entry { key, first });
         it != m_entries.end() && it->key == key; ++it) {
        const QStringView candidate = this->name(it->tag);
        if (candidate.size() == prefix.size() + name.size() && candidate.startsWith(prefix)
            && sameName(candidate.mid(prefix.size()), name))
            return m_tags[it->tag].open;
    }
    return -1;
}

bool ElementIndex::sameName(QStringView a, QStringView b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        const char16_t x = a[i].unicode();
        const char16_t y = b[i].unicode();
        if (x >= 0x80 || y >= 0x80)
            return a.mid(i).compare(b.mid(i), Qt::CaseInsensitive) == 0;
        if (x != y && ((x | 0x20) != (y | 0x20) || (x | 0x20) < u'a' || (x | 0x20) > u'z'))
            return false;
    }
    return true;
}

std::uint64_t ElementIndex::nameKey(QStringView name)
{
    return keyFrom(hashOf(name), name.size());
}

std::uint64_t ElementIndex::nameKey(std::size_t t) const
{
    const QStringView n = name(t);
    if (n.startsWith(QLatin1Char('/')))
        return keyFrom(withoutSlash(hashFrom(m_entries[m_entryOf[t]].key, n.size()), n.size()), n.size() - 1);
    return m_entries[m_entryOf[t]].key;
}

qsizetype ElementIndex::findLastTag(QStringView name) const
{
    if (!isTagName(name))
        return -1;
    const std::uint64_t key = nameKey(name);
    auto it = std::lower_bound(m_entries.begin(), m_entries.end(), Entry { key, std::uint32_t(-1) });
    while (it != m_entries.begin()) {
        --it;
        if (it->key != key)
            break;
        if (sameName(this->name(it->tag), name))
            return m_tags[it->tag].open;
    }
    return -1;
}

qsizetype ElementIndex::findTag(QStringView name, qsizetype from) const
{
    if (!isTagName(name))
        return -1;
    return find(nameKey(name), QStringView(), name, from);
}

qsizetype ElementIndex::findClosingTag(QStringView name, qsizetype from) const
{
    if (!isTagName(name))
        return -1;
    return find(keyFrom(withSlash(hashOf(name), name.size()), name.size() + 1), u"/", name, from);
}

qsizetype ElementIndex::findTagAgain(std::size_t t, qsizetype from) const
{
    return find(m_entries[m_entryOf[t]].key, QStringView(), name(t), from);
}

qsizetype ElementIndex::findClosingTagOf(std::size_t t, qsizetype from) const
{
    const QStringView n = name(t);
    const std::uint64_t hash = hashFrom(m_entries[m_entryOf[t]].key, n.size());
    return find(keyFrom(withSlash(hash, n.size()), n.size() + 1), u"/", n, from);
}
