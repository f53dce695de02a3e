// The request reader's bounds and forms, and the answer on the wire.
#include "serve/core/http.h"

#include <gtest/gtest.h>

#include <zlib.h>

#include <optional>

namespace navello::http {
namespace {

// The bytes a gzip stream unpacks to, as a client's zlib reads it: one whole
// member, its check sum and length right, nothing after it; else none.
std::optional<QByteArray> gunzip(const QByteArray& packed) {
    // Zeroed fields matter here: zlib reads zalloc, zfree and opaque in inflateInit2, and null
    // there selects its own allocator.
    z_stream z{};
    // 15 is the largest window, 32 KiB, so no valid stream is turned away for its window size. The
    // added 16 makes zlib accept the gzip wrapper alone: a zlib-wrapped or raw deflate stream ends
    // in an error and so in none.
    if (inflateInit2(&z, 15 + 16) != Z_OK) {
        return std::nullopt;
    }
    // The cast only satisfies zlib's non-const pointer type; inflate reads its input and does not
    // write to it.
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.constData()));
    z.avail_in = uInt(packed.size());
    QByteArray out;
    int result = Z_OK;
    // Each round unpacks into a fresh chunk while inflate reports progress. Input that is cut
    // short cannot loop for ever: once nothing more can be read or written, inflate returns
    // Z_BUF_ERROR, which ends the loop as any other error does.
    while (result == Z_OK) {
        char chunk[16384];
        z.next_out = reinterpret_cast<Bytef*>(chunk);
        z.avail_out = sizeof chunk;
        result = inflate(&z, Z_NO_FLUSH);
        // avail_out is what inflate left unused, so the difference is what it wrote: 6000 unpacked
        // bytes leave 10384 of 16384 free, and 6000 are appended.
        out.append(chunk, qsizetype(sizeof chunk - z.avail_out));
    }
    // Z_STREAM_END comes only after the trailer's check sum and length have matched. Bytes left in
    // avail_in would mean something follows the member, such as a second one. It is worked out
    // before inflateEnd, which every path after a good init must reach to free zlib's state.
    const bool whole = result == Z_STREAM_END && z.avail_in == 0;
    inflateEnd(&z);
    return whole ? std::optional(out) : std::nullopt;
}

// The oversized inputs are built from the reader's own constants, so they stay just past the
// bounds when those are changed.
TEST(Http, RequestsAreReadWithinTheirBounds) {
    const QByteArray longPath =
        "GET /" + QByteArray(kLongestRequestLine, 'a') + " HTTP/1.1\r\n\r\n";
    QByteArray manyHeaders = "GET / HTTP/1.1\r\n";
    // The <= is meant: it makes kMostHeaders + 1 headers, one too many. None of them is Host, so
    // the 431 expected below also shows that the count is judged before the missing Host, which
    // would give 400.
    for (int i = 0; i <= kMostHeaders; ++i) {
        manyHeaders += "X-" + QByteArray::number(i) + ": 1\r\n";
    }
    manyHeaders += "\r\n";
    const QByteArray bigHeader =
        "GET / HTTP/1.1\r\nX-Big: " + QByteArray(kLongestHeaders, 'b') + "\r\n\r\n";
    // The refusal is compared for Refused rows only; the 0 elsewhere is filler. The garbage row
    // passes its length, 9, because it holds a NUL at which a plain C string would end.
    const struct {
        const char* name;
        QByteArray bytes;
        RequestReader::State state;
        int refusal;
    } cases[] = {
        {"a plain GET", "GET /healthz HTTP/1.1\r\nHost: x\r\n\r\n", RequestReader::State::Complete,
         0},
        {"not yet whole", "GET /healthz HTTP/1.1\r\nHost:", RequestReader::State::Incomplete, 0},
        {"a long request line", longPath, RequestReader::State::Refused, 414},
        {"a long line not yet ended", "GET /" + QByteArray(kLongestRequestLine + 10, 'a'),
         RequestReader::State::Refused, 414},
        {"too many headers", manyHeaders, RequestReader::State::Refused, 431},
        {"a header too big", bigHeader, RequestReader::State::Refused, 431},
        {"a body", "GET / HTTP/1.1\r\nHost: x\r\nContent-Length: 5\r\n\r\nhello",
         RequestReader::State::Refused, 413},
        {"no path", "GET index HTTP/1.1\r\n\r\n", RequestReader::State::Refused, 400},
        {"another protocol", "GET / HTTP/2.0\r\n\r\n", RequestReader::State::Refused, 505},
        {"a header without a name", "GET / HTTP/1.1\r\n: x\r\n\r\n", RequestReader::State::Refused,
         400},
        {"garbage", QByteArray("\x16\x03\x01\x02\x00\r\n\r\n", 9), RequestReader::State::Refused,
         400},
    };
    for (const auto& c : cases) {
        RequestReader reader;
        EXPECT_EQ(reader.feed(c.bytes), c.state) << c.name;
        if (c.state == RequestReader::State::Refused) {
            EXPECT_EQ(reader.refusal(), c.refusal) << c.name;
        }
    }
}

