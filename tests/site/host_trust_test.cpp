// The server field, known_hosts lookups and the upload record, without a server.
#include "ftp_servers.h"
#include "site/host_trust.h"
#include "site/publish_manifest.h"

#include <QDateTime>
#include <QFile>
#include <QMessageAuthenticationCode>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace xo;

namespace {

QByteArray blob(const QByteArray &type, const QByteArray &body) {
    QByteArray b;
    const quint32 n = quint32(type.size());
    b += char(n >> 24);
    b += char(n >> 16);
    b += char(n >> 8);
    b += char(n);
    return b + type + body;
}

} // namespace

TEST(ServerField, ProtocolsHostsAndPorts) {
    struct Case {
        const char *field;
        bool ok;
        TProtocol protocol;
        const char *host;
        int port;
    };
    for (const Case &c : std::vector<Case>{
             {"ftp.example.cz", true, TProtocol::Ftp, "ftp.example.cz", 0},
             {" sftp://web.example.cz:2222 ", true, TProtocol::Sftp, "web.example.cz", 2222},
             {"FTPS://example.cz", true, TProtocol::Ftps, "example.cz", 0},
             {"ftp://example.cz/", true, TProtocol::Ftp, "example.cz", 0},
             {"sftp://[::1]:22", true, TProtocol::Sftp, "::1", 22},
             {"http://example.cz", false, TProtocol::Ftp, "", 0},
             {"sftp://example.cz/www", false, TProtocol::Ftp, "", 0},  // the directory has its own field
             {"sftp://jan:heslo@example.cz", false, TProtocol::Ftp, "", 0}, // and so has the password
             {"example.cz:21", false, TProtocol::Ftp, "", 0},
             {"exa mple.cz", false, TProtocol::Ftp, "", 0},
             {"sftp://example.cz:99999", false, TProtocol::Ftp, "", 0},
         }) {
        TRemoteServer s;
        QString error;
        EXPECT_EQ(ParseServer(QString::fromUtf8(c.field), s, error), c.ok) << c.field;
        if (!c.ok) {
            EXPECT_FALSE(error.isEmpty()) << c.field;
            continue;
        }
        EXPECT_EQ(s.Protocol, c.protocol) << c.field;
        EXPECT_EQ(s.Host, QString::fromUtf8(c.host)) << c.field;
        EXPECT_EQ(s.Port, c.port) << c.field;
    }
    TRemoteServer s;
    QString error;
    ASSERT_TRUE(ParseServer(QStringLiteral("sftp://jan@example.cz"), s, error));
    EXPECT_EQ(s.User, QStringLiteral("jan"));
}

TEST(KnownHosts, PlainHashedPatternsPortsAndMarkers) {
    const QByteArray key = blob("ssh-ed25519", QByteArray(32, 'k'));
    const QByteArray other = blob("ssh-ed25519", QByteArray(32, 'o'));
    const QByteArray rsa = blob("ssh-rsa", QByteArray(64, 'r'));
    const QByteArray b64 = key.toBase64();
    const QByteArray salt("0123456789abcdefghij");
    const QByteArray hashed =
        "|1|" + salt.toBase64() + '|' +
        QMessageAuthenticationCode::hash("[web.cz]:2222", salt, QCryptographicHash::Sha1).toBase64();
    struct Case {
        QByteArray file;
        const char *host;
        int port;
        QByteArray presented;
        THostKeyMatch expected;
    };
    for (const Case &c : std::vector<Case>{
             {"web.cz ssh-ed25519 " + b64, "web.cz", 22, key, THostKeyMatch::Known},
             {"WEB.cz,1.2.3.4 ssh-ed25519 " + b64 + " comment", "1.2.3.4", 22, key, THostKeyMatch::Known},
             {"web.cz ssh-ed25519 " + b64, "web.cz", 2222, key, THostKeyMatch::Unknown}, // another port
             {"[web.cz]:2222 ssh-ed25519 " + b64, "web.cz", 2222, key, THostKeyMatch::Known},
             {hashed + " ssh-ed25519 " + b64, "web.cz", 2222, key, THostKeyMatch::Known},
             {hashed + " ssh-ed25519 " + b64, "web.cz", 22, key, THostKeyMatch::Unknown},
             {"*.web.cz,!bad.web.cz ssh-ed25519 " + b64, "a.web.cz", 22, key, THostKeyMatch::Known},
             {"*.web.cz,!bad.web.cz ssh-ed25519 " + b64, "bad.web.cz", 22, key, THostKeyMatch::Unknown},
             {"web.c? ssh-ed25519 " + b64, "web.cz", 22, key, THostKeyMatch::Known},
             {"web.cz ssh-ed25519 " + b64, "web.cz", 22, other, THostKeyMatch::Changed},
             // A second line with the new key does not outweigh the old one.
             {"web.cz ssh-ed25519 " + b64 + "\nweb.cz ssh-ed25519 " + other.toBase64(), "web.cz", 22, other,
              THostKeyMatch::Changed},
             {"web.cz ssh-rsa " + rsa.toBase64(), "web.cz", 22, key, THostKeyMatch::Unknown}, // another type
             {"@revoked * ssh-ed25519 " + b64 + "\nweb.cz ssh-ed25519 " + b64, "web.cz", 22, key,
              THostKeyMatch::Revoked},
             {"@cert-authority web.cz ssh-ed25519 " + b64, "web.cz", 22, key, THostKeyMatch::Unknown},
             {"# web.cz ssh-ed25519 " + b64 + "\n\ngarbage\n", "web.cz", 22, key, THostKeyMatch::Unknown},
         })
        EXPECT_EQ(MatchHostKey(c.file, QString::fromLatin1(c.host), c.port, c.presented), c.expected)
            << c.file.constData() << " / " << c.host << ':' << c.port;

    EXPECT_EQ(SshKeyType(key), "ssh-ed25519");
    EXPECT_EQ(SshKeyType(QByteArray("\xff\xff\xff\xff", 4)), QByteArray());
    EXPECT_TRUE(SshFingerprint(key).startsWith(QStringLiteral("SHA256:")));
    EXPECT_FALSE(SshFingerprint(key).endsWith(u'='));

    // Appended lines keep what was there and are found again.
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("ssh/known_hosts"));
    QDir().mkpath(dir.filePath(QStringLiteral("ssh")));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("other.cz ssh-rsa " + rsa.toBase64()); // no final line end
    f.close();
    ASSERT_TRUE(AddKnownHost(file, QStringLiteral("web.cz"), 2222, key));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray text = f.readAll();
    EXPECT_TRUE(text.startsWith("other.cz ssh-rsa " + rsa.toBase64() + "\n|1|"));
    EXPECT_EQ(MatchHostKey(text, QStringLiteral("web.cz"), 2222, key), THostKeyMatch::Known);
    EXPECT_EQ(MatchHostKey(text, QStringLiteral("other.cz"), 22, rsa), THostKeyMatch::Known);

    // Trusted certificates: one fingerprint per host and port.
    const QString trust = dir.filePath(QStringLiteral("trusted"));
    EXPECT_EQ(CertificateTrust(trust, QStringLiteral("a.cz"), 21, QStringLiteral("AA")), TCertificateTrust::Unknown);
    ASSERT_TRUE(TrustCertificate(trust, QStringLiteral("a.cz"), 21, QStringLiteral("AA")));
    ASSERT_TRUE(TrustCertificate(trust, QStringLiteral("b.cz"), 21, QStringLiteral("BB")));
    EXPECT_EQ(CertificateTrust(trust, QStringLiteral("a.cz"), 21, QStringLiteral("AA")), TCertificateTrust::Trusted);
    EXPECT_EQ(CertificateTrust(trust, QStringLiteral("a.cz"), 990, QStringLiteral("AA")), TCertificateTrust::Unknown);
    ASSERT_TRUE(TrustCertificate(trust, QStringLiteral("a.cz"), 21, QStringLiteral("CC")));
    EXPECT_EQ(CertificateTrust(trust, QStringLiteral("a.cz"), 21, QStringLiteral("AA")), TCertificateTrust::Changed);
    EXPECT_EQ(CertificateTrust(trust, QStringLiteral("b.cz"), 21, QStringLiteral("BB")), TCertificateTrust::Trusted);
}

