// SPDX-FileCopyrightText: 2026 The Rufunari developers
// SPDX-License-Identifier: MIT

// The real sound player module, through the sound statement's PlaySound: what
// it hands a real sound server (a private PulseAudio daemon with a null sink,
// started here), what it writes to a sound card where no server runs (ALSA's
// file device, set up here), and that neither a missing server nor a hung one
// holds the game up or prints anything.
//
// What reaches the server is seen by taking pa_stream_write and
// pa_stream_flush over: this executable exports its own, which the module
// binds to before the client library's, and which pass every call on.

#include "engine/app_folder.h"
#include "engine/sound.h"
#include "support/fixtures.h"
#include "support/fresh_state.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLibrary>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTest>
#include <QtEndian>

#include <pulse/stream.h>

#include <cmath>
#include <cstring>
#include <mutex>

#include <cstdio>
#include <cstdlib>

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// ---- what the module hands the server ---------------------------------------

struct Handed
{
    const void *stream = nullptr; // null for a flush marker's stream-less copy
    bool flush = false;
    QByteArray bytes;
};

std::mutex g_handedMutex;
QList<Handed> g_handed;

template <typename F> F realPulse(const char *name)
{
    void *library = dlopen("libpulse.so.0", RTLD_NOW | RTLD_NOLOAD);
    return library ? reinterpret_cast<F>(dlsym(library, name)) : nullptr;
}

QList<Handed> takeHanded()
{
    const std::lock_guard lock(g_handedMutex);
    QList<Handed> taken;
    taken.swap(g_handed);
    return taken;
}

// The bytes written since the last flush of the stream written last, and
// whether anything went to another stream after that stream's first write.
QByteArray lastSound(const QList<Handed> &handed)
{
    QByteArray sound;
    const void *stream = nullptr;
    for (const Handed &h : handed) {
        if (h.stream != stream || h.flush)
            sound.clear();
        stream = h.stream;
        if (!h.flush)
            sound += h.bytes;
    }
    return sound;
}

} // namespace

extern "C" __attribute__((visibility("default"))) int
pa_stream_write(pa_stream *s, const void *data, size_t nbytes, pa_free_cb_t freeCb, int64_t offset,
                pa_seek_mode_t seek)
{
    {
        const std::lock_guard lock(g_handedMutex);
        g_handed.append({s, false, QByteArray(static_cast<const char *>(data), qsizetype(nbytes))});
    }
    static const auto real = realPulse<decltype(&pa_stream_write)>("pa_stream_write");
    return real(s, data, nbytes, freeCb, offset, seek);
}

extern "C" __attribute__((visibility("default"))) pa_operation *
pa_stream_flush(pa_stream *s, pa_stream_success_cb_t cb, void *userdata)
{
    {
        const std::lock_guard lock(g_handedMutex);
        g_handed.append({s, true, {}});
    }
    static const auto real = realPulse<decltype(&pa_stream_flush)>("pa_stream_flush");
    return real(s, cb, userdata);
}

