#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

/**
 * Tag or dataset name to display text, as the metadata reader leaves it. Keys compare without regard to letter
 * case ("ExifOffset" is found under "exifoffset"); storing under a name already present replaces its value and
 * keeps its place. Keys are kept in the order they first went in, so users can walk them by index.
 */
class MetadataDictionary {
public:
    void setValue(const QString& key, const QString& value);
    bool hasKey(const QString& key) const;
    QString value(const QString& key) const; // empty when the key is missing
    int count() const { return m_keys.size(); }
    QString key(int index) const { return m_keys.value(index); }
    QStringList keys() const { return m_keys; }

private:
    QStringList m_keys;
    QStringList m_values;
    QHash<QString, int> m_index; // case-folded key -> position in m_keys
};
