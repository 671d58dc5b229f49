#include "project/ElementIndex.h"

#include <QChar>
#include <QHash>
#include <QHashSeed>
#include <QVarLengthArray>

#include <algorithm>
#include <cstring>
#include <stdexcept>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace {

// Whether a name can be that of a tag: it holds neither "<" nor ">".
bool isTagName(QStringView name)
{
    return std::none_of(
        name.begin(), name.end(), [](QChar c) { return c == QLatin1Char('<') || c == QLatin1Char('>'); });
}

// A name's key: its characters folded as the case-blind compare folds them, one unit for one (a pair of surrogates
// as one character), hashed with the run's own seed, so that a file cannot be made whose names share keys (each
// look-up would then read them all; equal keys are still compared as texts). The lowest bit tells a closing tag's
// name ("/" and the name) from the name.
std::uint64_t keyOf(QStringView name, bool closing)
{
    QVarLengthArray<char16_t, 64> folded(name.size());
    for (qsizetype i = 0; i < name.size(); ++i) {
        const char16_t u = name[i].unicode();
        if (u < 0x80) {
            folded[i] = u >= u'A' && u <= u'Z' ? char16_t(u + (u'a' - u'A')) : u;
        } else if (QChar::isHighSurrogate(u) && i + 1 < name.size() && QChar::isLowSurrogate(name[i + 1].unicode())) {
            const char32_t c = QChar::toCaseFolded(QChar::surrogateToUcs4(u, name[i + 1].unicode()));
            folded[i] = QChar::requiresSurrogates(c) ? QChar::highSurrogate(c) : char16_t(c);
            folded[i + 1] = QChar::requiresSurrogates(c) ? QChar::lowSurrogate(c) : u'\0';
            ++i;
        } else {
            const char32_t c = QChar::toCaseFolded(char32_t(u));
            folded[i] = c > 0xFFFF ? u : char16_t(c);
        }
    }
    static const std::size_t seed = QHashSeed::globalSeed();
    const std::uint64_t hash = qHashBits(folded.constData(), std::size_t(folded.size()) * sizeof(char16_t), seed);
    return ((hash ^ (std::uint64_t(name.size()) * 0x9E3779B97F4A7C15ULL)) & ~std::uint64_t(1)) | (closing ? 1 : 0);
}

// The key an entry keeps: the high bits of a name's key, and its lowest bit (a closing tag's or not). Half the room
// of the whole key, which a flood of tags fills by the million; names that share one are still compared as texts.
std::uint32_t entryKey(std::uint64_t key)
{
    return (std::uint32_t(key >> 32) & ~std::uint32_t(1)) | std::uint32_t(key & 1);
}

} // namespace

ElementIndex::ElementIndex(const QString& text)
    : m_text(text)
{
    if (quint64(text.size()) >= 0xFFFFFFFFu)
        throw std::length_error("text too long to index");
    // A tag is the text from a "<" to the next ">" with no other "<" between: the last "<" before each ">".
    const char16_t* const begin = QStringView(text).utf16();
    const char16_t* const end = begin + text.size();
    const char16_t* lastOpen = nullptr;
    const char16_t* c = begin;
#ifdef __SSE2__
    // Sixteen characters at a time past those that are neither "<" nor ">", most of a project file: the two halves'
    // matches packed into one bit a character.
    const __m128i lt = _mm_set1_epi16(short(u'<'));
    const __m128i gt = _mm_set1_epi16(short(u'>'));
    while (end - c >= 16) {
        const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(c));
        const __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i*>(c + 8));
        const __m128i lowHits = _mm_or_si128(_mm_cmpeq_epi16(low, lt), _mm_cmpeq_epi16(low, gt));
        const __m128i highHits = _mm_or_si128(_mm_cmpeq_epi16(high, lt), _mm_cmpeq_epi16(high, gt));
        unsigned mask = unsigned(_mm_movemask_epi8(_mm_packs_epi16(lowHits, highHits)));
        while (mask) {
            const char16_t* at = c + __builtin_ctz(mask);
            mask &= mask - 1;
            if (*at == u'<') {
                lastOpen = at;
            } else if (lastOpen) {
                m_tags.push_back({ std::uint32_t(lastOpen - begin), std::uint32_t(at - begin) });
                lastOpen = nullptr;
            }
        }
        c += 16;
    }
#endif
    for (; c != end; ++c) {
        if (*c == u'<') {
            lastOpen = c;
        } else if (*c == u'>' && lastOpen) {
            m_tags.push_back({ std::uint32_t(lastOpen - begin), std::uint32_t(c - begin) });
            lastOpen = nullptr;
        }
    }
}

void ElementIndex::makeEntries() const
{
    m_entries.reserve(m_tags.size());
    for (std::size_t t = 0; t < m_tags.size(); ++t) {
        const QStringView tag = name(t);
        const bool closing = tag.startsWith(QLatin1Char('/'));
        m_entries.push_back({ entryKey(keyOf(closing ? tag.mid(1) : tag, closing)), std::uint32_t(t) });
    }
    sortEntries();
    m_entriesMade = true;
}

