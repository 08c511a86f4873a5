#pragma once

#include <optional>
#include <utility>

#include "NetException.h"

// The result of every server call: the converted envelope or the error, exactly one of them. A result made
// without either (a waiting coroutine's placeholder) is a failure, never neither.
template <class T>
class ExtResult {
public:
    ExtResult() : error(NetException()), hasError(true) {}

    static ExtResult success(T data) {
        ExtResult result;
        result.data = std::move(data);
        result.error.reset();
        result.hasError = false;
        result.hasSuccess = true;
        return result;
    }

    static ExtResult failure(NetException error) {
        ExtResult result;
        result.error = std::move(error);
        result.hasError = true;
        return result;
    }

    template <class Action>
    const ExtResult& yes(Action&& action) const {
        if (hasSuccess) std::forward<Action>(action)(data);
        return *this;
    }

    template <class Action>
    const ExtResult& no(Action&& action) const {
        if (hasError) std::forward<Action>(action)(*error);
        return *this;
    }

    T data{};
    std::optional<NetException> error;
    bool hasError = false;
    bool hasSuccess = false;
};
