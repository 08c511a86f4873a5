#pragma once

#include <QString>

// A multipart body with one file field, sent under the file's own name.
struct MultipartForm {
    QString field;
    QString filePath;
};
