// Zip reading and writing by the archive's central directory, with zlib's raw deflate.
#include "base/zip.h"

#include <QtEndian>

#include <algorithm>
#include <cstring>
#include <memory>

#include <zlib.h>

namespace navello {

namespace {

// Builds zip archives in memory and reads them through a callback that fetches bytes at an offset.
// Writing puts each deflated member after its local header, while the directory grows beside it
// and is appended last with the end record. Reading goes the other way: ZipArchive finds the end
// record, checks the directory and each local header, and keeps a list of members with the place
// of their data. Its open then gives a source backed by a MemberStream, which unpacks chunk by
// chunk and checks size and check sum. readZip joins these steps for callers that want the files
// whole, within a size limit.
constexpr quint32 kLocalHeader = 0x04034b50;
constexpr quint32 kCentralHeader = 0x02014b50;
constexpr quint32 kEndOfDirectory = 0x06054b50;
// 1980-01-01 00:00 in DOS form: the archive says no time.
constexpr quint16 kDosDate = (0 << 9) | (1 << 5) | 1;

// Zip numbers are little-endian, so the low byte goes first; put32 relies on the same order for
// its two halves.
void put16(QByteArray& out, quint16 v) {
    out.append(char(v & 0xff)).append(char(v >> 8));
}
void put32(QByteArray& out, quint32 v) {
    put16(out, quint16(v & 0xffff));
    put16(out, quint16(v >> 16));
}
// Neither getter checks bounds: the caller must know that the bytes from at onwards exist.
quint16 get16(const QByteArray& in, qsizetype at) {
    return qFromLittleEndian<quint16>(in.constData() + at);
}
quint32 get32(const QByteArray& in, qsizetype at) {
    return qFromLittleEndian<quint32>(in.constData() + at);
}

quint32 crcOf(const QByteArray& bytes) {
    return quint32(
        crc32(0L, reinterpret_cast<const Bytef*>(bytes.constData()), uInt(bytes.size())));
}

QByteArray deflateRaw(const QByteArray& in) {
    z_stream z{};
    // Negative window bits ask for raw deflate without zlib's header and trailer, which is the
    // form zip members take.
    deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
    // deflateBound gives the largest size the output can have with these settings, so a single
    // call with Z_FINISH has room for everything. It needs the initialised stream, hence the
    // order.
    QByteArray out(qsizetype(deflateBound(&z, uLong(in.size()))), Qt::Uninitialized);
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.constData()));
    z.avail_in = uInt(in.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = uInt(out.size());
    deflate(&z, Z_FINISH);
    out.resize(qsizetype(z.total_out));
    deflateEnd(&z);
    return out;
}

}  // namespace

QByteArray writeZip(const QMap<QString, QByteArray>& files) {
    QByteArray archive, directory;
    quint16 count = 0;
    for (auto it = files.cbegin(); it != files.cend(); ++it, ++count) {
        const QByteArray name = it.key().toUtf8();
        const QByteArray packed = deflateRaw(it.value());
        const quint32 crc = crcOf(it.value());
        // The directory refers to the member by the start of its local header, so this is noted
        // before the header is appended.
        const quint32 offset = quint32(archive.size());
        // The 26 bytes that both headers share. With the signature they make the 30-byte local
        // header; the directory adds 16 more fixed bytes, for 46.
        const auto common = [&](QByteArray& out) {
            put16(out, 20);      // version needed: deflate
            put16(out, 0x0800);  // names in UTF-8
            put16(out, 8);       // deflated
            put16(out, 0);       // time
            put16(out, kDosDate);
            put32(out, crc);
            put32(out, quint32(packed.size()));
            put32(out, quint32(it.value().size()));
            put16(out, quint16(name.size()));
            put16(out, 0);  // extra field
        };
        put32(archive, kLocalHeader);
        common(archive);
        archive += name + packed;

        put32(directory, kCentralHeader);
        put16(directory, 0x0314);  // made by: Unix
        common(directory);
        put16(directory, 0);  // comment
        put16(directory, 0);  // disk
        put16(directory, 0);  // internal attributes
        // For an archive marked as made on Unix the upper half holds the file mode: a regular
        // file, readable by all and writable by its owner.
        put32(directory, quint32(0100644) << 16);
        put32(directory, offset);
        directory += name;
    }
    const quint32 directoryAt = quint32(archive.size());
    archive += directory;
    put32(archive, kEndOfDirectory);
    put16(archive, 0);
    put16(archive, 0);
    // The count is written twice, for this disk and for the whole archive; they agree because the
    // archive is not split.
    put16(archive, count);
    put16(archive, count);
    put32(archive, quint32(directory.size()));
    put32(archive, directoryAt);
    put16(archive, 0);
    return archive;
}

