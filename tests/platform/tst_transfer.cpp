#include "platform/servertrust.h"
#include "platform/transfer.h"
#include "support/loopbackservers.h"
#include "support/rawhttpserver.h"
#include "support/testpaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

const QByteArray kOld = "brand;reference;price\r\nINA;1;2\r\n";
// Line ends, a NUL and high bytes: any text-mode conversion shows.
const QByteArray kBinary = QByteArray("PK\x03\x04\r\n\x00\xff\xfe line\nend\r", 18);

QStringList entries(const QString& dir) {
    return QDir(dir).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
}

} // namespace

class TestTransfer : public QObject {
    Q_OBJECT
private slots:
    void httpReplacesTheFileOnlyOnSuccess_data();
    void httpReplacesTheFileOnlyOnSuccess();
    void progressIsReportedAndCancelLeavesNothing();
    void refusedDownloadKeepsTheOldFile();
    void unwritableTargetIsReported();
    void onlyTheFiveProtocolsAreFetched_data();
    void onlyTheFiveProtocolsAreFetched();
    void ftpLogsInWithTheLinksAccountAndPort();
    void tlsServerIsTrustedByItsPinOnly_data();
    void tlsServerIsTrustedByItsPinOnly();
    void sshHostIsKnownBeforeAnythingIsSent();
    void hostKeyTypeCannotWriteTheTrustFile();
    void endlessDownloadsEndAtTheirBound_data();
    void endlessDownloadsEndAtTheirBound();
    void plantedLinkIsReplacedNotFollowed();
};

void TestTransfer::endlessDownloadsEndAtTheirBound_data() {
    QTest::addColumn<QByteArray>("chunk");
    QTest::addColumn<int>("intervalMs");
    QTest::addColumn<int>("noProgressSeconds");
    QTest::addColumn<int>("deadlineSeconds");
    QTest::addColumn<QString>("error");
    QTest::newRow("trickle below the low speed") << QByteArray(8, 'x') << 100 << 2 << 0 << "too slow";
    QTest::newRow("steady past the deadline") << QByteArray(4096, 'x') << 100 << 90 << 2 << "timed out";
    QTest::newRow("flood past the cap") << QByteArray(64 * 1024, 'x') << 0 << 90 << 0
                                        << "larger than the download limit of 1 MB";
}

void TestTransfer::endlessDownloadsEndAtTheirBound() {
    QFETCH(QByteArray, chunk);
    QFETCH(int, intervalMs);
    QFETCH(int, noProgressSeconds);
    QFETCH(int, deadlineSeconds);
    QFETCH(QString, error);
    StreamingHttpServer server("HTTP/1.0 200 OK\r\n\r\n", chunk, intervalMs);
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("host-[stock].csv"));
    writeBytes(target, kOld);
    DownloadOptions options;
    options.noProgressSeconds = noProgressSeconds;
    options.deadlineSeconds = deadlineSeconds;
    options.maxBytes = 1024 * 1024;
    const DownloadResult result = DownloadToFile(server.url(), target, options);
    QCOMPARE(result.outcome, DownloadResult::Outcome::Failed);
    QVERIFY2(result.error.contains(error, Qt::CaseInsensitive), qPrintable(result.error));
    QCOMPARE(readBytes(target), kOld);
    QCOMPARE(entries(dir.path()), QStringList{QStringLiteral("host-[stock].csv")});
}

// A link planted under the saved name is replaced by the new file; what it pointed at stays.
void TestTransfer::plantedLinkIsReplacedNotFollowed() {
    QTemporaryDir dir;
    const QString victim = dir.filePath(QStringLiteral("victim.txt"));
    writeBytes(victim, "the user's own file");
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("prices")));
    const QString target = dir.filePath(QStringLiteral("prices/127.0.0.1-[good].csv"));
    QVERIFY(QFile::link(victim, target));
    RawHttpServer server({"HTTP/1.0 200 OK\r\n\r\n" + kOld});
    QVERIFY(DownloadToFile(server.url(QStringLiteral("/good.csv")), target).saved());
    QCOMPARE(readBytes(victim), QByteArray("the user's own file"));
    QVERIFY(!QFileInfo(target).isSymLink());
    QCOMPARE(readBytes(target), kOld);
    QCOMPARE(entries(dir.filePath(QStringLiteral("prices"))), QStringList{QStringLiteral("127.0.0.1-[good].csv")});
}

