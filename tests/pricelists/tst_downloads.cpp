#include "platform/httpexchange.h"
#include "platform/widgets.h"
#include "service/linkparts.h"
#include "service/requestlog.h"
#include "support/loopbackservers.h"
#include "support/rawhttpserver.h"
#include "support/windowfixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>

#include <memory>

namespace {

const QString kQuestion =
    QStringLiteral("Automatically re-download files according directly link(s) that is in your list ?");
const QString kRefusal = QStringLiteral("Url link must begin from \"http\", \"https\", \"ftp\", \"ftps\" or \"sftp\"");
const QString kSimilar = QStringLiteral("Similar line already is in availability !!!");
const QByteArray kOld = "brand;reference;price\r\nATE;13.0460-2782.2;99,90\r\n";

QStringList filesIn(const QString& dir) {
    return QDir(dir).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

} // namespace

class TestDownloads : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();

    void addChecksTheLink_data();
    void addChecksTheLink();
    void deleteAsksAndDoubleClickCopiesTheLink();

    void reDownloadSavesEveryLinkAndSkipsFailures();
    void ftpsAndSftpAreSavedLikeFtp();
    void reDownloadDoesNothingWithout_data();
    void reDownloadDoesNothingWithout();
    void reDownloadButtonFollowsTheSwitch();
    void cutTransferKeepsTheOldFile();
    void downloadsAreBoundedAndStoppable_data();
    void downloadsAreBoundedAndStoppable();
    void passwordIsShownAsStarsButKeptInTheFile();
    void saveErrorEndsTheRun();
    void startUpFetchesCatalogueThenAsksAndDownloads();

private:
    // A window over the stand-in whose download list holds `links`; its folder is `folder`.
    std::unique_ptr<WindowFixture> openWindow(const QStringList& links, const QString& folder,
                                              bool autoDownload = false);
    QString site(const QString& path) const { return m_service->siteUrl() + path; }
    QString ftp(const QString& account, const QString& path) const {
        return QStringLiteral("ftp://") + account + QStringLiteral("127.0.0.1:") +
               QString::number(m_service->portBase() + 21) + path;
    }

    std::unique_ptr<DemoService> m_service;
};

void TestDownloads::initTestCase() {
    m_service = std::make_unique<DemoService>();
    QVERIFY2(m_service->isRunning(), qPrintable(m_service->error()));
}

std::unique_ptr<WindowFixture> TestDownloads::openWindow(const QStringList& links, const QString& folder,
                                                         bool autoDownload) {
    auto fixture = std::make_unique<WindowFixture>(endpointsOf(*m_service));
    writeBytes(fixture->folders.programFile(QStringLiteral("velmora.ini")),
               QStringLiteral("[myprices]\npath=%1\nautodownload=%2\n").arg(folder).arg(autoDownload).toUtf8());
    writeBytes(fixture->folders.programFile(QStringLiteral("UrlsForPriceLists.txt")), links.join("\r\n").toUtf8());
    fixture->show();
    if (!QTest::qWaitForWindowExposed(&fixture->window()))
        qWarning("window not exposed");
    return fixture;
}

void TestDownloads::addChecksTheLink_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("enter");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QStringList>("list");
    QTest::addColumn<int>("selected");
    const QString listed = "http://127.0.0.1/a.csv";
    QTest::newRow("added in order") << "  ftp://127.0.0.1/p.csv " << false << ""
                                    << QStringList{"ftp://127.0.0.1/p.csv", listed} << -1;
    QTest::newRow("Enter adds") << "sftp://127.0.0.1/z.csv" << true << ""
                                << QStringList{listed, "sftp://127.0.0.1/z.csv"} << -1;
    QTest::newRow("upper-case protocol") << "HTTP://127.0.0.1/b.csv" << false << kRefusal << QStringList{listed} << -1;
    QTest::newRow("other protocol") << "file:///etc/passwd" << true << kRefusal << QStringList{listed} << -1;
    QTest::newRow("listed in other case") << "HTTP://127.0.0.1/A.CSV" << false << kSimilar << QStringList{listed} << 0;
    QTest::newRow("blank") << "   " << false << "" << QStringList{listed} << -1;
}

