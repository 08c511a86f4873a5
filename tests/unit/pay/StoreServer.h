#pragma once

#include <httplib.h>

#include <QString>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// The store and payment endpoints on 127.0.0.1, answering from a script the test sets: package lists,
// purchases that name merchant orders "M1", "M2", ..., order statuses in the order the lookups should see
// them, and the user record. Records every request. Runs on its own thread.
class StoreServer {
public:
    StoreServer();
    ~StoreServer();

    QString url() const;

    // Envelope bodies of the two package lists.
    std::string coinList;
    std::string vipList;
    // Set before the requests they affect.
    void setStatuses(std::deque<int> statuses);
    void setPurchaseAnswer(std::string body);
    void setSubmitAnswer(std::string body);
    // The submission of order "Mn" answers only after `ms`, letting later ones overtake it.
    void delaySubmission(int n, int ms);
    void setLookupAnswer(std::string body);

    int count(const std::string& path) const;
    std::vector<std::string> bodies(const std::string& path) const;

private:
    void _record(const httplib::Request& request);
    void _answer(httplib::Response& response, const std::string& body);

    httplib::Server _server;
    std::thread _thread;
    int _port = 0;

    mutable std::mutex _mutex;
    std::map<std::string, std::vector<std::string>> _requests;
    std::deque<int> _statuses;
    int _orders = 0;
    int _users = 0;
    std::string _purchaseAnswer;
    std::string _submitAnswer;
    int _delayedSubmission = 0;
    int _submitDelayMs = 0;
    std::string _lookupAnswer;
};