void TestTransfer::httpReplacesTheFileOnlyOnSuccess_data() {
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("200 replaces") << QByteArray("HTTP/1.0 200 OK\r\nContent-Length: 18\r\n\r\n" + kBinary) << kBinary;
    QTest::newRow("204 empty body") << QByteArray("HTTP/1.0 204 No Content\r\n\r\n") << QByteArray();
    QTest::newRow("404 page") << QByteArray("HTTP/1.0 404 Not Found\r\n\r\n<html>gone</html>") << kOld;
    QTest::newRow("500 page") << QByteArray("HTTP/1.0 500 Internal Server Error\r\n\r\noops") << kOld;
    QTest::newRow("cut mid-body") << QByteArray("HTTP/1.0 200 OK\r\nContent-Length: 5000\r\n\r\npartial data") << kOld;
    QTest::newRow("no status line") << QByteArray("just bytes") << kOld;
}

void TestTransfer::httpReplacesTheFileOnlyOnSuccess() {
    QFETCH(QByteArray, reply);
    QFETCH(QByteArray, expected);
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("host-[stock].csv"));
    writeBytes(target, kOld);
    RawHttpServer server({reply});
    const DownloadResult result = DownloadToFile(server.url(QStringLiteral("/files/stock.csv")), target);
    QCOMPARE(result.saved(), expected != kOld);
    QCOMPARE(readBytes(target), expected);
    QCOMPARE(entries(dir.path()), QStringList{QStringLiteral("host-[stock].csv")});
}

void TestTransfer::progressIsReportedAndCancelLeavesNothing() {
    const QByteArray body(2 * 1024 * 1024, 'x');
    RawHttpServer server({"HTTP/1.0 200 OK\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body,
                          "HTTP/1.0 200 OK\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body});
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("big.bin"));

    std::atomic<bool> cancel{false};
    qint64 lastReceived = 0, lastTotal = 0;
    DownloadOptions options;
    options.cancel = &cancel;
    options.progress = [&](qint64 received, qint64 total) {
        lastReceived = received;
        lastTotal = total;
    };
    QVERIFY(DownloadToFile(server.url(), target, options).saved());
    QCOMPARE(lastReceived, body.size());
    QCOMPARE(lastTotal, body.size());

    options.progress = [&](qint64 received, qint64) {
        if (received > 0)
            cancel = true;
    };
    const DownloadResult cancelled = DownloadToFile(server.url(), dir.filePath(QStringLiteral("other.bin")), options);
    QCOMPARE(cancelled.outcome, DownloadResult::Outcome::Cancelled);
    QCOMPARE(entries(dir.path()), QStringList{QStringLiteral("big.bin")});
}

void TestTransfer::refusedDownloadKeepsTheOldFile() {
    RawHttpServer server({"HTTP/1.0 200 OK\r\n\r\n<html>not a program</html>"});
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("new_program"));
    writeBytes(target, kOld);
    QByteArray seenHead;
    qint64 seenSize = -1;
    DownloadOptions options;
    options.check = [&](qint64 size, const QByteArray& head) {
        seenSize = size;
        seenHead = head;
        return QStringLiteral("not a program");
    };
    QCOMPARE(DownloadToFile(server.url(), target, options).outcome, DownloadResult::Outcome::Rejected);
    QCOMPARE(seenSize, qint64(26));
    QCOMPARE(seenHead, QByteArray("<html>not a program</html>"));
    QCOMPARE(readBytes(target), kOld);
    QCOMPARE(entries(dir.path()).size(), 1);
}

void TestTransfer::unwritableTargetIsReported() {
    RawHttpServer server({"HTTP/1.0 200 OK\r\n\r\ndata"});
    QTemporaryDir dir;
    const DownloadResult result = DownloadToFile(server.url(), dir.filePath(QStringLiteral("missing/sub/file.csv")));
    QCOMPARE(result.outcome, DownloadResult::Outcome::WriteFailed);
    QVERIFY(!result.error.isEmpty());
}