void TestDownloads::addChecksTheLink() {
    QFETCH(QString, typed);
    QFETCH(bool, enter);
    QFETCH(QString, message);
    QFETCH(QStringList, list);
    QFETCH(int, selected);
    QTemporaryDir folder;
    auto w = openWindow({"http://127.0.0.1/a.csv"}, folder.path());
    auto* links = w->find<QListWidget>("ListBox5");
    auto* edit = w->find<QLineEdit>("Edit12");
    QCOMPARE(edit->text(), QStringLiteral("http"));
    typeInto(edit, typed);
    if (enter)
        pressKey(Qt::Key_Return);
    else
        clickInView(w->find<QToolButton>("SpeedButton48"));
    QCOMPARE(w->dialogs.texts(), message.isEmpty() ? QStringList() : QStringList{message});
    QCOMPARE(itemTexts(links), list);
    if (selected >= 0)
        QCOMPARE(links->currentRow(), selected);
    QCOMPARE(edit->text(), typed); // the box keeps its text
}

void TestDownloads::deleteAsksAndDoubleClickCopiesTheLink() {
    QTemporaryDir folder;
    auto w = openWindow({"http://127.0.0.1/a.csv", "http://127.0.0.1/b.csv"}, folder.path());
    auto* links = w->find<QListWidget>("ListBox5");
    auto* remove = w->find<QToolButton>("SpeedButton24");

    clickInView(remove); // nothing selected: no question
    QVERIFY(w->dialogs.shown().isEmpty());

    doubleClickRow(links, 1);
    QCOMPARE(w->find<QLineEdit>("Edit12")->text(), QStringLiteral("http://127.0.0.1/b.csv"));

    w->dialogs.setNextAnswer(false);
    clickInView(remove);
    QCOMPARE(w->dialogs.lastText(), QStringLiteral("Delete selected line ?"));
    QCOMPARE(links->count(), 2);
    w->dialogs.setNextAnswer(true);
    clickInView(remove);
    QCOMPARE(itemTexts(links), QStringList{"http://127.0.0.1/a.csv"});
}

void TestDownloads::reDownloadSavesEveryLinkAndSkipsFailures() {
    QTemporaryDir folder;
    const QString missingName = QStringLiteral("127.0.0.1-[zzz-missing].csv");
    writeBytes(folder.filePath(missingName), kOld);
    // In list order: a good FTP link, a login that fails, a good HTTP link, a missing file.
    const QStringList links{ftp("", "/pricelists/partsworld-stock.csv"),
                            ftp("supplier:wrong@", "/pricelists/lager-%5BATE%5D.csv"),
                            site("/pricelists/uk-motorfactors.csv"), site("/pricelists/zzz-missing.csv")};
    auto w = openWindow(links, folder.path());
    QCOMPARE(itemTexts(w->find<QListWidget>("ListBox5")), links);
    QVERIFY(w->find<QListWidget>("ListBox6")->count() > 0);

    clickCheck(w->find<QCheckBox>("CheckBox7"));
    // The progress line as the window shows it between the steps.
    auto* progress = w->find<QLabel>("Label53");
    QStringList shown;
    QTimer watch;
    connect(&watch, &QTimer::timeout, [&] {
        if (progress->isVisible() && !shown.contains(progress->text()))
            shown << progress->text();
    });
    watch.start(0);
    w->dialogs.setNextAnswer(true);
    clickInView(w->find<QToolButton>("SpeedButton50"));
    watch.stop();

    QCOMPARE(w->dialogs.texts(), QStringList{kQuestion});
    QStringList expected;
    for (int k = 0; k < links.size(); ++k)
        expected << QStringLiteral("download %1/4 : [%2]").arg(k + 1).arg(MaskLinkPassword(links.at(k)));
    QCOMPARE(shown, expected);
    // One line a download, saying what came of it.
    QStringList outcomes;
    for (const QString& line : w->window().context().log->lines())
        if (line.contains("  DOWNLOAD\t"))
            outcomes << line.section('\t', 1, 1) + (line.section('\t', 2).startsWith("SAVED [") ? " saved" : " not");
    QCOMPARE(outcomes, (QStringList{MaskLinkPassword(links.at(0)) + " saved", MaskLinkPassword(links.at(1)) + " not",
                                    links.at(2) + " saved", links.at(3) + " not"}));
    QVERIFY(!progress->isVisible());
    QVERIFY(!w->find<QProgressBar>("DownloadProgress")->isVisible());
    // Both good links are listed in the free catalogue, which names them.
    const QString ftpName = QStringLiteral("127.0.0.1-(ftp@partsworld.example)-[PARTSWORLD].csv");
    const QString httpName = QStringLiteral("127.0.0.1-(prices@motorfactors.example)-[MOTORFACTORS].csv");
    QCOMPARE(filesIn(folder.path()), (QStringList{ftpName, httpName, missingName}));
    QCOMPARE(readBytes(folder.filePath(httpName)), HttpGet(links.at(2)).body);
    QCOMPARE(readBytes(folder.filePath(ftpName)), HttpGet(site("/pricelists/partsworld-stock.csv")).body);
    QCOMPARE(readBytes(folder.filePath(missingName)), kOld);
}