// The message rules, one case each: what is refused at once, and the forms that are read.
TEST(Http, RequestsFollowTheMessageRules) {
    using S = RequestReader::State;
    // Rows in pairs mark where a rule ends: a length given twice is 400 while a single 00 is read
    // as no body, and a transfer coding beside a length is 400 while one alone is 413. The NUL row
    // needs QByteArrayLiteral, which takes its size from the literal and not from the first NUL.
    const struct {
        const char* name;
        QByteArray bytes;
        S state;
        int refusal;
        const char* path;  // of the request read, when Complete
    } cases[] = {
        {"HTTP/1.1 without Host", "GET / HTTP/1.1\r\n\r\n", S::Refused, 400, ""},
        {"HTTP/1.0 without Host", "GET /healthz HTTP/1.0\r\n\r\n", S::Complete, 0, "/healthz"},
        {"two Hosts", "GET / HTTP/1.1\r\nHost: a\r\nHost: b\r\n\r\n", S::Refused, 400, ""},
        {"two Hosts in HTTP/1.0", "GET / HTTP/1.0\r\nHost: a\r\nHOST: a\r\n\r\n", S::Refused, 400,
         ""},
        {"two lengths",
         "GET / HTTP/1.1\r\nHost: x\r\nContent-Length: 0\r\nContent-Length: 33\r\n\r\n", S::Refused,
         400, ""},
        {"a length and a coding",
         "GET / HTTP/1.1\r\nHost: x\r\nContent-Length: 0\r\nTransfer-Encoding: chunked\r\n\r\n",
         S::Refused, 400, ""},
        {"a length that is no number", "GET / HTTP/1.1\r\nHost: x\r\nContent-Length: 1e3\r\n\r\n",
         S::Refused, 400, ""},
        {"a length of nothing", "GET / HTTP/1.1\r\nHost: x\r\nContent-Length: 00\r\n\r\n",
         S::Complete, 0, "/"},
        {"a space before the colon", "GET / HTTP/1.1\r\nHost : x\r\n\r\n", S::Refused, 400, ""},
        {"a tab before the colon", "GET / HTTP/1.1\r\nHost: x\r\nAccept\t: */*\r\n\r\n", S::Refused,
         400, ""},
        {"a space inside the name", "GET / HTTP/1.1\r\nHost: x\r\nUser Agent: y\r\n\r\n",
         S::Refused, 400, ""},
        {"a NUL in a value", QByteArrayLiteral("GET / HTTP/1.1\r\nHost: x\r\nX-A: a\0b\r\n\r\n"),
         S::Refused, 400, ""},
        {"an escape in a value", "GET / HTTP/1.1\r\nHost: x\r\nX-A: a\x1b[2Jb\r\n\r\n", S::Refused,
         400, ""},
        {"a DEL in a value", "GET / HTTP/1.1\r\nHost: x\r\nX-A: a\x7f\r\n\r\n", S::Refused, 400,
         ""},
        {"a bare CR in a value", "GET / HTTP/1.1\r\nHost: x\r\nX-A: a\rb\r\n\r\n", S::Refused, 400,
         ""},
        {"a tab and UTF-8 in a value",
         "GET / HTTP/1.1\r\nHost: x\r\nX-A: a\tb \xe6\xb5\xb7\r\n\r\n", S::Complete, 0, "/"},
        {"lines ending in LF alone", "GET /healthz HTTP/1.1\nHost: x\n\n", S::Complete, 0,
         "/healthz"},
        {"LF alone and CR LF mixed", "GET /app.js HTTP/1.1\r\nHost: x\n\r\n", S::Complete, 0,
         "/app.js"},
        {"HTTP/0.9", "GET /positions.json\r\n", S::Refused, 400, ""},
        {"HTTP/0.9 with LF alone", "GET /\n", S::Refused, 400, ""},
        {"two spaces in the request line", "GET  / HTTP/1.1\r\nHost: x\r\n\r\n", S::Refused, 400,
         ""},
        {"a version of another form", "GET / HTTP/1.10\r\nHost: x\r\n\r\n", S::Refused, 400, ""},
        {"the absolute form",
         "GET http://host:8080/positions.json?ship=1 HTTP/1.1\r\nHost: host\r\n\r\n", S::Complete,
         0, "/positions.json"},
        {"the absolute form in capitals", "GET HTTP://HOST HTTP/1.1\r\nHost: host\r\n\r\n",
         S::Complete, 0, "/"},
        {"the absolute form without a host", "GET http:///healthz HTTP/1.1\r\nHost: x\r\n\r\n",
         S::Refused, 400, ""},
        {"another scheme", "GET ftp://host/ HTTP/1.1\r\nHost: x\r\n\r\n", S::Refused, 400, ""},
        {"a blank line before the request", "\r\nGET /healthz HTTP/1.1\r\nHost: x\r\n\r\n",
         S::Complete, 0, "/healthz"},
        {"a transfer coding",
         "GET / HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\n0\r\n\r\n", S::Refused,
         413, ""},
        {"a transfer coding in capitals in HTTP/1.0",
         "GET / HTTP/1.0\r\nTRANSFER-ENCODING: gzip, chunked\r\n\r\n", S::Refused, 413, ""},
        {"a folded value", "GET / HTTP/1.1\r\nHost: x\r\nX-A: a\r\n b\r\n\r\n", S::Refused, 400,
         ""},
        {"a folded line that reads as a header",
         "GET / HTTP/1.1\r\nHost: x\r\nX-A: a\r\n\tX-B: b\r\n\r\n", S::Refused, 400, ""},
        {"a folded line before the first header", "GET / HTTP/1.1\r\n Host: x\r\n\r\n", S::Refused,
         400, ""},
    };
    for (const auto& c : cases) {
        RequestReader reader;
        // ASSERT, not EXPECT: take() below is only for a request that is Complete. The first row
        // to fail therefore ends the test, and later rows are not tried.
        ASSERT_EQ(reader.feed(c.bytes), c.state) << c.name;
        if (c.state == S::Refused) {
            EXPECT_EQ(reader.refusal(), c.refusal) << c.name;
        } else {
            EXPECT_EQ(reader.take().path, c.path) << c.name;
        }
    }
    // The absolute form keeps the query; a header's value loses the spaces around it.
    RequestReader reader;
    ASSERT_EQ(reader.feed("GET https://h/gtfs-rt/vehicle-positions?format=text HTTP/1.1\r\n"
                          "Host: h\r\nIf-None-Match:  \"t\" \t\r\n\r\n"),
              S::Complete);
    const Request r = reader.take();
    EXPECT_EQ(r.query, "format=text");
    // Only the blanks around the value go; the quotes are part of an entity tag and must stay.
    EXPECT_EQ(r.header("if-none-match"), "\"t\"");
}