namespace {

// Waits until the sound playing has been handed over in part, and forgets it.
void waitForWrites()
{
    QList<Handed> handed;
    QTRY_VERIFY((handed += takeHanded(), !handed.isEmpty()));
}

// ---- wave files -------------------------------------------------------------

enum class Encoding { Unsigned8, Signed16, Signed24, Signed32, Float32, MuLaw };

// The loudest mu-law step: 32124 of 32768, exact in a float.
constexpr float MuLawPeak = 32124.0f / 32768.0f;

// Sample values every encoding holds exactly: multiples of 1/128.
QList<float> ramp(int frames, int channels, float scale = 1.0f)
{
    QList<float> samples;
    for (int f = 0; f < frames; ++f)
        for (int c = 0; c < channels; ++c)
            samples.append(scale * float((f * 7 + c * 40) % 128 - 64) / 128.0f);
    return samples;
}

struct WaveShape
{
    Encoding encoding = Encoding::Signed16;
    int channels = 1;
    int rate = 22050;
    bool extensible = false; // WAVE_FORMAT_EXTENSIBLE
    bool bigEndian = false;  // RIFX
};

QByteArray wave(const WaveShape &shape, const QList<float> &samples)
{
    const int bits = shape.encoding == Encoding::Unsigned8 || shape.encoding == Encoding::MuLaw ? 8
                     : shape.encoding == Encoding::Signed16                                     ? 16
                     : shape.encoding == Encoding::Signed24                                     ? 24
                                                            : 32;
    const int bytesPer = bits / 8;
    QByteArray data;
    auto putN = [&](QByteArray &to, quint64 v, int n) {
        for (int i = 0; i < n; ++i) {
            const int shift = shape.bigEndian ? (n - 1 - i) * 8 : i * 8;
            to.append(char((v >> shift) & 0xff));
        }
    };
    for (float s : samples) {
        switch (shape.encoding) {
        case Encoding::Unsigned8:
            data.append(char(quint8(qRound(s * 128) + 128)));
            break;
        case Encoding::Signed16:
            putN(data, quint16(qint16(qRound(s * 32768))), 2);
            break;
        case Encoding::Signed24:
            putN(data, quint32(qRound(s * 8388608)) & 0xffffff, 3);
            break;
        case Encoding::Signed32:
            putN(data, quint32(qint32(qRound64(double(s) * 2147483648.0))), 4);
            break;
        case Encoding::MuLaw: // the three values samples hold here
            data.append(char(s > 0 ? 0x80 : s < 0 ? 0x00 : 0xff));
            break;
        case Encoding::Float32: {
            quint32 v;
            std::memcpy(&v, &s, 4);
            putN(data, v, 4);
            break;
        }
        }
    }
    const int tag = shape.encoding == Encoding::Float32 ? 3
                    : shape.encoding == Encoding::MuLaw ? 7
                                                        : 1;
    QByteArray fmt;
    putN(fmt, shape.extensible ? 0xfffe : quint64(tag), 2);
    putN(fmt, quint64(shape.channels), 2);
    putN(fmt, quint64(shape.rate), 4);
    putN(fmt, quint64(shape.rate) * quint64(shape.channels) * quint64(bytesPer), 4);
    putN(fmt, quint64(shape.channels) * quint64(bytesPer), 2);
    putN(fmt, quint64(bits), 2);
    if (shape.extensible) {
        putN(fmt, 22, 2);
        putN(fmt, quint64(bits), 2);
        putN(fmt, shape.channels == 1 ? 0x4 : 0x3, 4);
        // The sub-format GUID: the tag, then the fixed tail.
        putN(fmt, quint64(tag), 2);
        fmt.append(QByteArray::fromHex("000000001000800000aa00389b71"));
    }
    QByteArray file = shape.bigEndian ? "RIFX" : "RIFF";
    putN(file, quint64(4 + 8 + fmt.size() + 8 + data.size()), 4);
    file += "WAVEfmt ";
    putN(file, quint64(fmt.size()), 4);
    file += fmt + "data";
    putN(file, quint64(data.size()), 4);
    return file + data;
}

// Four frames of 16-bit mono at 22050 Hz in an AIFF file, a kind libsndfile
// reads as well as it reads a wave file.
QByteArray aiff()
{
    QByteArray comm = QByteArray::fromHex("0001"
                                          "00000004"
                                          "0010"
                                          "400dac44000000000000");
    QByteArray ssnd = QByteArray::fromHex("00000000"
                                          "00000000"
                                          "0000100020003000");
    QByteArray body = "AIFFCOMM" + QByteArray::fromHex("00000012") + comm + "SSND" +
                      QByteArray::fromHex("00000010") + ssnd;
    return "FORM" +
           QByteArray::fromHex(QByteArray::number(body.size(), 16).rightJustified(8, '0')) + body;
}

QByteArray floats(const QList<float> &samples)
{
    QByteArray bytes;
    for (float s : samples) {
        const float le = qToLittleEndian(s);
        bytes.append(reinterpret_cast<const char *>(&le), 4);
    }
    return bytes;
}

// A short sound, over before the server has asked twice: 0.05 s at 22050 Hz.
QList<float> shortRamp(int channels = 1)
{
    return ramp(1100, channels);
}

// ---- the module's own view --------------------------------------------------

using SettleFunction = const char *(*)(int timeoutMs);

// Where the player sent the last sound asked for, once it has dealt with it;
// "busy" while it is still at it after `timeoutMs`.
QString settled(int timeoutMs = 5000)
{
    static const auto settle = reinterpret_cast<SettleFunction>(
        QLibrary::resolve(RUFUNARI_SOUND_MODULE_FILE, "rufunariSoundSettle"));
    if (!settle)
        return QStringLiteral("no player");
    // The module opens in the background; the sound waits for it.
    for (int i = 0; i < 500 && !Module1::soundPlayerLoaded(); ++i)
        QTest::qWait(10);
    const char *where = settle(timeoutMs);
    return where ? QString::fromLatin1(where) : QStringLiteral("busy");
}

// ---- a private sound server -------------------------------------------------

class SoundServer
{
public:
    explicit SoundServer(const QString &folder) : m_folder(folder) {}
    ~SoundServer() { stop(); }

