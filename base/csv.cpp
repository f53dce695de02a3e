// The CSV reader: one pass over the bytes, fields split by RFC 4180's quoting,
// a buffer's worth read at a time.
#include "base/csv.h"

#include <QLocale>
#include <QStringDecoder>

#include <algorithm>
#include <cstring>

namespace navello {

namespace {

// Size of the read buffer, which is also the longest run readRow can append before it checks the
// field limit, so an endless field overshoots that limit by less than one buffer.
constexpr qsizetype kChunk = 64 * 1024;

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Groups the digits for error messages, so 4000000 reads as "4,000,000".
QString count(qint64 n) {
    return QLocale(QLocale::English).toString(n);
}

}  // namespace

// The lambda holds its own handle on the bytes and its position between calls. Once all are handed
// out the minimum is 0, which refill takes as the end.
ByteSource bytesSource(const QByteArray& bytes) {
    return [bytes, at = qsizetype(0)](char* buffer, qint64 size, QString&) mutable -> qint64 {
        const qsizetype n = qsizetype(std::min<qint64>(size, bytes.size() - at));
        std::memcpy(buffer, bytes.constData() + at, size_t(n));
        at += n;
        return n;
    };
}

CsvReader::CsvReader(ByteSource source, CsvLimits limits)
    : source_(std::move(source)), limits_(limits), buffer_(kChunk, Qt::Uninitialized) {
    // A source may deliver fewer bytes than asked, so reading goes on until the three bytes of a
    // mark can be compared or the input ends.
    while (end_ < 3 && refill()) {
    }
    if (end_ >= 3 && std::memcmp(buffer_.constData(), "\xEF\xBB\xBF", 3) == 0) {
        at_ = 3;
    }
    while (readRow()) {
        if (ends_.size() == 1 && blankRow_) {
            continue;
        }
        // The first column of a name wins: for "a,b,a", a maps to 0, b to 1, and a is listed once
        // as a duplicate.
        for (int i = 0; i < int(ends_.size()); ++i) {
            const QString name = field(i);
            if (columns_.contains(name)) {
                if (!duplicates_.contains(name)) {
                    duplicates_.append(name);
                }
            } else {
                columns_.insert(name, i);
            }
        }
        break;
    }
}

// Always returns false so callers can return it directly. The first reason is kept, and clearing
// ends_ makes field() give empty text from then on.
bool CsvReader::fail(const QString& why) {
    if (error_.isEmpty()) {
        error_ = why;
    }
    drained_ = true;
    ends_.clear();
    return false;
}

// False means either the end or a failure; callers tell them apart with ok(). They call it only
// with room left in the buffer, since a request for 0 bytes would look like the end.
bool CsvReader::refill() {
    if (drained_) {
        return false;
    }
    if (at_ > 0) {
        std::memmove(buffer_.data(), buffer_.constData() + at_, size_t(end_ - at_));
        end_ -= at_;
        at_ = 0;
    }
    QString why;
    const qint64 n = source_(buffer_.data() + end_, buffer_.size() - end_, why);
    if (n < 0) {
        return fail(why.isEmpty() ? QStringLiteral("cannot be read") : why);
    }
    if (n == 0) {
        drained_ = true;
        return false;
    }
    end_ += qsizetype(n);
    return true;
}

bool CsvReader::readRow() {
    if (!ok()) {
        return false;
    }
    row_.clear();
    ends_.clear();
    line_ = nextLine_;
    qsizetype fieldStart = 0;
    bool any = false, quoted = false, inQuotes = false, blank = true;
    const auto tooLong = [&] {
        return row_.size() - fieldStart > limits_.fieldBytes &&
               !fail(QStringLiteral("line %1 has a field longer than %2 bytes")
                         .arg(line_)
                         .arg(count(limits_.fieldBytes)));
    };
    for (;;) {
        if (at_ == end_ && !refill()) {
            if (!ok()) {
                return false;
            }
            break;
        }
        any = true;
        // Plain bytes go over in runs: most of a table is nothing else.
        const char* data = buffer_.constData();
        qsizetype run = at_;
        // Inside quotes commas and CR are plain content; LF stops the run only so that it can be
        // counted for line().
        if (inQuotes) {
            while (run < end_ && data[run] != '"' && data[run] != '\n') {
                ++run;
            }
        } else {
            while (run < end_ && data[run] != ',' && data[run] != '"' && data[run] != '\r' &&
                   data[run] != '\n') {
                blank = blank && isSpace(data[run]);
                ++run;
            }
        }
        if (run > at_) {
            row_.append(data + at_, run - at_);
            at_ = run;
            if (tooLong()) {
                return false;
            }
            continue;
        }
        const char c = data[at_++];
        if (inQuotes) {
            if (c == '"') {
                // The quote may be the last byte in the buffer, and only the next byte tells a
                // doubled quote from a closing one.
                if (at_ == end_ && !refill() && !ok()) {
                    return false;
                }
                if (at_ < end_ && buffer_[at_] == '"') {
                    row_ += '"';
                    ++at_;
                } else {
                    inQuotes = false;
                }
            } else {
                nextLine_ += c == '\n' ? 1 : 0;
                row_ += c;
            }
        } else if (c == '"' && blank && !quoted) {
            // Drops the blanks before the opening quote: in 'a,  "b"' row_ shrinks from "a  " back
            // to "a".
            row_.truncate(fieldStart);
            quoted = inQuotes = true;
        } else if (c == ',') {
            ends_.push_back(row_.size());
            // This comma promises one more field, so with a limit of 3, "a,b,c" passes and
            // "a,b,c," stops at its last comma.
            if (qsizetype(ends_.size()) >= limits_.fields) {
                return fail(QStringLiteral("line %1 has more than %2 fields")
                                .arg(line_)
                                .arg(count(limits_.fields)));
            }
            fieldStart = row_.size();
            quoted = false;
            blank = true;
        } else if (c == '\r' || c == '\n') {
            // A CRLF may be split between two reads; without this look ahead its LF would count as
            // another line.
            if (c == '\r' && at_ == end_ && !refill() && !ok()) {
                return false;
            }
            if (c == '\r' && at_ < end_ && buffer_[at_] == '\n') {
                ++at_;
            }
            ++nextLine_;
            break;
        } else {
            row_ += c;
        }
        if (tooLong()) {
            return false;
        }
    }
    if (!any) {
        return false;
    }
    // The last field has no comma to close it: "ab,c" leaves ends_ as 2, 3. A final line without a
    // line end arrives here too.
    ends_.push_back(row_.size());
    // A line holding only "" is a real row with one empty field, because quoted is set.
    blankRow_ = ends_.size() == 1 && !quoted && blank;
    return true;
}

bool CsvReader::next() {
    while (readRow()) {
        if (ends_.size() == 1 && blankRow_) {
            continue;
        }
        // Neither the header nor blank lines reach this count.
        if (++rows_ > limits_.rows) {
            return fail(QStringLiteral("more than %1 rows").arg(count(limits_.rows)));
        }
        return true;
    }
    ends_.clear();
    return false;
}

QString CsvReader::field(int column, bool* valid) const {
    if (valid) {
        *valid = true;
    }
    // Covers both the -1 that column() gives for an unknown name and rows shorter than the header;
    // *valid stays true for them.
    if (column < 0 || size_t(column) >= ends_.size()) {
        return {};
    }
    const qsizetype from = column == 0 ? 0 : ends_[size_t(column) - 1];
    const QByteArrayView bytes(row_.constData() + from, ends_[size_t(column)] - from);
    if (std::all_of(bytes.begin(), bytes.end(), [](char c) { return uchar(c) < 0x80; })) {
        return QString::fromLatin1(bytes).trimmed();
    }
    // Stateless makes a character cut off at the field's end an error instead of being held for a
    // later call.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder(bytes);
    if (valid) {
        *valid = !decoder.hasError();
    }
    return text.trimmed();
}

}  // namespace navello
