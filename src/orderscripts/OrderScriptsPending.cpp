#include "orderscripts/ShoppingcartProcessing.h"

// The order script writers, to be filled in one by one; each writes nothing yet.
namespace ShoppingcartProcessing {

void CreatePHPemail() { }
void CreateClearCart() { }
void CreateASPemail() { }
QString CreatePHPemailCode() { return QString(); }
QString CreateAuthorizenetPHP() { return QString(); }
QString CreateEchoPHP() { return QString(); }
QString CreateVerisign() { return QString(); }
QString CreateVerisignLink() { return QString(); }
QString CreatePHPordernum() { return QString(); }
QString CreateMySQLInsert() { return QString(); }
QString CreatePHPSecureEmail() { return QString(); }

} // namespace ShoppingcartProcessing
