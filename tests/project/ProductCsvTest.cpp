#include "ProjectTestSupport.h"

#include "project/ProductCsv.h"
#include "support/QtPrinters.h"
#include "support/ProductLists.h"
#include "support/RequirePeer.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QStandardPaths>

#include <sys/stat.h>

namespace {
const QString kAllOff(31, QLatin1Char('0'));
const QString kOptions = "1" + QString(30, '0');
const QString kRollHeader = "Roll Number , Roll Name , Roll Desc , Roll Path , Roll Start Number,,,,,";
const QString kProductHeader = "Product Name , Product Description, Long Description , Image Path , Options Selected , "
                               "Rotation, individual text, individual cost, individual ship, packages";
// Two product rows as the program writes them, and the products they give.
const QStringList kRows = { "Mug,s,d,/p," + kOptions + ",0,t,1,2,,", "Cup,s,d,/q," + kOptions + ",1,t,3,4,," };
const QList<QStringList> kRowProducts = { { "Mug", "s", "d", kOptions, "/p", "0", "t", "1", "2" },
    { "Cup", "s", "d", kOptions, "/q", "1", "t", "3", "4" } };
} // namespace

TEST_F(ProjectFileTest, CsvLayoutOfPlainRows)
{
    addProduct({ "Mug", "short", "long", kOptions, "/img/m.jpg", "1", "S``L", "1``2", "0``1" });
    EXPECT_EQ(productCsvText(),
        "Roll Number , Roll Name , Roll Desc , Roll Path , Roll Start Number,,,,,\r\n"
        "Product Name , Product Description, Long Description , Image Path , Options Selected , Rotation, "
        "individual text, individual cost, individual ship, packages\r\n"
        "Mug,short,long,/img/m.jpg,"
            + kOptions + ",1,S``L,1``2,0``1,,\r\n");
    prefs.RollList = { Roll(), Roll() };
    prefs.RollList[0].RollMainName = "ZQ";
    prefs.RollList[0].RollStartNumber = 4;
    EXPECT_TRUE(productCsvText().contains(",,,,,\r\n0,ZQ,,,4,\r\nProduct Name"));
}

TEST_F(ProjectFileTest, CsvExportThenImportGivesTheSameProducts)
{
    const QList<QStringList> rows = {
        { "Chair, oak", "says \"hi\"", "line one\rline two\r\nthree\nfour", kOptions, "/a,b/c.jpg", "2", "x", "1",
            "2" },
        { "\"Quoted\" name", "", "", kOptions, "", "0", "", "", "" },
        { "Plain", "€ 日本", "tail ", kOptions, "", "3", "a``b", "1``2", "3``4" },
    };
    for (const auto& r : rows)
        addProduct(r);
    const QByteArray bytes = productCsvText().toUtf8();
    writeBytes(path("db.csv"), bytes);

    resetModules();
    addProduct({ "Old", "", "", "", "", "", "", "", "" });
    // The product in the list is replaced only after a question, whose default answer keeps it.
    ui.openFiles.enqueue(path("db.csv"));
    EXPECT_TRUE(OptionsDatabaseLoad_Action());
    EXPECT_EQ(
        testNotifier().questions, QStringList { "Replace the 1 product in the list with the 3 products of the file?" });
    EXPECT_EQ(column(prefs.products, &Product::name), QStringList { "Old" });
    testNotifier().setNextAnswer(Notifier::Answer::Yes);
    ui.openFiles.enqueue(path("db.csv"));
    EXPECT_TRUE(OptionsDatabaseLoad_Action());
    EXPECT_EQ(testNotifier().messages, QStringList());
    EXPECT_EQ(products(), rows);
    EXPECT_EQ(ui.propertiesClosed, 1);
    EXPECT_EQ(ui.shownName, "Chair, oak");

    // The export is a CSV file a spreadsheet program reads: a header and eleven fields per product.
    const auto records = parseProductCsv(QString::fromUtf8(bytes));
    ASSERT_EQ(records.size(), 5);
    for (int i = 2; i < 5; ++i)
        EXPECT_EQ(records.at(i).fields.size(), 11);
}

