#include "pricelists/downloadcheck.h"
#include "pricelists/downloadnaming.h"
#include "service/linkparts.h"

#include <QTest>

class TestDownloadNaming : public QObject {
    Q_OBJECT
private slots:
    void linkIsSplitIntoItsParts_data();
    void linkIsSplitIntoItsParts();
    void percentEscapesAreDecoded_data();
    void percentEscapesAreDecoded();
    void savedNameFollowsTheNamingTable_data();
    void savedNameFollowsTheNamingTable();
    void passwordIsShownMasked_data();
    void passwordIsShownMasked();
    void onlyPriceListsReplaceAFile_data();
    void onlyPriceListsReplaceAFile();
};

void TestDownloadNaming::passwordIsShownMasked_data() {
    QTest::addColumn<QString>("link");
    QTest::addColumn<QString>("shown");
    QTest::newRow("user and password") << "ftp://anna:s3cret@HOST:2121/pub/p.xls"
                                       << "ftp://anna:***@HOST:2121/pub/p.xls";
    QTest::newRow("colon and at in the password") << "sftp://anna:p:a@ss@HOST/p.csv"
                                                  << "sftp://anna:***@HOST/p.csv";
    QTest::newRow("at in the path") << "http://HOST/p@x:y.csv"
                                    << "http://HOST/p@x:y.csv";
    QTest::newRow("user only") << "sftp://anna@HOST/p.csv"
                               << "sftp://anna@HOST/p.csv";
    QTest::newRow("empty password") << "ftp://anna:@HOST/p.csv"
                                    << "ftp://anna:@HOST/p.csv";
    QTest::newRow("no scheme") << "anna:pw@HOST/p.csv"
                               << "anna:***@HOST/p.csv";
    QTest::newRow("query holds an at") << "http://HOST?mail=a:b@c"
                                       << "http://HOST?mail=a:b@c";
}

// The password masked is exactly the one the download sends.
void TestDownloadNaming::passwordIsShownMasked() {
    QFETCH(QString, link);
    QFETCH(QString, shown);
    QCOMPARE(MaskLinkPassword(link), shown);
    const LinkParts parts = SplitLink(link);
    const LinkParts masked = SplitLink(shown);
    QCOMPARE(masked.password, parts.password.isEmpty() ? QString() : QStringLiteral("***"));
    QCOMPARE(masked.host, parts.host);
    QCOMPARE(masked.pathAndQuery, parts.pathAndQuery);
}

void TestDownloadNaming::onlyPriceListsReplaceAFile_data() {
    QTest::addColumn<QByteArray>("head");
    QTest::addColumn<QString>("problem");
    const QString page = "a web page, not a price list";
    const QString other = "not a spreadsheet or CSV file";
    QTest::newRow("csv") << QByteArray("brand;reference;price\r\nATE;1;2\r\n") << "";
    QTest::newRow("csv with a mark") << QByteArray("\xEF\xBB\xBF"
                                                   "artnr;preis\r\n")
                                     << "";
    QTest::newRow("Windows-1252 csv") << QByteArray("Marke;Bezeichnung\r\nATE;Bremsscheibe f\xFCr\r\n") << "";
    QTest::newRow("UTF-16 text") << QByteArray("\xFF\xFE"
                                               "b\0r\0a\0n\0d\0\t\0",
                                               14)
                                 << "";
    QTest::newRow("xlsx") << QByteArray("PK\x03\x04\x14\0\x06\0", 8) << "";
    QTest::newRow("xls") << QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1\0\0", 10) << "";
    QTest::newRow("error page") << QByteArray("\r\n  <!DOCTYPE html><html><body>Not found</body></html>") << page;
    QTest::newRow("page without doctype") << QByteArray("<HTML><HEAD><TITLE>Error</TITLE>") << page;
    QTest::newRow("page after a blank line") << QByteArray("\n\n<title>x</title>\n<body>gone</body>") << page;
    QTest::newRow("other markup") << QByteArray("<?xml version=\"1.0\"?><error/>") << other;
    QTest::newRow("gzip") << QByteArray("\x1f\x8b\x08\0\0\0\0\0", 8) << other;
    QTest::newRow("pdf") << QByteArray("%PDF-1.4\n%\xE2\xE3\xCF\xD3\n1 0 obj\x0b") << other;
    QTest::newRow("empty") << QByteArray() << "an empty file";
}

void TestDownloadNaming::onlyPriceListsReplaceAFile() {
    QFETCH(QByteArray, head);
    QFETCH(QString, problem);
    QCOMPARE(PriceListDownloadProblem(head.size(), head), problem);
}

void TestDownloadNaming::linkIsSplitIntoItsParts_data() {
    QTest::addColumn<QString>("link");
    QTest::addColumn<QStringList>("parts"); // protocol, host, port, user, password, path-and-query
    QTest::newRow("plain") << "http://HOST/files/stock.csv"
                           << QStringList{"http", "HOST", "", "", "", "/files/stock.csv"};
    QTest::newRow("account and port") << "ftp://anna:pa:ss@HOST:2121/pub/p.xls?x=1"
                                      << QStringList{"ftp", "HOST", "2121", "anna", "pa:ss", "/pub/p.xls?x=1"};
    QTest::newRow("no path") << "http://HOST" << QStringList{"http", "HOST", "", "", "", "/"};
    QTest::newRow("query without path") << "http://HOST?a=b" << QStringList{"http", "HOST", "", "", "", "/?a=b"};
    QTest::newRow("IPv6") << "sftp://u@[::1]:22/p.csv" << QStringList{"sftp", "::1", "22", "u", "", "/p.csv"};
}

