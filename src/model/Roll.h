#pragma once

#include <QString>
#include <QStringList>

/**
 * One product group of a project: its own copy of the nine product lists plus its name, description, output folder
 * and first product number. Written by the project file code when it saves or loads a project and by the
 * comma-separated export and import; the lists are copies, never shared with the product lists of `prefs`.
 * `RollLock`, `RollTemplate` and `RollPassword` exist for the file format; the program never sets them.
 */
struct Roll
{
    QStringList Rollcontents{QString()};
    QStringList Rolldesc{QString()};
    QStringList Rollpaths{QString()};
    QStringList Rolloptions{QString()};
    QStringList RollRotation{QString()};
    QString RollMainName;
    QString RollMainDesc;
    bool RollCreatedSinceChanges = false;
    QStringList RollSDesc{QString()};
    QString RollMainpath;
    int RollStartNumber = 0;
    QStringList RollindividualText;
    QStringList RollIndividualCostText;
    QStringList RollindividualShipText;
    QString RollLock;
    QString RollTemplate;
    QString RollPassword;
};
