/*
 * Tells whether an optional string holds text; an absent one counts as empty.
 */
#pragma once

#include <QString>
#include <optional>

class StringUtil {
public:
    static bool isEmpty(const std::optional<QString>& text) { return !text || text->isEmpty(); }
    static bool isNotEmpty(const std::optional<QString>& text) { return !isEmpty(text); }
};