ZipArchive::ZipArchive(ReadAt read, qint64 size) : read_(std::move(read)) {
    readDirectory(size);
}

ZipArchive::ZipArchive(const QByteArray& bytes)
    : read_([bytes](qint64 at, char* buffer, qint64 size) {
          if (at < 0 || size < 0 || at + size > bytes.size()) {
              return false;
          }
          std::memcpy(buffer, bytes.constData() + at, size_t(size));
          return true;
      }) {
    readDirectory(bytes.size());
}

// Leaves error_ empty on success. The checks go from the end record inwards, each made before the
// sizes it covers are used to allocate or read.
void ZipArchive::readDirectory(qint64 size) {
    // The end record sits in the last 22 bytes plus a comment of up to 65535.
    const qint64 tailAt = std::max<qint64>(0, size - 22 - 65535);
    QByteArray tail(qsizetype(size - tailAt), Qt::Uninitialized);
    if (!read_(tailAt, tail.data(), tail.size())) {
        error_ = QStringLiteral("the archive cannot be read");
        return;
    }
    qsizetype end = -1;
    // Searched backwards, so that the same four bytes inside a member's data do not win over a
    // later record. Starting 22 bytes before the end keeps the record's fixed fields inside the
    // tail; with fewer than 22 bytes the loop does not run.
    for (qsizetype at = tail.size() - 22; at >= 0; --at) {
        if (get32(tail, at) == kEndOfDirectory) {
            end = at;
            break;
        }
    }
    if (end < 0) {
        error_ = QStringLiteral("not a zip archive");
        return;
    }
    const int count = get16(tail, end + 10);
    // Held in 64 bits, so that the sum of two 32-bit fields below cannot wrap round.
    const qint64 directorySize = get32(tail, end + 12);
    const qint64 directoryAt = get32(tail, end + 16);
    const qint64 endAt = tailAt + end;
    if (directoryAt + directorySize > endAt) {
        error_ = QStringLiteral("the archive's directory lies outside it");
        return;
    }
    // Each entry takes 46 bytes and three names of at most 65535: no more is read.
    if (directorySize > qint64(count) * (46 + 3 * 65535)) {
        error_ = QStringLiteral("the archive's directory is broken");
        return;
    }
    // A feed's directory names a few dozen files: one past this is no feed's.
    constexpr qint64 kLargestDirectory = 16 << 20;
    if (directorySize > kLargestDirectory) {
        error_ = QStringLiteral("the archive's directory is larger than can be read");
        return;
    }
    QByteArray a(qsizetype(directorySize), Qt::Uninitialized);
    if (!read_(directoryAt, a.data(), a.size())) {
        error_ = QStringLiteral("the archive cannot be read");
        return;
    }
    qsizetype at = 0;
    for (int n = 0; n < count; ++n) {
        // The fixed 46 bytes must be there before any field is read; the variable part is checked
        // once its three lengths are known.
        if (at + 46 > a.size() || get32(a, at) != kCentralHeader) {
            error_ = QStringLiteral("the archive's directory is broken");
            return;
        }
        ZipMember m;
        const quint16 flags = get16(a, at + 8);
        m.method = get16(a, at + 10);
        m.crc = get32(a, at + 16);
        m.packed = get32(a, at + 20);
        m.unpacked = get32(a, at + 24);
        const qsizetype nameLength = get16(a, at + 28);
        const qsizetype skip = nameLength + get16(a, at + 30) + get16(a, at + 32);
        const qint64 local = get32(a, at + 42);
        if (at + 46 + skip > a.size()) {
            error_ = QStringLiteral("the archive's directory is broken");
            return;
        }
        m.name = QString::fromUtf8(a.constData() + at + 46, nameLength);
        // Moves on before the folder test, so that a skipped folder still leads to the next entry.
        at += 46 + skip;
        if (m.name.endsWith(u'/')) {
            continue;
        }
        const auto refuse = [&](const char* why) {
            error_ = m.name + QLatin1String(why);
            // Drops the members already accepted, so that a refused archive does not offer part of
            // its list.
            members_.clear();
        };
        if (flags & 1) {
            return refuse(": encrypted members cannot be read");
        }
        if (m.method != 0 && m.method != 8) {
            return refuse(": packed in a way that cannot be read");
        }
        // Zip64 archives put this value where the real size stands in an extra field, and extra
        // fields are skipped here.
        if (m.unpacked == 0xffffffff || m.packed == 0xffffffff) {
            return refuse(": the archive unpacks to more than can be read");
        }
        QByteArray header(30, Qt::Uninitialized);
        // The bounds test comes first, so nothing is read past the archive's end.
        if (local + 30 > size || !read_(local, header.data(), 30) ||
            get32(header, 0) != kLocalHeader) {
            return refuse(": the member's header is missing");
        }
        // The local header's own name and extra lengths count, as they may differ from the
        // directory's. For stops.txt with a 9-byte extra field the data starts 30 + 9 + 9 = 48
        // bytes after the header.
        m.data = local + 30 + get16(header, 26) + get16(header, 28);
        if (m.data + m.packed > size) {
            return refuse(": the member runs past the archive's end");
        }
        members_.append(m);
    }
}

