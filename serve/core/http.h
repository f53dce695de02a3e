// HTTP/1.1 for the monitor's server: requests read within fixed bounds, answers written whole.
#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>

namespace navello::http {

// Bounds past which a request is refused: a request line longer than
// kLongestRequestLine is 414, headers beyond kLongestHeaders bytes or
// kMostHeaders lines are 431.
inline constexpr qsizetype kLongestRequestLine = 8 * 1024;
inline constexpr qsizetype kLongestHeaders = 16 * 1024;
inline constexpr int kMostHeaders = 64;

struct Request {
    QByteArray method;
    QByteArray path;   // without the query
    QByteArray query;  // after '?', without it
    QByteArray version;
    QList<QPair<QByteArray, QByteArray>> headers;  // names in lower case
    QByteArray header(const QByteArray& lowerName) const;
    // Whether the connection stays open after the answer.
    bool keepAlive() const;
};

// Reads one request at a time from the bytes of a connection, by the rules of
// HTTP/1.1 message syntax: lines end in CR LF or LF alone; the request line is
// judged as soon as it is whole (an HTTP/0.9 request at once); a target is a
// path or a whole http URL; a header's name is a token right against its
// colon and its value has no control bytes; an HTTP/1.1 request has one Host,
// and no request two Hosts or two lengths (400). A request has no body: one
// that says it has one is refused (413), as are the methods it may not use
// only once the server has read their headers (405).
class RequestReader {
public:
    enum class State { Incomplete, Complete, Refused };

    // Takes more bytes; the bytes past a complete request stay for the next.
    State feed(const QByteArray& bytes);
    // After Complete: the request, and the reader set for the next one.
    Request take();
    // After Refused: the status to answer with (400, 413, 414, 431, 505).
    int refusal() const { return refusal_; }
    // Whether bytes of a request not yet whole are here (after take(): the next has begun).
    bool holdsBytes() const { return !pending_.isEmpty(); }

private:
    State refuse(int status);
    State parse();

    QByteArray pending_;
    Request request_;
    int refusal_ = 0;
    bool done_ = false;
};

struct Response {
    int status = 200;
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;
};

// The whole answer on the wire; HEAD gets the headers alone (with the length
// the body would have).
QByteArray serialize(const Response& response, bool head, bool keepAlive);
// The status line and headers alone, for writing the body apart from them.
QByteArray serializeHead(const Response& response, bool keepAlive);

// The bytes compressed as gzip (RFC 1952), at the level that costs little:
// once a second for every client that asks.
QByteArray gzip(const QByteArray& bytes);

// Whether the request takes gzip (Accept-Encoding names it, not with q=0).
bool acceptsGzip(const Request& request);

// The reason phrase of a status.
QByteArray reason(int status);

// The HTTP date of a UTC time in seconds since 1970 ("Sun, 06 Nov 1994 08:49:37 GMT").
QByteArray httpDate(qint64 secondsSinceEpoch);

}  // namespace navello::http
