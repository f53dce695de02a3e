// The request reader and the answer writer of the monitor's server.
#include "serve/core/http.h"

#include <QDateTime>
#include <QLocale>

#include <zlib.h>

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

RequestReader::State RequestReader::parse() {
    if (done_) {
        return State::Complete;
    }
    const qsizetype lineEnd = pending_.indexOf("\r\n");
    if (lineEnd < 0) {
        return pending_.size() > kLongestRequestLine ? refuse(414) : State::Incomplete;
    }
    if (lineEnd > kLongestRequestLine) {
        return refuse(414);
    }
    // The blank line that ends the headers; right after the request line when there are none.
    const qsizetype headersEnd = pending_.indexOf("\r\n\r\n", lineEnd);
    if (headersEnd < 0) {
        return pending_.size() - lineEnd > kLongestHeaders ? refuse(431) : State::Incomplete;
    }
    if (headersEnd - lineEnd > kLongestHeaders) {
        return refuse(431);
    }
    Request r;
    const QList<QByteArray> parts = pending_.left(lineEnd).split(' ');
    if (parts.size() != 3 || parts[0].isEmpty() || !parts[1].startsWith('/')) {
        return refuse(400);
    }
    r.method = parts[0];
    r.version = parts[2];
    if (r.version != "HTTP/1.1" && r.version != "HTTP/1.0") {
        return refuse(r.version.startsWith("HTTP/") ? 505 : 400);
    }
    const qsizetype question = parts[1].indexOf('?');
    r.path = question < 0 ? parts[1] : parts[1].left(question);
    r.query = question < 0 ? QByteArray() : parts[1].mid(question + 1);
    const QByteArray block =
        headersEnd > lineEnd ? pending_.mid(lineEnd + 2, headersEnd - lineEnd - 2) : QByteArray();
    const QList<QByteArray> lines = block.isEmpty() ? QList<QByteArray>() : block.split('\n');
    if (lines.size() > kMostHeaders) {
        return refuse(431);
    }
    for (QByteArray line : lines) {
        if (line.endsWith('\r')) {
            line.chop(1);
        }
        const qsizetype colon = line.indexOf(':');
        if (colon <= 0 || line.front() == ' ' || line.front() == '\t') {
            return refuse(400);  // no name, or a folded line
        }
        r.headers.append({line.left(colon).trimmed().toLower(), line.mid(colon + 1).trimmed()});
    }
    // Nothing here takes a body: a request that sends one is not ours to read.
    const QByteArray length = r.header("content-length");
    if ((!length.isEmpty() && length != "0") || !r.header("transfer-encoding").isEmpty()) {
        return refuse(413);
    }
    pending_.remove(0, headersEnd + 4);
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

QByteArray serialize(const Response& response, bool head, bool keepAlive) {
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