namespace {

constexpr qint64 kChunk = 64 * 1024;

// One member's bytes as they are unpacked.
class MemberStream {
public:
    MemberStream(ReadAt read, ZipMember member)
        : read_(std::move(read)), m_(std::move(member)), in_(kChunk, Qt::Uninitialized) {}
    // A copy would share zlib's internal state, and both destructors would free it.
    MemberStream(const MemberStream&) = delete;
    MemberStream& operator=(const MemberStream&) = delete;
    ~MemberStream() {
        if (started_) {
            inflateEnd(&z_);
        }
    }

    // Gives the number of bytes put into out, 0 at the end, or -1 with error set. After an error
    // later calls give 0, so the caller must stop at the first -1. The check sum is known only at
    // the end, so chunks already handed out may belong to a member that then fails.
    qint64 next(char* out, qint64 size, QString& error) {
        if (done_) {
            return 0;
        }
        const auto broken = [&] {
            error = m_.name + QStringLiteral(": the member's data is broken");
            done_ = true;
            return qint64(-1);
        };
        size = std::min<qint64>(size, kChunk);
        qint64 got = 0;
        bool ended = false;
        if (m_.method == 0) {
            if (m_.packed != m_.unpacked) {
                return broken();
            }
            got = std::min(size, m_.unpacked - produced_);
            if (got > 0 && !read_(m_.data + produced_, out, got)) {
                return broken();
            }
            // True at once for an empty member, whose check sum is then still compared below.
            ended = produced_ + got == m_.unpacked;
        } else {
            if (!started_) {
                if (inflateInit2(&z_, -15) != Z_OK) {
                    return broken();
                }
                started_ = true;
            }
            z_.next_out = reinterpret_cast<Bytef*>(out);
            z_.avail_out = uInt(size);
            while (z_.avail_out > 0 && !ended) {
                // Refilled only when zlib has used up the buffer, since next_in points into it.
                if (z_.avail_in == 0 && taken_ < m_.packed) {
                    const qint64 n = std::min(kChunk, m_.packed - taken_);
                    if (!read_(m_.data + taken_, in_.data(), n)) {
                        return broken();
                    }
                    z_.next_in = reinterpret_cast<Bytef*>(in_.data());
                    z_.avail_in = uInt(n);
                    taken_ += n;
                }
                const int result = inflate(&z_, Z_NO_FLUSH);
                ended = result == Z_STREAM_END;
                // With no packed bytes left and the stream unfinished, inflate makes no progress
                // and returns an error code, so a truncated member ends here instead of looping.
                if (!ended && result != Z_OK) {
                    return broken();  // broken data, or cut short
                }
            }
            got = size - qint64(z_.avail_out);
        }
        crc_ = quint32(crc32(crc_, reinterpret_cast<const Bytef*>(out), uInt(got)));
        produced_ += got;
        // Unpacking stops as soon as it passes the stated size.
        if (produced_ > m_.unpacked || (ended && (produced_ != m_.unpacked || crc_ != m_.crc))) {
            return broken();
        }
        // The last bytes are still returned with their count; the next call reports the end.
        done_ = ended;
        return got;
    }

private:
    ReadAt read_;
    ZipMember m_;
    QByteArray in_;
    // Zeroed because inflateInit2 reads the allocator and input fields; null allocators select
    // zlib's own.
    z_stream z_{};
    bool started_ = false, done_ = false;
    // Packed bytes fetched so far and unpacked bytes given out so far; both serve as offsets from
    // the member's data.
    qint64 taken_ = 0, produced_ = 0;
    quint32 crc_ = quint32(crc32(0L, nullptr, 0));
};

}  // namespace