    QString socket() const { return m_folder + QStringLiteral("/runtime/native"); }

    // Empty when it runs; otherwise why not.
    QString start()
    {
        const QString program = QStandardPaths::findExecutable(QStringLiteral("pulseaudio"));
        if (program.isEmpty())
            return QStringLiteral("no pulseaudio to run a private sound server "
                                  "(scripts/install-deps --tests installs it)");
        QDir folder(m_folder);
        folder.mkpath(QStringLiteral("runtime"));
        folder.mkpath(QStringLiteral("home"));
        QFile::setPermissions(m_folder + QStringLiteral("/runtime"),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QFile script(m_folder + QStringLiteral("/server.pa"));
        if (!script.open(QIODevice::WriteOnly))
            return QStringLiteral("cannot write the server's script");
        script.write("load-module module-null-sink sink_name=test\n"
                     "load-module module-native-protocol-unix auth-anonymous=1 socket=" +
                     socket().toUtf8() + "\nset-default-sink test\n");
        script.close();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), m_folder + QStringLiteral("/home"));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_folder + QStringLiteral("/runtime"));
        env.remove(QStringLiteral("DISPLAY"));
        env.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
        m_process.setProcessEnvironment(env);
        m_process.setProcessChannelMode(QProcess::MergedChannels);
        m_process.start(
            program, {QStringLiteral("-n"), QStringLiteral("-F"), script.fileName(),
                      QStringLiteral("--daemonize=no"), QStringLiteral("--exit-idle-time=-1"),
                      QStringLiteral("--use-pid-file=no"), QStringLiteral("--log-target=stderr")});
        if (!m_process.waitForStarted())
            return QStringLiteral("pulseaudio did not start");
        for (int i = 0; i < 100 && !QFile::exists(socket()); ++i) {
            if (m_process.waitForFinished(50))
                return QStringLiteral("pulseaudio ended: ") +
                       QString::fromLocal8Bit(m_process.readAll()).simplified();
        }
        if (!QFile::exists(socket()))
            return QStringLiteral("pulseaudio made no socket");
        return {};
    }

    void stop()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.terminate();
        if (!m_process.waitForFinished(3000))
            m_process.kill();
        m_process.waitForFinished();
    }

private:
    QString m_folder;
    QProcess m_process;
};

} // namespace

using namespace Module1;