// A CSV reader of another program (Python's csv module) sees the same eleven fields per product, values with
// commas, quotes and line ends included.
TEST_F(ProjectFileTest, CsvExportReadsTheSameInAnotherCsvReader)
{
    const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"));
    KX_REQUIRE_PEER(!python.isEmpty(), "python3");
    const QList<QStringList> rows = {
        { "Chair, oak", "says \"hi\"", "line one\rline two", kOptions, "/a,b/c.jpg", "2", "x", "1``2", "3" },
        { "Plain", "\u20AC \u65E5", "", kOptions, "", "0", "", "", "" },
    };
    for (const auto& r : rows)
        addProduct(r);
    writeBytes(path("peer.csv"), productCsvText().toUtf8());
    QProcess run;
    run.start(python,
        { "-c",
            "import csv, json, sys\n"
            "print(json.dumps(list(csv.reader(open(sys.argv[1], newline='', encoding='utf-8')))))",
            path("peer.csv") });
    ASSERT_TRUE(run.waitForFinished(120000));
    ASSERT_EQ(run.exitStatus(), QProcess::NormalExit);
    ASSERT_EQ(run.exitCode(), 0) << run.readAllStandardError().toStdString();
    const QJsonArray records = QJsonDocument::fromJson(run.readAllStandardOutput()).array();
    ASSERT_EQ(records.size(), 4);
    for (int i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(i);
        QStringList fields;
        for (const QJsonValue& v : records.at(i + 2).toArray())
            fields << v.toString();
        // The columns: name, short and long description, image path, options, rotation, the three option texts.
        // The export writes each carriage return as CR LF; the reader hands the value back with it.
        QStringList expected = rows.at(i);
        expected.swapItemsAt(3, 4);
        expected.replaceInStrings("\r", "\r\n");
        expected << QString() << QString();
        EXPECT_EQ(fields, expected);
    }
}

TEST_F(ProjectFileTest, CsvImportOfOlderFiles)
{
    // Unquoted rows as earlier versions wrote them, CR alone as line end, short option texts, a skipped row.
    const QString text = "Roll Number , Roll Name , Roll Desc , Roll Path , Roll Start Number,,,,,\r"
                         "Product Name , Product Description, Long Description , Image Path , Options Selected , "
                         "Rotation, individual text, individual cost, individual ship, packages\r"
                         "  A,s,d,/p,101,0,t,1,2,,\r"
                         ",,,,,,,,,,\r"
                         "\"B\" x,s,d,/p,"
        + kOptions + ",0,t,1,2,,";
    ASSERT_TRUE(importProductCsvText(text));
    EXPECT_EQ(column(prefs.products, &Product::name), QStringList({ "A", "\"B\" x" }));
    EXPECT_EQ(column(prefs.products, &Product::optionFlags), QStringList({ kAllOff, kOptions }));
    ASSERT_EQ(prefs.RollList.size(), 1);
    EXPECT_EQ(prefs.RollList.at(0).RollMainName, " Product Description");
}

// What an import leaves out, it says, by line; and no piece of a row becomes a product. An older version wrote a value
// with line ends as it stands (no quotes), so that its row comes in pieces: they are one product again. A row with no
// product name is left out, as ever, but no longer without a word; so is a stray byte after the last line. A list of
// names alone, one a line, is still a product a line.
TEST_F(ProjectFileTest, CsvImportSaysWhatItLeavesOutAndAddsNoStrayProduct)
{
    const QString headers = "Roll Number , Roll Name , Roll Desc , Roll Path , Roll Start Number,,,,,\r\n"
                            "Product Name , Product Description, Long Description , Image Path , Options Selected , "
                            "Rotation, individual text, individual cost, individual ship, packages\r\n";
    const QString row = "Mug,s,d,/p," + kOptions + ",0,t,1,2,,\r\n";
    struct Case {
        const char* name;
        QString text;
        QStringList names;
        QStringList descriptions; // long descriptions, when checked
        QStringList leftOut; // the lines said, in the message after "These rows of the file were not imported:"
    };
    const Case cases[] = {
        { "a long description of several lines",
            headers + row + "Vase,s,first line\r\n  indented\r\n\r\nlast line,/p," + kOptions + ",0,t,1,2,,\r\n" + row,
            { "Mug", "Vase", "Mug" }, { "d", "first line\r  indented\r\rlast line", "d" }, {} },
        { "a shipping text of two lines", headers + "Cup,s,d,/p," + kOptions + ",0,a``b,1``2,3\r\n``4,,\r\n" + row,
            { "Cup", "Mug" }, {}, {} },
        { "a row without a name", headers + row + ",s,d,/p," + kOptions + ",0,t,1,2,,\r\n" + ",,,,,,,,,,\r\n" + row,
            { "Mug", "Mug" }, {}, { "line 4: the row has no product name" } },
        { "a byte after the last line", headers + row + "\x1A", { "Mug" }, {},
            { "line 4: \"\x1A\" is only part of a row (1 of its fields)" } },
        { "a word after the last line end", headers + row + "x\r\n", { "Mug" }, {},
            { "line 4: \"x\" is only part of a row (1 of its fields)" } },
        { "names alone", headers + "Mug\r\nCup\r\n", { "Mug", "Cup" }, {}, {} },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        resetModules();
        testNotifier().clear();
        ASSERT_TRUE(importProductCsvText(c.text));
        EXPECT_EQ(column(prefs.products, &Product::name), c.names);
        if (!c.descriptions.isEmpty()) {
            EXPECT_EQ(column(prefs.products, &Product::description), c.descriptions);
        }
        const QStringList said = c.leftOut.isEmpty()
            ? QStringList()
            : QStringList(QStringLiteral("These rows of the file were not imported:\n") + c.leftOut.join('\n'));
        EXPECT_EQ(testNotifier().messages, said);
    }
    resetModules();
    ASSERT_TRUE(importProductCsvText(cases[1].text));
    EXPECT_EQ(ownShipping(prefs.products.at(0)), "3\r``4");

    // The file's own name in the message of the import command.
    resetModules();
    testNotifier().clear();
    writeBytes(path("KestrixTarvelDB.csv"), cases[2].text.toUtf8());
    ui.openFiles.enqueue(path("KestrixTarvelDB.csv"));
    EXPECT_TRUE(OptionsDatabaseLoad_Action());
    EXPECT_EQ(testNotifier().messages,
        QStringList("These rows of \"KestrixTarvelDB.csv\" were not imported:\nline 4: the row has no product name"));
}