TEST(UploadRecord, SameContentIsUnchangedAndADamagedRecordSendsEverything) {
    QTemporaryDir dir;
    const QString page = dir.filePath(QStringLiteral("page.htm"));
    const auto write = [&](const QByteArray &bytes) {
        QFile f(page);
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
    };
    write("<p>one</p>");
    const QString state = dir.filePath(QStringLiteral("state"));
    {
        TPublishManifest m(QStringLiteral("sftp://a@b:22"), QStringLiteral("/www"), state);
        QString problem;
        ASSERT_TRUE(m.Load(problem));
        EXPECT_FALSE(m.Unchanged(QStringLiteral("page.htm"), page));
        ASSERT_TRUE(m.Record(QStringLiteral("page.htm"), page));
        ASSERT_TRUE(m.Record(QStringLiteral("a b/č.htm"), page));
    }
    TPublishManifest m(QStringLiteral("sftp://a@b:22"), QStringLiteral("/www"), state);
    QString problem;
    ASSERT_TRUE(m.Load(problem));
    EXPECT_EQ(m.Count(), 2);
    EXPECT_TRUE(m.Unchanged(QStringLiteral("page.htm"), page));
    EXPECT_TRUE(m.Unchanged(QStringLiteral("a b/č.htm"), page));
    // Touched but the same bytes: unchanged; other bytes of the same size: changed.
    QFile f(page);
    f.open(QIODevice::ReadWrite);
    f.setFileTime(QDateTime::currentDateTime().addDays(-3), QFileDevice::FileModificationTime);
    f.close();
    EXPECT_TRUE(m.Unchanged(QStringLiteral("page.htm"), page));
    TPublishManifest fresh(QStringLiteral("sftp://a@b:22"), QStringLiteral("/www"), state);
    ASSERT_TRUE(fresh.Load(problem));
    write("<p>two</p>");
    EXPECT_FALSE(fresh.Unchanged(QStringLiteral("page.htm"), page));
    // Another directory on the same server has a record of its own.
    TPublishManifest elsewhere(QStringLiteral("sftp://a@b:22"), QStringLiteral("/old"), state);
    EXPECT_NE(elsewhere.FileName(), m.FileName());

    // A line cut short at the end is dropped; damage in the middle discards the record.
    QFile raw(m.FileName());
    ASSERT_TRUE(raw.open(QIODevice::Append));
    raw.write("0123");
    raw.close();
    ASSERT_TRUE(fresh.Load(problem));
    EXPECT_EQ(fresh.Count(), 2);
    ASSERT_TRUE(raw.open(QIODevice::Append));
    raw.write("\nnot a record\n");
    raw.close();
    EXPECT_FALSE(fresh.Load(problem));
    EXPECT_TRUE(problem.contains(QStringLiteral("poškozený"))) << problem.toStdString();
    EXPECT_EQ(fresh.Count(), 0);
}
