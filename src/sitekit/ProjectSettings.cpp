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
    : BuildSnapshot([](Copy&) {})
{
}

BuildSnapshot::BuildSnapshot(const std::function<void(Copy&)>& adjust)
    : m_copy { prefs, shoppingcart, WaterVars, FrameVars }
    , m_settings { m_copy.prefs, m_copy.shoppingcart, m_copy.WaterVars, m_copy.FrameVars }
    , m_before(current)
{
    adjust(m_copy);
    current = &m_settings;
}

BuildSnapshot::~BuildSnapshot()
{
    current = m_before;
}