void TestTransfer::onlyTheFiveProtocolsAreFetched_data() {
    QTest::addColumn<QString>("link");
    QTest::addColumn<QString>("protocol");
    QTest::newRow("http") << "http://h/a.csv"
                          << "http";
    QTest::newRow("https") << "https://h/a.csv"
                           << "https";
    QTest::newRow("ftp") << "ftp://h/a.csv"
                         << "ftp";
    QTest::newRow("ftps") << "ftps://h/a.csv"
                          << "ftps";
    QTest::newRow("sftp") << "sftp://h/a.csv"
                          << "sftp";
    QTest::newRow("upper case") << "HTTP://h/a.csv"
                                << "";
    QTest::newRow("file") << "file:///etc/passwd"
                          << "";
    QTest::newRow("scp") << "scp://h/a.csv"
                         << "";
    QTest::newRow("no scheme") << "h/a.csv"
                               << "";
}

void TestTransfer::onlyTheFiveProtocolsAreFetched() {
    QFETCH(QString, link);
    QFETCH(QString, protocol);
    QCOMPARE(DownloadProtocol(link), protocol);
    if (protocol.isEmpty()) {
        QTemporaryDir dir;
        QCOMPARE(DownloadToFile(link, dir.filePath(QStringLiteral("x"))).outcome, DownloadResult::Outcome::Unsupported);
        QVERIFY(entries(dir.path()).isEmpty());
    }
}

void TestTransfer::ftpLogsInWithTheLinksAccountAndPort() {
    QTemporaryDir served;
    QDir(served.path()).mkpath(QStringLiteral("pub"));
    writeBytes(served.filePath(QStringLiteral("pub/p.xls")), kBinary);
    LoopbackFtpServer server(served.path(), QStringLiteral("supplier"), QStringLiteral("s3cret"));
    QVERIFY2(server.isRunning(), qPrintable(server.error()));
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("127.0.0.1-[p].xls"));
    const QString base = QStringLiteral("ftp://supplier:%1@127.0.0.1:%2/pub/");

    QVERIFY(DownloadToFile(base.arg(QStringLiteral("s3cret")).arg(server.port()) + "p.xls", target).saved());
    QCOMPARE(readBytes(target), kBinary);

    writeBytes(target, kOld);
    QVERIFY(!DownloadToFile(base.arg(QStringLiteral("wrong")).arg(server.port()) + "p.xls", target).saved());
    QVERIFY(!DownloadToFile(base.arg(QStringLiteral("s3cret")).arg(server.port()) + "missing.xls", target).saved());
    QCOMPARE(readBytes(target), kOld);
    QCOMPARE(entries(dir.path()).size(), 1);
}

namespace {

// A TLS server of the tests with a fresh self-signed certificate on `port` (0: a free one),
// serving `dir`: FTPS to supplier/s3cret, or HTTPS.
std::unique_ptr<LoopbackProcess> tlsServer(bool ftps, const QString& dir, int port = 0) {
    if (ftps)
        return std::make_unique<LoopbackFtpServer>(dir, QStringLiteral("supplier"), QStringLiteral("s3cret"),
                                                   LoopbackFtpServer::Security::ExplicitTls, port);
    return std::make_unique<LoopbackHttpsServer>(dir, port);
}

QString tlsLink(bool ftps, int port, const QString& file) {
    return ftps ? QStringLiteral("ftps://supplier:s3cret@127.0.0.1:%1/%2").arg(port).arg(file)
                : QStringLiteral("https://127.0.0.1:%1/%2").arg(port).arg(file);
}

// What the server received beyond the handshake: FTP commands after AUTH, or HTTP requests.
bool sawCredentialsOrRequests(const QByteArray& log) {
    return log.contains("<- USER") || log.contains("<- PASS") || log.contains("\"GET ");
}

QFileDevice::Permissions ownerOnly() {
    return QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser | QFileDevice::WriteUser;
}

} // namespace

