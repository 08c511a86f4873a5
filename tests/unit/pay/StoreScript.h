#pragma once

#include <QString>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

#include "ScriptedServer.h"

// The store and payment endpoints scripted on a loopback server: package lists, purchases that name merchant
// orders "M1", "M2", ..., order statuses in the order the lookups should see them, and the user record.
class StoreScript {
public:
    StoreScript();

    QString url() const { return _server.url(); }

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

    int count(const std::string& path) const { return _server.count(path); }
    // Request bodies of a path; order lookups give the order they ask for.
    std::vector<std::string> bodies(const std::string& path) const;

private:
    ScriptedReply _lookup(const RecordedRequest& request);
    ScriptedReply _submit(const RecordedRequest& request);

    mutable std::mutex _mutex;
    std::deque<int> _statuses;
    int _orders = 0;
    int _users = 0;
    std::string _purchaseAnswer;
    std::string _submitAnswer;
    int _delayedSubmission = 0;
    int _submitDelayMs = 0;
    std::string _lookupAnswer;
    // Last, so it stops before the script's state goes.
    ScriptedServer _server;
};