// The self-signed FTPS server and the new SSH host are each asked about once, before anything
// is sent to them; trusted, they are kept in the program's trust files.
void TestDownloads::ftpsAndSftpAreSavedLikeFtp() {
    QTemporaryDir served;
    writeBytes(served.filePath(QStringLiteral("p.csv")), kOld);
    writeBytes(served.filePath(QStringLiteral("q list.csv")), kOld + kOld);
    LoopbackFtpServer ftps(served.path(), QStringLiteral("supplier"), QStringLiteral("s3cret"),
                           LoopbackFtpServer::Security::ExplicitTls);
    QVERIFY2(ftps.isRunning(), qPrintable(ftps.error()));
    LoopbackSshServer sshd;
    QVERIFY2(sshd.isRunning(), qPrintable(sshd.error()));

    const QString sftp =
        QStringLiteral("sftp://%1@127.0.0.1:%2%3/").arg(sshd.user()).arg(sshd.port()).arg(served.path());
    const QStringList links{QStringLiteral("ftps://supplier:s3cret@127.0.0.1:%1/p.csv").arg(ftps.port()),
                            QStringLiteral("ftps://supplier:wrong@127.0.0.1:%1/p.csv").arg(ftps.port()),
                            sftp + QStringLiteral("missing.csv"), sftp + QStringLiteral("q%20list.csv")};
    QTemporaryDir folder;
    auto w = openWindow(links, folder.path());
    clickCheck(w->find<QCheckBox>("CheckBox7"));
    for (int i = 0; i < 3; ++i)
        w->dialogs.setNextAnswer(true);
    clickInView(w->find<QToolButton>("SpeedButton50"));
    const QList<ScriptedDialogs::Shown>& shown = w->dialogs.shown();
    QCOMPARE(shown.size(), 3);
    QCOMPARE(shown.at(0).text, kQuestion);
    QCOMPARE(shown.at(1).kind, ScriptedDialogs::Kind::Trust);
    QVERIFY2(shown.at(1).text.contains(QStringLiteral("certificate of 127.0.0.1:%1").arg(ftps.port())),
             qPrintable(shown.at(1).text));
    QVERIFY(shown.at(1).text.contains("Subject: CN=127.0.0.1"));
    QCOMPARE(shown.at(2).kind, ScriptedDialogs::Kind::Trust);
    QVERIFY2(shown.at(2).text.contains(QStringLiteral("[127.0.0.1]:%1").arg(sshd.port())),
             qPrintable(shown.at(2).text));
    QVERIFY(shown.at(2).text.contains("Key type: ssh-ed25519"));
    QCOMPARE(filesIn(folder.path()), (QStringList{"127.0.0.1-[p].csv", "127.0.0.1-[q list].csv"}));
    QCOMPARE(readBytes(folder.filePath(QStringLiteral("127.0.0.1-[q list].csv"))), kOld + kOld);
    QVERIFY(readBytes(w->folders.programFile("TrustedCertificates.txt")).startsWith("127.0.0.1:"));
    QVERIFY(readBytes(w->folders.programFile("KnownHosts.txt")).startsWith("[127.0.0.1]:"));
}

void TestDownloads::reDownloadDoesNothingWithout_data() {
    QTest::addColumn<QString>("folder"); // "%1" is a folder that exists
    QTest::addColumn<bool>("switchOn");
    QTest::addColumn<bool>("links");
    QTest::newRow("switch off") << "%1" << false << true;
    QTest::newRow("empty folder box") << "  " << true << true;
    QTest::newRow("missing folder") << "%1/missing" << true << true;
    QTest::newRow("blank around folder") << " %1" << true << true;
    QTest::newRow("no links") << "%1" << true << false;
}

