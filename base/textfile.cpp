// Encoding and writing the program's text files.
#include "base/textfile.h"

#include "base/cp932.h"
#include "base/wholefile.h"

namespace navello {

namespace {

// The whole character at the index: both halves of a surrogate pair.
QString characterAt(const QString& text, qsizetype at) {
    const bool pair =
        at + 1 < text.size() && text[at].isHighSurrogate() && text[at + 1].isLowSurrogate();
    return text.mid(at, pair ? 2 : 1);
}

}  // namespace

QString cp932Refusal(const QString& text, QByteArray* bytes) {
    Cp932Encoding e = encodeCp932(text);
    if (!e.ok()) {
        return QStringLiteral("文字「%1」はShift-JISで保存できません。")
            .arg(characterAt(text, e.firstUnencodable));
    }
    // Stray bytes kept from a file can pair up with what was typed beside
    // them and read back as another character: what is written must read
    // back as the text.
    const QString back = decodeCp932(e.bytes);
    if (back != text) {
        qsizetype at = 0;
        while (at < back.size() && at < text.size() && back[at] == text[at]) {
            ++at;
        }
        return QStringLiteral("文字「%1」のあたりが、保存すると別の文字として読み込まれます。")
            .arg(characterAt(text, at));
    }
    if (bytes) {
        *bytes = std::move(e.bytes);
    }
    return {};
}

WriteResult writeTextFiles(const TextFiles& files, const FileStepHook& hook) {
    std::vector<FileWrite> encoded;
    encoded.reserve(files.size());
    for (const auto& [path, text] : files) {
        if (!text) {
            encoded.push_back({path, {}, true});
            continue;
        }
        QByteArray bytes;
        if (const QString why = cp932Refusal(*text, &bytes); !why.isEmpty()) {
            return WriteResult::failed(path, why);
        }
        encoded.push_back({path, std::move(bytes)});
    }
    return writeFilesTogether(encoded, hook);
}

WriteResult writeTextFile(const QString& path, const QString& text) {
    return writeTextFiles({{path, &text}});
}

}  // namespace navello
