#pragma once

#include <QString>
#include <QStringList>

// The deployment settings: each has a default, an environment variable TANGLIGUO_<NAME> and a command-line
// option --<name>; the command line wins. Applied to Config.
class Settings {
public:
    enum class Outcome { Run, ExitOk, ExitError };
    struct Result {
        Outcome outcome = Outcome::Run;
        QString message;  // usage or error text for the terminal
        QString link;     // the one argument that is not an option: a link to open, unchecked
    };

    // Parses `arguments` (argv, program name first) and the environment into Config.
    static Result apply(const QStringList& arguments);
};