// A line end put inside a header line cut it into two lines: the product header's tail was read as a product
// ("uct Name"), without a word. A header line is read as the one line it is, wherever a CR, an LF or both stand in
// it, or the file is refused as a whole.
TEST_F(ProjectFileTest, AHeaderLineWithALineEndInsideIsReadWhole)
{
    const QString rows = kRows.join("\r\n") + "\r\n";
    struct File {
        const char* name;
        QString rollRow; // with its line end, or none
        const char* rollName; // the first roll's name after the import
    };
    // With one roll the line after the roll header is read as its row, as ever: the product header.
    for (const File& f : { File { "one roll", QString(), " Product Description" },
             File { "two rolls", "0,Shop,Desc,/out,7,\r\n", "Shop" } }) {
        for (const int header : { 0, 1 }) {
            const QString& line = header == 0 ? kRollHeader : kProductHeader;
            for (qsizetype at = 1; at < line.size(); ++at) {
                for (const char* lineEnd : { "\r", "\n", "\r\n" }) {
                    QString broken = line;
                    broken.insert(at, QString::fromLatin1(lineEnd));
                    const QString text = (header == 0 ? broken : kRollHeader) + "\r\n" + f.rollRow
                        + (header == 1 ? broken : kProductHeader) + "\r\n" + rows;
                    SCOPED_TRACE(std::string(f.name) + ": "
                        + QString(text).left(240).replace("\r", "\\r").replace("\n", "\\n").toStdString());
                    resetModules();
                    prefs.RollList = { Roll(), Roll() }; // the project's own rolls, which the file's go over
                    testNotifier().clear();
                    ASSERT_TRUE(importProductCsvText(text));
                    EXPECT_EQ(testNotifier().messages, QStringList());
                    EXPECT_EQ(products(), kRowProducts);
                    EXPECT_EQ(prefs.RollList.at(0).RollMainName, QString::fromLatin1(f.rollName));
                    if (HasFailure())
                        return;
                }
            }
        }
    }
}

