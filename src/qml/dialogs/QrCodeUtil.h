#pragma once

#include <QList>
#include <QString>

// QR codes of payment addresses: byte mode, error correction H, the smallest version that holds the text.
class QrCodeUtil {
public:
    struct Symbol {
        int version = 0;
        int width = 0;
        // Row by row, true for a dark module. Empty when the text cannot be encoded (empty or too long).
        QList<bool> modules;
    };

    static Symbol buildQrCode(const QString& data);
};