void TestTransfer::tlsServerIsTrustedByItsPinOnly_data() {
    QTest::addColumn<bool>("ftps");
    QTest::newRow("FTPS") << true;
    QTest::newRow("HTTPS") << false;
}

// A self-signed certificate is refused with nothing sent, passes once its key is pinned, and a
// different certificate on the same host and port is refused again.
void TestTransfer::tlsServerIsTrustedByItsPinOnly() {
    QFETCH(bool, ftps);
    QTemporaryDir served;
    writeBytes(served.filePath(QStringLiteral("p.csv")), kBinary);
    auto server = tlsServer(ftps, served.path());
    QVERIFY2(server->isRunning(), qPrintable(server->error()));
    const int port = server->port();
    const QString host = QStringLiteral("127.0.0.1:%1").arg(port);
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("p.csv"));
    const ServerTrust trust(dir.filePath(QStringLiteral("data")));
    DownloadOptions options;
    options.trust = &trust;

    // Nobody to ask: a clear refusal.
    const DownloadResult headless = DownloadToFile(tlsLink(ftps, port, "p.csv"), target);
    QCOMPARE(headless.outcome, DownloadResult::Outcome::Untrusted);
    QVERIFY2(headless.error.contains("certificate of " + host + " is not trusted"), qPrintable(headless.error));

    const DownloadResult refused = DownloadToFile(tlsLink(ftps, port, "p.csv"), target, options);
    QCOMPARE(refused.outcome, DownloadResult::Outcome::Untrusted);
    QVERIFY(refused.server);
    const ServerIdentity first = *refused.server;
    QCOMPARE(first.host, host);
    QCOMPARE(first.subject, QStringLiteral("CN=127.0.0.1"));
    QCOMPARE(first.issuer, QStringLiteral("CN=127.0.0.1"));
    QVERIFY(!first.validFrom.isEmpty() && !first.validUntil.isEmpty());
    QCOMPARE(first.fingerprint.size(), 32 * 3 - 1);
    QVERIFY(first.pin.startsWith("sha256//"));
    QVERIFY(!QFile::exists(target));
    QVERIFY2(!sawCredentialsOrRequests(server->log()), server->log().constData());

    QVERIFY(trust.trust(first));
    QCOMPARE(QFile::permissions(trust.certificatesFile()), ownerOnly());
    QCOMPARE(readBytes(trust.certificatesFile()), host.toUtf8() + ' ' + first.pin + '\n');
    QVERIFY(DownloadToFile(tlsLink(ftps, port, "p.csv"), target, options).saved());
    QCOMPARE(readBytes(target), kBinary);
    QVERIFY(sawCredentialsOrRequests(server->log())); // the log does show them once trusted
    if (ftps)                                         // the server takes no session in the clear
        QVERIFY(!DownloadToFile(QStringLiteral("ftp://supplier:s3cret@127.0.0.1:%1/p.csv").arg(port),
                                dir.filePath(QStringLiteral("b")), options)
                     .saved());

    server.reset();
    server = tlsServer(ftps, served.path(), port);
    QVERIFY2(server->isRunning(), qPrintable(server->error()));
    const DownloadResult changed = DownloadToFile(tlsLink(ftps, port, "p.csv"), target, options);
    QCOMPARE(changed.outcome, DownloadResult::Outcome::Untrusted);
    QVERIFY(changed.server && changed.server->fingerprint != first.fingerprint);
    QVERIFY2(!sawCredentialsOrRequests(server->log()), server->log().constData());
    QCOMPARE(readBytes(target), kBinary);
}

