// The request reader on arbitrary bytes, fed in pieces of every size: it must never crash, hold
// more than its bounds, or hand on a request that breaks its own rules. Built with libFuzzer
// where clang has it; else a driver that reads every file named on its command line (the seeds).
#include "serve/core/http.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

namespace {

using navello::http::RequestReader;

void check(bool holds, const char* what) {
    if (!holds) {
        std::fprintf(stderr, "request reader: %s\n", what);
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) {
        return 0;
    }
    // The first byte says how the rest comes in: in pieces of 1 to 256 bytes.
    const size_t piece = size_t(data[0]) + 1;
    const QByteArray bytes(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    RequestReader reader;
    int requests = 0;
    for (qsizetype at = 0; at < bytes.size(); at += qsizetype(piece)) {
        RequestReader::State state = reader.feed(bytes.mid(at, qsizetype(piece)));
        while (state == RequestReader::State::Complete) {
            const navello::http::Request r = reader.take();
            check(!r.method.isEmpty(), "a request without a method");
            check(r.path.startsWith('/'), "a path that is not one");
            check(r.version == "HTTP/1.1" || r.version == "HTTP/1.0", "another version");
            check(r.headers.size() <= navello::http::kMostHeaders, "too many headers");
            check(!r.path.contains('\r') && !r.path.contains('\n'), "a line end in the path");
            for (const auto& [name, value] : r.headers) {
                check(!name.isEmpty() && name == name.toLower(), "a header name not in lower case");
                check(!value.contains('\0') && !value.contains('\r') && !value.contains('\n'),
                      "a control byte in a value");
            }
            check(++requests <= bytes.size(), "more requests than bytes");
            state = reader.feed(QByteArray());
        }
        if (state == RequestReader::State::Refused) {
            const int status = reader.refusal();
            check(status == 400 || status == 413 || status == 414 || status == 431 || status == 505,
                  "a refusal of another status");
            break;
        }
    }
    return 0;
}

#ifndef NAVELLO_LIBFUZZER
// The replay driver: every file named is one input.
int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        std::ifstream in(argv[i], std::ios::binary);
        if (!in) {
            std::fprintf(stderr, "request fuzz: cannot read %s\n", argv[i]);
            return 1;
        }
        const std::string input{std::istreambuf_iterator<char>(in), {}};
        LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(input.data()), input.size());
    }
    std::printf("%d inputs read\n", argc - 1);
    return 0;
}
#endif