ByteSource ZipArchive::open(const ZipMember& member) const {
    // Held by a shared pointer because the stream cannot be copied while the lambda can: its
    // copies share one position. The stream has its own copy of read_, and each call of open
    // starts again from the beginning.
    auto stream = std::make_shared<MemberStream>(read_, member);
    return
        [stream](char* out, qint64 size, QString& error) { return stream->next(out, size, error); };
}

ZipContents readZip(const QByteArray& bytes, qint64 mostBytes) {
    ZipContents z;
    const ZipArchive archive(bytes);
    if (!archive.ok()) {
        z.error = archive.error();
        return z;
    }
    qint64 total = 0;
    for (const ZipMember& m : archive.members()) {
        total += m.unpacked;
        // Judged by the stated sizes, before memory is allocated for any file. The streams then
        // hold each member to its stated size, so the total cannot be passed later.
        if (total > mostBytes) {
            z.error = m.name + QStringLiteral(": the archive unpacks to more than can be read");
            return z;
        }
    }
    for (const ZipMember& m : archive.members()) {
        QByteArray file(qsizetype(m.unpacked), Qt::Uninitialized);
        const ByteSource source = archive.open(m);
        qsizetype got = 0;
        for (;;) {
            char spare;
            const bool full = got == file.size();
            // A full buffer does not prove the end. One more byte is asked for, so that surplus
            // data is caught and a deflate stream can reach its end and check sum. It also avoids
            // asking for 0 bytes, which would give 0 and look like the end.
            const qint64 n = full ? source(&spare, 1, z.error)
                                  : source(file.data() + got, file.size() - got, z.error);
            if (n < 0) {
                // Members already unpacked are dropped too: the result is the whole archive or
                // none of it.
                z.files.clear();
                return z;
            }
            if (n == 0) {
                break;
            }
            got += qsizetype(n);
        }
        // Of two members with the same name the later replaces the earlier, though both counted
        // towards the limit.
        z.files.insert(m.name, file);
    }
    return z;
}

}  // namespace navello