void TestDownloads::reDownloadDoesNothingWithout() {
    QFETCH(QString, folder);
    QFETCH(bool, switchOn);
    QFETCH(bool, links);
    QTemporaryDir dir;
    auto w = openWindow(links ? QStringList{site("/pricelists/uk-motorfactors.csv")} : QStringList(), dir.path());
    typeInto(w->find<QLineEdit>("Edit8"), folder.arg(dir.path()));
    if (switchOn)
        clickCheck(w->find<QCheckBox>("CheckBox7"));
    w->dialogs.setNextAnswer(true);
    clickInView(w->find<QToolButton>("SpeedButton50"));
    QVERIFY(w->dialogs.shown().isEmpty());
    QVERIFY(filesIn(dir.path()).isEmpty());
}

void TestDownloads::reDownloadButtonFollowsTheSwitch() {
    QTemporaryDir dir;
    auto w = openWindow({site("/pricelists/uk-motorfactors.csv")}, dir.path());
    auto* button = w->find<QToolButton>("SpeedButton50");
    QVERIFY(!button->isEnabled());
    QVERIFY(button->toolTip().contains("Automatically re-download files according directly link(s)"));
    clickCheck(w->find<QCheckBox>("CheckBox7"));
    QVERIFY(button->isEnabled());
    clickCheck(w->find<QCheckBox>("CheckBox7"));
    QVERIFY(!button->isEnabled());
}

void TestDownloads::cutTransferKeepsTheOldFile() {
    RawHttpServer server({"HTTP/1.0 200 OK\r\nContent-Length: 100000\r\n\r\nbrand;reference;price\r\nINA;"});
    QTemporaryDir folder;
    writeBytes(folder.filePath(QStringLiteral("127.0.0.1-[stock].csv")), kOld);
    auto w = openWindow({server.url(QStringLiteral("/stock.csv"))}, folder.path(), true);
    // The automatic download at start-up asked without an answer, so nothing happened yet.
    QCOMPARE(w->dialogs.texts(), QStringList{kQuestion});
    w->dialogs.setNextAnswer(true);
    clickInView(w->find<QToolButton>("SpeedButton50"));
    QCOMPARE(server.requests().size(), 1);
    QCOMPARE(filesIn(folder.path()), QStringList{"127.0.0.1-[stock].csv"});
    QCOMPARE(readBytes(folder.filePath(QStringLiteral("127.0.0.1-[stock].csv"))), kOld);
}

void TestDownloads::downloadsAreBoundedAndStoppable_data() {
    QTest::addColumn<QByteArray>("chunk"); // streamed without end; empty: a whole web page instead
    QTest::addColumn<int>("intervalMs");
    QTest::addColumn<QString>("stop"); // what the user does once the download runs
    QTest::addColumn<QString>("outcome");
    QTest::newRow("endless file, size cap") << QByteArray(64 * 1024, 'x') << 0 << ""
                                            << "larger than the download limit of 1 MB";
    QTest::newRow("trickle, Esc") << QByteArray("x") << 200 << "Esc"
                                  << "cancelled";
    QTest::newRow("trickle, cancel button") << QByteArray("x") << 200 << "click"
                                            << "cancelled";
    QTest::newRow("error page with 200") << QByteArray() << 0 << ""
                                         << "a web page, not a price list";
}

// Each way a download may end without a good file keeps the old price list, says why in the
// log strip, and leaves the window to the user.
void TestDownloads::downloadsAreBoundedAndStoppable() {
    QFETCH(QByteArray, chunk);
    QFETCH(int, intervalMs);
    QFETCH(QString, stop);
    QFETCH(QString, outcome);
    const QByteArray okHead = "HTTP/1.0 200 OK\r\n\r\n";
    std::unique_ptr<StreamingHttpServer> streaming;
    std::unique_ptr<RawHttpServer> page;
    if (chunk.isEmpty())
        page = std::make_unique<RawHttpServer>(
            QList<QByteArray>{okHead + "<!DOCTYPE html>\n<html><body>Service unavailable</body></html>"});
    else
        streaming = std::make_unique<StreamingHttpServer>(okHead, chunk, intervalMs);
    const QString link = (page ? page->url("/stock.csv") : streaming->url("/stock.csv"));
    QTemporaryDir folder;
    const QString saved = folder.filePath(QStringLiteral("127.0.0.1-[stock].csv"));
    writeBytes(saved, kOld);
    auto w = openWindow({link}, folder.path());
    typeInto(w->find<QLineEdit>("DownloadLimit"), QStringLiteral("1"));
    clickCheck(w->find<QCheckBox>("CheckBox7"));
    auto* cancel = w->find<QToolButton>("DownloadCancel");
    QTimer user;
    connect(&user, &QTimer::timeout, [&] {
        if (stop.isEmpty() || !streaming || streaming->requestCount() == 0 || !cancel->isVisible())
            return;
        user.stop();
        QVERIFY(cancel->hasFocus());
        if (stop == "Esc")
            pressKey(Qt::Key_Escape);
        else
            clickInView(cancel);
    });
    user.start(50);
    w->dialogs.setNextAnswer(true);
    clickInView(w->find<QToolButton>("SpeedButton50"));

    QCOMPARE(readBytes(saved), kOld);
    QCOMPARE(filesIn(folder.path()), QStringList{"127.0.0.1-[stock].csv"});
    QVERIFY(w->logged("  DOWNLOAD\t" + link + "\tNOT SAVED [" + outcome + "] !!!"));
    QVERIFY(!cancel->isVisible());
}

