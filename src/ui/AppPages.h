#pragma once

#include <QUrl>
#include <map>
#include <vector>

#include "DialogHost.h"
#include "Router.h"

// The views C++ opens by name: the four named routes, each page registering its own controller bound to its
// route, and one view per kind of dialog.
class AppPages {
public:
    static std::vector<Router::Route> routes();
    static std::map<DialogHost::Dialog, QUrl> dialogs();
};