class TestSoundPlayer : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();

    // In a process of its own: every other test has opened ALSA already.
    void serverSoundsLeaveAlsaUnopened();
    // Without a server, first: the player looks for one at every sound.
    void silentWithoutServerOrCard();
    void cardWhereNoServerRuns();
    void hungServerHoldsNothingUp();
    // Each in a process of its own, which ends as the game does.
    void hungDeviceHoldsNoQuit_data();
    void hungDeviceHoldsNoQuit();

    void formatsReachTheServer_data();
    void formatsReachTheServer();
    void newSoundStopsTheOneBefore_data();
    void newSoundStopsTheOneBefore();
    void unplayableFileStopsTheOneBefore_data();
    void unplayableFileStopsTheOneBefore();
    void volumeScalesWhatTheServerGets();
    void serverGoneAndBack();

private:
    void useServer(const QString &socket) { qputenv("PULSE_SERVER", "unix:" + socket.toUtf8()); }
    void useCard(const QByteArray &config);
    QString writeSound(const QString &name, const QByteArray &bytes);
    void needServer();

    QTemporaryDir m_dir;
    std::unique_ptr<AppFolder> m_app;
    std::unique_ptr<SoundServer> m_server;
    QString m_serverProblem;
};

void TestSoundPlayer::initTestCase()
{
    QVERIFY2(!soundPlayerLoaded(), "the player is opened before the first sound");
    m_app = std::make_unique<AppFolder>();
    // Nothing of the machine's own: its server, its card, its client settings.
    useServer(m_dir.filePath(QStringLiteral("no-server")));
    qputenv("PULSE_CLIENTCONFIG", "/dev/null");
    qputenv("HOME", m_dir.path().toUtf8());
    useCard("pcm.!default { type hw card \"nocard\" }\n");
    m_server = std::make_unique<SoundServer>(m_dir.filePath(QStringLiteral("server")));
}

void TestSoundPlayer::init()
{
    startFreshState();
    if (soundPlayerLoaded())
        settled();
    takeHanded();
}

void TestSoundPlayer::cleanupTestCase()
{
    stopSound();
    settled();
    m_server.reset();
}

void TestSoundPlayer::useCard(const QByteArray &config)
{
    // ALSA rereads its configuration when it is told of another file.
    static int configs = 0;
    const QString path = m_dir.filePath(QStringLiteral("asound%1.conf").arg(++configs));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(config);
    file.close();
    qputenv("ALSA_CONFIG_PATH", path.toUtf8());
}

QString TestSoundPlayer::writeSound(const QString &name, const QByteArray &bytes)
{
    m_app->writeFile(QStringLiteral("snd/") + name, bytes);
    return name;
}

void TestSoundPlayer::needServer()
{
    if (m_serverProblem.isEmpty() &&
        m_server->socket() != QString::fromUtf8(qgetenv("PULSE_SERVER")).mid(5)) {
        m_serverProblem = m_server->start();
        if (m_serverProblem.isEmpty())
            useServer(m_server->socket());
    }
    if (!m_serverProblem.isEmpty())
        QSKIP(qPrintable(m_serverProblem));
}

bool alsaLoaded()
{
    void *library = dlopen("libasound.so.2", RTLD_NOW | RTLD_NOLOAD);
    if (library)
        dlclose(library);
    return library;
}

