#include "QrCodeUtil.h"

#include <qrencode.h>

QrCodeUtil::Symbol QrCodeUtil::buildQrCode(const QString& data) {
    Symbol symbol;
    const QByteArray bytes = data.toUtf8();
    if (bytes.isEmpty()) return symbol;
    // Version 0 asks for the smallest version that holds the data; encodeData always uses byte mode.
    QRcode* code = QRcode_encodeData(bytes.size(), reinterpret_cast<const unsigned char*>(bytes.constData()),
                                     0, QR_ECLEVEL_H);
    if (!code) return symbol;
    symbol.version = code->version;
    symbol.width = code->width;
    symbol.modules.reserve(code->width * code->width);
    for (int i = 0; i < code->width * code->width; ++i) symbol.modules.append(code->data[i] & 1);
    QRcode_free(code);
    return symbol;
}
