// How every read and write of a file tells how it went: nothing when it succeeded, else the
// file at fault, the key at which it stopped and why.
#pragma once

#include <QString>

namespace navello {

struct Outcome {
    QString path;    // the file at fault
    QString key;     // the record or header key at which reading stopped, when one is known
    QString reason;  // why, in the user's words; empty when it succeeded

    bool ok() const { return reason.isEmpty(); }
    // One line for a message or a log: "path: reason", or the reason alone
    // when no file is named.
    QString error() const;

    void fail(const QString& at, const QString& why, const QString& atKey = {}) {
        path = at;
        key = atKey;
        reason = why;
    }
};

// An error text that names its file: "path: why".
QString located(const QString& path, const QString& why);

}  // namespace navello