// ALSA is the player's fallback only: where the server plays every sound, its
// library is never mapped. The test runs itself again for this one case, so
// nothing before it has tried the card.
void TestSoundPlayer::serverSoundsLeaveAlsaUnopened()
{
    if (qEnvironmentVariableIsEmpty("RUFUNARI_ALONE")) {
        QProcess alone;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("RUFUNARI_ALONE"), QStringLiteral("1"));
        alone.setProcessEnvironment(env);
        alone.setProcessChannelMode(QProcess::MergedChannels);
        alone.start(QCoreApplication::applicationFilePath(),
                    {QString::fromLatin1(QTest::currentTestFunction())});
        QVERIFY(alone.waitForFinished(60000));
        const QString said = QString::fromUtf8(alone.readAll());
        const QRegularExpressionMatch skipped =
            QRegularExpression(QStringLiteral("SKIP   : \\S+ (.*)")).match(said);
        if (skipped.hasMatch())
            QSKIP(qPrintable(skipped.captured(1)));
        QVERIFY2(alone.exitCode() == 0, qPrintable(said));
        return;
    }
    needServer();
    QVERIFY(!alsaLoaded());
    const QString name = writeSound(QStringLiteral("tone.wav"), wave({}, shortRamp()));
    PlaySound(name);
    QCOMPARE(settled(), QStringLiteral("pulse"));
    PlaySound(name);
    QCOMPARE(settled(), QStringLiteral("pulse"));
    QVERIFY2(!alsaLoaded(), "ALSA was opened while the server played every sound");
    // Once the server is gone the card is tried, and only then is ALSA there.
    m_server->stop();
    QTRY_COMPARE((PlaySound(name), settled()), QString());
    QVERIFY(alsaLoaded());
}

void TestSoundPlayer::silentWithoutServerOrCard()
{
    const QString tone = writeSound(QStringLiteral("tone.wav"), wave({}, shortRamp()));
    // Whatever the libraries would say about a missing server or card goes to
    // the terminal the game was started from: it must stay empty.
    QTemporaryFile said;
    QVERIFY(said.open());
    const int terminal = dup(STDERR_FILENO);
    dup2(said.handle(), STDERR_FILENO);
    PlaySound(tone);
    QTRY_VERIFY(soundPlayerLoaded());
    const QString where = settled();
    dup2(terminal, STDERR_FILENO);
    close(terminal);
    QCOMPARE(where, QString());
    // The terminal's descriptor shares the file's offset: read from the start.
    QVERIFY(said.seek(0));
    QCOMPARE(said.readAll(), QByteArray());
    QVERIFY(takeHanded().isEmpty());
}

void TestSoundPlayer::cardWhereNoServerRuns()
{
    const QString out = m_dir.filePath(QStringLiteral("card.raw"));
    useCard("pcm.!default { type file slave.pcm \"sink\" file \"" + out.toUtf8() +
            "\" format \"raw\" }\npcm.sink { type null }\n");
    const QList<float> samples = shortRamp(2);
    PlaySound(writeSound(QStringLiteral("card.wav"), wave({Encoding::Signed16, 2}, samples)));
    QCOMPARE(settled(), QStringLiteral("alsa"));
    // The file device writes out what it was given when the sound is stopped.
    QTest::qWait(100);
    stopSound();
    settled();
    QFile card(out);
    QVERIFY(card.open(QIODevice::ReadOnly));
    QCOMPARE(card.readAll(), floats(samples));
    useCard("pcm.!default { type hw card \"nocard\" }\n");
}

void TestSoundPlayer::hungServerHoldsNothingUp()
{
    // A server that takes the connection and never answers.
    const QString path = m_dir.filePath(QStringLiteral("hung"));
    const int hung = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, QFile::encodeName(path).constData(),
                 sizeof address.sun_path - 1);
    QVERIFY(bind(hung, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0);
    QVERIFY(listen(hung, 4) == 0);
    useServer(path);
    PlaySound(writeSound(QStringLiteral("hung.wav"), wave({}, shortRamp())));
    // PlaySound has returned while the player still waits for the server.
    QCOMPARE(settled(100), QStringLiteral("busy"));
    PlaySound(QStringLiteral("hung.wav"));
    // It gives up and plays the latest sound elsewhere: here, nowhere.
    QCOMPARE(settled(5000), QString());
    close(hung);
    useServer(m_dir.filePath(QStringLiteral("no-server")));
}

// A unix socket that takes connections and never answers: a hung sound server.
int listenSilently(const QString &path)
{
    const int hung = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, QFile::encodeName(path).constData(),
                 sizeof address.sun_path - 1);
    if (bind(hung, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0 ||
        listen(hung, 4) != 0) {
        close(hung);
        return -1;
    }
    return hung;
}