// Trust on first use: an unknown host key is refused before any authentication, passes once
// known, and a changed key is refused naming both fingerprints.
// The key type is the server's to choose: one with a line break planted a line of its own in the
// known hosts, trusting a key for another host.
void TestTransfer::hostKeyTypeCannotWriteTheTrustFile() {
    const QByteArray planted = "x\n[bank.example]:22 ssh-ed25519 AAAA";
    const QByteArray blob = QByteArray(3, '\0') + char(planted.size()) + planted + QByteArray(32, 'k');
    const ServerIdentity server = HostKeyIdentity(QStringLiteral("[127.0.0.1]:2222"), blob);
    QVERIFY(server.keyType.isEmpty());
    QTemporaryDir dir;
    const ServerTrust trust(dir.path());
    QString error;
    QVERIFY(!trust.trust(server, &error));
    QVERIFY(!error.isEmpty());
    QVERIFY(!QFile::exists(trust.knownHostsFile()));
    QVERIFY(trust.knownKey(QStringLiteral("[bank.example]:22")).isEmpty());
}

void TestTransfer::sshHostIsKnownBeforeAnythingIsSent() {
    QTemporaryDir served;
    writeBytes(served.filePath(QStringLiteral("price list.csv")), kBinary);
    auto server = std::make_unique<LoopbackSshServer>();
    QVERIFY2(server->isRunning(), qPrintable(server->error()));
    const int port = server->port();
    const QString link = QStringLiteral("sftp://%1@127.0.0.1:%2%3/").arg(server->user()).arg(port).arg(served.path());
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("p.csv"));
    const ServerTrust trust(dir.path());
    DownloadOptions options;
    options.trust = &trust;

    const DownloadResult unknown = DownloadToFile(link + QStringLiteral("price list.csv"), target, options);
    QCOMPARE(unknown.outcome, DownloadResult::Outcome::Untrusted);
    QVERIFY(unknown.server && !unknown.server->changedHostKey());
    const ServerIdentity first = *unknown.server;
    QCOMPARE(first.host, QStringLiteral("[127.0.0.1]:%1").arg(port));
    QCOMPARE(first.keyType, QByteArray("ssh-ed25519"));
    QVERIFY(first.fingerprint.startsWith("SHA256:"));
    QVERIFY2(!server->log().contains("userauth"), server->log().constData());
    QVERIFY(!QFile::exists(target));

    QVERIFY(trust.trust(first));
    QCOMPARE(QFile::permissions(trust.knownHostsFile()), ownerOnly());
    QVERIFY(readBytes(trust.knownHostsFile()).startsWith(first.host.toUtf8() + " ssh-ed25519 AAAA"));
    QVERIFY(DownloadToFile(link + QStringLiteral("price list.csv"), target, options).saved());
    QCOMPARE(readBytes(target), kBinary);
    QVERIFY(server->log().contains("method publickey")); // the log does show the key login
    writeBytes(target, kOld);
    QVERIFY(!DownloadToFile(link + QStringLiteral("missing.csv"), target, options).saved());
    QCOMPARE(readBytes(target), kOld);

    // A password in the link: that is what is offered, never the user's keys.
    const qsizetype before = server->log().size();
    const QString withPassword =
        QStringLiteral("sftp://%1:pw@127.0.0.1:%2%3/price list.csv").arg(server->user()).arg(port).arg(served.path());
    QVERIFY(!DownloadToFile(withPassword, target, options).saved());
    QVERIFY2(!server->log().mid(before).contains("method publickey"), server->log().mid(before).constData());

    server.reset();
    server = std::make_unique<LoopbackSshServer>(port);
    QVERIFY2(server->isRunning(), qPrintable(server->error()));
    const DownloadResult changed = DownloadToFile(link + QStringLiteral("price list.csv"), target, options);
    QCOMPARE(changed.outcome, DownloadResult::Outcome::Untrusted);
    QVERIFY(changed.server && changed.server->changedHostKey());
    QCOMPARE(changed.server->knownFingerprint, first.fingerprint);
    QVERIFY(changed.server->fingerprint != first.fingerprint);
    QVERIFY(ChangedHostKeyMessage(*changed.server).contains(first.fingerprint));
    QVERIFY(ChangedHostKeyMessage(*changed.server).contains(changed.server->fingerprint));
    QVERIFY2(!server->log().contains("userauth"), server->log().constData());
    QCOMPARE(readBytes(target), kOld);
}

QTEST_GUILESS_MAIN(TestTransfer)
#include "tst_transfer.moc"
