#include "ProjectTestSupport.h"

#include "project/FactoryDefaults.h"
#include "project/ShopletFile.h"
#include "support/QtPrinters.h"

// A new project saves exactly the factory file: every factory value of the settings, as the file spells it. The
// file was written by the program when the factory values were still assignments in code; a change to a factory
// value shows here, and is made on purpose by writing the file anew (the text this build saves is left in the
// temporary folder when they differ).
TEST_F(ProjectFileTest, FactoryProjectSavesTheFactoryFile)
{
    applyFactoryProject();
    const auto text = buildSettingsSection();
    ASSERT_TRUE(text);
    const QByteArray expected
        = readBytes(QStringLiteral(KESTRIX_SOURCE_DIR "/tests/data/project/factory-settings.txt"));
    const QByteArray saved = text->toUtf8();
    if (saved == expected)
        return;
    const QString actual = QDir::temp().filePath(QStringLiteral("kestrix-factory-settings.txt"));
    writeBytes(actual, saved);
    const QList<QByteArray> want = expected.split('\r');
    const QList<QByteArray> got = saved.split('\r');
    for (qsizetype i = 0; i < std::min(want.size(), got.size()); ++i)
        ASSERT_EQ(got.at(i), want.at(i)) << "element " << i << "; this build's text is in " << actual.toStdString();
    EXPECT_EQ(got.size(), want.size()) << "this build's text is in " << actual.toStdString();
}
