#include "sitekit/ProjectSettings.h"

namespace {

const ProjectSettings liveSettings { prefs, shoppingcart, WaterVars, FrameVars };
const ProjectSettings* current = &liveSettings;

} // namespace

const ProjectSettings& project()
{
    return *current;
}

BuildSnapshot::BuildSnapshot()
    : m_prefs(prefs)
    , m_shoppingcart(shoppingcart)
    , m_waterVars(WaterVars)
    , m_frameVars(FrameVars)
    , m_settings { m_prefs, m_shoppingcart, m_waterVars, m_frameVars }
    , m_before(current)
{
    current = &m_settings;
}

BuildSnapshot::~BuildSnapshot()
{
    current = m_before;
}
