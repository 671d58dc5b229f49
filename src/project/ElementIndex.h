#pragma once

#include <QString>
#include <QStringView>

#include <cstdint>
#include <vector>

/**
 * The tags of a project file's text, found in one pass over it, so that the loader finds where an element ends (or
 * where a tag stands again) without reading the text between, however the file is made: a file of thousands of
 * elements that never end is read in time that grows with its size, not with its square.
 *
 * A tag is "<", a name and ">", the name holding neither "<" nor ">"; a closing tag is one whose name begins with "/".
 * Names compare without regard to case one character for one, as QString::compare with Qt::CaseInsensitive does, so
 * that a tag found here is the one QString::indexOf would find. The index refers to the text it was made from, which
 * must outlive it unchanged, and be shorter than 2^32 characters (a project file is at most 100 MB).
 */
class ElementIndex {
public:
    explicit ElementIndex(const QString& text);

    // One tag: where its "<" and its ">" stand. (Kept small: a damaged file may hold a tag every three characters.)
    struct Tag {
        std::uint32_t open;
        std::uint32_t close;
    };
    // Every tag of the text, in text order.
    const std::vector<Tag>& tags() const { return m_tags; }
    // The index in tags() of the first tag whose "<" stands at or after pos; tags().size() when there is none.
    std::size_t firstTagFrom(qsizetype pos) const;
    // The name of tag t, without "<" and ">".
    QStringView name(std::size_t t) const;

    // Where "<" + name + ">" first stands at or after `from`; -1 when nowhere (always for a name with "<" or ">").
    qsizetype findTag(QStringView name, qsizetype from) const;
    // Where "</" + name + ">" first stands at or after `from`; -1 when nowhere.
    qsizetype findClosingTag(QStringView name, qsizetype from) const;
    // Where "<" + name + ">" last stands; -1 when nowhere.
    qsizetype findLastTag(QStringView name) const;

    // The same for the name of tag t: where its "<" + name + ">" stands again at or after `from`, and where its
    // closing tag "</" + name + ">" stands.
    qsizetype findTagAgain(std::size_t t, qsizetype from) const;
    qsizetype findClosingTagOf(std::size_t t, qsizetype from) const;

    // Whether two names are the same without regard to case, as QStringView::compare with Qt::CaseInsensitive.
    static bool sameName(QStringView a, QStringView b);

    // A number for a name, the same for names that compare equal without regard to case (and, but rarely, for some
    // others): a key to find a name among known ones without making a text of it. It holds for one run of the
    // program.
    static std::uint64_t nameKey(QStringView name);
    // nameKey of tag t's name, without its "/" for a closing tag.
    std::uint64_t nameKey(std::size_t t) const;

private:
    struct Entry {
        std::uint32_t key; // the high bits of the name's key, and whether it is a closing tag's
        std::uint32_t tag; // index into m_tags
        bool operator<(const Entry& other) const { return key != other.key ? key < other.key : tag < other.tag; }
    };

    // The first closing tag (or tag) at or after `from` with this name (a closing tag's without its "/").
    qsizetype find(bool closing, QStringView name, qsizetype from) const;
    void makeEntries() const;
    void sortEntries() const;

    const QString& m_text;
    std::vector<Tag> m_tags;
    // Every tag's key and place, sorted by key, then by place: made at the first look-up that needs them.
    mutable std::vector<Entry> m_entries;
    mutable bool m_entriesMade = false;
    // The last answer of firstTagFrom: tag m_lastTag is the first at or after m_lastFrom.
    mutable qsizetype m_lastFrom = 0;
    mutable std::size_t m_lastTag = 0;
};
