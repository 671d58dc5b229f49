#pragma once

#include "sitekit/SiteRun.h"

// The run that the build driver and the writers not yet handed a run of their own share.
extern SiteRun ShoppingcartFrontEnd;
