/*
 * Stores text under case-insensitive names: a hash maps each folded name to one position shared by
 * two parallel lists.
 */
#include "imaging/MetadataDictionary.h"

#include "platform/FrameworkText.h"

void MetadataDictionary::setValue(const QString& key, const QString& value)
{
    const QString folded = fw::key(key);
    const auto found = m_index.constFind(folded);
    if (found != m_index.constEnd()) {
        m_values[*found] = value;
        return;
    }
    // Taken before the appends, while the list size still equals the new entry's position.
    m_index.insert(folded, m_keys.size());
    m_keys.append(key);
    m_values.append(value);
}

bool MetadataDictionary::hasKey(const QString& key) const
{
    return m_index.contains(fw::key(key));
}

QString MetadataDictionary::value(const QString& key) const
{
    const auto found = m_index.constFind(fw::key(key));
    return found == m_index.constEnd() ? QString() : m_values.at(*found);
}
