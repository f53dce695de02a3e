// Zip reading and writing by the archive's central directory, with zlib's raw deflate.
#include "base/zip.h"

#include <QtEndian>

#include <optional>

#include <zlib.h>

namespace navello {

namespace {

constexpr quint32 kLocalHeader = 0x04034b50;
constexpr quint32 kCentralHeader = 0x02014b50;
constexpr quint32 kEndOfDirectory = 0x06054b50;
// 1980-01-01 00:00 in DOS form: the archive says no time.
constexpr quint16 kDosDate = (0 << 9) | (1 << 5) | 1;

void put16(QByteArray& out, quint16 v) {
    out.append(char(v & 0xff)).append(char(v >> 8));
}
void put32(QByteArray& out, quint32 v) {
    put16(out, quint16(v & 0xffff));
    put16(out, quint16(v >> 16));
}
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
    deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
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

// The member unpacked, or nothing when its data is broken or unpacks to
// other than its stated size.
std::optional<QByteArray> inflateRaw(const char* data, qsizetype size, qsizetype unpacked) {
    QByteArray out(unpacked, Qt::Uninitialized);
    z_stream z{};
    if (inflateInit2(&z, -15) != Z_OK) {
        return std::nullopt;
    }
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data));
    z.avail_in = uInt(size);
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = uInt(out.size());
    const int result = inflate(&z, Z_FINISH);
    const qsizetype produced = qsizetype(z.total_out);
    inflateEnd(&z);
    if (result != Z_STREAM_END || produced != unpacked) {
        return std::nullopt;
    }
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
        const quint32 offset = quint32(archive.size());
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
        put32(directory, quint32(0100644) << 16);
        put32(directory, offset);
        directory += name;
    }
    const quint32 directoryAt = quint32(archive.size());
    archive += directory;
    put32(archive, kEndOfDirectory);
    put16(archive, 0);
    put16(archive, 0);
    put16(archive, count);
    put16(archive, count);
    put32(archive, quint32(directory.size()));
    put32(archive, directoryAt);
    put16(archive, 0);
    return archive;
}

ZipContents readZip(const QByteArray& a, qint64 mostBytes) {
    ZipContents z;
    // The end record sits in the last 22 bytes plus a comment of up to 65535.
    qsizetype end = -1;
    for (qsizetype at = a.size() - 22; at >= 0 && at >= a.size() - 22 - 65535; --at) {
        if (get32(a, at) == kEndOfDirectory) {
            end = at;
            break;
        }
    }
    if (end < 0) {
        z.error = QStringLiteral("not a zip archive");
        return z;
    }
    const int count = get16(a, end + 10);
    const qint64 directorySize = get32(a, end + 12);
    qint64 at = get32(a, end + 16);
    if (at + directorySize > end) {
        z.error = QStringLiteral("the archive's directory lies outside it");
        return z;
    }
    qint64 total = 0;
    for (int n = 0; n < count; ++n) {
        if (at + 46 > end || get32(a, at) != kCentralHeader) {
            z.error = QStringLiteral("the archive's directory is broken");
            return z;
        }
        const quint16 flags = get16(a, at + 8);
        const quint16 method = get16(a, at + 10);
        const quint32 crc = get32(a, at + 16);
        const qint64 packed = get32(a, at + 20);
        const qint64 unpacked = get32(a, at + 24);
        const qsizetype nameLength = get16(a, at + 28);
        const qsizetype skip = nameLength + get16(a, at + 30) + get16(a, at + 32);
        const qint64 local = get32(a, at + 42);
        if (at + 46 + skip > end) {
            z.error = QStringLiteral("the archive's directory is broken");
            return z;
        }
        const QString name = QString::fromUtf8(a.constData() + at + 46, nameLength);
        at += 46 + skip;
        if (name.endsWith(u'/')) {
            continue;
        }
        if (flags & 1) {
            z.error = name + QStringLiteral(": encrypted members cannot be read");
            return z;
        }
        if (method != 0 && method != 8) {
            z.error = name + QStringLiteral(": packed in a way that cannot be read");
            return z;
        }
        total += unpacked;
        if (total > mostBytes || unpacked == 0xffffffff) {
            z.error = name + QStringLiteral(": the archive unpacks to more than can be read");
            return z;
        }
        if (local + 30 > a.size() || get32(a, local) != kLocalHeader) {
            z.error = name + QStringLiteral(": the member's header is missing");
            return z;
        }
        const qint64 data = local + 30 + get16(a, local + 26) + get16(a, local + 28);
        if (data + packed > a.size()) {
            z.error = name + QStringLiteral(": the member runs past the archive's end");
            return z;
        }
        std::optional<QByteArray> bytes;
        if (method == 0) {
            bytes = packed == unpacked ? std::optional(a.mid(data, packed)) : std::nullopt;
        } else {
            bytes = inflateRaw(a.constData() + data, packed, unpacked);
        }
        if (!bytes || crcOf(*bytes) != crc) {
            z.error = name + QStringLiteral(": the member's data is broken");
            return z;
        }
        z.files.insert(name, *bytes);
    }
    return z;
}

}  // namespace navello
