#pragma once

// Fired once per server call answered 401 or 403; the root view renews the token on it.
struct TokenInvalidEvent {};