// A request line that cannot be read is refused as soon as it has come, the headers not awaited.
TEST(Http, ABadRequestLineIsRefusedAtOnce) {
    RequestReader reader;
    // The line has ended but names no version. No blank line follows, so a reader that waited for
    // the end of the headers would answer Incomplete.
    EXPECT_EQ(reader.feed("GET /healthz\r\n"), RequestReader::State::Refused);
    RequestReader second;
    // The same for a header line: the request line and Host are good, so the space in the name is
    // what refuses it, again before any blank line.
    EXPECT_EQ(second.feed("GET /healthz HTTP/1.1\r\nHost: x\r\nBad Name: y\r\n"),
              RequestReader::State::Refused);
}

// Two requests on one connection, the second in pieces; names in lower case.
TEST(Http, PipelinedRequestsComeOneAtATime) {
    // The first feed ends five bytes into the second request. Taking the first must leave "GET /"
    // in the reader, for the next feed to complete as "GET /healthz HTTP/1.0".
    RequestReader reader;
    ASSERT_EQ(
        reader.feed(
            "HEAD /positions.json?x=1 HTTP/1.1\r\nHost: x\r\nIf-None-Match: \"a\"\r\n\r\nGET /"),
        RequestReader::State::Complete);
    const Request first = reader.take();
    EXPECT_EQ(first.method, "HEAD");
    EXPECT_EQ(first.path, "/positions.json");
    EXPECT_EQ(first.query, "x=1");
    EXPECT_EQ(first.header("if-none-match"), "\"a\"");
    EXPECT_TRUE(first.keepAlive());
    // The request line is whole, but only the blank line fed next ends the headers.
    ASSERT_EQ(reader.feed("healthz HTTP/1.0\r\n"), RequestReader::State::Incomplete);
    ASSERT_EQ(reader.feed("\r\n"), RequestReader::State::Complete);
    const Request second = reader.take();
    EXPECT_EQ(second.path, "/healthz");
    EXPECT_FALSE(second.keepAlive());  // HTTP/1.0 without keep-alive
}

