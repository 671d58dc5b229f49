#pragma once

#include <QString>

/**
 * Settings that hold ready-made code for the pages (the PayPal links, the required-fields script and the tax
 * region texts) are kept in the form the settings windows stored and older projects carry. For the length of a
 * build this guard puts in their place the code made afresh from the plain settings, escaped for where it lands,
 * so a caption, an account or a switch changed since the window's Save leaves nothing stale; when the build ends
 * the stored forms come back, so the project holds what it held before.
 */
class BuildCodeSettings
{
public:
    BuildCodeSettings();
    ~BuildCodeSettings();
    BuildCodeSettings(const BuildCodeSettings&) = delete;
    BuildCodeSettings& operator=(const BuildCodeSettings&) = delete;

private:
    QString m_payVC, m_payWA1, m_payWA2, m_jsVerify;
    QString m_salesExempt, m_salesExempt2, m_salesExemptList, m_salesExemptOnLoad, m_salesExemptDefault;
};
