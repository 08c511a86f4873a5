/*
 * Appends routes to one list in the order of registration, del under the HTTP name DELETE.
 * Patterns are neither compiled nor compared here, so duplicates are kept.
 */
#include "Router.h"

void Router::get(std::string pattern, Handler handler) {
    routes_.push_back({"GET", std::move(pattern), std::move(handler)});
}

void Router::post(std::string pattern, Handler handler) {
    routes_.push_back({"POST", std::move(pattern), std::move(handler)});
}

void Router::put(std::string pattern, Handler handler) {
    routes_.push_back({"PUT", std::move(pattern), std::move(handler)});
}

void Router::del(std::string pattern, Handler handler) {
    routes_.push_back({"DELETE", std::move(pattern), std::move(handler)});
}
