#pragma once

#include <QByteArray>
#include <QString>

// A multipart body with one file field, sent under the file's own name.
struct MultipartForm {
    QString field;
    QString filePath;
    QByteArray content;  // the file's bytes when already read; empty: read from filePath
};
