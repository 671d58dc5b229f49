#pragma once

/**
 * The build module's one setting: whether a product's short description stands with its thumbnail (centred in the
 * thumbnail cell) instead of in a cell of its own. It is saved with the cart settings ("descriptionAlignText"), edited
 * in the site properties window, and reached by both through cartLinkedSettings(); the writers read it from their
 * run's settings (run.project().linked.descriptionAlignText). Nothing of a build is kept here: the build's working
 * state is its run's (sitekit/SiteRun.h).
 */
struct ShoppingcartFrontEndModule {
    bool descriptionAlignText { false };
};

extern ShoppingcartFrontEndModule ShoppingcartFrontEnd;