void ElementIndex::sortEntries() const
{
    // By key, the tags of one key kept in text order (as they were made): a stable sort of 11 bits at a time, in time
    // that grows with the number of tags however many share a name.
    constexpr int kBits = 11;
    constexpr std::size_t kBuckets = std::size_t(1) << kBits;
    std::vector<Entry> other(m_entries.size());
    std::vector<std::size_t> start(kBuckets + 1);
    for (int shift = 0; shift < 32; shift += kBits) {
        std::fill(start.begin(), start.end(), 0);
        for (const Entry& e : m_entries)
            ++start[((e.key >> shift) & (kBuckets - 1)) + 1];
        for (std::size_t d = 1; d < start.size(); ++d)
            start[d] += start[d - 1];
        for (const Entry& e : m_entries)
            other[start[(e.key >> shift) & (kBuckets - 1)]++] = e;
        m_entries.swap(other);
    }
}

std::size_t ElementIndex::firstTagFrom(qsizetype pos) const
{
    // The loader asks about places that mostly move forward a tag or two at a time: from the last answer the next is
    // a few steps on.
    if (pos >= m_lastFrom) {
        std::size_t t = m_lastTag;
        for (int steps = 0; steps < 16; ++steps, ++t) {
            if (t == m_tags.size() || qsizetype(m_tags[t].open) >= pos) {
                m_lastFrom = pos;
                m_lastTag = t;
                return t;
            }
        }
    }
    const auto it = std::lower_bound(
        m_tags.begin(), m_tags.end(), pos, [](const Tag& tag, qsizetype p) { return qsizetype(tag.open) < p; });
    m_lastFrom = pos;
    m_lastTag = std::size_t(it - m_tags.begin());
    return m_lastTag;
}

QStringView ElementIndex::name(std::size_t t) const
{
    const Tag& tag = m_tags[t];
    return QStringView(m_text).mid(tag.open + 1, tag.close - tag.open - 1);
}

qsizetype ElementIndex::find(bool closing, QStringView name, qsizetype from) const
{
    // Most tags looked for stand a tag or two further on (an element's end after its value): those are looked at
    // first, and the keys of all the tags are made only for a tag that stands further away, or nowhere.
    constexpr std::size_t kNear = 8;
    const std::size_t first = firstTagFrom(qMax<qsizetype>(from, 0));
    for (std::size_t t = first; t < m_tags.size() && t < first + kNear; ++t) {
        const QStringView candidate = this->name(t);
        if (candidate.startsWith(QLatin1Char('/')) == closing && sameName(closing ? candidate.mid(1) : candidate, name))
            return m_tags[t].open;
    }
    if (first + kNear >= m_tags.size())
        return -1;
    if (!m_entriesMade)
        makeEntries();
    const std::uint32_t key = entryKey(keyOf(name, closing));
    for (auto it = std::lower_bound(m_entries.begin(), m_entries.end(), Entry { key, std::uint32_t(first + kNear) });
         it != m_entries.end() && it->key == key; ++it) {
        QStringView candidate = this->name(it->tag);
        if (closing)
            candidate = candidate.mid(1);
        if (sameName(candidate, name))
            return m_tags[it->tag].open;
    }
    return -1;
}

bool ElementIndex::sameName(QStringView a, QStringView b)
{
    if (a.size() != b.size())
        return false;
    // Most names looked for are spelled as the file spells them.
    if (std::memcmp(a.utf16(), b.utf16(), std::size_t(a.size()) * sizeof(char16_t)) == 0)
        return true;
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
    return keyOf(name, false);
}

std::uint64_t ElementIndex::nameKey(std::size_t t) const
{
    const QStringView n = name(t);
    return keyOf(n.startsWith(QLatin1Char('/')) ? n.mid(1) : n, false);
}

qsizetype ElementIndex::findLastTag(QStringView name) const
{
    if (!isTagName(name))
        return -1;
    for (std::size_t t = m_tags.size(); t > 0; --t) {
        if (sameName(this->name(t - 1), name))
            return m_tags[t - 1].open;
    }
    return -1;
}

qsizetype ElementIndex::findTag(QStringView name, qsizetype from) const
{
    // (No tag's name holds "<" or ">": a name with either compares equal to none, and is found nowhere.)
    // A name that begins with "/" is that of a closing tag.
    if (name.startsWith(QLatin1Char('/')))
        return find(true, name.mid(1), from);
    return find(false, name, from);
}

qsizetype ElementIndex::findClosingTag(QStringView name, qsizetype from) const
{
    return find(true, name, from);
}

qsizetype ElementIndex::findTagAgain(std::size_t t, qsizetype from) const
{
    const QStringView n = name(t);
    const bool closing = n.startsWith(QLatin1Char('/'));
    return find(closing, closing ? n.mid(1) : n, from);
}

qsizetype ElementIndex::findClosingTagOf(std::size_t t, qsizetype from) const
{
    const QStringView n = name(t);
    return find(true, n.startsWith(QLatin1Char('/')) ? n.mid(1) : n, from);
}