// Where ALSA looks for its plug-ins: beside its library, as Debian installs it.
QString alsaPlugin(const char *file)
{
    void *library = dlopen("libasound.so.2", RTLD_NOW);
    void *symbol = library ? dlsym(library, "snd_pcm_open") : nullptr;
    Dl_info info{};
    if (!symbol || !dladdr(symbol, &info) || !info.dli_fname)
        return {};
    return QFileInfo(QFile::decodeName(info.dli_fname)).absolutePath() +
           QStringLiteral("/alsa-lib/") + QLatin1String(file);
}

void TestSoundPlayer::hungDeviceHoldsNoQuit_data()
{
    QTest::addColumn<QByteArray>("card");
    QTest::addColumn<QString>("plugin"); // the ALSA plug-in the card needs

    // A desktop's default: ALSA's own default device is the sound server's
    // plug-in, which waits on the same silent server (30 s in libpulse).
    QTest::newRow("the server's plug-in")
        << QByteArray("pcm.!default { type pulse }\n") << "libasound_module_pcm_pulse.so";
    // Any device whose opening never returns: a file device writing into a
    // pipe nobody reads.
    QTest::newRow("a device that never opens")
        << QByteArray("pcm.!default { type file slave.pcm \"sink\" file \"@FIFO@\" format "
                      "\"raw\" }\npcm.sink { type null }\n")
        << QString();
}

// The server takes the connection and never answers; the player gives up on it
// after a second and falls back to the card, which waits on something that
// never answers either. The game closes its last window meanwhile: it must end
// at once, and with status 0.
void TestSoundPlayer::hungDeviceHoldsNoQuit()
{
    QFETCH(QByteArray, card);
    QFETCH(QString, plugin);
    if (qEnvironmentVariableIsSet("RUFUNARI_HUNG_SERVER")) {
        useServer(qEnvironmentVariable("RUFUNARI_HUNG_SERVER"));
        useCard(card.replace("@FIFO@", qgetenv("RUFUNARI_HUNG_FIFO")));
        PlaySound(writeSound(QStringLiteral("tone.wav"), wave({}, shortRamp())));
        // Past the server's second: the player is opening the card.
        QTest::qWait(1300);
        m_app.reset();
        m_dir.remove();
        // The last window closes: the sound stops, and the program ends as
        // the game's does, through its static objects' ends.
        stopSound();
        std::fputs("quitting\n", stdout);
        std::fflush(stdout);
        std::exit(0);
    }
    if (!plugin.isEmpty() && !QFile::exists(alsaPlugin(plugin.toLatin1().constData())))
        QSKIP(qPrintable(plugin + QStringLiteral(" is not installed (scripts/install-deps "
                                                 "--tests installs it)")));
    const QString server = m_dir.filePath(QStringLiteral("silent"));
    const QString fifo = m_dir.filePath(QStringLiteral("unread"));
    QFile::remove(server);
    QFile::remove(fifo);
    const int hung = listenSilently(server);
    QVERIFY(hung >= 0);
    QVERIFY(mkfifo(QFile::encodeName(fifo).constData(), 0600) == 0);

    QProcess game;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("RUFUNARI_HUNG_SERVER"), server);
    env.insert(QStringLiteral("RUFUNARI_HUNG_FIFO"), fifo);
    game.setProcessEnvironment(env);
    game.start(QCoreApplication::applicationFilePath(),
               {QString::fromLatin1(QTest::currentTestFunction()) + u':' +
                QString::fromLatin1(QTest::currentDataTag())});
    QByteArray said;
    while (!said.contains("quitting\n") && game.waitForReadyRead(10000))
        said += game.readAllStandardOutput();
    QElapsedTimer quitting;
    quitting.start();
    const bool ended = game.waitForFinished(10000);
    const qint64 took = quitting.elapsed();
    if (!ended) {
        game.kill();
        game.waitForFinished();
    }
    close(hung);
    QVERIFY2(said.contains("quitting\n"),
             qPrintable(QString::fromLocal8Bit(said + game.readAllStandardError())));
    QVERIFY2(ended, "the game was still running 10 s after its last window closed");
    qInfo("the game ended %lld ms after its last window closed", took);
    QVERIFY2(took < 1000, qPrintable(QStringLiteral("the game took %1 ms to end").arg(took)));
    QCOMPARE(game.exitStatus(), QProcess::NormalExit);
    QCOMPARE(game.exitCode(), 0);
}

