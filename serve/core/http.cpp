// The request reader and the answer writer of the monitor's server.
#include "serve/core/http.h"

#include <QByteArrayView>
#include <QDateTime>
#include <QLocale>

#include <zlib.h>

#include <algorithm>

namespace navello::http {

QByteArray Request::header(const QByteArray& lowerName) const {
    for (const auto& [name, value] : headers) {
        if (name == lowerName) {
            return value;
        }
    }
    return {};
}

bool Request::keepAlive() const {
    const QByteArray connection = header("connection").toLower();
    if (version == "HTTP/1.0") {
        return connection == "keep-alive";
    }
    return connection != "close";
}

RequestReader::State RequestReader::feed(const QByteArray& bytes) {
    if (refusal_ != 0) {
        return State::Refused;
    }
    pending_ += bytes;
    return parse();
}

RequestReader::State RequestReader::refuse(int status) {
    refusal_ = status;
    pending_.clear();
    return State::Refused;
}

namespace {

// The characters of a token (a method or a header's name).
bool isTokenChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           QByteArrayView("!#$%&'*+-.^_`|~").contains(c);
}

bool isToken(QByteArrayView text) {
    return !text.isEmpty() && std::all_of(text.begin(), text.end(), isTokenChar);
}

// A line without its ending: LF, or CR LF. A CR anywhere else is refused with the line.
QByteArray withoutEnding(QByteArray line) {
    if (line.endsWith('\r')) {
        line.chop(1);
    }
    return line;
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// Spaces and tabs around a header's value are not part of it.
QByteArrayView trimmedValue(QByteArrayView v) {
    while (!v.isEmpty() && (v.front() == ' ' || v.front() == '\t')) {
        v = v.sliced(1);
    }
    while (!v.isEmpty() && (v.back() == ' ' || v.back() == '\t')) {
        v.chop(1);
    }
    return v;
}

// The request line: METHOD TARGET HTTP/x.y, one space between. 0 when it reads, else the
// status to refuse it with. The target is a path (origin form) or a whole http URL.
int readRequestLine(const QByteArray& line, Request& r) {
    const QList<QByteArray> parts = line.split(' ');
    if (parts.size() != 3 || !isToken(parts[0]) || parts[1].isEmpty()) {
        return 400;  // HTTP/0.9 ("GET /") among them
    }
    for (const char c : parts[1]) {
        if (uchar(c) <= 0x20 || uchar(c) == 0x7f) {
            return 400;
        }
    }
    r.method = parts[0];
    r.version = parts[2];
    const bool versionForm = r.version.size() == 8 && r.version.startsWith("HTTP/") &&
                             isDigit(r.version[5]) && r.version[6] == '.' && isDigit(r.version[7]);
    if (!versionForm) {
        return 400;
    }
    if (r.version != "HTTP/1.1" && r.version != "HTTP/1.0") {
        return 505;
    }
    QByteArray target = parts[1];
    if (!target.startsWith('/')) {
        // The absolute form, as sent to a proxy: the scheme and the host go, the path stays.
        const QByteArray lower = target.toLower();
        const qsizetype scheme = lower.startsWith("http://")    ? 7
                                 : lower.startsWith("https://") ? 8
                                                                : -1;
        if (scheme < 0) {
            return 400;
        }
        qsizetype pathAt = target.indexOf('/', scheme);
        const qsizetype queryAt = target.indexOf('?', scheme);
        if (queryAt >= 0 && (pathAt < 0 || queryAt < pathAt)) {
            pathAt = queryAt;
        }
        const qsizetype authorityEnd = pathAt < 0 ? target.size() : pathAt;
        if (authorityEnd == scheme) {
            return 400;  // no host
        }
        target = pathAt < 0 ? QByteArray("/") : target.mid(pathAt);
        if (target.startsWith('?')) {
            target.prepend('/');
        }
    }
    const qsizetype question = target.indexOf('?');
    r.path = question < 0 ? target : target.left(question);
    r.query = question < 0 ? QByteArray() : target.mid(question + 1);
    return 0;
}

// One header line "name: value": a token for the name, right against the colon, and a value
// without control bytes (a tab aside). 0 when it reads, else 400.
int readHeader(const QByteArray& line, Request& r) {
    const qsizetype colon = line.indexOf(':');
    if (colon <= 0 || !isToken(QByteArrayView(line).first(colon))) {
        return 400;  // no name, a folded line, or a space before the colon or inside the name
    }
    const QByteArrayView value = trimmedValue(QByteArrayView(line).sliced(colon + 1));
    for (const char c : value) {
        if ((uchar(c) < 0x20 && c != '\t') || uchar(c) == 0x7f) {
            return 400;
        }
    }
    r.headers.append({line.left(colon).toLower(), value.toByteArray()});
    return 0;
}

// The rules across the headers, once all have come.
int checkHeaders(const Request& r) {
    int hosts = 0, lengths = 0;
    for (const auto& [name, value] : r.headers) {
        hosts += name == "host";
        lengths += name == "content-length";
    }
    // One Host, and with HTTP/1.1 always one: the server is named once.
    if (hosts > 1 || (hosts == 0 && r.version == "HTTP/1.1")) {
        return 400;
    }
    // Two lengths, or a length beside a transfer coding, would let a proxy in front of us
    // read another request than ours.
    const QByteArray length = r.header("content-length");
    const bool coded = std::any_of(r.headers.begin(), r.headers.end(),
                                   [](const auto& h) { return h.first == "transfer-encoding"; });
    if (lengths > 1 || (lengths == 1 && coded) ||
        (lengths == 1 &&
         (length.isEmpty() || !std::all_of(length.begin(), length.end(), isDigit)))) {
        return 400;
    }
    // Nothing here takes a body: a request that sends one is not ours to read.
    if (coded || (lengths == 1 && length.count('0') != length.size())) {
        return 413;
    }
    return 0;
}

}  // namespace

RequestReader::State RequestReader::parse() {
    if (done_) {
        return State::Complete;
    }
    // Empty lines before a request are passed over, as between pipelined requests.
    qsizetype blank = 0;
    while (blank < pending_.size() && (pending_[blank] == '\r' || pending_[blank] == '\n')) {
        ++blank;
    }
    pending_.remove(0, blank);
    // Lines end in LF, with or without a CR before it.
    const qsizetype lineEnd = pending_.indexOf('\n');
    if (lineEnd < 0) {
        return pending_.size() > kLongestRequestLine ? refuse(414) : State::Incomplete;
    }
    if (lineEnd > kLongestRequestLine) {
        return refuse(414);
    }
    // The request line is judged as soon as it is whole, not once the headers have come.
    Request r;
    const QByteArray requestLine = withoutEnding(pending_.left(lineEnd));
    if (requestLine.contains('\r')) {
        return refuse(400);
    }
    if (const int status = readRequestLine(requestLine, r)) {
        return refuse(status);
    }
    qsizetype at = lineEnd + 1;
    for (int count = 0;; ++count) {
        const qsizetype end = pending_.indexOf('\n', at);
        if (end < 0) {
            return pending_.size() - lineEnd > kLongestHeaders ? refuse(431) : State::Incomplete;
        }
        if (end - lineEnd > kLongestHeaders) {
            return refuse(431);
        }
        const QByteArray line = withoutEnding(pending_.mid(at, end - at));
        at = end + 1;
        if (line.isEmpty()) {
            break;
        }
        if (count >= kMostHeaders) {
            return refuse(431);
        }
        if (line.contains('\r')) {
            return refuse(400);
        }
        if (const int status = readHeader(line, r)) {
            return refuse(status);
        }
    }
    if (const int status = checkHeaders(r)) {
        return refuse(status);
    }
    pending_.remove(0, at);
    request_ = std::move(r);
    done_ = true;
    return State::Complete;
}

Request RequestReader::take() {
    Request r = std::move(request_);
    request_ = Request();
    done_ = false;
    parse();  // the bytes already here may hold the next request whole
    return r;
}

QByteArray gzip(const QByteArray& bytes) {
    z_stream z{};
    // 15 + 16: a gzip wrapper around the deflate stream.
    if (deflateInit2(&z, 6, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
        return {};
    }
    QByteArray out(qsizetype(deflateBound(&z, uLong(bytes.size()))), Qt::Uninitialized);
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.constData()));
    z.avail_in = uInt(bytes.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = uInt(out.size());
    const int result = deflate(&z, Z_FINISH);
    out.truncate(qsizetype(z.total_out));
    deflateEnd(&z);
    return result == Z_STREAM_END ? out : QByteArray();
}

bool acceptsGzip(const Request& request) {
    for (const QByteArray& part : request.header("accept-encoding").split(',')) {
        const QList<QByteArray> pieces = part.split(';');
        if (pieces.first().trimmed().toLower() == "gzip") {
            const QByteArray q = pieces.size() > 1 ? pieces[1].trimmed() : QByteArray();
            return q != "q=0" && q != "q=0.0" && q != "q=0.00" && q != "q=0.000";
        }
    }
    return false;
}

QByteArray reason(int status) {
    switch (status) {
        case 200:
            return "OK";
        case 304:
            return "Not Modified";
        case 400:
            return "Bad Request";
        case 404:
            return "Not Found";
        case 405:
            return "Method Not Allowed";
        case 408:
            return "Request Timeout";
        case 413:
            return "Content Too Large";
        case 414:
            return "URI Too Long";
        case 431:
            return "Request Header Fields Too Large";
        case 503:
            return "Service Unavailable";
        case 505:
            return "HTTP Version Not Supported";
        default:
            return "Error";
    }
}

QByteArray serializeHead(const Response& response, bool keepAlive) {
    QByteArray out =
        "HTTP/1.1 " + QByteArray::number(response.status) + ' ' + reason(response.status) + "\r\n";
    for (const auto& [name, value] : response.headers) {
        out += name + ": " + value + "\r\n";
    }
    if (response.status != 304) {
        out += "Content-Length: " + QByteArray::number(response.body.size()) + "\r\n";
    }
    out += keepAlive ? "Connection: keep-alive\r\n" : "Connection: close\r\n";
    out += "\r\n";
    return out;
}

QByteArray serialize(const Response& response, bool head, bool keepAlive) {
    QByteArray out = serializeHead(response, keepAlive);
    if (!head && response.status != 304) {
        out += response.body;
    }
    return out;
}

QByteArray httpDate(qint64 secondsSinceEpoch) {
    const QDateTime t = QDateTime::fromSecsSinceEpoch(secondsSinceEpoch, Qt::UTC);
    return QLocale::c().toString(t, QStringLiteral("ddd, dd MMM yyyy hh:mm:ss")).toLatin1() +
           " GMT";
}

}  // namespace navello::http
