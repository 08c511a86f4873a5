#pragma once

#include <QString>
#include <optional>

// Fired once per server call answered 401 or 403; the root view renews the token on it.
struct TokenInvalidEvent {
    // The access token the rejected call carried: a call sent before a renewal says nothing of the new token.
    std::optional<QString> token;
};