// A line end written in place of a character of a header line (or two) leaves the header's pieces, which together are
// no longer the header: the product header's tail was read as a product ("oduct Name "), a second roll's header as one
// ("Roll Number "). The file is refused as damaged, saying the line, and nothing changes; a header line is never read
// in part. A line end in place of a comma or blank of the trailing commas leaves the header whole.
TEST_F(ProjectFileTest, AHeaderLineWithALineEndInPlaceOfACharacterIsReadWholeOrRefused)
{
    const QString rows = kRows.join("\r\n") + "\r\n";
    struct File {
        const char* name;
        QStringList lines; // the lines before the rows; a second roll's lines after them
        QStringList after;
    };
    const File files[] = {
        { "one roll", { kRollHeader, kProductHeader }, {} },
        { "two rolls", { kRollHeader, "0,Shop,Desc,/out,7,", kProductHeader }, {} },
        { "a second roll", { kRollHeader, "0,Shop,Desc,/out,7,", kProductHeader },
            { kRollHeader, "1,Second,,,,", kProductHeader, "Vase,,,,,,,,,," } },
    };
    int refused = 0;
    for (const File& f : files) {
        QStringList lines = f.lines;
        lines << rows.split("\r\n", Qt::SkipEmptyParts) << f.after;
        for (qsizetype line = 0; line < lines.size(); ++line) {
            const QString& header = lines.at(line);
            if (header != kRollHeader && header != kProductHeader)
                continue;
            for (qsizetype at = 0; at < header.size(); ++at) {
                for (const char* lineEnd : { "\r", "\n", "\r\n" }) {
                    QStringList damaged = lines;
                    damaged[line].replace(at, 1, QString::fromLatin1(lineEnd));
                    const QString text = damaged.join("\r\n") + "\r\n";
                    SCOPED_TRACE(std::string(f.name) + ", line " + std::to_string(line + 1) + ": "
                        + QString(damaged.at(line)).replace("\r", "\\r").replace("\n", "\\n").toStdString());
                    resetModules();
                    addProduct({ "Keep", "", "", "", "", "", "", "", "" });
                    testNotifier().clear();
                    if (importProductCsvText(text)) {
                        EXPECT_EQ(testNotifier().messages, QStringList());
                        EXPECT_EQ(products(), kRowProducts);
                    } else {
                        // The line the damaged header's first piece stands on: one further down when the line end
                        // took the place of its first character.
                        const int first = int(line) + 1 + (at == 0 ? 1 : 0);
                        EXPECT_EQ(testNotifier().messages,
                            QStringList(QStringLiteral("Error in DB Dump\n\nLine %1 of the file is a damaged header "
                                                       "line: nothing was imported.")
                                            .arg(first)));
                        EXPECT_EQ(column(prefs.products, &Product::name), QStringList("Keep"));
                        ++refused;
                    }
                    if (HasFailure())
                        return;
                }
            }
        }
    }
    EXPECT_GT(refused, 0);
}

// A line end put anywhere inside a product row, as an earlier version wrote a value of several lines, keeps the product
// whole: the value at the break holds the line end, and every other field is where it was. A break in the first value
// left the rest of the row whole on its own and read it as a product of the name's last letters ("ug").
TEST_F(ProjectFileTest, ALineEndInsideAProductRowKeepsTheProductWhole)
{
    const QString headers = kRollHeader + "\r\n" + kProductHeader + "\r\n";
    const QStringList& rows = kRows;
    const QList<QStringList>& expected = kRowProducts;
    for (qsizetype row = 0; row < rows.size(); ++row) {
        for (qsizetype at = 1; at < rows.at(row).size(); ++at) {
            for (const char* lineEnd : { "\r", "\n", "\r\n" }) {
                QStringList broken = rows;
                broken[row].insert(at, QString::fromLatin1(lineEnd));
                SCOPED_TRACE(QString(broken.at(row)).replace("\r", "\\r").replace("\n", "\\n").toStdString());
                resetModules();
                testNotifier().clear();
                ASSERT_TRUE(importProductCsvText(headers + broken.join("\r\n") + "\r\n"));
                EXPECT_EQ(testNotifier().messages, QStringList());
                QList<QStringList> read = products();
                ASSERT_EQ(read.size(), expected.size());
                // The line end stands in the value at the break (CR LF as CR). The rotation is a number, read from
                // its text as ever: one broken by a line end is none.
                EXPECT_EQ(read.at(1 - row), expected.at(1 - row));
                const QString values = read.at(row).join(QChar(0));
                EXPECT_LE(values.count(QLatin1Char('\r')) + values.count(QLatin1Char('\n')), 1);
                read[row].replaceInStrings("\r", QString()).replaceInStrings("\n", QString());
                QStringList whole = expected.at(row);
                constexpr int kRotationField = 5; // in the row's order; in products()'s order too
                if (rows.at(row).left(at).count(QLatin1Char(',')) == kRotationField)
                    whole[kRotationField] = QStringLiteral("0");
                EXPECT_EQ(read.at(row), whole);
                if (HasFailure())
                    return;
            }
        }
    }
}

