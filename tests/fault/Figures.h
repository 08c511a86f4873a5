#pragma once

#include <QElapsedTimer>
#include <QFile>
#include <QString>
#include <cstdio>

// What a fault case cost: wall time and the growth of the process's peak memory. Printed as one "FIGURE" line
// per case, for the notes; nothing is asserted on them.
class Figures {
public:
    Figures() {
        // Writing 5 resets the peak (VmHWM) to the current size, so each case measures its own peak.
        QFile reset(QStringLiteral("/proc/self/clear_refs"));
        if (reset.open(QIODevice::WriteOnly)) reset.write("5");
        _baseKiB = _status("VmRSS:");
        _clock.start();
    }

    qint64 elapsedMs() const { return _clock.elapsed(); }
    qint64 peakGrowthMiB() const { return (_status("VmHWM:") - _baseKiB) / 1024; }

    void print(const char* name, const QString& extra = {}) const {
        std::printf("FIGURE %s: %lld ms, peak +%lld MiB%s%s\n", name, static_cast<long long>(elapsedMs()),
                    static_cast<long long>(peakGrowthMiB()), extra.isEmpty() ? "" : ", ",
                    extra.toUtf8().constData());
        std::fflush(stdout);
    }

private:
    static qint64 _status(const char* field) {
        QFile status(QStringLiteral("/proc/self/status"));
        if (!status.open(QIODevice::ReadOnly)) return 0;
        for (const QByteArray& line : status.readAll().split('\n')) {
            if (line.startsWith(field))
                return line.mid(qstrlen(field)).trimmed().split(' ').value(0).toLongLong();
        }
        return 0;
    }

    QElapsedTimer _clock;
    qint64 _baseKiB = 0;
};
