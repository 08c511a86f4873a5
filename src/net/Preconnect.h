#pragma once

#include <QString>

class QNetworkAccessManager;

// Opens up to `connections` connections of `manager` to the host of `url` ahead of the requests about to go
// there, so that they find them open (a round trip saved each on a slow link). Sends nothing; an address
// that is not http(s) opens nothing. Over HTTP/2 the requests share one connection and the rest go unused.
void preconnect(QNetworkAccessManager& manager, const QString& url, int connections);
