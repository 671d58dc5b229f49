#include "imaging/MetadataDictionary.h"

void MetadataDictionary::setValue(const QString& key, const QString& value)
{
    const QString folded = key.toCaseFolded();
    const auto found = m_index.constFind(folded);
    if (found != m_index.constEnd()) {
        m_values[*found] = value;
        return;
    }
    m_index.insert(folded, m_keys.size());
    m_keys.append(key);
    m_values.append(value);
}

bool MetadataDictionary::hasKey(const QString& key) const
{
    return m_index.contains(key.toCaseFolded());
}

QString MetadataDictionary::value(const QString& key) const
{
    const auto found = m_index.constFind(key.toCaseFolded());
    return found == m_index.constEnd() ? QString() : m_values.at(*found);
}
