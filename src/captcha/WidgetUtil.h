#pragma once

#include <QByteArray>
#include <QRect>
#include <optional>

// Measures pictures before they are drawn.
class WidgetUtil {
public:
    // The rectangle from (0, 0) to the picture's pixel size; none when the bytes do not decode or the
    // picture is larger than any puzzle can be.
    static std::optional<QRect> getImageWH(const QByteArray& picture);
};