TEST_F(ProjectFileTest, CsvSavedAgainByASpreadsheetImports)
{
    // A spreadsheet program writes a byte-order mark, quotes where it likes and gives every row the field count
    // of the widest one, the two header lines included.
    const QString text = QString(QChar(0xFEFF))
        + "Roll Number , Roll Name , Roll Desc , Roll Path , Roll Start Number,,,,,,\r\n"
          "Product Name , Product Description, Long Description , Image Path , Options Selected , Rotation, "
          "individual text, individual cost, individual ship, packages,\r\n"
          "\"Mug\",short,long,/img/m.jpg,"
        + kOptions + ",1,S``L,1``2,0``1,,\r\n";
    ASSERT_TRUE(importProductCsvText(text));
    EXPECT_EQ(testNotifier().messages, QStringList());
    EXPECT_EQ(products(),
        QList<QStringList>({ { "Mug", "short", "long", kOptions, "/img/m.jpg", "1", "S``L", "1``2", "0``1" } }));
}

TEST_F(ProjectFileTest, MalformedCsvEndsWithTheMessageAndChangesNothing)
{
    const char* texts[] = { "", "   \r\n",
        ("junk first line\r\nRoll Number , Roll Name , Roll Desc , Roll Path , "
         "Roll Start Number,,,,,\r\n"),
        "\"unterminated" };
    for (const char* t : texts) {
        SCOPED_TRACE(t);
        resetModules();
        addProduct({ "Keep", "", "", "", "", "", "", "", "" });
        testNotifier().clear();
        EXPECT_FALSE(importProductCsvText(QString::fromUtf8(t)));
        EXPECT_EQ(testNotifier().messages, QStringList("Error in DB Dump"));
        EXPECT_EQ(column(prefs.products, &Product::name), QStringList("Keep"));
    }
}

TEST_F(ProjectFileTest, CsvWithLineFeedsOnlyAndTwoRolls)
{
    const QString header = "Roll Number , Roll Name , Roll Desc , Roll Path , Roll Start Number,,,,,\n";
    const QString products = "product name , product description, long description , image path , options selected , "
                             "rotation, individual text, individual cost, individual ship, packages\n";
    const QString text = header + "0,First,Desc,/out,3,\n" + products + "A,,,,,,,,,,\n" + header + "1,Second,,,,\n"
        + products + "B,,,,,,,,,,\n";
    ASSERT_TRUE(importProductCsvText(text));
    EXPECT_EQ(column(prefs.products, &Product::name), QStringList("A"));
    ASSERT_EQ(prefs.RollList.size(), 2);
    EXPECT_EQ(prefs.RollList.at(0).RollMainName, "First");
    EXPECT_EQ(prefs.RollList.at(0).RollStartNumber, 3);
    EXPECT_EQ(column(prefs.RollList.at(1).products, &Product::name), QStringList("B"));
}

// A product list saved as CSV by a spreadsheet on Windows is Windows-1252: it lost its euro signs, dashes and curly
// quotes. A file of a pipe or a device is refused at once, saying why.
TEST_F(ProjectFileTest, CsvFilesFromWindowsKeepTheirSignsAndOnlyRegularFilesAreRead)
{
    const QByteArray header = "Roll Number , Roll Name , Roll Desc , Roll Path , Roll Start Number,,,,,\r\n"
                              "Product Name , Product Description, Long Description , Image Path , Options Selected , "
                              "Rotation, individual text, individual cost, individual ship, packages\r\n";
    writeBytes(path("windows.csv"),
        header
            + "\x93"
              "Caf\xE9\x94 \x96 blend,\x80 5 \x97 fair,it\x92s good,,,"
              "0,t,5,0,,\r\n");
    ui.openFiles.enqueue(path("windows.csv"));
    EXPECT_TRUE(OptionsDatabaseLoad_Action());
    EXPECT_EQ(testNotifier().messages, QStringList());
    ASSERT_EQ(prefs.products.size(), 1);
    EXPECT_EQ(prefs.products.at(0).name, QStringLiteral("\u201CCaf\u00E9\u201D \u2013 blend"));
    EXPECT_EQ(prefs.products.at(0).shortDescription, QStringLiteral("\u20AC 5 \u2014 fair"));
    EXPECT_EQ(prefs.products.at(0).description, QStringLiteral("it\u2019s good"));

    const QString pipe = path("pipe.csv");
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    testNotifier().clear();
    ui.openFiles.enqueue(pipe);
    EXPECT_TRUE(OptionsDatabaseLoad_Action());
    EXPECT_EQ(testNotifier().messages,
        QStringList { QStringLiteral("Error in DB Dump\n\nThe file \"%1\" is a named pipe, not a file.").arg(pipe) });
    EXPECT_EQ(prefs.products.size(), 1);
}