void TestSoundPlayer::formatsReachTheServer_data()
{
    QTest::addColumn<int>("encoding");
    QTest::addColumn<int>("channels");
    QTest::addColumn<int>("rate");
    QTest::addColumn<bool>("extensible");
    QTest::addColumn<bool>("bigEndian");

    const int u8 = int(Encoding::Unsigned8), s16 = int(Encoding::Signed16),
              s24 = int(Encoding::Signed24), s32 = int(Encoding::Signed32),
              f32 = int(Encoding::Float32);
    // The story's own sounds: 16-bit mono at 22050 and 44100 Hz.
    QTest::newRow("16-bit mono 22050") << s16 << 1 << 22050 << false << false;
    QTest::newRow("16-bit mono 44100") << s16 << 1 << 44100 << false << false;
    QTest::newRow("16-bit stereo 48000") << s16 << 2 << 48000 << false << false;
    QTest::newRow("8-bit mono 11025") << u8 << 1 << 11025 << false << false;
    QTest::newRow("8-bit stereo 8000") << u8 << 2 << 8000 << false << false;
    QTest::newRow("24-bit stereo 96000") << s24 << 2 << 96000 << false << false;
    QTest::newRow("32-bit mono 44100") << s32 << 1 << 44100 << false << false;
    QTest::newRow("float mono 32000") << f32 << 1 << 32000 << false << false;
    QTest::newRow("extensible 16-bit stereo") << s16 << 2 << 44100 << true << false;
    QTest::newRow("RIFX 16-bit mono") << s16 << 1 << 22050 << false << true;
    QTest::newRow("mu-law mono 8000") << int(Encoding::MuLaw) << 1 << 8000 << false << false;
}

void TestSoundPlayer::formatsReachTheServer()
{
    QFETCH(int, encoding);
    QFETCH(int, channels);
    QFETCH(int, rate);
    QFETCH(bool, extensible);
    QFETCH(bool, bigEndian);
    needServer();
    QList<float> samples = ramp(rate / 20, channels);
    if (Encoding(encoding) == Encoding::MuLaw) {
        for (float &s : samples)
            s = s > 0 ? MuLawPeak : s < 0 ? -MuLawPeak : 0.0f;
    }
    PlaySound(
        writeSound(QStringLiteral("format.wav"),
                   wave({Encoding(encoding), channels, rate, extensible, bigEndian}, samples)));
    QCOMPARE(settled(), QStringLiteral("pulse"));
    QList<Handed> handed;
    QTRY_VERIFY((handed += takeHanded(), lastSound(handed).size() >= samples.size() * 4));
    QCOMPARE(lastSound(handed), floats(samples));
}

void TestSoundPlayer::newSoundStopsTheOneBefore_data()
{
    QTest::addColumn<int>("rate");
    QTest::newRow("same format: the stream is kept") << 22050;
    QTest::newRow("another format: a new stream") << 44100;
}