void TestDownloads::passwordIsShownAsStarsButKeptInTheFile() {
    const QString link = ftp("supplier:s3cret@", "/pricelists/missing.csv");
    const QString masked = ftp("supplier:***@", "/pricelists/missing.csv");
    QTemporaryDir folder;
    auto w = openWindow({link}, folder.path());
    auto* links = w->find<QListWidget>("ListBox5");
    QCOMPARE(shownText(links, 0), masked);
    QStringList progress;
    QTimer watch;
    connect(&watch, &QTimer::timeout, [&] {
        if (w->find<QLabel>("Label53")->isVisible())
            progress << w->find<QLabel>("Label53")->text();
    });
    watch.start(0);
    clickCheck(w->find<QCheckBox>("CheckBox7"));
    w->dialogs.setNextAnswer(true);
    clickInView(w->find<QToolButton>("SpeedButton50"));
    watch.stop();
    QVERIFY(!progress.isEmpty());
    QCOMPARE(progress.first(), "download 1/1 : [" + masked + "]");
    clickInView(w->find<QToolButton>("SpeedButton61"));
    const QByteArray savedLog = readBytes(w->folders.programFile("logRequests.txt"));
    QVERIFY(savedLog.contains(masked.toUtf8()));
    QVERIFY(!savedLog.contains("s3cret"));
    QVERIFY(w->window().close());
    QVERIFY(readBytes(w->folders.programFile("UrlsForPriceLists.txt")).contains(link.toUtf8()));
}

void TestDownloads::saveErrorEndsTheRun() {
    const QByteArray ok = "HTTP/1.0 200 OK\r\n\r\nbrand;reference;price\r\n";
    RawHttpServer server({ok, ok, ok});
    QTemporaryDir folder;
    const QStringList links{server.url("/a.csv"), server.url("/b" + QString(300, QLatin1Char('x')) + ".csv"),
                            server.url("/c.csv")};
    auto w = openWindow(links, folder.path());
    clickCheck(w->find<QCheckBox>("CheckBox7"));
    w->dialogs.setNextAnswer(true);
    clickInView(w->find<QToolButton>("SpeedButton50"));

    QCOMPARE(w->dialogs.shown().size(), 2);
    QCOMPARE(w->dialogs.shown().at(1).kind, ScriptedDialogs::Kind::Error);
    QVERIFY(!w->dialogs.shown().at(1).text.isEmpty());
    QVERIFY(!w->find<QLabel>("Label53")->isVisible());
    QCOMPARE(filesIn(folder.path()), QStringList{"127.0.0.1-[a].csv"});
    QCOMPARE(server.requests().size(), 2);
}

void TestDownloads::startUpFetchesCatalogueThenAsksAndDownloads() {
    QTemporaryDir folder;
    auto fixture = std::make_unique<WindowFixture>(endpointsOf(*m_service));
    writeBytes(fixture->folders.programFile(QStringLiteral("velmora.ini")),
               QStringLiteral("[myprices]\npath=%1\nautodownload=1\n").arg(folder.path()).toUtf8());
    writeBytes(fixture->folders.programFile(QStringLiteral("UrlsForPriceLists.txt")),
               site("/pricelists/lager-%5BATE%5D.csv").toUtf8());
    fixture->dialogs.setNextAnswer(true);
    fixture->show();
    QCOMPARE(fixture->dialogs.texts(), QStringList{kQuestion});
    // Named from the catalogue, so the catalogue was there before the download.
    QCOMPARE(filesIn(folder.path()), QStringList{"127.0.0.1-(info@bremsenlager.example)-[ATE].csv"});
}

QTEST_MAIN(TestDownloads)
#include "tst_downloads.moc"
