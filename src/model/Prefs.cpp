#include "model/Prefs.h"

#include "platform/Notifier.h"

Prefs prefs;

namespace {

// The nine product lists in the order the operations walk them (const lists for a const Prefs).
template <class P> auto productLists(P& p)
{
    return std::array { &p.contents, &p.desc,           &p.sdesc,          &p.paths,
                        &p.options,  &p.rotation,       &p.individualText, &p.individualCostText,
                        &p.individualShipText };
}

// Column of the product windows' list that feeds each list of productLists(), in the same order.
constexpr std::array<int, 9> kColumns = { ProductRow::Name,           ProductRow::Desc,
                                          ProductRow::SDesc,          ProductRow::Path,
                                          ProductRow::Options,        ProductRow::Rotation,
                                          ProductRow::IndividualText, ProductRow::IndividualCost,
                                          ProductRow::IndividualShip };

// True when every product list has `count` elements. An operation checks this first, so that it either changes
// all nine lists or none.
bool allHaveLength(const Prefs& p, qsizetype count)
{
    for (const QStringList* list : productLists(p)) {
        if (list->size() != count)
            return false;
    }
    return true;
}

// Inserts the row's cells at `index` of all nine lists, or shows `failure` and changes nothing.
}  // namespace

void Prefs::reset()
{
    *this = Prefs();
}

void Prefs::ArrayAppend(const ProductRow& row)
{
    const qsizetype count = contents.size();
    if (!allHaveLength(*this, count)) {
        notifier().message(QStringLiteral("error in ArrayAppend"));
        return;
    }
    const auto lists = productLists(*this);
    for (size_t k = 0; k < lists.size(); ++k)
        lists[k]->append(row[kColumns[k]]);
}

void Prefs::ArrayReDim()
{
    for (QStringList* list : productLists(*this))
        list->clear();
}

void Prefs::ArrayRemove(int index)
{
    const qsizetype count = contents.size();
    if (index >= count)
        index = int(count) - 1;
    if (index < 0 || !allHaveLength(*this, count)) {
        notifier().message(QStringLiteral("error in ArrayRemove"));
        return;
    }
    for (QStringList* list : productLists(*this))
        list->removeAt(index);
}

ProductRow Prefs::productRow(int index) const
{
    ProductRow row;
    const auto lists = productLists(*this);
    for (size_t k = 0; k < lists.size(); ++k)
        row[kColumns[k]] = lists[k]->value(index);
    return row;
}
