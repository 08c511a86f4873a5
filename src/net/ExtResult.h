#pragma once

#include <utility>
#include <variant>

#include "NetException.h"

// The result of every server call: the converted envelope or the error, exactly one of them, fixed when it
// is made. A result made without either (a waiting coroutine's placeholder) is a failure, never neither.
// Callers act on it with yes() and no(), or ask hasSuccess() before reading data(), hasError() before
// reading error().
template <class T>
class ExtResult {
public:
    ExtResult() : _value(std::in_place_index<1>, NetException()) {}

    static ExtResult success(T data) { return ExtResult(std::in_place_index<0>, std::move(data)); }
    static ExtResult failure(NetException error) {
        return ExtResult(std::in_place_index<1>, std::move(error));
    }

    bool hasSuccess() const { return _value.index() == 0; }
    bool hasError() const { return _value.index() == 1; }
    // Only on success; anything else is a programming error.
    const T& data() const { return std::get<0>(_value); }
    // Only on failure; anything else is a programming error.
    const NetException& error() const { return std::get<1>(_value); }

    template <class Action>
    const ExtResult& yes(Action&& action) const {
        if (hasSuccess()) std::forward<Action>(action)(data());
        return *this;
    }

    template <class Action>
    const ExtResult& no(Action&& action) const {
        if (hasError()) std::forward<Action>(action)(error());
        return *this;
    }

private:
    template <std::size_t I, class V>
    ExtResult(std::in_place_index_t<I> index, V&& value) : _value(index, std::forward<V>(value)) {}

    std::variant<T, NetException> _value;
};
