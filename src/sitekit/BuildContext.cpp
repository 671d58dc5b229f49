#include "sitekit/BuildContext.h"

#include "model/Prefs.h"
#include "sitekit/ShoppingcartFrontEnd.h"

BuildContext BuildContext::ofProject()
{
    BuildContext c;
    c.pageSetKind = prefs.TypePop;
    c.productsPerPage = prefs.spanpop;
    return c;
}

BuildContext BuildContext::forBuild()
{
    BuildContext c = ofProject();
    c.pageSetKind = 1;
    c.productsPerPage = QString::number(prefs.contents.size());
    return c;
}

BuildContextScope::BuildContextScope(const BuildContext& context)
    : m_before(ShoppingcartFrontEnd.run)
{
    ShoppingcartFrontEnd.run = context;
}

BuildContextScope::~BuildContextScope()
{
    ShoppingcartFrontEnd.run = m_before;
}