void TestSoundPlayer::newSoundStopsTheOneBefore()
{
    QFETCH(int, rate);
    needServer();
    // Ten seconds: the server takes it a little at a time.
    PlaySound(writeSound(QStringLiteral("long.wav"), wave({}, ramp(220500, 1))));
    QCOMPARE(settled(), QStringLiteral("pulse"));
    waitForWrites();
    const QList<float> next = ramp(rate / 20, 1, 0.5f);
    PlaySound(writeSound(QStringLiteral("next.wav"), wave({Encoding::Signed16, 1, rate}, next)));
    QCOMPARE(settled(), QStringLiteral("pulse"));
    QList<Handed> handed;
    QTRY_VERIFY((handed += takeHanded(), lastSound(handed).size() >= next.size() * 4));
    QTest::qWait(300);
    handed += takeHanded();
    // The long sound was dropped from the server and nothing of it came after.
    QCOMPARE(lastSound(handed), floats(next));
    const void *nextStream = handed.last().stream;
    bool sawNext = false;
    for (const Handed &h : handed) {
        sawNext = sawNext || h.stream == nextStream;
        if (sawNext)
            QCOMPARE(h.stream, nextStream);
    }
    if (rate == 22050)
        QVERIFY(std::any_of(handed.begin(), handed.end(), [](const Handed &h) { return h.flush; }));
}

void TestSoundPlayer::unplayableFileStopsTheOneBefore_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes"); // empty: no file at all

    QTest::newRow("missing") << "missing.wav" << QByteArray();
    QTest::newRow("not a sound") << "text.wav" << QByteArray("not a wave file at all");
    QTest::newRow("cut after the header") << "cut.wav" << wave({}, {}).left(30);
    // A sound, but not a wave file: the story plays wave files only.
    QTest::newRow("AIFF") << "aiff.wav" << aiff();
}

void TestSoundPlayer::unplayableFileStopsTheOneBefore()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    needServer();
    if (!bytes.isEmpty())
        writeSound(name, bytes);
    PlaySound(writeSound(QStringLiteral("long.wav"), wave({}, ramp(220500, 1))));
    QCOMPARE(settled(), QStringLiteral("pulse"));
    waitForWrites();
    PlaySound(name);
    QCOMPARE(settled(), QString());
    QList<Handed> handed = takeHanded();
    QTest::qWait(300);
    handed += takeHanded();
    QVERIFY(!handed.isEmpty());
    QVERIFY(handed.last().flush);
}

void TestSoundPlayer::volumeScalesWhatTheServerGets()
{
    needServer();
    const QList<float> samples = shortRamp();
    const QString name = writeSound(QStringLiteral("volume.wav"), wave({}, samples));
    // Half way on the slider is an eighth of the amplitude, as on the desktop.
    setSoundVolume(50);
    PlaySound(name);
    QCOMPARE(settled(), QStringLiteral("pulse"));
    QList<Handed> handed;
    QTRY_VERIFY((handed += takeHanded(), lastSound(handed).size() >= samples.size() * 4));
    QList<float> eighth;
    for (float s : samples)
        eighth.append(s * 0.125f);
    QCOMPARE(lastSound(handed), floats(eighth));

    // Silent: the sound before stops and nothing more is handed over.
    PlaySound(writeSound(QStringLiteral("long.wav"), wave({}, ramp(220500, 1))));
    waitForWrites();
    setSoundVolume(0);
    PlaySound(name);
    QCOMPARE(settled(), QString());
    QTest::qWait(300);
    handed = takeHanded();
    QVERIFY(!handed.isEmpty());
    QVERIFY(handed.last().flush);
}

void TestSoundPlayer::serverGoneAndBack()
{
    needServer();
    const QString name = writeSound(QStringLiteral("tone.wav"), wave({}, shortRamp()));
    PlaySound(name);
    QCOMPARE(settled(), QStringLiteral("pulse"));
    m_server->stop();
    // No server and no card: silence, and the game goes on.
    QTRY_COMPARE((PlaySound(name), settled()), QString());
    QCOMPARE(m_server->start(), QString());
    takeHanded();
    PlaySound(name);
    QCOMPARE(settled(), QStringLiteral("pulse"));
    QList<Handed> handed;
    QTRY_COMPARE((handed += takeHanded(), lastSound(handed)), floats(shortRamp()));
}

QTEST_MAIN(TestSoundPlayer)
#include "test_sound_player.moc"