void TestDownloadNaming::linkIsSplitIntoItsParts() {
    QFETCH(QString, link);
    QFETCH(QStringList, parts);
    const LinkParts p = SplitLink(link);
    QCOMPARE((QStringList{p.protocol, p.host, p.port, p.user, p.password, p.pathAndQuery}), parts);
}

void TestDownloadNaming::percentEscapesAreDecoded_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("decoded");
    QTest::newRow("blank") << "price%20list"
                           << "price list";
    QTest::newRow("UTF-8 bytes") << "%C3%BCber" << QStringLiteral("\u00fcber");
    QTest::newRow("single high byte") << "%FCber" << QStringLiteral("\u00fcber");
    QTest::newRow("%u") << "%u00FCber%u20ac" << QStringLiteral("\u00fcber\u20ac");
    QTest::newRow("percent sign") << "a%25b"
                                  << "a%b";
    QTest::newRow("lone percent") << "100%"
                                  << "100%";
    QTest::newRow("bad digits") << "%zz%2"
                                << "%zz%2";
    QTest::newRow("short %u") << "%u12"
                              << "%u12";
}

void TestDownloadNaming::percentEscapesAreDecoded() {
    QFETCH(QString, text);
    QFETCH(QString, decoded);
    QCOMPARE(DecodePercentEscapes(text), decoded);
}

void TestDownloadNaming::savedNameFollowsTheNamingTable_data() {
    QTest::addColumn<QString>("link");
    QTest::addColumn<QStringList>("catalogue");
    QTest::addColumn<QString>("name");
    const QString entry = "DE\tE\t<country>DE</country><email>E</email><url>%1</url><renameto>%2</renameto>";
    const QString stock = "http://HOST/files/stock.csv";
    QTest::newRow("not listed") << stock << QStringList() << "HOST-[stock].csv";
    QTest::newRow("ftp on port 21") << "ftp://HOST/pub/p.xls" << QStringList() << "HOST-[p].xls";
    QTest::newRow("no dot") << "http://HOST/download" << QStringList() << "HOST-download";
    QTest::newRow("several dots") << "http://HOST/a.b.tar.gz" << QStringList() << "HOST-[a.b.tar].gz";
    QTest::newRow("encoded blank") << "http://HOST/files/price%20list.csv" << QStringList() << "HOST-[price list].csv";
    QTest::newRow("query") << "http://HOST/get.php?f=a.csv" << QStringList() << "HOST-[get.php?f=a].csv";
    QTest::newRow("account and port") << "ftp://u:p@HOST:2121/p.csv" << QStringList() << "HOST-[p].csv";
    QTest::newRow("listed with rename") << stock << QStringList{entry.arg(stock, "INA")} << "HOST-(E)-[INA].csv";
    QTest::newRow("listed, blank rename") << stock << QStringList{entry.arg(stock, "  ")} << "HOST-(E)-[stock].csv";
    QTest::newRow("listed, no rename tag")
        << stock << QStringList{"DE\tE\t<email>E</email><url>" + stock + "</url>"} << "HOST-(E)-[stock].csv";
    QTest::newRow("rename decoded") << stock << QStringList{entry.arg(stock, "A%20B")} << "HOST-(E)-[A B].csv";
    QTest::newRow("first matching entry")
        << stock << QStringList{entry.arg("http://OTHER/x.csv", "X"), entry.arg(stock, "ONE"), entry.arg(stock, "TWO")}
        << "HOST-(E)-[ONE].csv";
    QTest::newRow("other letter case is not listed")
        << "http://HOST/files/STOCK.csv" << QStringList{entry.arg(stock, "INA")} << "HOST-[STOCK].csv";

    // Never a path out of the folder.
    const QString listing = "<email>%1</email><url>http://h/p.csv</url><renameto>%2</renameto>";
    QTest::newRow("encoded slashes") << "http://h/x/..%2F..%2Fetc%2Fpasswd" << QStringList() << "h-[.._.]._etc_passwd";
    QTest::newRow("encoded slash, no dot") << "http://h/%2E%2E%2Fsecret" << QStringList() << "h-.._secret";
    QTest::newRow("backslash") << "http://h/a%5Cb.csv" << QStringList() << "h-[a_b].csv";
    QTest::newRow("control characters") << "http://h/a%0Ab%u0007.csv" << QStringList() << "h-[a_b_].csv";
    QTest::newRow("only dots") << "http://h/%2E%2E" << QStringList() << "h-_";
    QTest::newRow("host of dots") << "http://../p" << QStringList() << "_-p";
    QTest::newRow("host with backslash") << "http://a\\b/p" << QStringList() << "a_b-p";
    QTest::newRow("e-mail with slash") << "http://h/p.csv" << QStringList{listing.arg("../x", "R")}
                                       << "h-(.._x)-[R].csv";
    QTest::newRow("e-mail of dots") << "http://h/p.csv" << QStringList{listing.arg("..", "")} << "h-(_)-[p].csv";
    QTest::newRow("rename with slash") << "http://h/p.csv" << QStringList{listing.arg("e", "a/../%2F")}
                                       << "h-(e)-[a_..__].csv";
}

void TestDownloadNaming::savedNameFollowsTheNamingTable() {
    QFETCH(QString, link);
    QFETCH(QStringList, catalogue);
    QFETCH(QString, name);
    QCOMPARE(DownloadFileName(link, catalogue), name);
}

QTEST_GUILESS_MAIN(TestDownloadNaming)
#include "tst_downloadnaming.moc"
