#pragma once

#include <vector>

#include "Router.h"

// The four named routes. Each page registers its own controller, bound to its route.
class AppPages {
public:
    static std::vector<Router::Route> routes();
};