TEST(Http, GzipIsTakenWhereAskedAndReadsBack) {
    const struct {
        const char* header;
        bool takes;
    } cases[] = {{"gzip", true},      {"deflate, gzip", true}, {"GZIP;q=0.5", true},
                 {"gzip;q=0", false}, {"br, deflate", false},  {"", false}};
    for (const auto& c : cases) {
        Request r;
        if (*c.header) {
            // Filled in by hand, the request skips the reader's lowering of header names, so the
            // name must be given in lower case.
            r.headers.append(qMakePair(QByteArray("accept-encoding"), QByteArray(c.header)));
        }
        EXPECT_EQ(acceptsGzip(r), c.takes) << c.header;
    }
    const QByteArray text = QByteArray("{\"ships\":[]}").repeated(500);
    // At 300 KiB it also takes gunzip through many chunks, where the other bodies fit in one.
    QByteArray noise(300 * 1024, Qt::Uninitialized);  // packs to more than it is
    quint32 x = 1;
    for (char& c : noise) {
        // A fixed seed gives the same bytes on every run, and the unsigned product wraps by
        // definition. The top byte is used because the low bits of such a generator repeat after
        // short periods and would pack well. The first step gives 1015568748, whose top byte is
        // 60.
        x = x * 1664525u + 1013904223u;
        c = char(x >> 24);
    }
    const struct {
        const char* name;
        QByteArray body;
    } bodies[] = {{"a feed", text}, {"nothing", QByteArray()}, {"noise", noise}};
    for (const auto& b : bodies) {
        const QByteArray packed = gzip(b.body);
        ASSERT_TRUE(packed.startsWith("\x1f\x8b")) << b.name;  // the gzip magic
        const std::optional<QByteArray> unpacked = gunzip(packed);
        // ASSERT, since the next line dereferences the result.
        ASSERT_TRUE(unpacked) << b.name << ": not one whole gzip member";
        // Compared inside EXPECT_TRUE so that a failure prints two sizes, not 300 KiB of noise.
        EXPECT_TRUE(*unpacked == b.body)
            << b.name << ": " << unpacked->size() << " bytes back of " << b.body.size();
    }
    // Reading back alone would pass even if nothing were packed; this asks that 6000 repetitive
    // bytes come to fewer than 600.
    EXPECT_LT(gzip(text).size(), text.size() / 10);
}

TEST(Http, AnswersAreWrittenWholeAndHeadLeavesTheBodyOut) {
    Response r;
    r.headers = {{"Content-Type", "text/plain"}};
    r.body = "ok\n";
    // The status is left at its default, which is written as 200 OK, and Content-Length is added
    // from the body: "ok\n" is 3 bytes.
    EXPECT_EQ(serialize(r, false, false),
              "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nContent-Length: 3\r\n"
              "Connection: close\r\n\r\nok\n");
    // A HEAD answer still states the length the body would have, 3, and ends at the blank line.
    EXPECT_TRUE(
        serialize(r, true, true).endsWith("Content-Length: 3\r\nConnection: keep-alive\r\n\r\n"));
    // 784111777 seconds are 9075 whole days and 31777 seconds, which is 08:49:37. The day keeps
    // its leading zero, and the time is GMT whatever the machine's zone.
    EXPECT_EQ(httpDate(784111777), "Sun, 06 Nov 1994 08:49:37 GMT");
}

}  // namespace
}  // namespace navello::http
